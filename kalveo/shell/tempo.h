#pragma once

#include <QDate>
#include <QString>

// Small time helpers of the main window's unit; kept for the windows that will need them.

// Portuguese name of the date's weekday: "Domingo" ... "Sábado".
QString DiaSemana(const QDate &date);

// The time between two time texts ("HH:MM" or "HH:MM:SS") as "HH:MM:SS"; a later first
// time gives the distance all the same. Empty when a text is no time.
QString TimeEspace(const QString &a, const QString &b);

// A duration in days: "1d 12:00:00", or with `asHours` the total hours "36:00:00".
QString FormatHoras(double days, bool asHours);

// Minutes of a time text: characters 1-2 are hours, 4-5 minutes ("01:30" -> 90).
int HoraParaMin(const QString &time);

// Minutes as milliseconds, for timers.
qint64 MinutToSec(int minutes);
