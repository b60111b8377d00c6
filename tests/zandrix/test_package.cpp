/*
 * Tests the package-handling functions used during an update. They cover splitting command-file
 * lines into five fields, mapping folder keywords to paths, running a command file against a
 * temporary program folder, and emptying the Update and UpdateTMP work folders. They also cover
 * sending close requests to listening windows, creating the settings file with its defaults, and
 * splitting or running SQL text whose statements end in the byte 0xD7. Each test builds its own
 * QTemporaryDir. cleanup undoes the process-wide state that DeleteAllFiles (current folder) and
 * setProgramFolder leave behind, so the order of the tests does not matter.
 */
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

using namespace zandrix;
using namespace testfiles;

namespace {

// All folder keywords RetornaDir must resolve; everyKeywordIsAFolder checks the distinct count
// against 28, so adding or removing an entry means changing that number too.
const char *const keywords[] = {
    "DirApp",          "DirSystem",      "DirWindows",      "DirTemp",         "DirAppData",      "DirDesktop",
    "DirFavorites",    "DirFonts",       "DirHistory",      "DirMyPictures",   "DirNetHood",      "DirPersonal",
    "DirPrintHood",    "DirPrograms",    "DirRecent",       "DirSendTo",       "DirStartMenu",    "DirStartup",
    "DirTemplates",    "DirAppDataAll",  "DirFavoritesAll", "DirProgramsAll",  "DirStartMenuAll", "DirStartupAll",
    "DirTemplatesAll", "DirCommonFiles", "DirMedia",        "DirProgramFiles",
};

} // namespace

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

private:
    QString m_startFolder;
    // Private runtime folder exported as XDG_RUNTIME_DIR; it must live for the whole run because
    // the environment keeps pointing at it.
    QTemporaryDir m_runtime;
};

