#include "zandrix/package.h"
#include "zandrix/settings.h"

#include "common/appdir.h"
#include "common/closechannel.h"
#include "support/files.h"
#include "support/testdb.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sodium.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace zandrix;
using namespace testfiles;

namespace {

void writeFile(const QString &path, const QByteArray &data, QFile::Permissions perms = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
    f.close();
    if (perms)
        QVERIFY(QFile::setPermissions(path, perms));
}

mode_t modeOf(const QString &path)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

const char *const keywords[] = {
    "DirApp",          "DirSystem",      "DirWindows",      "DirTemp",         "DirAppData",      "DirDesktop",
    "DirFavorites",    "DirFonts",       "DirHistory",      "DirMyPictures",   "DirNetHood",      "DirPersonal",
    "DirPrintHood",    "DirPrograms",    "DirRecent",       "DirSendTo",       "DirStartMenu",    "DirStartup",
    "DirTemplates",    "DirAppDataAll",  "DirFavoritesAll", "DirProgramsAll",  "DirStartMenuAll", "DirStartupAll",
    "DirTemplatesAll", "DirCommonFiles", "DirMedia",        "DirProgramFiles",
};

} // namespace

Q_DECLARE_METATYPE(testfiles::ZipEntry)

class TestPackage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void splitLine_data();
    void splitLine();
    void keyword_data();
    void keyword();
    void everyKeywordIsAFolder();
    void commandFile();
    void commandFileMissing();
    void deleteAllFiles();
    void deleteAllFilesMissingFolder();
    void closesPrograms();
    void settingsDefaults();

    void splitSql_data();
    void splitSql();
    void sqlBytesOfColumn();
    void sqlOnServer();

    void extract();
    void entryModes_data();
    void entryModes();
    void extractRefuses_data();
    void extractRefuses();
    void extractDamaged_data();
    void extractDamaged();

    void signature_data();
    void signature();
    void signatureOverFile_data();
    void signatureOverFile();
    void signTool();

private:
    QString m_startFolder;
    QByteArray m_secret;
    QTemporaryDir m_runtime;
};

void TestPackage::initTestCase()
{
    m_startFolder = QDir::currentPath();
    // Close requests stay among the channels of this test.
    QVERIFY(m_runtime.isValid());
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QVERIFY(sodium_init() >= 0);
}

void TestPackage::cleanup()
{
    QDir::setCurrent(m_startFolder);
    common::setProgramFolder(QString());
}

// ---- command file ----------------------------------------------------------

void TestPackage::splitLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    const auto f = [](const char *a, const char *b, const char *c, const char *d, const char *e) {
        return QStringList{QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c), QString::fromUtf8(d),
                           QString::fromUtf8(e)};
    };
    QTest::newRow("copy to DirApp") << QStringLiteral("copy,Brinsel.exe,-,DirApp")
                                    << f("copy", "Brinsel.exe", "-", "DirApp", "");
    QTest::newRow("sub-folder") << QStringLiteral("copy,rel.rtm,-,DirApp,Relatorios\\")
                                << f("copy", "rel.rtm", "-", "DirApp", "Relatorios\\");
    QTest::newRow("empty third field skipped")
        << QStringLiteral("copy,a.dll,,DirApp") << f("copy", "a.dll", "DirApp", "", "");
    QTest::newRow("run") << QStringLiteral("run,setup.exe,/s,DirApp,Update\\")
                         << f("run", "setup.exe", "/s", "DirApp", "Update\\");
    QTest::newRow("leading comma") << QStringLiteral(",copy,x") << f("copy", "x", "", "", "");
    QTest::newRow("blanks kept") << QStringLiteral(" copy , a b ,c") << f(" copy ", " a b ", "c", "", "");
    QTest::newRow("blank field is text") << QStringLiteral("copy, ,x") << f("copy", " ", "x", "", "");
    QTest::newRow("more than five") << QStringLiteral("a,b,c,d,e,f,g") << f("a", "b", "c", "d", "e");
    QTest::newRow("commas before the fifth") << QStringLiteral("a,b,c,d,,,e") << f("a", "b", "c", "d", "e");
    QTest::newRow("trailing comma") << QStringLiteral("a,b,c,d,e,") << f("a", "b", "c", "d", "e");
    QTest::newRow("empty") << QString() << f("", "", "", "", "");
    QTest::newRow("only commas") << QStringLiteral(",,,") << f("", "", "", "", "");
}

