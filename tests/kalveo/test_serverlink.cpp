#include "ostestutil.h"
#include "pagamentohelpers.h"
#include "screen.h"

#include "support/ownserver.h"
#include "support/sqlproxy.h"
#include "kalveo/clients/clientes.h"
#include "kalveo/db/connection.h"
#include "kalveo/db/link.h"
#include "kalveo/db/query.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/startup.h"
#include "common/dialogs.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

// The running program while its server stops answering, restarts or goes:
// a server of the test's own, reached through a proxy that can make it
// restart between two statements of the program.
class TestServerLink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void frozenServerEndsAfterTimeOut();
    void restartThenListAndSave();
    void restartInsideTransaction_data();
    void restartInsideTransaction();
    void serverGoneEndsProgram();
    void droppedWhileRunning_data();
    void droppedWhileRunning();
    void serverBackDuringSave_data();
    void serverBackDuringSave();

private:
    Ui::TfrmOS *ui() { return frmOS->ui(); }
    // Logs in, shows the order window from the main window and loads the order.
    void openOrder();
    void act(const QString &action);
    // Once the server runs again: waits until it has ended the program's old sessions.
    void waitForOldSessions();
    bool shownServerBox();
    // Seconds a connect may take, and a dropped link is tried again.
    void setConnectTimeout(int seconds);
    // Runs `action` in the event loop, as the program does; true when it made the program end.
    static bool endsProgram(const std::function<void()> &action);

    std::unique_ptr<OwnServer> m_server;
    std::unique_ptr<SqlProxy> m_proxy;
    std::unique_ptr<KalveoFixture> f;
    qint64 m_os = 0;
};

void TestServerLink::initTestCase()
{
    m_server = std::make_unique<OwnServer>();
    QVERIFY2(m_server->up(), qPrintable(u"the test's own server did not start\n"_s + m_server->log()));
    m_server->useForTests();
    m_proxy = std::make_unique<SqlProxy>(quint16(m_server->port()));
    QVERIFY(m_proxy->listening());
}

void TestServerLink::init()
{
    f = std::make_unique<KalveoFixture>();
    f->setPort(m_proxy->port());
    // Balance 150; a part line of 20 and a service line of 100; 10 TELA and 10 CABO in stock.
    const int cli = pagamento::cliente(*f, 150, u"ANA"_s);
    m_os = ostest::ordemCompleta(*f, cli);
    const qint64 tela = ostest::peca(*f, u"TELA"_s, 10, 10);
    ostest::peca(*f, u"CABO"_s, 5, 10);
    ostest::linhaPeca(*f, m_os, tela, 2, 20);
    f->exec(u"insert into DETSERVICOS (CODOS, CODSERV) values (?, ?)"_s,
            {m_os, ostest::servico(*f, u"LIMPEZA"_s, 100)});
}

void TestServerLink::cleanup()
{
    m_proxy->stallOn({});
    db::link::setRetryHook({});
    destroyKalveoWindows();
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestServerLink::openOrder()
{
    QVERIFY(f->startAndLogin());
    QTest::mouseClick(frmInicial->findChild<QToolButton *>(u"btOS"_s), Qt::LeftButton);
    QVERIFY(frmOS->isVisible());
    QTest::keyClick(ui()->edBuscaFone, Qt::Key_F7);
    QCOMPARE(frmOS->loadedOrderCod(), m_os);
}

bool TestServerLink::shownServerBox()
{
    for (const Dialogs::Shown &s : Dialogs::takeShown())
        if (s.caption == u"Serviço de Banco"_s)
            return true;
    return false;
}

void TestServerLink::setConnectTimeout(int seconds)
{
    QSettings conf(f->programFolder() + u"/kalveo.conf"_s, QSettings::IniFormat);
    conf.setValue(db::settingkey::connectTimeout, seconds);
    conf.sync();
}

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
    // Short, yet long enough for every statement of a busy test machine.
    conf.setValue(db::settingkey::readTimeout, 5);
    conf.setValue(db::settingkey::writeTimeout, 5);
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
    // Five seconds of read time-out and three of connect time-out; far from
    // the two minutes that a frozen server held the program before.
    QVERIFY2(ms < 30000, qPrintable(QString::number(ms)));
    QVERIFY(shownServerBox());
    waitForOldSessions();
    QCOMPARE(ostest::storedRows(*f), before);
}

// The server restarts while the program is idle: the list is read again, and
// after a second restart the save goes through, each on the link opened
// again, with no box and no error.
void TestServerLink::restartThenListAndSave()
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

void TestServerLink::act(const QString &action)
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

void TestServerLink::restartInsideTransaction_data()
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
void TestServerLink::restartInsideTransaction()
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

void TestServerLink::droppedWhileRunning_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("read");
    QTest::newRow("read") << u"select count(*) from STATUS where STATUS <> :S"_s << true;
    QTest::newRow("change") << u"insert into STATUS (STATUS) values (:S)"_s << false;
}

// The server restarts after a statement was prepared, while it runs (the
// marker travels with its values): a read runs once more on the link opened
// again; a change may have reached the server and is never run twice.
void TestServerLink::droppedWhileRunning()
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
