#include "kalveo/db/formats.h"

#include <QtTest>

#include <cmath>

class TestFormats : public QObject
{
    Q_OBJECT
private slots:
    void formataValor_data();
    void formataValor();
    void amount_data();
    void amount();
    void others();
};

void TestFormats::formataValor_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("decimal comma") << QStringLiteral("12,50") << QStringLiteral("12.50");
    QTest::newRow("thousands point kept") << QStringLiteral("1.234,50") << QStringLiteral("1.234.50");
    QTest::newRow("already a point") << QStringLiteral("7.5") << QStringLiteral("7.5");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("35 characters lose 5")
        << QStringLiteral("12345678901234567890123456789,12345") << QStringLiteral("12345678901234567890123456789.");
    QTest::newRow("several commas") << QStringLiteral("1,2,3") << QStringLiteral("1.2.3");
}

void TestFormats::formataValor()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(FormataValor(typed), expected);
    QVERIFY(FormataValor(typed).size() <= 30);
}

void TestFormats::amount_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("plain");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0,00") << QStringLiteral("0,00");
    QTest::newRow("cents") << 0.5 << QStringLiteral("0,50") << QStringLiteral("0,50");
    QTest::newRow("thousands") << 1234.5 << QStringLiteral("1.234,50") << QStringLiteral("1234,50");
    QTest::newRow("millions") << 12345678.9 << QStringLiteral("12.345.678,90") << QStringLiteral("12345678,90");
    QTest::newRow("rounding") << 2.675000001 << QStringLiteral("2,68") << QStringLiteral("2,68");
    QTest::newRow("negative") << -1500.0 << QStringLiteral("-1.500,00") << QStringLiteral("-1500,00");
    QTest::newRow("negative rounds to zero") << -0.001 << QStringLiteral("0,00") << QStringLiteral("0,00");
    // Beyond the cents a double holds: its own digits, never wrapped round into another amount.
    QTest::newRow("1e23") << 1e23 << QStringLiteral("99.999.999.999.999.991.611.392,00")
                          << QStringLiteral("99999999999999991611392,00");
    QTest::newRow("-1e20") << -1e20 << QStringLiteral("-100.000.000.000.000.000.000,00")
                           << QStringLiteral("-100000000000000000000,00");
}

void TestFormats::amount()
{
    QFETCH(double, value);
    QTEST(fmt::amount(value), "expected");
    QTEST(fmt::amount(value, fmt::Thousands::Hidden), "plain");
    // What is shown reads back as the amount shown.
    QCOMPARE(fmt::readAmount(fmt::amount(value)).value(), std::round(value * 100) / 100);
}

void TestFormats::others()
{
    QCOMPARE(fmt::money(1234.5), QStringLiteral("R$ 1.234,50"));
    QCOMPARE(fmt::orderNumber(42), QStringLiteral("00000042"));
    QCOMPARE(fmt::date(QDate(2011, 3, 5)), QStringLiteral("05/03/2011"));
    QCOMPARE(fmt::sqlDate(QDate(2011, 3, 5)), QStringLiteral("2011/03/05"));
    QCOMPARE(fmt::sqlTime(QTime(9, 7, 3)), QStringLiteral("09:07:03"));
}

QTEST_GUILESS_MAIN(TestFormats)
#include "test_formats.moc"