void TestPackage::splitLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    const CommandFields got = splitCommandLine(line);
    QCOMPARE(QStringList(got.begin(), got.end()), fields);
}

void TestPackage::keyword_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("folder");
    QTest::newRow("DirApp") << QStringLiteral("DirApp") << QStringLiteral("/opt/prog/");
    QTest::newRow("lower case") << QStringLiteral("dirapp") << QString();
    QTest::newRow("blank around") << QStringLiteral(" DirApp") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("unknown") << QStringLiteral("DirNada") << QString();
    QTest::newRow("temp") << QStringLiteral("DirTemp") << QDir::tempPath() + u'/';
    QTest::newRow("program files") << QStringLiteral("DirProgramFiles") << QStringLiteral("/opt/");
}

void TestPackage::keyword()
{
    QFETCH(QString, keyword);
    QFETCH(QString, folder);
    QCOMPARE(RetornaDir(keyword, QStringLiteral("/opt/prog/")), folder);
}

void TestPackage::everyKeywordIsAFolder()
{
    QSet<QString> seen;
    for (const char *k : keywords) {
        const QString keyword = QString::fromLatin1(k);
        const QString folder = RetornaDir(keyword, QStringLiteral("/opt/prog/"));
        QVERIFY2(folder.startsWith(u'/') && folder.endsWith(u'/') && folder.size() > 1, qPrintable(keyword));
        QVERIFY2(!folder.endsWith(QLatin1String("//")), qPrintable(keyword));
        seen.insert(keyword);
    }
    QCOMPARE(seen.size(), 28);
}

