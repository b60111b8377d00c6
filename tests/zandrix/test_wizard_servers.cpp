#include "wizardfixture.h"

#include "support/sqlproxy.h"
#include "support/testdb.h"

#include <QGroupBox>
#include <QLabel>

#include <memory>

using namespace wizard;

Q_DECLARE_METATYPE(QList<int>)
Q_DECLARE_METATYPE(QList<Dialogs::Kind>)

namespace {
const QString limitedUser = QStringLiteral("zandrix_sem_config");
const QString designVersionText = QStringLiteral("Tal versão está instalada em seu computador");
} // namespace

// The two database servers: what the remote table says is checked, a server
// that stops answering lets the window go, and the installed version is
// read or the run does not start.
class TestWizardServers : public WizardTest
{
    Q_OBJECT
private slots:
    void versionRefused_data();
    void versionRefused();
    void serverStalls_data();
    void serverStalls();
    void stampUnreadable_data();
    void stampUnreadable();
    void stampVersionZero_data();
    void stampVersionZero();

private:
    // A proxy in front of the test server, through which the local or the
    // remote connection goes.
    SqlProxy &proxy(bool local);

    std::unique_ptr<SqlProxy> m_proxy;
};

SqlProxy &TestWizardServers::proxy(bool local)
{
    const auto server = static_cast<quint16>(testdb::server().port);
    m_proxy = std::make_unique<SqlProxy>(server);
    if (local)
        writeConf(m_proxy->port(), server);
    else
        writeConf(server, m_proxy->port());
    return *m_proxy;
}

void TestWizardServers::versionRefused_data()
{
    QTest::addColumn<QString>("columnType"); // of `versao`, when not INT
    QTest::addColumn<QVariantList>("rows");  // `versao` as stored
    QTest::addColumn<QList<int>>("signedAs");
    QTest::addColumn<QByteArray>("from"); // what a relay on the plain link rewrites
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<int>("applied");
    QTest::addColumn<int>("stamp");
    const QByteArray where = "versao>?";
    QTest::newRow("at the installed version")
        << QString() << QVariantList{1000} << QList<int>{1000} << where << QByteArray("versao>=?") << 0 << 1000;
    QTest::newRow("below the installed version")
        << QString() << QVariantList{998} << QList<int>{998} << where << QByteArray("versao>?-5") << 0 << 1000;
    QTest::newRow("out of range, cut to a signed version")
        << QStringLiteral("BIGINT") << QVariantList{4294968296LL} << QList<int>{1000} << QByteArray() << QByteArray()
        << 0 << 1000;
    QTest::newRow("five digits") << QString() << QVariantList{10001} << QList<int>{10001} << QByteArray()
                                 << QByteArray() << 0 << 1000;
    QTest::newRow("not a whole number") << QStringLiteral("DOUBLE") << QVariantList{1000.5} << QList<int>{1000}
                                        << QByteArray() << QByteArray() << 0 << 1000;
    QTest::newRow("the same version twice")
        << QString() << QVariantList{1001, 1001} << QList<int>{1001, 1001} << QByteArray() << QByteArray() << 1 << 1001;
    QTest::newRow("an older one after a newer one")
        << QString() << QVariantList{1001, 1002} << QList<int>{1001, 1002} << QByteArray("order by versao")
        << QByteArray("order by versao desc") << 1 << 1002;
}

// A row whose version is not a whole number in range, newer than the
// installed one and than the one just applied, is refused: nothing of it is
// fetched or applied, and no success is told.
void TestWizardServers::versionRefused()
{
    QFETCH(QString, columnType);
    QFETCH(QVariantList, rows);
    QFETCH(QList<int>, signedAs);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(int, applied);
    QFETCH(int, stamp);
    if (!columnType.isEmpty())
        remoteExec(QStringLiteral("ALTER TABLE versoes_brinsel MODIFY versao %1").arg(columnType));
    for (int i = 0; i < rows.size(); ++i)
        publishPackage(rows[i], QStringLiteral("linha%1.zip").arg(i), standardPackage(signedAs[i]), signedAs[i]);
    if (!from.isEmpty())
        proxy(false).rewrite(from, to);
    openWindow();

    const QList<Dialogs::Shown> shown = runAnsweringYes();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, m4);
    QCOMPARE(shown[1].kind, Dialogs::Kind::Error);
    QVERIFY2(shown[1].text.contains(QStringLiteral("recusada")), qPrintable(shown[1].text));
    QCOMPARE(installedStamp(), stamp);
    QCOMPARE(m_http.requests().size(), 2 * applied); // archive and signature of each applied one
    QCOMPARE(program(), stamp == 1000 ? m_originalProgram : productScript(QByteArray::number(stamp)));
    if (stamp == 1000)
        checkNothingApplied();
}

void TestWizardServers::serverStalls_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<QByteArray>("text"); // the statement after which the server falls silent
    QTest::addColumn<bool>("cancel");     // Cancelar clicked while the call waits
    QTest::addColumn<QList<Dialogs::Kind>>("kinds");
    QTest::addColumn<QString>("lastText");
    QTest::addColumn<QString>("page"); // empty: the program ended
    using K = QList<Dialogs::Kind>;
    const QString welcome = QStringLiteral("grpPrimeiro");
    QTest::newRow("remote, at the ping") << false << QByteArray("select 1") << false << K{Dialogs::Kind::Warning} << m3
                                         << welcome;
    QTest::newRow("remote, listing the versions")
        << false << QByteArray("versoes_brinsel") << false << K{Dialogs::Kind::Error} << QString()
        << QStringLiteral("grpSegundo");
    QTest::newRow("local, running the version's SQL")
        << true << QByteArray("create table t1001") << false << K{Dialogs::Kind::Question, Dialogs::Kind::Error}
        << QString() << QStringLiteral("grpQuarto");
    QTest::newRow("remote, listing the versions, Cancelar")
        << false << QByteArray("versoes_brinsel") << true << K{} << QString() << QString();
    QTest::newRow("local, running the version's SQL, Cancelar")
        << true << QByteArray("create table t1001") << true << K{Dialogs::Kind::Question} << QString() << QString();
}