void TestPackage::initTestCase()
{
    m_startFolder = QDir::currentPath();
    // Close requests stay among the channels of this test.
    QVERIFY(m_runtime.isValid());
    // XDG_RUNTIME_DIR is expected to be accessible by its owner only, so the permissions are
    // narrowed before the path is exported.
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestPackage::cleanup()
{
    // DeleteAllFiles leaves the process inside the temporary UpdateTMP, which is deleted when the
    // test ends; restoring the start folder keeps the next test from running in a removed
    // directory.
    QDir::setCurrent(m_startFolder);
    // settingsDefaults points the program folder at a temporary directory; clearing it stops later
    // tests from reading a folder that no longer exists.
    common::setProgramFolder(QString());
}

// ---- command file ----------------------------------------------------------

void TestPackage::splitLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    // Builds the expected result, which always has exactly five entries, padded with empty strings
    // when the line has fewer fields.
    const auto f = [](const char *a, const char *b, const char *c, const char *d, const char *e) {
        return QStringList{QString::fromUtf8(a), QString::fromUtf8(b), QString::fromUtf8(c), QString::fromUtf8(d),
                           QString::fromUtf8(e)};
    };
    QTest::newRow("copy to DirApp") << QStringLiteral("copy,Brinsel.exe,-,DirApp")
                                    << f("copy", "Brinsel.exe", "-", "DirApp", "");
    QTest::newRow("sub-folder") << QStringLiteral("copy,rel.rtm,-,DirApp,Relatorios\\")
                                << f("copy", "rel.rtm", "-", "DirApp", "Relatorios\\");
    // Empty fields are skipped, not kept, so later fields shift left: "copy,a.dll,,DirApp" puts
    // DirApp in field 3 and leaves fields 4 and 5 empty; commandFile relies on this for a.dll.
    QTest::newRow("empty third field skipped")
        << QStringLiteral("copy,a.dll,,DirApp") << f("copy", "a.dll", "DirApp", "", "");
    QTest::newRow("run") << QStringLiteral("run,setup.exe,/s,DirApp,Update\\")
                         << f("run", "setup.exe", "/s", "DirApp", "Update\\");
    QTest::newRow("leading comma") << QStringLiteral(",copy,x") << f("copy", "x", "", "", "");
    // Fields are not trimmed, and a field holding only a space counts as non-empty.
    QTest::newRow("blanks kept") << QStringLiteral(" copy , a b ,c") << f(" copy ", " a b ", "c", "", "");
    QTest::newRow("blank field is text") << QStringLiteral("copy, ,x") << f("copy", " ", "x", "", "");
    // Only the first five non-empty fields are kept and the rest are discarded; in "a,b,c,d,,,e"
    // the empty ones collapse, so "e" still becomes the fifth.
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
    // Keywords match exactly: DirApp returns the given program folder unchanged, while a different
    // case, surrounding blanks or an unknown word give an empty string.
    QTest::newRow("DirApp") << QStringLiteral("DirApp") << QStringLiteral("/opt/prog/");
    QTest::newRow("lower case") << QStringLiteral("dirapp") << QString();
    QTest::newRow("blank around") << QStringLiteral(" DirApp") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("unknown") << QStringLiteral("DirNada") << QString();
    // DirTemp and DirProgramFiles do not depend on the program folder passed in; the temp path
    // gets a trailing slash added.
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
        // Every keyword must give an absolute folder ending in a single slash, longer than the
        // root alone; a doubled slash would show a separator added to a path that already had one.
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
    // Update holds the package and UpdateTMP is the work folder; DeleteAllFiles clears the stale
    // file and makes UpdateTMP the current folder, where copies whose keyword is not in field 4
    // end up.
    QVERIFY(QDir().mkpath(prog + QStringLiteral("Update")));
    QVERIFY(QDir().mkpath(prog + QStringLiteral("UpdateTMP")));
    writeFile(prog + QStringLiteral("UpdateTMP/stale"), "x");
    DeleteAllFiles(prog); // leaves the process in UpdateTMP

    // The new executable keeps its execute bit through the copy (checked below), and the script
    // must be executable to be run.
    const auto exe = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
    writeFile(prog + QStringLiteral("Brinsel.exe"), "old");
    writeFile(prog + QStringLiteral("Update/Brinsel.exe"), "new", exe);
    writeFile(prog + QStringLiteral("Update/rel.rtm"), "report");
    writeFile(prog + QStringLiteral("Update/caps.txt"), "caps");
    writeFile(prog + QStringLiteral("Update/a.dll"), "dll");
    // The script touches one file per argument next to itself, so the created names show how the
    // run line's arguments were split: the quoted "feito um" stays one argument.
    writeFile(prog + QStringLiteral("Update/toca.sh"),
              "#!/bin/sh\nfor a in \"$@\"; do touch \"$(dirname \"$0\")/$a\"; done\n", exe);
    // Lines cover: a plain copy, a copy into a new sub-folder, a capitalised verb, a keyword in
    // field 3, reg and serv verbs, a blank line, a missing source, a two-level sub-folder, a
    // missing run target and a run with quoted arguments. Lines end in CRLF, and the last one has
    // no line end.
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
    // The callback runs once per line, blank ones included: the 11 lines give 11 calls.
    runCommandFile(prog + QStringLiteral("Update/update.txt"), prog, [&lines] { ++lines; });
    QCOMPARE(lines, 11);
    QCOMPARE(readFile(prog + QStringLiteral("Brinsel.exe")), QByteArray("new"));
    QVERIFY(QFileInfo(prog + QStringLiteral("Brinsel.exe")).isExecutable());
    QCOMPARE(readFile(prog + QStringLiteral("Relatorios/rel.rtm")), QByteArray("report"));
    // Neither "Copy" with a capital nor the reg and serv lines copy caps.txt anywhere.
    QVERIFY(!QFile::exists(prog + QStringLiteral("caps.txt")));
    QVERIFY(!QFile::exists(prog + QStringLiteral("UpdateTMP/caps.txt")));
    // The keyword landed in field 3: the file goes to the current folder.
    QVERIFY(!QFile::exists(prog + QStringLiteral("a.dll")));
    QCOMPARE(readFile(prog + QStringLiteral("UpdateTMP/a.dll")), QByteArray("dll"));
    // A one-level sub-folder (Relatorios) is made on demand, but the two-level one is not, and
    // that copy does not happen.
    QVERIFY(!QFile::exists(prog + QStringLiteral("Dois")));
    QVERIFY(!QFile::exists(prog + QStringLiteral("nao-existe.txt")));
    // The run line starts the script without waiting for it, so the files appear later; QTRY polls
    // for up to 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(prog + QStringLiteral("Update/feito um")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(prog + QStringLiteral("Update/feito2")), 20000);
    // Copies pass through temporary files with this suffix; none may be left, hidden or not.
    const QStringList leftovers = QDir(prog).entryList({QStringLiteral("*.zandrix-part")}, QDir::Files | QDir::Hidden);
    QVERIFY(leftovers.isEmpty());
}