void TestPackage::commandFile()
{
    QTemporaryDir dir;
    const QString prog = dir.path() + u'/';
    QVERIFY(QDir().mkpath(prog + QStringLiteral("Update")));
    QVERIFY(QDir().mkpath(prog + QStringLiteral("UpdateTMP")));
    writeFile(prog + QStringLiteral("UpdateTMP/stale"), "x");
    DeleteAllFiles(prog); // leaves the process in UpdateTMP

    const auto exe = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
    writeFile(prog + QStringLiteral("Brinsel.exe"), "old");
    writeFile(prog + QStringLiteral("Update/Brinsel.exe"), "new", exe);
    writeFile(prog + QStringLiteral("Update/rel.rtm"), "report");
    writeFile(prog + QStringLiteral("Update/caps.txt"), "caps");
    writeFile(prog + QStringLiteral("Update/a.dll"), "dll");
    writeFile(prog + QStringLiteral("Update/toca.sh"),
              "#!/bin/sh\nfor a in \"$@\"; do touch \"$(dirname \"$0\")/$a\"; done\n", exe);
    writeFile(prog + QStringLiteral("Update/update.txt"), "copy,Brinsel.exe,-,DirApp\r\n"
                                                          "copy,rel.rtm,-,DirApp,Relatorios\\\r\n"
                                                          "Copy,caps.txt,-,DirApp\r\n"
                                                          "copy,a.dll,,DirApp\r\n"
                                                          "reg,caps.txt,,DirApp\r\n"
                                                          "serv,caps.txt,,DirApp\r\n"
                                                          "\r\n"
                                                          "copy,nao-existe.txt,-,DirApp\r\n"
                                                          "copy,rel.rtm,-,DirApp,Dois\\Niveis\\\r\n"
                                                          "run,nao-existe.sh,,DirApp,Update\\\r\n"
                                                          "run,toca.sh,\"feito um\" feito2,DirApp,Update\\");

    int lines = 0;
    runCommandFile(prog + QStringLiteral("Update/update.txt"), prog, [&lines] { ++lines; });
    QCOMPARE(lines, 11);
    QCOMPARE(readFile(prog + QStringLiteral("Brinsel.exe")), QByteArray("new"));
    QVERIFY(QFileInfo(prog + QStringLiteral("Brinsel.exe")).isExecutable());
    QCOMPARE(readFile(prog + QStringLiteral("Relatorios/rel.rtm")), QByteArray("report"));
    QVERIFY(!QFile::exists(prog + QStringLiteral("caps.txt")));
    QVERIFY(!QFile::exists(prog + QStringLiteral("UpdateTMP/caps.txt")));
    // The keyword landed in field 3: the file goes to the current folder.
    QVERIFY(!QFile::exists(prog + QStringLiteral("a.dll")));
    QCOMPARE(readFile(prog + QStringLiteral("UpdateTMP/a.dll")), QByteArray("dll"));
    QVERIFY(!QFile::exists(prog + QStringLiteral("Dois")));
    QVERIFY(!QFile::exists(prog + QStringLiteral("nao-existe.txt")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(prog + QStringLiteral("Update/feito um")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(prog + QStringLiteral("Update/feito2")), 20000);
    const QStringList leftovers = QDir(prog).entryList({QStringLiteral("*.zandrix-part")}, QDir::Files | QDir::Hidden);
    QVERIFY(leftovers.isEmpty());
}

void TestPackage::commandFileMissing()
{
    QTemporaryDir dir;
    QVERIFY_THROWS_EXCEPTION(UpdateError,
                             runCommandFile(dir.filePath(QStringLiteral("Update/update.txt")), dir.path() + u'/', {}));
}

void TestPackage::deleteAllFiles()
{
    QTemporaryDir dir;
    const QString prog = dir.path() + u'/';
    writeFile(prog + QStringLiteral("Update/a.txt"), "a");
    writeFile(prog + QStringLiteral("Update/b.exe"), "b", QFile::ReadOwner);
    writeFile(prog + QStringLiteral("Update/.oculto"), "h");
    writeFile(prog + QStringLiteral("Update/Relatorios/r.rtm"), "r");
    writeFile(prog + QStringLiteral("UpdateTMP/c.dll"), "c");
    writeFile(prog + QStringLiteral("Brinsel.exe"), "p");

    DeleteAllFiles(prog);
    QVERIFY(!QFile::exists(prog + QStringLiteral("Update/a.txt")));
    QVERIFY(!QFile::exists(prog + QStringLiteral("Update/b.exe")));
    QVERIFY(!QFile::exists(prog + QStringLiteral("UpdateTMP/c.dll")));
    QVERIFY(QFile::exists(prog + QStringLiteral("Update/.oculto")));
    QVERIFY(QFile::exists(prog + QStringLiteral("Update/Relatorios/r.rtm")));
    QVERIFY(QFile::exists(prog + QStringLiteral("Brinsel.exe")));
    QCOMPARE(QDir::current().canonicalPath(), QDir(prog + QStringLiteral("UpdateTMP")).canonicalPath());
}

void TestPackage::deleteAllFilesMissingFolder()
{
    QTemporaryDir dir;
    QVERIFY_THROWS_EXCEPTION(UpdateError, DeleteAllFiles(dir.path() + u'/'));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Update"))));
    QVERIFY_THROWS_EXCEPTION(UpdateError, DeleteAllFiles(dir.path() + u'/'));
}

void TestPackage::closesPrograms()
{
    common::CloseListener watches(QStringLiteral("TfrmWatches"));
    watches.setWindowTitle(QStringLiteral("watches"));
    common::CloseListener inicial(QStringLiteral("TfrmInicial"));
    QVERIFY(watches.isListening() && inicial.isListening());
    QSignalSpy watchesSpy(&watches, &common::CloseListener::closeRequested);
    QSignalSpy inicialSpy(&inicial, &common::CloseListener::closeRequested);
    FecharProgramas();
    QTRY_COMPARE(watchesSpy.size(), 1);
    QTRY_COMPARE(inicialSpy.size(), 1);
}

void TestPackage::settingsDefaults()
{
    QTemporaryDir dir;
    common::setProgramFolder(dir.path());
    auto s = openZandrixSettings();
    QCOMPARE(s->value(settingkey::stampKey).toString(), QStringLiteral("KUMBIL"));
    QCOMPARE(s->value(settingkey::localUser).toString(), QStringLiteral("brinsel"));
    QCOMPARE(s->value(settingkey::remoteHost).toString(), QStringLiteral("update.tavrin.com.br"));
    QCOMPARE(s->value(settingkey::remotePort).toInt(), 3306);
    QVERIFY(s->contains(settingkey::signingPublicKey));
    QVERIFY(s->value(settingkey::signingPublicKey).toString().isEmpty());
    const QString path = dir.filePath(QStringLiteral("zandrix.conf"));
    QVERIFY(QFile::exists(path));
    QCOMPARE(modeOf(path), mode_t(0600));
}

// ---- SQL text ---------------------------------------------------------------

void TestPackage::splitSql_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("two") << QByteArray("A\xD7"
                                       "B\xD7")
                         << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    QTest::newRow("after the last dropped") << QByteArray("A\xD7"
                                                          "B")
                                            << QStringList{QStringLiteral("A")};
    QTest::newRow("none closed") << QByteArray("A;B;") << QStringList{};
    QTest::newRow("empty statements") << QByteArray("\xD7\xD7 \r\n\t\xD7"
                                                    "A\xD7")
                                      << QStringList{QStringLiteral("A")};
    QTest::newRow("ends trimmed, inside kept") << QByteArray(" \r\n\tUPDATE t\r\nSET a = 1 ;\r\n \xD7")
                                               << QStringList{QStringLiteral("UPDATE t\r\nSET a = 1 ;")};
    QTest::newRow("windows-1252") << QByteArray("'\xC9\x80'\xD7") << QStringList{QStringLiteral("'É€'")};
    QTest::newRow("empty text") << QByteArray() << QStringList{};
}

void TestPackage::splitSql()
{
    QFETCH(QByteArray, sql);
    QFETCH(QStringList, statements);
    QCOMPARE(splitSqlText(sql), statements);
}

void TestPackage::sqlBytesOfColumn()
{
    QCOMPARE(sqlBytes(QVariant(QByteArray("A\xD7\x80"))), QByteArray("A\xD7\x80"));
    // A latin1 text column arrives decoded: the terminator is "×".
    QCOMPARE(sqlBytes(QVariant(QStringLiteral("A×€É"))), QByteArray("A\xD7\x80\xC9"));
}

void TestPackage::sqlOnServer()
{
    if (!testdb::available())
        QSKIP("no test database server");
    const QString name = testdb::createDatabase(QStringLiteral("zsql"));
    const auto drop = qScopeGuard([&name] {
        if (QSqlDatabase::contains(QStringLiteral("zsql")))
            QSqlDatabase::removeDatabase(QStringLiteral("zsql"));
        testdb::dropDatabase(name);
    });
    testdb::execAdmin(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, nome VARCHAR(40)) CHARACTER SET latin1"),
                      name);
    {
        QSqlDatabase db = testdb::connect(QStringLiteral("zsql"), name);
        const QByteArray sql = "INSERT INTO t VALUES (1, 'um')\xD7"
                               "\xD7"
                               " \r\n \xD7"
                               "INSERT INTO t VALUES (1, 'repetido')\xD7"
                               "INSERT INTO nada VALUES (9)\xD7"
                               "\r\nINSERT INTO t\r\nVALUES (2,\r\n'dois')\r\n\xD7"
                               "INSERT INTO t VALUES (3, '\xC9GUA \x80')\xD7"
                               "INSERT INTO t VALUES (4, 'depois')";
        QCOMPARE(runSqlText(db, sql), 3);
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT id, nome, HEX(nome) FROM t ORDER BY id")));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        QCOMPARE(rows, (QStringList{QStringLiteral("1 um 756D"), QStringLiteral("2 dois 646F6973"),
                                    QStringLiteral("3 ÉGUA € C94755412080")}));
        db.close();
    }
}

