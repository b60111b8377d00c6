#include "httpserver.h"
#include "support/files.h"
#include "support/testdb.h"

#include "Principal.h"
#include "zandrix/package.h"

#include "common/appdir.h"
#include "common/dialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sodium.h>
#include <sys/stat.h>

#include <memory>

using namespace testfiles;

namespace {

const QString stampKey = QStringLiteral("KUMBIL");
const QString updateCaption = QStringLiteral("Atualização Brinsel");
const QString m1 = QStringLiteral("Não foi Possível Conectar Banco de Dados, Entre em Contato com o Suporte Tavrin");
const QString m2 = QStringLiteral("Banco de dados desconectado, entre em contato com o Suporte Tavrin.");
const QString m3 = QStringLiteral("Erro ao conectar com o site, tente novamente!");
const QString m4 = QStringLiteral("Foi encontrado uma nova versão do Brinsel, deseja atualizar?");
const QString m5 = QStringLiteral("Atualização realizada com sucesso!");

// The product's program: notes each start in started.log beside itself.
QByteArray productScript(const QByteArray &tag)
{
    return "#!/bin/sh\necho " + tag + " >> \"$(dirname \"$0\")/started.log\"\n";
}

struct KeyPair {
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, 0);
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, 0);
    KeyPair()
    {
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
    }
    QByteArray sign(int version, const QByteArray &archive, const QByteArray &sql) const
    {
        const QByteArray message = zandrix::signedMessage(version, archive, sql);
        QByteArray sig(crypto_sign_BYTES, 0);
        crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(message.constData()),
                             static_cast<unsigned long long>(message.size()),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return sig;
    }
};

enum class Failure { None, OtherKey, OtherSql, NoSignature, NoArchive };

} // namespace

Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Dialogs::Kind)

class TestWizard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void wholeRun();
    void versionNotApplied_data();
    void versionNotApplied();
    void upToDate();
    void backToWelcome_data();
    void backToWelcome();
    void noLocalDatabase_data();
    void noLocalDatabase();
    void cancelDuringDownload();

private:
    void writeConf(quint16 localPort, quint16 remotePort);
    void setInstalled(int version);
    int installedStamp();
    bool localTableExists(const QString &table);
    // Publishes a version: its archive and signature on the web server, its row in the remote table.
    void publish(int version, Failure failure = Failure::None);
    void openWindow();
    template <typename T> T *child(const char *name) { return m_window->findChild<T *>(QLatin1String(name)); }
    void click(const char *button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    QString programFile(const QString &name) const { return m_folder->filePath(name); }
    void checkNothingApplied();

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TfrmPrinc> m_window;
    TestHttpServer m_http;
    KeyPair m_keys;
    QString m_remoteDb;
    QByteArray m_originalProgram = productScript("original");
};

void TestWizard::initTestCase()
{
    if (!testdb::available())
        QSKIP("no test database server (run through ./test.sh)");
    QVERIFY(sodium_init() >= 0);
    QApplication::setApplicationName(QStringLiteral("Zandrix"));
    // The wizard closes itself at the end of a run; the test goes on.
    QApplication::setQuitOnLastWindowClosed(false);
    Dialogs::setScripted(true);
    QVERIFY(m_http.listen());
    m_remoteDb = testdb::createDatabase(QStringLiteral("zremote"));
    testdb::execAdmin(QStringLiteral("CREATE TABLE versoes_brinsel (COD INT AUTO_INCREMENT PRIMARY KEY, versao INT, "
                                     "`SQL` LONGTEXT, ARQUIVOS TEXT) CHARACTER SET latin1"),
                      m_remoteDb);
}

void TestWizard::cleanupTestCase()
{
    if (!m_remoteDb.isEmpty())
        testdb::dropDatabase(m_remoteDb);
    testdb::execAdmin(QStringLiteral("DROP DATABASE IF EXISTS brinsel"));
}