void TestPackage::commandFileMissing()
{
    QTemporaryDir dir;
    // A missing command file throws UpdateError instead of being treated as empty.
    QVERIFY_THROWS_EXCEPTION(UpdateError,
                             runCommandFile(dir.filePath(QStringLiteral("Update/update.txt")), dir.path() + u'/', {}));
}

void TestPackage::deleteAllFiles()
{
    QTemporaryDir dir;
    const QString prog = dir.path() + u'/';
    writeFile(prog + QStringLiteral("Update/a.txt"), "a");
    // A read-only file is deleted all the same.
    writeFile(prog + QStringLiteral("Update/b.exe"), "b", QFile::ReadOwner);
    writeFile(prog + QStringLiteral("Update/.oculto"), "h");
    writeFile(prog + QStringLiteral("Update/Relatorios/r.rtm"), "r");
    writeFile(prog + QStringLiteral("UpdateTMP/c.dll"), "c");
    writeFile(prog + QStringLiteral("Brinsel.exe"), "p");

    // Only plain, visible files directly inside Update and UpdateTMP are removed; hidden files,
    // sub-folders and files in the program folder itself survive, and the current folder ends up
    // as UpdateTMP.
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
    // It throws when Update is missing and again when only UpdateTMP is missing, so both work
    // folders must exist.
    QVERIFY_THROWS_EXCEPTION(UpdateError, DeleteAllFiles(dir.path() + u'/'));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Update"))));
    QVERIFY_THROWS_EXCEPTION(UpdateError, DeleteAllFiles(dir.path() + u'/'));
}

void TestPackage::closesPrograms()
{
    // Two listeners registered under window class names, one also with a title; FecharProgramas
    // must reach each of them exactly once.
    common::CloseListener watches(QStringLiteral("TfrmWatches"));
    watches.setWindowTitle(QStringLiteral("watches"));
    common::CloseListener inicial(QStringLiteral("TfrmInicial"));
    QVERIFY(watches.isListening() && inicial.isListening());
    QSignalSpy watchesSpy(&watches, &common::CloseListener::closeRequested);
    QSignalSpy inicialSpy(&inicial, &common::CloseListener::closeRequested);
    FecharProgramas();
    // Requests arrive asynchronously through the channels, so the count is polled.
    QTRY_COMPARE(watchesSpy.size(), 1);
    QTRY_COMPARE(inicialSpy.size(), 1);
}

