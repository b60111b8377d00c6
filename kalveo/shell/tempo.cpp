/*
 * Free time helpers: a weekday name, the distance between two clock texts, a day count as a
 * duration, clock text to minutes and minutes to milliseconds. parseTime and hms are shared by
 * TimeEspace and FormatHoras.
 */
#include "tempo.h"

#include <QTime>

#include <cmath>
#include <cstdlib>

QString DiaSemana(const QDate &date)
{
    static const char *const names[] = {"Domingo",      "Segunda-feira", "Terça-feira", "Quarta-feira",
                                        "Quinta-feira", "Sexta-feira",   "Sábado"};
    if (!date.isValid())
        return {};
    // dayOfWeek gives 7 for Sunday, which % 7 turns into 0, the first name; Monday's 1 picks
    // Segunda-feira.
    return QString::fromUtf8(names[date.dayOfWeek() % 7]); // dayOfWeek: Monday 1 .. Sunday 7
}

namespace {
QTime parseTime(const QString &text)
{
    const QString t = text.trimmed();
    // H accepts a one-digit hour, so "9:05" parses; the form with seconds is tried first, then the
    // one without.
    QTime time = QTime::fromString(t, QStringLiteral("H:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(t, QStringLiteral("H:mm"));
    return time;
}

QString hms(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

QString TimeEspace(const QString &a, const QString &b)
{
    const QTime from = parseTime(a);
    const QTime to = parseTime(b);
    if (!from.isValid() || !to.isValid())
        return {};
    // secsTo stays within one day: "23:00" to "01:00" gives 22:00:00, not two hours.
    return hms(std::abs(from.secsTo(to)));
}

QString FormatHoras(double days, bool asHours)
{
    // Through milliseconds, so that 1/24 of a day is one hour and not 00:59:59.
    const qint64 ms = std::llround(std::fabs(days) * 86400000.0);
    const qint64 wholeDays = ms / 86400000;
    const qint64 seconds = ms % 86400000 / 1000;
    if (asHours)
        return QStringLiteral("%1").arg(wholeDays * 24 + seconds / 3600, 2, 10, QLatin1Char('0')) + hms(seconds).mid(2);
    return QString::number(wholeDays) + QStringLiteral("d ") + hms(seconds);
}

int HoraParaMin(const QString &time)
{
    return time.mid(0, 2).toInt() * 60 + time.mid(3, 2).toInt();
}

qint64 MinutToSec(int minutes)
{
    // Widened to qint64 before multiplying, so a large minute count does not overflow int.
    return static_cast<qint64>(minutes) * 60000;
}
