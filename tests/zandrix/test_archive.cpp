/*
 * Qt Test cases for the update package code. They extract zip archives built by the test helpers,
 * and they sign and verify version packages with libsodium keys. extract and entryModes check the
 * contents and the permission bits written to disk. extractRefuses and extractDamaged check that
 * bad archives throw UpdateError and leave no output behind. The signature cases sign with the key
 * pair made in signature_data, which is kept in m_secret, and pass altered inputs to
 * verifyVersion. signatureOverFile does the same through a file, and signTool drives the external
 * signing program.
 */
#include "zandrix/package.h"

#include "support/files.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sodium.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace zandrix;
using namespace testfiles;

// Registering ZipEntry lets it fill a column in data-driven rows.
Q_DECLARE_METATYPE(testfiles::ZipEntry)

// Unpacking update archives and checking their signatures.
class TestArchive : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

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
    // The secret key is set by signature_data and read by signature; Qt Test runs a data function
    // before its test, so the key is filled in time.
    QByteArray m_secret;
};

void TestArchive::initTestCase()
{
    // sodium_init returns 0 or 1 on success and -1 on failure; every signing call below needs it
    // first.
    QVERIFY(sodium_init() >= 0);
}

// ---- archives ------------------------------------------------------------------

void TestArchive::extract()
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("v2016.zip"));
    // The entries mix Unix modes, entries without one, backslash separators, and a folder that
    // appears only through a file's path.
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
    // An older leia.txt already in the target must end up holding the archive's contents.
    writeFile(out + QStringLiteral("/leia.txt"), "velho", QFile::ReadOwner);
    extractArchive(zip, out);

    QCOMPARE(readFile(out + QStringLiteral("/Brinsel.exe")), QByteArray("exe"));
    QCOMPARE(fileMode(out + QStringLiteral("/Brinsel.exe")), 0755u);
    // 04750 carries setuid, and only the permission bits remain.
    QCOMPARE(fileMode(out + QStringLiteral("/instalar.sh")), 0750u); // no setuid
    QCOMPARE(readFile(out + QStringLiteral("/leia.txt")), QByteArray("novo"));
    // Entries without a Unix mode get 0644.
    QCOMPARE(fileMode(out + QStringLiteral("/leia.txt")), 0644u);
    QCOMPARE(readFile(out + QStringLiteral("/update.txt")), QByteArray("copy,leia.txt,-,DirApp"));
    QVERIFY(QFileInfo(out + QStringLiteral("/Relatorios")).isDir());
    QCOMPARE(fileMode(out + QStringLiteral("/Relatorios")), 0750u);
    QCOMPARE(readFile(out + QStringLiteral("/Relatorios/rel.rtm")), QByteArray("rel"));
    QCOMPARE(readFile(out + QStringLiteral("/Fontes/sub/f.ttf")), QByteArray("ttf"));
    // Folders that exist only as parents of files get 0755.
    QCOMPARE(fileMode(out + QStringLiteral("/Fontes/sub")), 0755u);
    QDirIterator it(out, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        it.next();
        ++files;
    }
    // There must be exactly the six file entries; the folder entry adds a directory, and nothing
    // extra is left behind.
    QCOMPARE(files, 6);
}

void TestArchive::entryModes_data()
{
    QTest::addColumn<ZipEntry>("entry");
    QTest::addColumn<uint>("mode");
    QTest::newRow("program") << unixFile("a", "x", 0755) << 0755u;
    QTest::newRow("owner only") << unixFile("a", "x", 0600) << 0600u;
    // Write is removed for group and others: 0777 with 0022 cleared gives 0755.
    QTest::newRow("everyone writes") << unixFile("a", "x", 0777) << 0755u;
    QTest::newRow("group writes") << unixFile("a", "x", 0664) << 0644u;
    QTest::newRow("others write") << unixFile("a", "x", 0646) << 0644u;
    // The setuid bit is dropped and the rest is masked as for 0777.
    QTest::newRow("setuid") << unixFile("a", "x", 04777) << 0755u;
    QTest::newRow("no Unix mode") << dosFile("a", "x") << 0644u;
    QTest::newRow("folder everyone writes") << unixFolder("a/", 0777) << 0755u;
    // 0770 with group write cleared gives 0750.
    QTest::newRow("folder group writes") << unixFolder("a/", 0770) << 0750u;
}