// ---- archives ------------------------------------------------------------------

void TestPackage::extract()
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("v2016.zip"));
    QVERIFY(writeZip(zip, {
                              unixFile("Brinsel.exe", "exe", 0755),
                              unixFile("instalar.sh", "sh", 04750),
                              dosFile("leia.txt", "novo"),
                              dosFile("update.txt", "copy,leia.txt,-,DirApp"),
                              unixFolder("Relatorios/", 0750),
                              dosFile("Relatorios\\rel.rtm", "rel"),
                              dosFile("Fontes\\sub\\f.ttf", "ttf"),
                          }));
    const QString out = dir.filePath(QStringLiteral("Update"));
    writeFile(out + QStringLiteral("/leia.txt"), "velho", QFile::ReadOwner);
    extractArchive(zip, out);

    QCOMPARE(readFile(out + QStringLiteral("/Brinsel.exe")), QByteArray("exe"));
    QCOMPARE(modeOf(out + QStringLiteral("/Brinsel.exe")), mode_t(0755));
    QCOMPARE(modeOf(out + QStringLiteral("/instalar.sh")), mode_t(0750)); // no setuid
    QCOMPARE(readFile(out + QStringLiteral("/leia.txt")), QByteArray("novo"));
    QCOMPARE(modeOf(out + QStringLiteral("/leia.txt")), mode_t(0644));
    QCOMPARE(readFile(out + QStringLiteral("/update.txt")), QByteArray("copy,leia.txt,-,DirApp"));
    QVERIFY(QFileInfo(out + QStringLiteral("/Relatorios")).isDir());
    QCOMPARE(modeOf(out + QStringLiteral("/Relatorios")), mode_t(0750));
    QCOMPARE(readFile(out + QStringLiteral("/Relatorios/rel.rtm")), QByteArray("rel"));
    QCOMPARE(readFile(out + QStringLiteral("/Fontes/sub/f.ttf")), QByteArray("ttf"));
    QCOMPARE(modeOf(out + QStringLiteral("/Fontes/sub")), mode_t(0755));
    QDirIterator it(out, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        it.next();
        ++files;
    }
    QCOMPARE(files, 6);
}

