/*
 * Tests the version stamp functions. EncryptCODIGO and DecryptCODIGO must turn digit text into a
 * base64 stamp under a key and back. versionFromStamp reads a stamp as a number, giving 0 on any
 * failure, and versionDigits shows a version as dotted digits. versionOfRow accepts a database
 * value only when it is exactly a whole number from 1 to 9999, and the Windows-1252 codec must
 * convert both ways. No QApplication is needed.
 */
#include "zandrix/package.h"

#include <QVariant>
#include <QtTest>

using namespace zandrix;

namespace {
const QString key = QStringLiteral("KUMBIL");
}

class TestStamp : public QObject
{
    Q_OBJECT
private slots:
    void knownStamp();
    void roundTrip_data();
    void roundTrip();
    void keyMatters();
    void rejected_data();
    void rejected();
    void versionDigits_data();
    void versionDigits();
    void rowVersion_data();
    void rowVersion();
    void windows1252();
};

void TestStamp::knownStamp()
{
    // A fixed expected stamp for a known input and key catches any change in the cipher or
    // encoding.
    QCOMPARE(EncryptCODIGO(QStringLiteral("2015"), key), QStringLiteral("uPVIuA=="));
    QCOMPARE(DecryptCODIGO(QStringLiteral("uPVIuA=="), key), QStringLiteral("2015"));
    QCOMPARE(versionFromStamp(QStringLiteral("uPVIuA=="), key), 2015);
    // Every call starts from the same register.
    QCOMPARE(EncryptCODIGO(QStringLiteral("2015"), key), QStringLiteral("uPVIuA=="));
}

void TestStamp::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("version");
    // Columns are the input, the stamp length and the version read back. Four characters give an
    // 8-character stamp ending in "==", one to three give 4 characters, and empty gives empty.
    // Only the first four digits count, so "20161" reads as 2016.
    QTest::newRow("four digits") << QStringLiteral("2016") << 8 << 2016;
    QTest::newRow("first") << QStringLiteral("1000") << 8 << 1000;
    QTest::newRow("last") << QStringLiteral("9999") << 8 << 9999;
    QTest::newRow("three digits") << QStringLiteral("123") << 4 << 123;
    QTest::newRow("one digit") << QStringLiteral("7") << 4 << 7;
    QTest::newRow("five digits read as four") << QStringLiteral("20161") << 8 << 2016;
    QTest::newRow("six digits") << QStringLiteral("201612") << 8 << 2016;
    QTest::newRow("empty") << QString() << 0 << 0;
}

void TestStamp::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(int, version);
    const QString stamp = EncryptCODIGO(text, key);
    QCOMPARE(stamp.size(), length);
    // Encrypting twice gives the same stamp, so no state carries over between calls.
    QCOMPARE(EncryptCODIGO(text, key), stamp);
    QCOMPARE(DecryptCODIGO(stamp, key), text);
    QCOMPARE(versionFromStamp(stamp, key), version);
    if (text.size() == 4)
        QVERIFY(stamp.endsWith(QLatin1String("==")));
}

void TestStamp::keyMatters()
{
    // Another key gives another stamp, and the stamp cannot be decrypted with the wrong key.
    const QString other = EncryptCODIGO(QStringLiteral("2015"), QStringLiteral("OUTRA"));
    QVERIFY(other != QStringLiteral("uPVIuA=="));
    QVERIFY(DecryptCODIGO(QStringLiteral("uPVIuA=="), QStringLiteral("OUTRA")) != QStringLiteral("2015"));
    QCOMPARE(DecryptCODIGO(other, QStringLiteral("OUTRA")), QStringLiteral("2015"));
}