// The owner's bits stay; group and others never get write.
void TestArchive::entryModes()
{
    QFETCH(ZipEntry, entry);
    QFETCH(uint, mode);
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("v.zip"));
    QVERIFY(writeZip(zip, {entry}));
    extractArchive(zip, dir.filePath(QStringLiteral("Update")));
    QCOMPARE(fileMode(dir.filePath(QStringLiteral("Update/a"))), mode);
}

void TestArchive::extractRefuses_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<quint32>("mode");
    // Each row's entry is a regular file with 0644, so only the name makes these rows bad.
    const quint32 plain = S_IFREG | 0644u;
    QTest::newRow("parent") << QByteArray("../evil") << plain;
    QTest::newRow("absolute") << QByteArray("/abs") << plain;
    QTest::newRow("climbs out") << QByteArray("a/../../b") << plain;
    QTest::newRow("drive letter") << QByteArray("C:\\x") << plain;
    QTest::newRow("backslash parent") << QByteArray("sub\\..\\..\\evil") << plain;
    QTest::newRow("backslash root") << QByteArray("\\abs") << plain;
    QTest::newRow("only dots") << QByteArray("./") << plain;
    // These last two rows have an acceptable name but a type that is neither a file nor a folder.
    QTest::newRow("symlink") << QByteArray("link") << quint32(S_IFLNK | 0777u);
    QTest::newRow("device") << QByteArray("dev") << quint32(S_IFCHR | 0666u);
}

void TestArchive::extractRefuses()
{
    QFETCH(QByteArray, name);
    QFETCH(quint32, mode);
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("mau.zip"));
    // Good entries come before the bad one, so the checks below also show that nothing extracted
    // earlier survives the refusal.
    QVERIFY(writeZip(zip, {unixFile("bom.txt", "ok"), unixFile("Pasta/bom2.txt", "ok"), {name, "/etc/passwd", mode}}));
    const QString out = dir.filePath(QStringLiteral("Update"));
    try {
        extractArchive(zip, out);
        QFAIL("the archive was accepted");
    } catch (const UpdateError &e) {
        // The error message must quote the offending name.
        QVERIFY2(e.message().contains(QString::fromUtf8(name)), qPrintable(e.message()));
    }
    // Neither the output folder nor any leftover beside the zip may remain.
    QVERIFY(!QFile::exists(out));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("mau.zip")});
}

void TestArchive::extractDamaged_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("not a zip") << QStringLiteral("garbage");
    QTest::newRow("data altered") << QStringLiteral("flip");
    QTest::newRow("missing") << QStringLiteral("missing");
}

void TestArchive::extractDamaged()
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
        // Two adjacent bytes are changed, so that the stored data no longer matches.
        bytes[at + 1] = static_cast<char>(bytes.at(at + 1) ^ 0x55);
    }
    // The missing case deletes the zip instead of writing bytes back.
    if (damage == QLatin1String("missing"))
        QFile::remove(zip);
    else
        writeFile(zip, bytes);
    QVERIFY_THROWS_EXCEPTION(UpdateError, extractArchive(zip, dir.filePath(QStringLiteral("Update"))));
    // Even after a failure, a.txt must not appear.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Update/a.txt"))));
}

// ---- signatures ---------------------------------------------------------------

