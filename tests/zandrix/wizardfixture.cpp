/*
 * Shared fixture for the wizard tests. Each case gets a fresh temporary program folder holding
 * Setup.ini, an executable Brinsel.exe and a zandrix.conf that points at the test database server
 * and the local HTTP server. It also gets a new local brinsel database stamped as version 1000 and
 * an empty remote versoes_brinsel table. publishPackage writes a zip to disk, signs it with the
 * key pair made in initTestCase, serves the archive and its signature, and inserts the row the
 * wizard lists. Dialogs are scripted, so an answer must be queued before the click that asks for
 * it, and cleanup fails a case that leaves one unused.
 */
#include "wizardfixture.h"

#include "support/testdb.h"

#include "zandrix/package.h"

#include "common/appdir.h"
#include "common/translation.h"

#include <QProcess>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>

#include <sodium.h>

using namespace testfiles;
using namespace wizard;

namespace wizard {

// The same key is written to the conf as stamp/key and used by setInstalled and installedStamp, so
// the wizard and the fixture read each other's stamps.
const QString stampKey = QStringLiteral("KUMBIL");
const QString updateCaption = QStringLiteral("Atualização Brinsel");
// Exact texts that the tests compare against Dialogs::Shown::text.
const QString m1 = QStringLiteral("Não foi Possível Conectar Banco de Dados, Entre em Contato com o Suporte Tavrin");
const QString m2 = QStringLiteral("Banco de dados desconectado, entre em contato com o Suporte Tavrin.");
const QString m3 = QStringLiteral("Erro ao conectar com o site, tente novamente!");
const QString m4 = QStringLiteral("Foi encontrado uma nova versão do Brinsel, deseja atualizar?");
const QString m5 = QStringLiteral("Atualização realizada com sucesso!");

// Builds a script that appends its tag to started.log beside itself; the bytes double as the
// identity compared by program(). Tag "1001" gives "#!/bin/sh\necho 1001 >> ...".
QByteArray productScript(const QByteArray &tag)
{
    return "#!/bin/sh\necho " + tag + " >> \"$(dirname \"$0\")/started.log\"\n";
}

// Yields one CRLF-ended line per file, e.g. {"a"} gives "copy,a,-,DirApp\r\n". An empty list gives
// an empty command file.
QByteArray copyLines(const QList<QByteArray> &files)
{
    QByteArray lines;
    for (const QByteArray &file : files)
        lines += "copy," + file + ",-,DirApp\r\n";
    return lines;
}

// Entries are, in order, update.txt, Brinsel.exe (0755) and dadosN.txt; package() in the files
// test relies on update.txt being entries[0]. Each SQL statement ends with the byte \xD7, not a
// semicolon.
Package standardPackage(int version)
{
    const QByteArray v = QByteArray::number(version);
    const QByteArray data = "dados" + v + ".txt";
    return {{unixFile("update.txt", copyLines({"Brinsel.exe", data})), unixFile("Brinsel.exe", productScript(v), 0755),
             unixFile(data, "dados " + v)},
            "create table t" + v + " (a int)\xD7\r\ninsert into t" + v + " values (" + v + ")\xD7"};
}

} // namespace wizard

// Skips every case when no test server runs. The key pair is made once, so the signatures from
// sign() match the public key that writeConf puts in each case's conf.
void WizardTest::initTestCase()
{
    if (!testdb::available())
        QSKIP("no test database server (run through ./test.sh)");
    QVERIFY(sodium_init() >= 0);
    m_publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, 0);
    m_secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, 0);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(m_publicKey.data()),
                        reinterpret_cast<unsigned char *>(m_secretKey.data()));
    QApplication::setApplicationName(QStringLiteral("Zandrix"));
    QVERIFY(common::installQtTranslation(*qApp)); // as main() does
    // The wizard closes itself at the end of a run; the test goes on.
    QApplication::setQuitOnLastWindowClosed(false);
    Dialogs::setScripted(true);
    // Must listen before init runs, because writeConf writes m_http.port() into web/base_url.
    QVERIFY(m_http.listen());
    m_remoteDb = testdb::createDatabase(QStringLiteral("zremote"));
}

void WizardTest::cleanupTestCase()
{
    if (!m_remoteDb.isEmpty())
        testdb::dropDatabase(m_remoteDb);
    testdb::execAdmin(QStringLiteral("DROP DATABASE IF EXISTS brinsel"));
}

void WizardTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_packages = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid() && m_packages->isValid());
    common::setProgramFolder(m_folder->path());
    writeProgramFolder();

    // Recreated per case: config gets a single row with COD 1 and a NULL stamp, which setInstalled
    // then fills.
    testdb::execAdmin(QStringLiteral("DROP DATABASE IF EXISTS brinsel"));
    testdb::execAdmin(QStringLiteral("CREATE DATABASE brinsel CHARACTER SET latin1"));
    testdb::execAdmin(QStringLiteral("CREATE TABLE config (COD INT PRIMARY KEY, STATUSBRINSEL VARCHAR(50))"),
                      QStringLiteral("brinsel"));
    testdb::execAdmin(QStringLiteral("INSERT INTO config VALUES (1, NULL)"), QStringLiteral("brinsel"));
    setInstalled(1000);
    remoteExec(QStringLiteral("DROP TABLE IF EXISTS versoes_brinsel"));
    // versao starts as INT; versionRefused alters its type to store out-of-range and fractional
    // values.
    remoteExec(QStringLiteral("CREATE TABLE versoes_brinsel (COD INT AUTO_INCREMENT PRIMARY KEY, versao INT, "
                              "`SQL` LONGTEXT, ARQUIVOS TEXT) CHARACTER SET latin1"));
    m_http.clear();
    Dialogs::setScripted(true);
}

void WizardTest::cleanup()
{
    // Fails a case that queued an answer the run never consumed.
    QCOMPARE(Dialogs::pendingAnswers(), 0);
    m_window.reset();
    // Cleared with the window so the global pointer never dangles into the next case.
    frmPrinc = nullptr;
    // Drop the admin connection to brinsel so that the next case can recreate it.
    testdb::dropDatabase(QStringLiteral("brinsel"));
    common::setProgramFolder(QString());
    // Leaves UpdateTMP first, since a working directory inside the tmpfs would keep umount from
    // succeeding.
    QDir::setCurrent(QDir::tempPath()); // the run leaves the process in UpdateTMP
    // Unmounts before m_folder.reset so the temporary directory underneath can be removed.
    if (m_mounted)
        QCOMPARE(QProcess::execute(QStringLiteral("umount"), {m_folder->path()}), 0);
    m_mounted = false;
    m_folder.reset();
    m_packages.reset();
}

// Also called after moveToSmallDisk, because the new mount hides whatever the folder held before.
void WizardTest::writeProgramFolder()
{
    QFile setup(programFile(QStringLiteral("Setup.ini")));
    QVERIFY(setup.open(QIODevice::WriteOnly));
    setup.write("IPSERVER=127.0.0.1");
    setup.close();
    QFile program(programFile(QStringLiteral("Brinsel.exe")));
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write(m_originalProgram);
    program.close();
    // programKept checks that the executable bit survives a run.
    program.setPermissions(program.permissions() | QFile::ExeOwner);
    // Both connections go straight to the test server; proxy() later redirects one of them.
    writeConf(static_cast<quint16>(testdb::server().port), static_cast<quint16>(testdb::server().port));
}

// Returns false when mount fails, e.g. without the privilege for it, and the callers then QSKIP.
bool WizardTest::moveToSmallDisk(qint64 bytes)
{
    const QString options = QStringLiteral("size=%1,mode=0700").arg(bytes);
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                    options, QStringLiteral("tmpfs"), m_folder->path()}) != 0)
        return false;
    m_mounted = true;
    writeProgramFolder();
    return true;
}

void WizardTest::writeConf(quint16 localPort, quint16 remotePort)
{
    const testdb::Server s = testdb::server();
    setConf(QStringLiteral("local/port"), localPort);
    setConf(QStringLiteral("local/user"), s.user);
    setConf(QStringLiteral("local/password"), s.password);
    setConf(QStringLiteral("remote/host"), s.host);
    setConf(QStringLiteral("remote/port"), remotePort);
    setConf(QStringLiteral("remote/database"), m_remoteDb);
    setConf(QStringLiteral("remote/user"), s.user);
    setConf(QStringLiteral("remote/password"), s.password);
    setConf(QStringLiteral("web/base_url"), QStringLiteral("http://127.0.0.1:%1").arg(m_http.port()));
    setConf(QStringLiteral("stamp/key"), stampKey);
    setConf(QStringLiteral("signing/public_key"), QString::fromLatin1(m_publicKey.toBase64()));
}

void WizardTest::setConf(const QString &key, const QVariant &value)
{
    // Opens and syncs the file on each call, so every value is on disk before the window reads the
    // conf.
    QSettings conf(programFile(QStringLiteral("zandrix.conf")), QSettings::IniFormat);
    conf.setValue(key, value);
    conf.sync();
}