void TestPackage::entryModes_data()
{
    QTest::addColumn<ZipEntry>("entry");
    QTest::addColumn<uint>("mode");
    QTest::newRow("program") << unixFile("a", "x", 0755) << 0755u;
    QTest::newRow("owner only") << unixFile("a", "x", 0600) << 0600u;
    QTest::newRow("everyone writes") << unixFile("a", "x", 0777) << 0755u;
    QTest::newRow("group writes") << unixFile("a", "x", 0664) << 0644u;
    QTest::newRow("others write") << unixFile("a", "x", 0646) << 0644u;
    QTest::newRow("setuid") << unixFile("a", "x", 04777) << 0755u;
    QTest::newRow("no Unix mode") << dosFile("a", "x") << 0644u;
    QTest::newRow("folder everyone writes") << unixFolder("a/", 0777) << 0755u;
    QTest::newRow("folder group writes") << unixFolder("a/", 0770) << 0750u;
}

// The owner's bits stay; group and others never get write.
void TestPackage::entryModes()
{
    QFETCH(ZipEntry, entry);
    QFETCH(uint, mode);
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("v.zip"));
    QVERIFY(writeZip(zip, {entry}));
    extractArchive(zip, dir.filePath(QStringLiteral("Update")));
    QCOMPARE(uint(modeOf(dir.filePath(QStringLiteral("Update/a")))), mode);
}

void TestPackage::extractRefuses_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<quint32>("mode");
    const quint32 plain = S_IFREG | 0644u;
    QTest::newRow("parent") << QByteArray("../evil") << plain;
    QTest::newRow("absolute") << QByteArray("/abs") << plain;
    QTest::newRow("climbs out") << QByteArray("a/../../b") << plain;
    QTest::newRow("drive letter") << QByteArray("C:\\x") << plain;
    QTest::newRow("backslash parent") << QByteArray("sub\\..\\..\\evil") << plain;
    QTest::newRow("backslash root") << QByteArray("\\abs") << plain;
    QTest::newRow("only dots") << QByteArray("./") << plain;
    QTest::newRow("symlink") << QByteArray("link") << quint32(S_IFLNK | 0777u);
    QTest::newRow("device") << QByteArray("dev") << quint32(S_IFCHR | 0666u);
}

void TestPackage::extractRefuses()
{
    QFETCH(QByteArray, name);
    QFETCH(quint32, mode);
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("mau.zip"));
    QVERIFY(writeZip(zip, {unixFile("bom.txt", "ok"), unixFile("Pasta/bom2.txt", "ok"), {name, "/etc/passwd", mode}}));
    const QString out = dir.filePath(QStringLiteral("Update"));
    try {
        extractArchive(zip, out);
        QFAIL("the archive was accepted");
    } catch (const UpdateError &e) {
        QVERIFY2(e.message().contains(QString::fromUtf8(name)), qPrintable(e.message()));
    }
    QVERIFY(!QFile::exists(out));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("mau.zip")});
}

void TestPackage::extractDamaged_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("not a zip") << QStringLiteral("garbage");
    QTest::newRow("data altered") << QStringLiteral("flip");
    QTest::newRow("missing") << QStringLiteral("missing");
}

