#include "serverlinktest.h"

#include "screen.h"

#include "kalveo/db/link.h"
#include "kalveo/db/query.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "common/dialogs.h"

#include <QToolButton>
#include <QtTest>

#include <atomic>

using namespace Qt::StringLiterals;

// The running program while its server restarts: between two of its
// statements, inside a transaction, or while a statement runs.
class TestServerLinkRestart : public ServerLinkTest
{
    Q_OBJECT
private slots:
    void restartThenListAndSave();
    void restartInsideTransaction_data();
    void restartInsideTransaction();
    void droppedWhileRunning_data();
    void droppedWhileRunning();

private:
    void act(const QString &action);
};

// The server restarts while the program is idle: the list is read again, and
// after a second restart the save goes through, each on the link opened
// again, with no box and no error.
void TestServerLinkRestart::restartThenListAndSave()
{
    QVERIFY(f->startAndLogin());
    auto *btOS = frmInicial->findChild<QToolButton *>(u"btOS"_s);
    QTest::mouseClick(btOS, Qt::LeftButton);
    QTest::keyClick(ui()->edBuscaFone, Qt::Key_F9);
    QVERIFY(!frmOS->isVisible());
    QVERIFY(m_server->restart());

    QTest::mouseClick(btOS, Qt::LeftButton);
    QCOMPARE(ui()->gridOS->model()->rowCount(), 1);
    QTest::keyClick(ui()->edBuscaFone, Qt::Key_F7);
    QCOMPARE(frmOS->loadedOrderCod(), m_os);
    QTest::keyClicks(ui()->edNF, u"4567"_s);
    // Once more, so that the save's transaction is the first to meet the dropped link.
    QVERIFY(m_server->restart());
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    QTest::keyClick(ui()->edNF, Qt::Key_F11);
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].text, u"Ordem de Serviço Salva com Sucesso!"_s);
    QVERIFY(!frmErros->isVisible());
    QCOMPARE(f->scalar(u"select NF from OS where COD = ?"_s, {m_os}).toString(), u"4567"_s);
}

void TestServerLinkRestart::act(const QString &action)
{
    if (action == u"F8"_s) {
        Dialogs::queueAnswer(Dialogs::Answer::Yes);
        QTest::keyClick(ui()->edBuscaFone, Qt::Key_F8);
    } else if (action == u"peça"_s) {
        ostest::choose(ui()->cbPecas, u"CABO"_s);
        ostest::addPart(3);
    } else {
        screen::click(frmPagamento, u"Confirmar"_s);
    }
}

void TestServerLinkRestart::restartInsideTransaction_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("statement"); // the one before which the server restarts
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("after");
    QTest::newRow("F8: lines deleted, order not yet")
        << u"F8"_s << QByteArray("DELETE FROM DETSERVICOS")
        << u"select concat((select count(*) from OS), ',', (select count(*) from DETPECAS), ',',"
           " (select count(*) from DETSERVICOS), ',', (select QUANT from PECAS where PECA = 'TELA'))"_s
        << u"0,0,0,10"_s;
    QTest::newRow("part: stock taken, line not yet")
        << u"peça"_s << QByteArray("insert into DETPECAS")
        << u"select concat(QUANT, ',', (select group_concat(QUANT) from DETPECAS where CODPECA = PECAS.COD))"
           " from PECAS where PECA = 'CABO'"_s
        << u"7,3"_s;
    QTest::newRow("payment: order closed, balance not yet")
        << u"pagamento"_s << QByteArray("update CLIENTES")
        << u"select concat(ABERTO, ',', VALORPAGO, ',', (select MONETARIO from CLIENTES)) from OS"_s << u"N,0,30"_s;
}

// The server restarts between two statements of one transaction: it undoes
// the first, the program does not run the rest on the new link, the error
// window says that nothing was written, and the same action then goes
// through once.
void TestServerLinkRestart::restartInsideTransaction()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, statement);
    QFETCH(QString, check);
    QFETCH(QString, after);
    openOrder();
    if (action == u"pagamento"_s) {
        QTest::keyClick(ui()->edBuscaFone, Qt::Key_F4);
        QVERIFY(frmPagamento->isVisible());
    }
    const QString before = ostest::storedRows(*f);
    std::atomic<bool> restarted = false;
    m_proxy->stallOn(statement, [&] {
        m_proxy->stallOn({});
        restarted = m_server->restart();
    });

    act(action);
    QVERIFY(restarted);
    QVERIFY(frmErros->isVisible());
    QVERIFY2(frmErros->message().contains(u"nada dela foi gravado"_s), qPrintable(frmErros->message()));
    QVERIFY(!shownServerBox());
    QCOMPARE(ostest::storedRows(*f), before);

    frmErros->hide();
    act(action);
    QVERIFY(!frmErros->isVisible());
    QCOMPARE(f->scalar(check).toString(), after);
}

void TestServerLinkRestart::droppedWhileRunning_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("read");
    QTest::newRow("read") << u"select count(*) from STATUS where STATUS <> :S"_s << true;
    QTest::newRow("change") << u"insert into STATUS (STATUS) values (:S)"_s << false;
}

// The server restarts after a statement was prepared, while it runs (the
// marker travels with its values): a read runs once more on the link opened
// again; a change may have reached the server and is never run twice.
void TestServerLinkRestart::droppedWhileRunning()
{
    QFETCH(QString, sql);
    QFETCH(bool, read);
    f->openBanco();
    const int stalls = m_proxy->stalls();
    m_proxy->stallOn("MARCADOR", [this] {
        m_proxy->stallOn({});
        m_server->restart();
    });
    try {
        const QVariant got = db::scalar(sql, {{"S", u"MARCADOR"_s}});
        QVERIFY(read);
        QCOMPARE(got.toInt(), 1);
    } catch (const db::DbError &e) {
        QVERIFY2(!read, qPrintable(e.text()));
        QVERIFY(e.connectionReopened());
        QVERIFY2(e.text().contains(u"pode ter sido gravada ou não"_s), qPrintable(e.text()));
    }
    QCOMPARE(m_proxy->stalls(), stalls + 1);
    QCOMPARE(f->scalar(u"select count(*) from STATUS where STATUS = 'MARCADOR'"_s).toInt(), 0);
    QCOMPARE(db::scalar(u"select count(*) from STATUS"_s).toInt(), 1);
}

KALVEO_TEST_MAIN(TestServerLinkRestart)
#include "test_serverlink_restart.moc"