void TestWizard::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    common::setProgramFolder(m_folder->path());
    QFile setup(programFile(QStringLiteral("Setup.ini")));
    QVERIFY(setup.open(QIODevice::WriteOnly));
    setup.write("IPSERVER=127.0.0.1");
    setup.close();
    QFile program(programFile(QStringLiteral("Brinsel.exe")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write(m_originalProgram);
    program.close();
    program.setPermissions(program.permissions() | QFile::ExeOwner);
    writeConf(static_cast<quint16>(testdb::server().port), static_cast<quint16>(testdb::server().port));

    testdb::execAdmin(QStringLiteral("DROP DATABASE IF EXISTS brinsel"));
    testdb::execAdmin(QStringLiteral("CREATE DATABASE brinsel CHARACTER SET latin1"));
    testdb::execAdmin(QStringLiteral("CREATE TABLE config (COD INT PRIMARY KEY, STATUSBRINSEL VARCHAR(50))"),
                      QStringLiteral("brinsel"));
    testdb::execAdmin(QStringLiteral("INSERT INTO config VALUES (1, NULL)"), QStringLiteral("brinsel"));
    setInstalled(1000);
    testdb::execAdmin(QStringLiteral("DELETE FROM versoes_brinsel"), m_remoteDb);
    m_http.clear();
    Dialogs::setScripted(true);
}

void TestWizard::cleanup()
{
    QCOMPARE(Dialogs::pendingAnswers(), 0);
    m_window.reset();
    frmPrinc = nullptr;
    // Drop the admin connection to brinsel so that the next case can recreate it.
    testdb::dropDatabase(QStringLiteral("brinsel"));
    common::setProgramFolder(QString());
    m_folder.reset();
}

void TestWizard::writeConf(quint16 localPort, quint16 remotePort)
{
    const testdb::Server s = testdb::server();
    QSettings conf(programFile(QStringLiteral("zandrix.conf")), QSettings::IniFormat);
    conf.setValue(QStringLiteral("local/port"), localPort);
    conf.setValue(QStringLiteral("local/user"), s.user);
    conf.setValue(QStringLiteral("local/password"), s.password);
    conf.setValue(QStringLiteral("remote/host"), s.host);
    conf.setValue(QStringLiteral("remote/port"), remotePort);
    conf.setValue(QStringLiteral("remote/database"), m_remoteDb);
    conf.setValue(QStringLiteral("remote/user"), s.user);
    conf.setValue(QStringLiteral("remote/password"), s.password);
    conf.setValue(QStringLiteral("web/base_url"), QStringLiteral("http://127.0.0.1:%1").arg(m_http.port()));
    conf.setValue(QStringLiteral("stamp/key"), stampKey);
    conf.setValue(QStringLiteral("signing/public_key"), QString::fromLatin1(m_keys.publicKey.toBase64()));
    conf.sync();
}

void TestWizard::setInstalled(int version)
{
    QSqlDatabase db = testdb::connect(QStringLiteral("testdb-admin-brinsel"), QStringLiteral("brinsel"));
    QSqlQuery q(db);
    QVERIFY(q.prepare(QStringLiteral("UPDATE config SET STATUSBRINSEL=?")));
    q.addBindValue(zandrix::EncryptCODIGO(QString::number(version), stampKey));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

int TestWizard::installedStamp()
{
    QSqlQuery q(testdb::connect(QStringLiteral("testdb-admin-brinsel"), QStringLiteral("brinsel")));
    if (!q.exec(QStringLiteral("SELECT STATUSBRINSEL FROM config")) || !q.next())
        return -1;
    return zandrix::versionFromStamp(q.value(0).toString(), stampKey);
}

bool TestWizard::localTableExists(const QString &table)
{
    QSqlQuery q(testdb::connect(QStringLiteral("testdb-admin-brinsel"), QStringLiteral("brinsel")));
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema='brinsel' AND "
                             "table_name=?"));
    q.addBindValue(table);
    return q.exec() && q.next() && q.value(0).toInt() == 1;
}