// A server that stops answering mid-query ends the call after the read
// time-out, in the usual error path; a click on Cancelar made meanwhile then
// ends the program. Nothing of the version stays applied.
void TestWizardServers::serverStalls()
{
    QFETCH(bool, local);
    QFETCH(QByteArray, text);
    QFETCH(bool, cancel);
    QFETCH(QList<Dialogs::Kind>, kinds);
    QFETCH(QString, lastText);
    QFETCH(QString, page);
    publish(1001);
    SqlProxy &relay = proxy(local);
    for (const char *key : {"local/read_timeout", "local/write_timeout", "remote/read_timeout", "remote/write_timeout"})
        setConf(QLatin1String(key), 2);
    openWindow();
    QPushButton *cancelar = child<QPushButton>("spdCancel");
    relay.stallOn(text, [cancelar, cancel] {
        if (cancel) // from the proxy's thread, queued for the window's
            QMetaObject::invokeMethod(cancelar, "click", Qt::QueuedConnection);
    });

    if (local) // the remote stalls come before the question
        Dialogs::queueAnswer(Dialogs::Answer::Yes);
    click("spdAvancar1");
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(relay.stalls(), 1);
    QList<Dialogs::Kind> got;
    for (const Dialogs::Shown &box : shown)
        got.append(box.kind);
    QCOMPARE(got, kinds);
    if (!lastText.isEmpty())
        QCOMPARE(shown.last().text, lastText);
    if (page.isEmpty()) {
        QVERIFY(m_window->isHidden());
    } else {
        QVERIFY(m_window->isVisible());
        QVERIFY(child<QGroupBox>(page.toLatin1().constData())->isVisible());
    }
    QCOMPARE(program(), m_originalProgram);
    QCOMPARE(installedStamp(), 1000);
    QVERIFY(!localTableExists(QStringLiteral("t1001")));
}

void TestWizardServers::stampUnreadable_data()
{
    QTest::addColumn<bool>("privilege"); // else the connection is lost
    QTest::newRow("no privilege on config") << true;
    QTest::newRow("server silent while reading it") << false;
}

// A stamp that cannot be read is no version 0: the start step tells why, and
// Avançar ends the program without offering any version.
void TestWizardServers::stampUnreadable()
{
    QFETCH(bool, privilege);
    publish(1001);
    if (privilege) {
        testdb::execAdmin(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(limitedUser));
        testdb::execAdmin(QStringLiteral("CREATE TABLE outra (a INT)"), QStringLiteral("brinsel"));
        testdb::execAdmin(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'senha'").arg(limitedUser));
        testdb::execAdmin(QStringLiteral("GRANT SELECT ON brinsel.outra TO '%1'@'%'").arg(limitedUser));
        setConf(QStringLiteral("local/user"), limitedUser);
        setConf(QStringLiteral("local/password"), QStringLiteral("senha"));
    } else {
        proxy(true).stallOn("from config");
        setConf(QStringLiteral("local/read_timeout"), 2);
    }
    openWindow();
    QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Error);
    QVERIFY2(shown[0].text.startsWith(QStringLiteral("Não foi possível ler a versão instalada: ")),
             qPrintable(shown[0].text));
    if (privilege)
        QVERIFY2(shown[0].text.contains(QStringLiteral("denied")), qPrintable(shown[0].text));
    QCOMPARE(child<QLabel>("lblVersao")->text(), designVersionText);

    click("spdAvancar1");
    shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, m2);
    QVERIFY(m_window->isHidden());
    QVERIFY(m_http.requests().isEmpty());
    checkNothingApplied();
    if (privilege)
        testdb::execAdmin(QStringLiteral("DROP USER '%1'@'%'").arg(limitedUser));
}

void TestWizardServers::stampVersionZero_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("no stamp column") << QStringLiteral("ALTER TABLE config DROP COLUMN STATUSBRINSEL");
    QTest::newRow("no config table") << QStringLiteral("DROP TABLE config");
    QTest::newRow("no row") << QStringLiteral("DELETE FROM config");
    QTest::newRow("null stamp") << QStringLiteral("UPDATE config SET STATUSBRINSEL=NULL");
    QTest::newRow("empty stamp") << QStringLiteral("UPDATE config SET STATUSBRINSEL=''");
    QTest::newRow("damaged stamp") << QStringLiteral("UPDATE config SET STATUSBRINSEL='abcdefg'");
}

// A stamp that is not there, or does not decipher, still means version 0.
void TestWizardServers::stampVersionZero()
{
    QFETCH(QString, change);
    testdb::execAdmin(change, QStringLiteral("brinsel"));
    publish(1001);
    openWindow();
    QVERIFY(Dialogs::takeShown().isEmpty());
    QCOMPARE(child<QLabel>("lblVersao")->text(), QStringLiteral("Está instalada a versão 0... em seu computador"));

    Dialogs::queueAnswer(Dialogs::Answer::No);
    click("spdAvancar1");
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, m4);
}

QTEST_MAIN(TestWizardServers)
#include "test_wizard_servers.moc"