void TestStamp::rejected_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<bool>("throws");
    // DecryptCODIGO throws UpdateError only for a stamp that is malformed as base64 or has the
    // wrong length. Text that decrypts to something that is not a number does not throw, yet
    // versionFromStamp still gives 0 for every row, empty included.
    QTest::newRow("seven characters") << QStringLiteral("uPVIuA=") << true;
    QTest::newRow("five characters") << QStringLiteral("uPVIu") << true;
    QTest::newRow("not base64") << QStringLiteral("uP*IuA==") << true;
    QTest::newRow("pad in the middle") << QStringLiteral("uP==uA==") << true;
    QTest::newRow("accented") << QStringLiteral("uPVIuÁ==") << true;
    QTest::newRow("not a number") << EncryptCODIGO(QStringLiteral("20x5"), key) << false;
    QTest::newRow("blank inside") << EncryptCODIGO(QStringLiteral("20 5"), key) << false;
    QTest::newRow("sign") << EncryptCODIGO(QStringLiteral("-201"), key) << false;
    QTest::newRow("empty") << QString() << false;
}

void TestStamp::rejected()
{
    QFETCH(QString, stamp);
    QFETCH(bool, throws);
    bool threw = false;
    try {
        DecryptCODIGO(stamp, key);
    } catch (const UpdateError &) {
        threw = true;
    }
    QCOMPARE(threw, throws);
    QCOMPARE(versionFromStamp(stamp, key), 0);
}

void TestStamp::versionDigits_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("shown");
    QTest::newRow("2015") << 2015 << QStringLiteral("2.0.1.5");
    QTest::newRow("123") << 123 << QStringLiteral("1.2.3.");
    QTest::newRow("0") << 0 << QStringLiteral("0...");
    QTest::newRow("20161") << 20161 << QStringLiteral("2.0.1.6");
}

void TestStamp::versionDigits()
{
    QFETCH(int, version);
    QFETCH(QString, shown);
    QCOMPARE(zandrix::versionDigits(version), shown);
}

void TestStamp::rowVersion_data()
{
    QTest::addColumn<QVariant>("versao");
    QTest::addColumn<int>("version");
    QTest::newRow("int") << QVariant(2016) << 2016;
    QTest::newRow("bigint") << QVariant(qlonglong(2016)) << 2016;
    QTest::newRow("unsigned") << QVariant(2016u) << 2016;
    QTest::newRow("text") << QVariant(QStringLiteral("2016")) << 2016;
    QTest::newRow("whole double") << QVariant(2016.0) << 2016;
    QTest::newRow("three digits") << QVariant(123) << 123;
    QTest::newRow("last") << QVariant(9999) << 9999;
    // Values outside 1..9999 give 0 instead of being cut to fit: 4294968296 cut to 32 bits would
    // be 1000, a valid version, but the result is 0.
    QTest::newRow("five digits") << QVariant(10000) << 0;
    QTest::newRow("bigint past int") << QVariant(qlonglong(4294968296LL)) << 0;
    QTest::newRow("huge unsigned") << QVariant(qulonglong(18446744073709551615ULL)) << 0;
    QTest::newRow("zero") << QVariant(0) << 0;
    QTest::newRow("negative") << QVariant(-2016) << 0;
    // A fraction, text with a blank or a sign, and a null value all give 0.
    QTest::newRow("fraction") << QVariant(2016.5) << 0;
    QTest::newRow("text with blank") << QVariant(QStringLiteral("2016 ")) << 0;
    QTest::newRow("text with sign") << QVariant(QStringLiteral("+2016")) << 0;
    QTest::newRow("null") << QVariant(QMetaType(QMetaType::Int)) << 0;
    QTest::newRow("nothing") << QVariant() << 0;
}

// A row's version is taken as it stands or not at all: never cut to fit.
void TestStamp::rowVersion()
{
    QFETCH(QVariant, versao);
    QFETCH(int, version);
    QCOMPARE(versionOfRow(versao), version);
}

void TestStamp::windows1252()
{
    // 0x81 has no character in Windows-1252 and maps to U+0081 and back; a character outside the
    // code page encodes as '?'.
    const QByteArray bytes("\x80\xC9\x8A\x81z", 5);
    const QString text = decodeWindows1252(bytes);
    QCOMPARE(text, QStringLiteral("€ÉŠ\u0081z"));
    QCOMPARE(encodeWindows1252(text), bytes);
    QCOMPARE(encodeWindows1252(QStringLiteral("Ω")), QByteArray("?"));
}

QTEST_APPLESS_MAIN(TestStamp)
#include "test_stamp.moc"