void TestWizard::publish(int version, Failure failure)
{
    const QString v = QString::number(version);
    const QString name = QStringLiteral("brinsel%1.zip").arg(version);
    const QByteArray update = "copy,Brinsel.exe,-,DirApp\r\ncopy,dados" + v.toLatin1() + ".txt,-,DirApp\r\n";
    QTemporaryDir work;
    QVERIFY(writeZip(work.filePath(name),
                     {unixFile("update.txt", update), unixFile("Brinsel.exe", productScript(v.toLatin1()), 0755),
                      unixFile("dados" + v.toLatin1() + ".txt", "dados " + v.toLatin1())}));
    const QByteArray archive = readFile(work.filePath(name));
    const QByteArray sql = "create table t" + v.toLatin1() + " (a int)\xD7\r\ninsert into t" + v.toLatin1() +
                           " values (" + v.toLatin1() + ")\xD7";

    QByteArray signature = m_keys.sign(version, archive, sql);
    if (failure == Failure::OtherKey)
        signature = KeyPair().sign(version, archive, sql);
    else if (failure == Failure::OtherSql)
        signature = m_keys.sign(version, archive, "drop table config\xD7");
    const QString path = QStringLiteral("/Arquivos/Update/") + name;
    if (failure != Failure::NoArchive)
        m_http.setFile(path, archive);
    if (failure != Failure::NoSignature)
        m_http.setFile(path + QStringLiteral(".sig"), signature);

    QSqlQuery q(testdb::connect(QStringLiteral("testdb-admin-") + m_remoteDb, m_remoteDb));
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO versoes_brinsel (versao, `SQL`, ARQUIVOS) VALUES (?, ?, ?)")));
    q.addBindValue(version);
    q.addBindValue(sql);
    q.addBindValue(name);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

void TestWizard::openWindow()
{
    m_window = std::make_unique<TfrmPrinc>();
    frmPrinc = m_window.get();
    m_window->show();
}

void TestWizard::checkNothingApplied()
{
    QCOMPARE(readFile(programFile(QStringLiteral("Brinsel.exe"))), m_originalProgram);
    QVERIFY(!QFile::exists(programFile(QStringLiteral("Brinsel.old"))));
    QVERIFY(!QFile::exists(programFile(QStringLiteral("dados1001.txt"))));
    QVERIFY(!QFile::exists(programFile(QStringLiteral("brinsel1001.zip"))));
    QVERIFY(!localTableExists(QStringLiteral("t1001")));
    QCOMPARE(installedStamp(), 1000);
}

void TestWizard::wholeRun()
{
    publish(1000); // installed already: not offered
    publish(1001);
    publish(1002);
    openWindow();
    QCOMPARE(child<QLabel>("lblVersao")->text(), QStringLiteral("Está instalada a versão 1.0.0.0 em seu computador"));

    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    click("spdAvancar1");

    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Question);
    QCOMPARE(shown[0].caption, updateCaption);
    QCOMPARE(shown[0].text, m4);
    QCOMPARE(shown[1].kind, Dialogs::Kind::Information);
    QCOMPARE(shown[1].caption, updateCaption);
    QCOMPARE(shown[1].text, m5);
    QVERIFY(m_window->isHidden());

    QCOMPARE(m_http.requests(), QStringList({QStringLiteral("/Arquivos/Update/brinsel1001.zip"),
                                             QStringLiteral("/Arquivos/Update/brinsel1001.zip.sig"),
                                             QStringLiteral("/Arquivos/Update/brinsel1002.zip"),
                                             QStringLiteral("/Arquivos/Update/brinsel1002.zip.sig")}));
    QCOMPARE(installedStamp(), 1002);
    for (const int v : {1001, 1002}) {
        QSqlQuery q(testdb::connect(QStringLiteral("testdb-admin-brinsel"), QStringLiteral("brinsel")));
        QVERIFY2(q.exec(QStringLiteral("SELECT a FROM t%1").arg(v)) && q.next(), qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toInt(), v);
        QCOMPARE(readFile(programFile(QStringLiteral("dados%1.txt").arg(v))), "dados " + QByteArray::number(v));
        QVERIFY(!QFile::exists(programFile(QStringLiteral("brinsel%1.zip").arg(v))));
    }
    QCOMPARE(readFile(programFile(QStringLiteral("Brinsel.exe"))), productScript("1002"));
    QCOMPARE(readFile(programFile(QStringLiteral("Brinsel.old"))), productScript("1001"));
    QVERIFY(QDir(programFile(QStringLiteral("Update"))).entryList(QDir::Files).isEmpty());
    // Started once, as the last version delivered it.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(programFile(QStringLiteral("started.log"))), QByteArray("1002\n"), 20000);
}