void TestArchive::signature_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("signatureSize");
    QTest::addColumn<bool>("valid");

    QByteArray pk(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray sk(crypto_sign_SECRETKEYBYTES, '\0');
    // A fixed seed gives the same key pair on every run; the second pair is random and serves only
    // as the wrong key.
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char *>(pk.data()), reinterpret_cast<unsigned char *>(sk.data()),
                             reinterpret_cast<const unsigned char *>(QByteArray(32, '\x07').constData()));
    QByteArray otherPk(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray otherSk(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(otherPk.data()),
                        reinterpret_cast<unsigned char *>(otherSk.data()));
    // signature() signs with this secret key.
    m_secret = sk;

    const QByteArray archive = "PK\x03\x04 arquivo";
    const QByteArray sql = "UPDATE config SET a=1\xD7";
    const QString key = QString::fromLatin1(pk.toBase64());
    QByteArray archiveFlipped = archive;
    // Flips bit 0 of byte 5.
    archiveFlipped[5] = static_cast<char>(archiveFlipped.at(5) ^ 1);
    QByteArray sqlFlipped = sql;
    // Replaces the last byte of the SQL.
    sqlFlipped[sqlFlipped.size() - 1] = 'X';

    QTest::newRow("valid") << 2016 << archive << sql << key << 64 << true;
    QTest::newRow("archive altered") << 2016 << archiveFlipped << sql << key << 64 << false;
    QTest::newRow("sql altered") << 2016 << archive << sqlFlipped << key << 64 << false;
    QTest::newRow("sql dropped") << 2016 << archive << QByteArray() << key << 64 << false;
    QTest::newRow("other version") << 2017 << archive << sql << key << 64 << false;
    QTest::newRow("wrong key") << 2016 << archive << sql << QString::fromLatin1(otherPk.toBase64()) << 64 << false;
    QTest::newRow("no key") << 2016 << archive << sql << QString() << 64 << false;
    QTest::newRow("malformed key") << 2016 << archive << sql << QStringLiteral("abc*") << 64 << false;
    // 16 key bytes encode to 24 Base64 characters instead of the 44 that 32 bytes give.
    QTest::newRow("short key") << 2016 << archive << sql << QString::fromLatin1(pk.left(16).toBase64()) << 64 << false;
    // Keeps 40 of the signature's 64 bytes.
    QTest::newRow("short signature") << 2016 << archive << sql << key << 40 << false;
    QTest::newRow("no signature") << 2016 << archive << sql << key << 0 << false;
}

void TestArchive::signature()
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
    // The signed message is the version in decimal, a newline, the archive bytes and then the SQL
    // bytes.
    QCOMPARE(signedMessage(2016, origArchive, origSql), QByteArray("2016\n") + origArchive + origSql);
    // The signature is always made over the original inputs; each row varies only what
    // verification receives, with the signature cut to signatureSize bytes.
    const QByteArray signature = signVersion(2016, origArchive, origSql, m_secret).left(signatureSize);
    // A libsodium detached signature is 64 bytes long.
    QCOMPARE(signVersion(2016, origArchive, origSql, m_secret).size(), 64);
    if (valid) {
        // A valid row passes when verifyVersion does not throw.
        verifyVersion(version, archive, sql, signature, key);
        return;
    }
    try {
        verifyVersion(version, archive, sql, signature, key);
        QFAIL("accepted");
    } catch (const UpdateError &e) {
        // Every refusal ends with the same sentence, and the cases below also pin down how it
        // starts.
        QVERIFY2(e.message().endsWith(QStringLiteral("a atualização foi interrompida.")), qPrintable(e.message()));
        if (key.isEmpty())
            QVERIFY(e.message().startsWith(
                QStringLiteral("Nenhuma chave pública de assinatura configurada em zandrix.conf")));
        else if (key.size() == 44 && signatureSize == 64)
            QCOMPARE(e.message(), QStringLiteral("Assinatura da versão %1 inválida; a atualização foi interrompida.")
                                      .arg(versionDigits(version)));
    }
}

void TestArchive::signatureOverFile_data()
{
    QTest::addColumn<int>("archiveSize");
    QTest::addColumn<int>("sqlSize");
    // Sizes around the system page size make the file end just before, exactly on, or just after a
    // page boundary.
    const int page = static_cast<int>(::sysconf(_SC_PAGESIZE));
    QTest::newRow("empty archive") << 0 << 10;
    QTest::newRow("one byte, no SQL") << 1 << 0;
    QTest::newRow("a byte short of a page") << page - 1 << 10;
    QTest::newRow("a page") << page << 10;
    // Here the SQL also spans more than two pages.
    QTest::newRow("a page and a byte") << page + 1 << 2 * page + 3;
    QTest::newRow("SQL across pages") << 3 * page - 5 << page + 7;
}