void TestPackage::extractDamaged()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("v.zip"));
    const QByteArray payload(4000, 'x');
    QVERIFY(writeZip(zip, {dosFile("a.txt", payload)}));
    QByteArray bytes = readFile(zip);
    if (damage == QLatin1String("garbage")) {
        bytes = "isto não é um zip";
    } else if (damage == QLatin1String("flip")) {
        const qsizetype at = bytes.indexOf("a.txt") + 10; // inside the compressed data of the first entry
        bytes[at] = static_cast<char>(bytes.at(at) ^ 0x55);
        bytes[at + 1] = static_cast<char>(bytes.at(at + 1) ^ 0x55);
    }
    if (damage == QLatin1String("missing"))
        QFile::remove(zip);
    else
        writeFile(zip, bytes);
    QVERIFY_THROWS_EXCEPTION(UpdateError, extractArchive(zip, dir.filePath(QStringLiteral("Update"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Update/a.txt"))));
}

// ---- signatures ---------------------------------------------------------------

void TestPackage::signature_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("signatureSize");
    QTest::addColumn<bool>("valid");

    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char *>(pk.data()), reinterpret_cast<unsigned char *>(sk.data()),
                             reinterpret_cast<const unsigned char *>(QByteArray(32, '\x07').constData()));
    QByteArray otherPk(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray otherSk(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(otherPk.data()),
                        reinterpret_cast<unsigned char *>(otherSk.data()));
    m_secret = sk;

    const QByteArray archive = "PK\x03\x04 arquivo";
    const QByteArray sql = "UPDATE config SET a=1\xD7";
    const QString key = QString::fromLatin1(pk.toBase64());
    QByteArray archiveFlipped = archive;
    archiveFlipped[5] = static_cast<char>(archiveFlipped.at(5) ^ 1);
    QByteArray sqlFlipped = sql;
    sqlFlipped[sqlFlipped.size() - 1] = 'X';

    QTest::newRow("valid") << 2016 << archive << sql << key << 64 << true;
    QTest::newRow("archive altered") << 2016 << archiveFlipped << sql << key << 64 << false;
    QTest::newRow("sql altered") << 2016 << archive << sqlFlipped << key << 64 << false;
    QTest::newRow("sql dropped") << 2016 << archive << QByteArray() << key << 64 << false;
    QTest::newRow("other version") << 2017 << archive << sql << key << 64 << false;
    QTest::newRow("wrong key") << 2016 << archive << sql << QString::fromLatin1(otherPk.toBase64()) << 64 << false;
    QTest::newRow("no key") << 2016 << archive << sql << QString() << 64 << false;
    QTest::newRow("malformed key") << 2016 << archive << sql << QStringLiteral("abc*") << 64 << false;
    QTest::newRow("short key") << 2016 << archive << sql << QString::fromLatin1(pk.left(16).toBase64()) << 64 << false;
    QTest::newRow("short signature") << 2016 << archive << sql << key << 40 << false;
    QTest::newRow("no signature") << 2016 << archive << sql << key << 0 << false;
}

void TestPackage::signature()
{
    QFETCH(int, version);
    QFETCH(QByteArray, archive);
    QFETCH(QByteArray, sql);
    QFETCH(QString, key);
    QFETCH(int, signatureSize);
    QFETCH(bool, valid);

    // Signed over the original package: version 2016 with the unaltered bytes.
    const QByteArray origArchive = "PK\x03\x04 arquivo";
    const QByteArray origSql = "UPDATE config SET a=1\xD7";
    QCOMPARE(signedMessage(2016, origArchive, origSql), QByteArray("2016\n") + origArchive + origSql);
    const QByteArray signature = signVersion(2016, origArchive, origSql, m_secret).left(signatureSize);
    QCOMPARE(signVersion(2016, origArchive, origSql, m_secret).size(), 64);
    if (valid) {
        verifyVersion(version, archive, sql, signature, key);
        return;
    }
    try {
        verifyVersion(version, archive, sql, signature, key);
        QFAIL("accepted");
    } catch (const UpdateError &e) {
        QVERIFY2(e.message().endsWith(QStringLiteral("a atualização foi interrompida.")), qPrintable(e.message()));
        if (key.isEmpty())
            QVERIFY(e.message().startsWith(
                QStringLiteral("Nenhuma chave pública de assinatura configurada em zandrix.conf")));
        else if (key.size() == 44 && signatureSize == 64)
            QCOMPARE(e.message(), QStringLiteral("Assinatura da versão %1 inválida; a atualização foi interrompida.")
                                      .arg(versionDigits(version)));
    }
}

void TestPackage::signatureOverFile_data()
{
    QTest::addColumn<int>("archiveSize");
    QTest::addColumn<int>("sqlSize");
    const int page = static_cast<int>(::sysconf(_SC_PAGESIZE));
    QTest::newRow("empty archive") << 0 << 10;
    QTest::newRow("one byte, no SQL") << 1 << 0;
    QTest::newRow("a byte short of a page") << page - 1 << 10;
    QTest::newRow("a page") << page << 10;
    QTest::newRow("a page and a byte") << page + 1 << 2 * page + 3;
    QTest::newRow("SQL across pages") << 3 * page - 5 << page + 7;
}

// The archive is checked from its file: the same answer as from its bytes,
// wherever the file ends within a page.
void TestPackage::signatureOverFile()
{
    QFETCH(int, archiveSize);
    QFETCH(int, sqlSize);
    QByteArray archive(archiveSize, Qt::Uninitialized);
    for (int i = 0; i < archiveSize; ++i)
        archive[i] = static_cast<char>(i * 7 + 1);
    const QByteArray sql(sqlSize, '\xD7');
    QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(pk.data()), reinterpret_cast<unsigned char *>(sk.data()));
    const QString key = QString::fromLatin1(pk.toBase64());
    const QByteArray signature = signVersion(2016, archive, sql, sk);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.zip"));
    writeFile(path, archive);
    verifyVersionFile(2016, path, sql, signature, key);
    QVERIFY_THROWS_EXCEPTION(UpdateError, verifyVersionFile(2017, path, sql, signature, key));
    QVERIFY_THROWS_EXCEPTION(UpdateError, verifyVersionFile(2016, path, sql + 'x', signature, key));
    if (archiveSize > 0) {
        archive[archiveSize - 1] = static_cast<char>(archive.at(archiveSize - 1) ^ 1);
        writeFile(path, archive);
        QVERIFY_THROWS_EXCEPTION(UpdateError, verifyVersionFile(2016, path, sql, signature, key));
    }
    QCOMPARE(readFile(path), archive); // nothing is written back
    QVERIFY_THROWS_EXCEPTION(UpdateError,
                             verifyVersionFile(2016, dir.filePath(QStringLiteral("nada.zip")), sql, signature, key));
}

void TestPackage::signTool()
{
    QTemporaryDir dir;
    const QString tool = QStringLiteral(ZANDRIX_SIGN_PATH);
    const QString secret = dir.filePath(QStringLiteral("chave.secreta"));
    QProcess keygen;
    keygen.start(tool, {QStringLiteral("keygen"), secret});
    QVERIFY(keygen.waitForFinished(20000));
    QCOMPARE(keygen.exitCode(), 0);
    const QString publicKey = QString::fromLatin1(keygen.readAllStandardOutput().trimmed());
    QCOMPARE(publicKey.size(), 44);
    QCOMPARE(modeOf(secret), mode_t(0600));

    // An existing key is never overwritten.
    QProcess again;
    again.start(tool, {QStringLiteral("keygen"), secret});
    QVERIFY(again.waitForFinished(20000));
    QVERIFY(again.exitCode() != 0);

    const QString zip = dir.filePath(QStringLiteral("v2016.zip"));
    const QString sqlFile = dir.filePath(QStringLiteral("v2016.sql"));
    writeFile(zip, "zip bytes");
    writeFile(sqlFile, "UPDATE x SET y=1\xD7");
    for (const QString &sqlArg : {sqlFile, QStringLiteral("-")}) {
        QProcess sign;
        sign.start(tool, {QStringLiteral("sign"), secret, QStringLiteral("2016"), zip, sqlArg});
        QVERIFY(sign.waitForFinished(20000));
        QCOMPARE(sign.exitCode(), 0);
        const QByteArray sig = readFile(zip + QStringLiteral(".sig"));
        QCOMPARE(sig.size(), 64);
        const QByteArray sql = sqlArg == QLatin1String("-") ? QByteArray() : readFile(sqlFile);
        verifyVersion(2016, "zip bytes", sql, sig, publicKey);
        QVERIFY_THROWS_EXCEPTION(UpdateError, verifyVersion(2015, "zip bytes", sql, sig, publicKey));
    }

    QProcess badVersion;
    badVersion.start(tool, {QStringLiteral("sign"), secret, QStringLiteral("2.0.1.6"), zip, QStringLiteral("-")});
    QVERIFY(badVersion.waitForFinished(20000));
    QVERIFY(badVersion.exitCode() != 0);
}

QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