void TestWizard::versionNotApplied_data()
{
    QTest::addColumn<int>("goodBefore");
    QTest::addColumn<Failure>("failure");
    QTest::newRow("signed with another key") << 0 << Failure::OtherKey;
    QTest::newRow("signature over other SQL") << 0 << Failure::OtherSql;
    QTest::newRow("signature missing") << 0 << Failure::NoSignature;
    QTest::newRow("archive missing") << 0 << Failure::NoArchive;
    QTest::newRow("second version badly signed") << 1 << Failure::OtherKey;
}

// A version that cannot be verified is applied nowhere; the run stops with the
// error, earlier versions stay applied and stamped, and the wizard stays usable.
void TestWizard::versionNotApplied()
{
    QFETCH(int, goodBefore);
    QFETCH(Failure, failure);
    for (int i = 0; i < goodBefore; ++i)
        publish(1001 + i);
    const int bad = 1001 + goodBefore;
    publish(bad, failure);
    publish(bad + 1); // never reached
    openWindow();

    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    click("spdAvancar1");

    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, m4);
    QCOMPARE(shown[1].kind, Dialogs::Kind::Error);
    QVERIFY(m_window->isVisible());
    QVERIFY(child<QGroupBox>("grpQuarto")->isVisible());
    QVERIFY(child<QPushButton>("spdAvancar1")->isVisible() && child<QPushButton>("spdAvancar1")->isEnabled());
    QVERIFY(child<QPushButton>("spdCancel")->isVisible() && child<QPushButton>("spdCancel")->isEnabled());

    QCOMPARE(installedStamp(), bad - 1);
    QVERIFY(!localTableExists(QStringLiteral("t%1").arg(bad)));
    QVERIFY(!QFile::exists(programFile(QStringLiteral("dados%1.txt").arg(bad))));
    QVERIFY(!QFile::exists(programFile(QStringLiteral("brinsel%1.zip").arg(bad))));
    QVERIFY(!m_http.requests().contains(QStringLiteral("/Arquivos/Update/brinsel%1.zip").arg(bad + 1)));
    if (goodBefore == 0) {
        checkNothingApplied();
    } else {
        QVERIFY(localTableExists(QStringLiteral("t1001")));
        QCOMPARE(readFile(programFile(QStringLiteral("Brinsel.exe"))), productScript("1001"));
    }
    QVERIFY(!QFile::exists(programFile(QStringLiteral("started.log"))));

    // Cancelar still ends the program.
    click("spdCancel");
    QVERIFY(m_window->isHidden());
}

void TestWizard::upToDate()
{
    publish(1001);
    setInstalled(1001);
    openWindow();
    click("spdAvancar1");

    QVERIFY(Dialogs::takeShown().isEmpty());
    QVERIFY(child<QGroupBox>("grpTerceiro")->isVisible());
    QVERIFY(!child<QGroupBox>("grpPrimeiro")->isVisible());
    QVERIFY(!child<QGroupBox>("grpSegundo")->isVisible());
    QVERIFY(child<QPushButton>("spdOK")->isVisible());
    QVERIFY(!child<QPushButton>("spdAvancar1")->isVisible());
    QVERIFY(!child<QPushButton>("spdCancel")->isVisible());

    click("spdOK");
    QVERIFY(m_window->isHidden());
    QVERIFY(Dialogs::takeShown().isEmpty());
    QVERIFY(m_http.requests().isEmpty());
    QCOMPARE(installedStamp(), 1001);
    QCOMPARE(readFile(programFile(QStringLiteral("Brinsel.exe"))), m_originalProgram);
    QVERIFY(!QDir(programFile(QStringLiteral("Update"))).exists());
}