void WizardTest::setInstalled(int version)
{
    QSqlDatabase db = testdb::connect(QStringLiteral("testdb-admin-brinsel"), QStringLiteral("brinsel"));
    QSqlQuery q(db);
    QVERIFY(q.prepare(QStringLiteral("UPDATE config SET STATUSBRINSEL=?")));
    q.addBindValue(zandrix::EncryptCODIGO(QString::number(version), stampKey));
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

int WizardTest::installedStamp()
{
    QSqlQuery q(testdb::connect(QStringLiteral("testdb-admin-brinsel"), QStringLiteral("brinsel")));
    // -1 when the table, column or row is gone, which no real version can equal.
    if (!q.exec(QStringLiteral("SELECT STATUSBRINSEL FROM config")) || !q.next())
        return -1;
    return zandrix::versionFromStamp(q.value(0).toString(), stampKey);
}

bool WizardTest::localTableExists(const QString &table)
{
    QSqlQuery q(testdb::connect(QStringLiteral("testdb-admin-brinsel"), QStringLiteral("brinsel")));
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema='brinsel' AND "
                             "table_name=?"));
    q.addBindValue(table);
    // False as well when the query itself fails.
    return q.exec() && q.next() && q.value(0).toInt() == 1;
}

void WizardTest::remoteExec(const QString &sql)
{
    testdb::execAdmin(sql, m_remoteDb);
}

QByteArray WizardTest::sign(int version, const QByteArray &archive, const QByteArray &sql, bool otherKey) const
{
    // QByteArray::data() detaches, so overwriting secret with a fresh key leaves m_secretKey
    // intact. The resulting signature does not verify against m_publicKey, and the new public key
    // is dropped.
    QByteArray secret = m_secretKey;
    if (otherKey) {
        QByteArray pk(crypto_sign_PUBLICKEYBYTES, 0);
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(pk.data()),
                            reinterpret_cast<unsigned char *>(secret.data()));
    }
    return zandrix::signVersion(version, archive, sql, secret);
}

void WizardTest::publish(int version, Failure failure)
{
    publishPackage(version, QStringLiteral("brinsel%1.zip").arg(version), standardPackage(version), version, failure);
}

// versao is a QVariant, so the row can hold values such as 4294968296 or 1000.5, while the archive
// and signature are made for signedVersion.
void WizardTest::publishPackage(const QVariant &versao, const QString &name, const Package &package, int signedVersion,
                                Failure failure)
{
    // Archives are sent from disk, so that the server holds none in memory.
    const QString file = m_packages->filePath(QStringLiteral("%1-%2").arg(signedVersion).arg(name));
    QVERIFY(writeZip(file, package.entries));
    QByteArray signature;
    {
        // The scope frees this in-memory copy of the archive as soon as it is signed.
        const QByteArray archive = readFile(file);
        // OtherSql signs SQL that differs from the row's SQL; NoArchive and NoSignature leave the
        // matching URL unserved.
        signature = failure == Failure::OtherSql
                        ? sign(signedVersion, archive, "drop table config\xD7")
                        : sign(signedVersion, archive, package.sql, failure == Failure::OtherKey);
    }
    const QString path = QStringLiteral("/Arquivos/Update/") + name;
    if (failure != Failure::NoArchive)
        m_http.setDiskFile(path, file);
    if (failure != Failure::NoSignature)
        m_http.setFile(path + QStringLiteral(".sig"), signature);

    QSqlQuery q(testdb::connect(QStringLiteral("testdb-admin-") + m_remoteDb, m_remoteDb));
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO versoes_brinsel (versao, `SQL`, ARQUIVOS) VALUES (?, ?, ?)")));
    q.addBindValue(versao);
    q.addBindValue(package.sql);
    q.addBindValue(name);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

void WizardTest::openWindow()
{
    // Dialogs may already appear while the window is built, e.g. when the stamp cannot be read.
    m_window = std::make_unique<TfrmPrinc>();
    frmPrinc = m_window.get();
    m_window->show();
}

QList<Dialogs::Shown> WizardTest::runAnsweringYes()
{
    // The Yes is queued for the update question. The whole run happens inside the click, so
    // takeShown returns every dialog it showed.
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    click("spdAvancar1");
    return Dialogs::takeShown();
}

// Assumes version 1001 was offered and the stamp began at 1000.
void WizardTest::checkNothingApplied()
{
    QCOMPARE(program(), m_originalProgram);
    QVERIFY(!QFile::exists(programFile(QStringLiteral("Brinsel.old"))));
    QVERIFY(!QFile::exists(programFile(QStringLiteral("dados1001.txt"))));
    QVERIFY(!QFile::exists(programFile(QStringLiteral("brinsel1001.zip"))));
    QVERIFY(!localTableExists(QStringLiteral("t1001")));
    QCOMPARE(installedStamp(), 1000);
}
