/*
 * Checks common::readSetupIni against Setup.ini contents written byte for byte into a temporary
 * folder. server writes each row's content, reads it back and compares the server found, and
 * missingFile reads a path that was never created. The rows fix how the IPSERVER= line is handled.
 * The key must be in capitals, and the last matching line wins whether the lines end in CRLF, LF
 * or CR. Blanks and control characters around the line are dropped, the value is cut to 25
 * characters, and any text before the key shifts where the value starts.
 */
#include "common/setupini.h"

#include <QTemporaryDir>
#include <QtTest>

class TestSetupIni : public QObject
{
    Q_OBJECT
private slots:
    void server_data();
    void server();
    void missingFile();
};

void TestSetupIni::server_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("only line, final break") << QByteArray("IPSERVER=dbhost\r\n") << QStringLiteral("dbhost");
    QTest::newRow("only line, no final break") << QByteArray("IPSERVER=dbhost") << QStringLiteral("dbhost");
    QTest::newRow("blanks around") << QByteArray("   IPSERVER=192.168.0.10   \r\n") << QStringLiteral("192.168.0.10");
    QTest::newRow("tabs and control chars") << QByteArray("\t\x01IPSERVER=srv\t\x02\n") << QStringLiteral("srv");
    QTest::newRow("key in lower case ignored") << QByteArray("ipserver=srv\r\n") << QString();
    // The value here has 36 characters, and only the first 25 are kept, ending at "y".
    QTest::newRow("cut to 25") << QByteArray("IPSERVER=abcdefghijklmnopqrstuvwxyz0123\n")
                               << QStringLiteral("abcdefghijklmnopqrstuvwxy");
    QTest::newRow("last line wins") << QByteArray("IPSERVER=first\r\nIPSERVER=second\r\n") << QStringLiteral("second");
    QTest::newRow("later line without break wins")
        << QByteArray("[Setup]\r\nVCAP=1\r\nIPSERVER=a\r\nIPSERVER=b") << QStringLiteral("b");
    QTest::newRow("no key") << QByteArray("[Setup]\r\nVCAP=0\r\n") << QString();
    QTest::newRow("empty file") << QByteArray() << QString();
    // The server is taken from the 10th character on whatever precedes the key.
    QTest::newRow("key not at start") << QByteArray("X IPSERVER=host\n") << QStringLiteral("R=host");
    QTest::newRow("bare key") << QByteArray("IPSERVER=\n") << QString();
    QTest::newRow("old mac breaks") << QByteArray("IPSERVER=a\rIPSERVER=c\r") << QStringLiteral("c");
}

void TestSetupIni::server()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Setup.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    const common::SetupIni ini = common::readSetupIni(path);
    // Any readable file gives ok, even with no key or an empty value; those cases only leave the
    // server empty.
    QVERIFY(ini.ok);
    QCOMPARE(ini.server, expected);
}

void TestSetupIni::missingFile()
{
    QTemporaryDir dir;
    const common::SetupIni ini = common::readSetupIni(dir.filePath(QStringLiteral("Setup.ini")));
    // A file that cannot be read is the only case here with ok false, and it comes with error text
    // and no server.
    QVERIFY(!ini.ok);
    QVERIFY(!ini.error.isEmpty());
    QVERIFY(ini.server.isEmpty());
}

QTEST_GUILESS_MAIN(TestSetupIni)
#include "test_setupini.moc"
