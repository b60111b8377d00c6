/*
 * Checks the program's money and date formats without any window: comma decimals with dot
 * thousands, and amounts kept as integer units of one ten-thousandth. It also checks money
 * strings, zero-padded order numbers, and the display and SQL forms of dates and times. Each data
 * row pairs a stored or double value with its expected text.
 */
#include "kalveo/db/formats.h"

#include <QtTest>

#include <cmath>

class TestFormats : public QObject
{
    Q_OBJECT
private slots:
    void amount_data();
    void amount();
    void fixedAmounts_data();
    void fixedAmounts();
    void others();
};

void TestFormats::amount_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("plain");
    // Each row gives the value, its text with thousands separators, and its text with them hidden.
    QTest::newRow("zero") << 0.0 << QStringLiteral("0,00") << QStringLiteral("0,00");
    QTest::newRow("cents") << 0.5 << QStringLiteral("0,50") << QStringLiteral("0,50");
    QTest::newRow("thousands") << 1234.5 << QStringLiteral("1.234,50") << QStringLiteral("1234,50");
    QTest::newRow("millions") << 12345678.9 << QStringLiteral("12.345.678,90") << QStringLiteral("12345678,90");
    // The value is just above the half cent, since a plain 2.675 as a double lies below it and
    // would round down.
    QTest::newRow("rounding") << 2.675000001 << QStringLiteral("2,68") << QStringLiteral("2,68");
    QTest::newRow("negative") << -1500.0 << QStringLiteral("-1.500,00") << QStringLiteral("-1500,00");
    // −0,001 rounds to zero and shows no minus sign.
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

// Sums as the server adds DECIMAL columns, read exactly and rounded once.
void TestFormats::fixedAmounts_data()
{
    // Each row gives a stored column value, its integer count of ten-thousandths, and its money
    // text.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("money");
    QTest::newRow("null") << QVariant() << qint64(0) << QStringLiteral("R$ 0,00");
    // 1234567.8950 × 10000 = 12345678950 units. The money text rounds .8950 to ,90.
    QTest::newRow("decimal text") << QVariant(QStringLiteral("1234567.8950")) << qint64(12345678950)
                                  << QStringLiteral("R$ 1.234.567,90");
    // 10050 units are 1,0050, and that half cent rounds up to 1,01.
    QTest::newRow("half cent up") << QVariant(QStringLiteral("1.0050")) << qint64(10050) << QStringLiteral("R$ 1,01");
    // A fifth decimal is rounded into the fourth, giving 1 unit, which shows as 0,00.
    QTest::newRow("fifth decimal") << QVariant(QStringLiteral("0.00005")) << qint64(1) << QStringLiteral("R$ 0,00");
    QTest::newRow("negative") << QVariant(QStringLiteral("-50.0000")) << qint64(-500000) << QStringLiteral("R$ -50,00");
    // −40 units are −0,0040, which rounds to 0,00 with no minus sign.
    QTest::newRow("negative below a cent")
        << QVariant(QStringLiteral("-0.0040")) << qint64(-40) << QStringLiteral("R$ 0,00");
    // A double column: 1.005 is stored as 1.00499999..., kept as 1.0050.
    QTest::newRow("double") << QVariant(1.005) << qint64(10050) << QStringLiteral("R$ 1,01");
    // Text that is not a number reads as 0 units.
    QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << qint64(0) << QStringLiteral("R$ 0,00");
}

void TestFormats::fixedAmounts()
{
    QFETCH(QVariant, stored);
    QFETCH(qint64, units);
    // fixed4 reads the stored value into units, and moneyFixed4 rounds those units to cents only
    // once, when it formats.
    QCOMPARE(fmt::fixed4(stored), units);
    QTEST(fmt::moneyFixed4(units), "money");
}

void TestFormats::others()
{
    QCOMPARE(fmt::money(1234.5), QStringLiteral("R$ 1.234,50"));
    QCOMPARE(fmt::orderNumber(42), QStringLiteral("00000042"));
    QCOMPARE(fmt::date(QDate(2011, 3, 5)), QStringLiteral("05/03/2011"));
    // The SQL date is year-first with slashes, unlike the day-first display form above.
    QCOMPARE(fmt::sqlDate(QDate(2011, 3, 5)), QStringLiteral("2011/03/05"));
    QCOMPARE(fmt::sqlTime(QTime(9, 7, 3)), QStringLiteral("09:07:03"));
}

QTEST_GUILESS_MAIN(TestFormats)
#include "test_formats.moc"
