/*
 * Data-driven Qt Test cases for the time helpers declared in tempo.h: weekday names in Portuguese,
 * clock text to minutes, the span between two clock times, a day count written as days and hours
 * or as total hours, and minutes to milliseconds. Each helper has a _data slot that lists rows and
 * a slot that fetches one row and compares a single call's result. No QApplication is made, so the
 * helpers are tested without widgets.
 */
#include "kalveo/shell/tempo.h"

#include <QtTest>

class TestTempo : public QObject
{
    Q_OBJECT
private slots:
    void diaSemana_data();
    void diaSemana();
    void horaParaMin_data();
    void horaParaMin();
    void timeEspace_data();
    void timeEspace();
    void formatHoras_data();
    void formatHoras();
    void minutToSec_data();
    void minutToSec();
};

void TestTempo::diaSemana_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    // 1 January 2012 was a Sunday.
    QTest::newRow("domingo") << QDate(2012, 1, 1) << QStringLiteral("Domingo");
    QTest::newRow("segunda") << QDate(2012, 1, 2) << QStringLiteral("Segunda-feira");
    QTest::newRow("terça") << QDate(2012, 1, 3) << QStringLiteral("Terça-feira");
    QTest::newRow("quarta") << QDate(2012, 1, 4) << QStringLiteral("Quarta-feira");
    QTest::newRow("quinta") << QDate(2012, 1, 5) << QStringLiteral("Quinta-feira");
    QTest::newRow("sexta") << QDate(2012, 1, 6) << QStringLiteral("Sexta-feira");
    QTest::newRow("sábado") << QDate(2012, 1, 7) << QStringLiteral("Sábado");
    // 29 February 2024 fell on a Thursday, so it must read "Quinta-feira" like any other date.
    QTest::newRow("leap day") << QDate(2024, 2, 29) << QStringLiteral("Quinta-feira");
    // A default-constructed QDate is invalid and must give an empty name.
    QTest::newRow("invalid") << QDate() << QString();
}

void TestTempo::diaSemana()
{
    QFETCH(QDate, date);
    QFETCH(QString, name);
    QCOMPARE(DiaSemana(date), name);
}

void TestTempo::horaParaMin_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("minutes");
    QTest::newRow("midnight") << QStringLiteral("00:00") << 0;
    // 1 × 60 + 30 = 90 minutes.
    QTest::newRow("half past one") << QStringLiteral("01:30") << 90;
    // 23 × 60 + 59 = 1439, the last minute of a day.
    QTest::newRow("last minute") << QStringLiteral("23:59") << 1439;
    // Seconds are dropped rather than rounded: 12 × 60 + 5 = 725 even at 40 seconds.
    QTest::newRow("seconds ignored") << QStringLiteral("12:05:40") << 725;
}

void TestTempo::horaParaMin()
{
    QFETCH(QString, time);
    QFETCH(int, minutes);
    QCOMPARE(HoraParaMin(time), minutes);
}

void TestTempo::timeEspace_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("span");
    // 17:30:15 − 08:00:00 = 9 h 30 min 15 s; the result always carries seconds.
    QTest::newRow("working day") << QStringLiteral("08:00:00") << QStringLiteral("17:30:15")
                                 << QStringLiteral("09:30:15");
    // Inputs without seconds still give a full "hh:mm:ss" span.
    QTest::newRow("without seconds") << QStringLiteral("10:00") << QStringLiteral("12:00")
                                     << QStringLiteral("02:00:00");
    QTest::newRow("same time") << QStringLiteral("09:07:00") << QStringLiteral("09:07:00")
                               << QStringLiteral("00:00:00");
    QTest::newRow("whole day") << QStringLiteral("00:00:00") << QStringLiteral("23:59:59")
                               << QStringLiteral("23:59:59");
    // The order of the two times does not matter: 12:00 then 10:00 gives the same two hours as
    // 10:00 then 12:00.
    QTest::newRow("later first") << QStringLiteral("12:00:00") << QStringLiteral("10:00:00")
                                 << QStringLiteral("02:00:00");
    // Text that is not a time gives an empty string instead of a span.
    QTest::newRow("no time") << QStringLiteral("abc") << QStringLiteral("10:00:00") << QString();
}

void TestTempo::timeEspace()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, span);
    QCOMPARE(TimeEspace(a, b), span);
}

void TestTempo::formatHoras_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<bool>("asHours");
    QTest::addColumn<QString>("text");
    // 1.5 days is one whole day plus 0.5 × 24 = 12 hours.
    QTest::newRow("day and a half") << 1.5 << false << QStringLiteral("1d 12:00:00");
    // With asHours the days fold into the hours: 1.5 × 24 = 36.
    QTest::newRow("day and a half, hours") << 1.5 << true << QStringLiteral("36:00:00");
    QTest::newRow("one hour") << 1.0 / 24 << false << QStringLiteral("0d 01:00:00");
    QTest::newRow("one hour, hours") << 1.0 / 24 << true << QStringLiteral("01:00:00");
    // 1/86400 of a day is one second, so 2 days and 1 s is 48:00:01; the fraction must survive
    // without rounding away.
    QTest::newRow("two days one second") << 2 + 1.0 / 86400 << true << QStringLiteral("48:00:01");
    // Hours are not capped at two digits: 5 × 24 = 120.
    QTest::newRow("five days, hours") << 5.0 << true << QStringLiteral("120:00:00");
    // 95/1440 of a day is 95 minutes, that is 1 h 35 min.
    QTest::newRow("minutes") << 95.0 / 1440 << false << QStringLiteral("0d 01:35:00");
    QTest::newRow("nothing") << 0.0 << true << QStringLiteral("00:00:00");
}

void TestTempo::formatHoras()
{
    QFETCH(double, days);
    QFETCH(bool, asHours);
    QFETCH(QString, text);
    QCOMPARE(FormatHoras(days, asHours), text);
}

void TestTempo::minutToSec_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<qint64>("ms");
    QTest::newRow("none") << 0 << qint64(0);
    QTest::newRow("one") << 1 << qint64(60000);
    QTest::newRow("ninety") << 90 << qint64(5400000);
    // 43200 × 60000 = 2 592 000 000 ms, above the 2 147 483 647 an int holds, so the result must
    // be computed in 64 bits.
    QTest::newRow("thirty days") << 43200 << qint64(2592000000); // past the range of int
}

void TestTempo::minutToSec()
{
    QFETCH(int, minutes);
    QFETCH(qint64, ms);
    QCOMPARE(MinutToSec(minutes), ms);
}

QTEST_APPLESS_MAIN(TestTempo)
#include "test_tempo.moc"