// The archive is checked from its file: the same answer as from its bytes,
// wherever the file ends within a page.
void TestArchive::signatureOverFile()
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
    // The call passes when no exception is thrown.
    verifyVersionFile(2016, path, sql, signature, key);
    QVERIFY_THROWS_EXCEPTION(UpdateError, verifyVersionFile(2017, path, sql, signature, key));
    QVERIFY_THROWS_EXCEPTION(UpdateError, verifyVersionFile(2016, path, sql + 'x', signature, key));
    if (archiveSize > 0) {
        // Flips the last byte, so the change sits where the file ends within its page.
        archive[archiveSize - 1] = static_cast<char>(archive.at(archiveSize - 1) ^ 1);
        writeFile(path, archive);
        QVERIFY_THROWS_EXCEPTION(UpdateError, verifyVersionFile(2016, path, sql, signature, key));
    }
    // Verification leaves the file on disk unchanged.
    QCOMPARE(readFile(path), archive); // nothing is written back
    QVERIFY_THROWS_EXCEPTION(UpdateError,
                             verifyVersionFile(2016, dir.filePath(QStringLiteral("nada.zip")), sql, signature, key));
}

void TestArchive::signTool()
{
    QTemporaryDir dir;
    // The tool's path comes from ZANDRIX_SIGN_PATH, defined at build time.
    const QString tool = QStringLiteral(ZANDRIX_SIGN_PATH);
    const QString secret = dir.filePath(QStringLiteral("chave.secreta"));
    QProcess keygen;
    keygen.start(tool, {QStringLiteral("keygen"), secret});
    QVERIFY(keygen.waitForFinished(20000));
    QCOMPARE(keygen.exitCode(), 0);
    // keygen prints the public key in Base64, which for 32 bytes is 44 characters.
    const QString publicKey = QString::fromLatin1(keygen.readAllStandardOutput().trimmed());
    QCOMPARE(publicKey.size(), 44);
    // Only the owner may read or write the secret key file.
    QCOMPARE(fileMode(secret), 0600u);

    // An existing key is never overwritten.
    QProcess again;
    again.start(tool, {QStringLiteral("keygen"), secret});
    QVERIFY(again.waitForFinished(20000));
    QVERIFY(again.exitCode() != 0);

    const QString zip = dir.filePath(QStringLiteral("v2016.zip"));
    const QString sqlFile = dir.filePath(QStringLiteral("v2016.sql"));
    writeFile(zip, "zip bytes");
    writeFile(sqlFile, "UPDATE x SET y=1\xD7");
    // The SQL is given once as a file and once as "-", which is then verified as empty SQL.
    for (const QString &sqlArg : {sqlFile, QStringLiteral("-")}) {
        QProcess sign;
        sign.start(tool, {QStringLiteral("sign"), secret, QStringLiteral("2016"), zip, sqlArg});
        QVERIFY(sign.waitForFinished(20000));
        QCOMPARE(sign.exitCode(), 0);
        // The tool writes the signature next to the zip, with ".sig" appended to its name.
        const QByteArray sig = readFile(zip + QStringLiteral(".sig"));
        QCOMPARE(sig.size(), 64);
        const QByteArray sql = sqlArg == QLatin1String("-") ? QByteArray() : readFile(sqlFile);
        verifyVersion(2016, "zip bytes", sql, sig, publicKey);
        QVERIFY_THROWS_EXCEPTION(UpdateError, verifyVersion(2015, "zip bytes", sql, sig, publicKey));
    }

    QProcess badVersion;
    // A version that is not plain digits must make the tool fail.
    badVersion.start(tool, {QStringLiteral("sign"), secret, QStringLiteral("2.0.1.6"), zip, QStringLiteral("-")});
    QVERIFY(badVersion.waitForFinished(20000));
    QVERIFY(badVersion.exitCode() != 0);
}

QTEST_GUILESS_MAIN(TestArchive)
#include "test_archive.moc"
