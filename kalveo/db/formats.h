#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// Amounts, dates and numbers as the shop sees them.

// The first 30 characters of an amount typed with a decimal comma, every ","
// turned into "." (points already there stay).
QString FormataValor(const QString &text);

namespace fmt {

// "##,###,##0.00" with Brazilian separators: 1234.5 -> "1.234,50".
QString amount(double value);
// A typed amount: points group thousands, the comma is the decimal mark
// ("1.234,5" -> 1234.5); empty, a lone sign or no number reads 0.
double parseAmount(const QString &text);
// "R$ #,##0.00": "R$ 1.234,50".
QString money(double value);
// Eight digits: 42 -> "00000042".
QString orderNumber(int cod);
// "dd/mm/yyyy".
QString date(const QDate &d);
// What statements store: "yyyy/mm/dd" and "HH:MM:SS".
QString sqlDate(const QDate &d);
QString sqlTime(const QTime &t);

} // namespace fmt
