#include "serverlinktest.h"

#include "screen.h"

#include "kalveo/shell/Erros.h"
#include "kalveo/clients/clientes.h"
#include "kalveo/db/connection.h"
#include "kalveo/db/link.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "common/dialogs.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

// The running program while its server stops answering or goes away, for a
// moment or for good.
class TestServerLink : public ServerLinkTest
{
    Q_OBJECT
private slots:
    void frozenServerEndsAfterTimeOut();
    void serverGoneEndsProgram();
    void serverBackDuringSave_data();
    void serverBackDuringSave();

private:
    // Once the server runs again: waits until it has ended the program's old sessions.
    void waitForOldSessions();
    // Runs `action` in the event loop, as the program does; true when it made the program end.
    static bool endsProgram(const std::function<void()> &action);
};

bool TestServerLink::endsProgram(const std::function<void()> &action)
{
    // Goes off once the action is over, unless the program ended first.
    QTimer over;
    over.setSingleShot(true);
    connect(&over, &QTimer::timeout, qApp, [] { QCoreApplication::exit(2); });
    return runUntilQuit([&] {
        action();
        over.start(0);
    });
}

void TestServerLink::waitForOldSessions()
{
    QTRY_COMPARE_WITH_TIMEOUT(
        f->scalar(u"select count(*) from information_schema.PROCESSLIST where DB = ? and ID <> connection_id()"_s,
                  {f->database()})
            .toInt(),
        0, 20000);
}

// A server that stops answering (SIGSTOP) while the payment window is up:
// Confirmar ends after the read time-out and the failed connect, not after
// minutes; the server counts as unreachable, the program ends with its box,
// and the order is neither closed nor paid.
void TestServerLink::frozenServerEndsAfterTimeOut()
{
    QSettings conf(f->programFolder() + u"/kalveo.conf"_s, QSettings::IniFormat);
    // Short, yet long enough for every statement of a busy test machine: the
    // statements before the freeze are small reads of a few rows.
    conf.setValue(db::settingkey::readTimeout, 2);
    conf.setValue(db::settingkey::writeTimeout, 2);
    conf.setValue(db::settingkey::connectTimeout, 1);
    conf.sync();
    openOrder();
    QTest::keyClick(ui()->edBuscaFone, Qt::Key_F4);
    QVERIFY(frmPagamento->isVisible());
    const QString before = ostest::storedRows(*f);

    m_server->freeze();
    QElapsedTimer waited;
    waited.start();
    // The guard leaves room for the bound checked below on a loaded machine.
    const bool ended = runUntilQuit([] { screen::click(frmPagamento, u"Confirmar"_s); }, 40000);
    const qint64 ms = waited.elapsed();
    m_server->thaw();
    QVERIFY(ended);
    // Two seconds of read time-out and one of connect time-out; far from the
    // two minutes that a frozen server held the program before.
    QVERIFY2(ms < 30000, qPrintable(QString::number(ms)));
    QVERIFY(shownServerBox());
    waitForOldSessions();
    QCOMPARE(ostest::storedRows(*f), before);
}

// A server that is gone for good still ends the program with its box.
void TestServerLink::serverGoneEndsProgram()
{
    setConnectTimeout(1); // no need to wait for it
    openOrder();
    QVERIFY(m_server->shutdown());
    const bool ended = runUntilQuit([this] { QTest::keyClick(ui()->edBuscaFone, Qt::Key_F7); });
    QVERIFY(m_server->start());
    QVERIFY(ended);
    QVERIFY(shownServerBox());
}

void TestServerLink::serverBackDuringSave_data()
{
    QTest::addColumn<int>("backAfter"); // the failed connect after which the server is up again; 0: never
    QTest::addColumn<int>("connectTimeout");
    // A time-out far beyond the few tries the rows need, even on a busy machine.
    QTest::newRow("back after the third try") << 3 << 20;
    QTest::newRow("gone for the whole time-out") << 0 << 1;
}

// A client changed in the registry and saved while the server is down: the
// program keeps trying to connect for the connect time-out; a server back
// within it takes the save as if nothing had happened, one that stays away
// ends the program with its box and nothing written.
void TestServerLink::serverBackDuringSave()
{
    QFETCH(int, backAfter);
    QFETCH(int, connectTimeout);
    setConnectTimeout(connectTimeout);
    QVERIFY(f->startAndLogin());
    screen::openFromMenu(frmInicial, u"Clientes"_s, frmClientes);
    screen::retype(screen::field(frmClientes, u"Buscar Cliente"_s, u"Nome:"_s), u"ANA"_s);
    screen::click(frmClientes, u"Editar"_s);
    screen::retype(screen::field(frmClientes, u"Dados do Cliente"_s, u"Cidade:"_s), u"LINS"_s);

    QVERIFY(m_server->shutdown());
    int tries = 0;
    bool back = false;
    db::link::setRetryHook([&](int failed) {
        tries = failed;
        if (failed == backAfter)
            back = m_server->start();
    });
    Dialogs::queueAnswer(Dialogs::Answer::Ok);
    const bool ended = endsProgram([] { screen::click(frmClientes, u"Confirmar Alteração"_s); });
    db::link::setRetryHook({});
    if (!back)
        QVERIFY(m_server->start());
    const QString cidade = f->scalar(u"select CIDADE from CLIENTES where NOME = 'ANA'"_s).toString();
    if (backAfter == 0) {
        QVERIFY(ended);
        QVERIFY(shownServerBox());
        QCOMPARE(cidade, QString());
        return;
    }
    QVERIFY(back);
    QCOMPARE(tries, backAfter);
    QVERIFY(!ended);
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].text, u"Dados Atualizados com Sucesso"_s);
    QVERIFY(!frmErros->isVisible());
    QCOMPARE(cidade, u"LINS"_s);
}

KALVEO_TEST_MAIN(TestServerLink)
#include "test_serverlink.moc"