void TestWizard::backToWelcome_data()
{
    QTest::addColumn<bool>("remoteDown");
    QTest::addColumn<Dialogs::Kind>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("No to the question") << false << Dialogs::Kind::Question << m4;
    QTest::newRow("update database unreachable") << true << Dialogs::Kind::Warning << m3;
}

void TestWizard::backToWelcome()
{
    QFETCH(bool, remoteDown);
    QFETCH(Dialogs::Kind, kind);
    QFETCH(QString, text);
    if (remoteDown)
        writeConf(static_cast<quint16>(testdb::server().port), closedPort());
    publish(1001);
    openWindow();
    if (kind == Dialogs::Kind::Question)
        Dialogs::queueAnswer(Dialogs::Answer::No);
    click("spdAvancar1");

    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, kind);
    QCOMPARE(shown[0].caption, updateCaption);
    QCOMPARE(shown[0].text, text);
    QVERIFY(m_window->isVisible());
    QVERIFY(child<QGroupBox>("grpPrimeiro")->isVisible());
    QVERIFY(!child<QGroupBox>("grpSegundo")->isVisible());
    QVERIFY(child<QPushButton>("spdAvancar1")->isVisible());
    QVERIFY(child<QPushButton>("spdCancel")->isVisible());
    QVERIFY(!child<QPushButton>("spdOK")->isVisible());
    QVERIFY(m_http.requests().isEmpty());
    checkNothingApplied();
}

void TestWizard::noLocalDatabase_data()
{
    QTest::addColumn<bool>("setupMissing");
    QTest::addColumn<Dialogs::Kind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("local server down") << false << Dialogs::Kind::Warning << QStringLiteral("Banco de Dados") << m1;
    QTest::newRow("Setup.ini missing") << true << Dialogs::Kind::Error << QStringLiteral("Zandrix") << QString();
}

// Without the local database the welcome page keeps its design text, and
// Avançar tells so and ends the program.
void TestWizard::noLocalDatabase()
{
    QFETCH(bool, setupMissing);
    QFETCH(Dialogs::Kind, kind);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    if (setupMissing)
        QVERIFY(QFile::remove(programFile(QStringLiteral("Setup.ini"))));
    else
        writeConf(closedPort(), static_cast<quint16>(testdb::server().port));
    publish(1001);
    openWindow();

    QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, kind);
    if (!text.isEmpty()) {
        QCOMPARE(shown[0].caption, caption);
        QCOMPARE(shown[0].text, text);
    }
    QCOMPARE(child<QLabel>("lblVersao")->text(), QStringLiteral("Tal versão está instalada em seu computador"));
    QVERIFY(child<QGroupBox>("grpPrimeiro")->isVisible());

    click("spdAvancar1");
    shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Warning);
    QCOMPARE(shown[0].caption, updateCaption);
    QCOMPARE(shown[0].text, m2);
    QVERIFY(m_window->isHidden());
    QVERIFY(m_http.requests().isEmpty());
    checkNothingApplied();
}

void TestWizard::cancelDuringDownload()
{
    publish(1001);
    m_http.setSlowFile(QStringLiteral("/Arquivos/Update/brinsel1001.zip"), 8 * 1024 * 1024, 4096, 20);
    openWindow();

    bool clicked = false;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (!clicked && child<QProgressBar>("Progress")->value() > 0) {
            clicked = true;
            // A second run does not start inside the running one.
            click("spdAvancar1");
            click("spdCancel");
        }
    });
    watcher.start(10);
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    click("spdAvancar1");
    watcher.stop();

    QVERIFY(clicked);
    QVERIFY(m_window->isHidden());
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, m4);
    QTRY_VERIFY_WITH_TIMEOUT(m_http.slowTransferDropped(), 20000);
    QCOMPARE(m_http.requests(), QStringList{QStringLiteral("/Arquivos/Update/brinsel1001.zip")});
    checkNothingApplied();
    QVERIFY(!QDir(programFile(QStringLiteral("Update"))).exists());
    QVERIFY(!QFile::exists(programFile(QStringLiteral("started.log"))));
}

QTEST_MAIN(TestWizard)
#include "test_wizard.moc"