void TestPackage::settingsDefaults()
{
    QTemporaryDir dir;
    // The settings file is created inside the program folder when it is opened.
    common::setProgramFolder(dir.path());
    auto s = openZandrixSettings();
    QCOMPARE(s->value(settingkey::stampKey).toString(), QStringLiteral("KUMBIL"));
    QCOMPARE(s->value(settingkey::localUser).toString(), QStringLiteral("brinsel"));
    QCOMPARE(s->value(settingkey::remoteHost).toString(), QStringLiteral("update.tavrin.com.br"));
    QCOMPARE(s->value(settingkey::remotePort).toInt(), 3306);
    // The signing key is written as a present but empty value.
    QVERIFY(s->contains(settingkey::signingPublicKey));
    QVERIFY(s->value(settingkey::signingPublicKey).toString().isEmpty());
    QCOMPARE(s->value(settingkey::localReadTimeout).toInt(), 60);
    QCOMPARE(s->value(settingkey::localWriteTimeout).toInt(), 60);
    QCOMPARE(s->value(settingkey::remoteReadTimeout).toInt(), 30);
    QCOMPARE(s->value(settingkey::remoteWriteTimeout).toInt(), 30);
    QCOMPARE(s->value(settingkey::maxDownloadBytes).toLongLong(), Q_INT64_C(2147483648));
    const QString path = dir.filePath(QStringLiteral("zandrix.conf"));
    QVERIFY(QFile::exists(path));
    // The created file is readable and writable by its owner only.
    QCOMPARE(fileMode(path), 0600u);
}

// ---- SQL text ---------------------------------------------------------------

void TestPackage::splitSql_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QStringList>("statements");
    // Each statement ends with byte 0xD7; text after the last terminator is dropped, and ';' does
    // not end a statement.
    QTest::newRow("two") << QByteArray("A\xD7"
                                       "B\xD7")
                         << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    QTest::newRow("after the last dropped") << QByteArray("A\xD7"
                                                          "B")
                                            << QStringList{QStringLiteral("A")};
    QTest::newRow("none closed") << QByteArray("A;B;") << QStringList{};
    // Pieces that are empty or blank after trimming are skipped.
    QTest::newRow("empty statements") << QByteArray("\xD7\xD7 \r\n\t\xD7"
                                                    "A\xD7")
                                      << QStringList{QStringLiteral("A")};
    // Only leading and trailing whitespace is trimmed; line breaks and ';' inside a statement are
    // kept.
    QTest::newRow("ends trimmed, inside kept") << QByteArray(" \r\n\tUPDATE t\r\nSET a = 1 ;\r\n \xD7")
                                               << QStringList{QStringLiteral("UPDATE t\r\nSET a = 1 ;")};
    // The bytes are decoded as Windows-1252, so 0xC9 gives É and 0x80 gives €.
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
    // A column read as bytes passes through unchanged.
    QCOMPARE(sqlBytes(QVariant(QByteArray("A\xD7\x80"))), QByteArray("A\xD7\x80"));
    // A latin1 text column arrives decoded: the terminator is "×".
    QCOMPARE(sqlBytes(QVariant(QStringLiteral("A×€É"))), QByteArray("A\xD7\x80\xC9"));
}

void TestPackage::sqlOnServer()
{
    if (!testdb::available())
        QSKIP("no test database server");
    const QString name = testdb::createDatabase(QStringLiteral("zsql"));
    // The guard removes the connection and drops the database even when a QCOMPARE returns early.
    const auto drop = qScopeGuard([&name] {
        if (QSqlDatabase::contains(QStringLiteral("zsql")))
            QSqlDatabase::removeDatabase(QStringLiteral("zsql"));
        testdb::dropDatabase(name);
    });
    // A latin1 table, so HEX(nome) shows the exact single bytes stored.
    testdb::execAdmin(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, nome VARCHAR(40)) CHARACTER SET latin1"),
                      name);
    {
        QSqlDatabase db = testdb::connect(QStringLiteral("zsql"), name);
        // In order: a good insert, two empty pieces, a duplicate key, a missing table, a
        // multi-line insert, a Windows-1252 insert and an unterminated final piece. runSqlText
        // keeps going past failures and returns how many statements succeeded: 3.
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
        // The stored bytes C9…80 equal the Windows-1252 bytes sent, so the text was not re-encoded
        // on the way.
        QCOMPARE(rows, (QStringList{QStringLiteral("1 um 756D"), QStringLiteral("2 dois 646F6973"),
                                    QStringLiteral("3 ÉGUA € C94755412080")}));
        // The inner scope destroys db and q before the guard calls removeDatabase, which Qt warns
        // about while handles to the connection still exist.
        db.close();
    }
}

QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
