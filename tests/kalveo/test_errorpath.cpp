#include "fixture.h"
#include "ostestutil.h"

#include "kalveo/shell/Erros.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/startup.h"

#include <QToolButton>
#include <QtTest>

#include <memory>

// An error inside a key handler of a real window, in the running program:
// the error window tells it, the handler's transaction is undone, and the
// window goes on working.
class TestErrorPath : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<KalveoFixture>(); }
    void cleanup()
    {
        destroyKalveoWindows();
        Dialogs::takeShown();
        f.reset();
        KALVEO_VERIFY_DIALOGS();
    }
    void keyHandlerErrorRollsBack();

private:
    std::unique_ptr<KalveoFixture> f;
};

void TestErrorPath::keyHandlerErrorRollsBack()
{
    const qint64 tela = ostest::peca(*f, QStringLiteral("TELA"), 10, 5);
    const qint64 os = ostest::ordem(*f, ostest::cliente(*f, QStringLiteral("ANA")));
    QVERIFY(f->startAndLogin());
    QTest::mouseClick(frmInicial->findChild<QToolButton *>(QStringLiteral("btOS")), Qt::LeftButton);
    QVERIFY(frmOS->isVisible());
    QTest::keyClick(frmOS->ui()->gridOS, Qt::Key_F7);
    QCOMPARE(frmOS->loadedOrderCod(), os);

    // The line is written after the stock moved: the failure must undo both.
    f->exec(QStringLiteral("create trigger DETPECAS_FALHA before insert on DETPECAS for each row "
                           "signal sqlstate '45000' set message_text = 'gravação da linha recusada'"));
    ostest::choose(frmOS->ui()->cbPecas, QStringLiteral("TELA"));
    ostest::addPart(2);
    QVERIFY(frmErros->isVisible());
    QVERIFY2(frmErros->message().contains(QStringLiteral("gravação da linha recusada")),
             qPrintable(frmErros->message()));
    QCOMPARE(ostest::estoque(*f, tela), 5);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from DETPECAS")).toInt(), 0);
    QCOMPARE(frmOS->totalPecas(), 0.0);

    f->exec(QStringLiteral("drop trigger DETPECAS_FALHA"));
    ostest::addPart(2);
    QCOMPARE(ostest::estoque(*f, tela), 3);
    QCOMPARE(f->scalar(QStringLiteral("select QUANT from DETPECAS where CODOS = ?"), {os}).toInt(), 2);
    QCOMPARE(frmOS->totalPecas(), 20.0);
}

KALVEO_TEST_MAIN(TestErrorPath)
#include "test_errorpath.moc"
