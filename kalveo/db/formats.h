#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QTime>

#include <optional>

// Amounts, dates and numbers as the shop sees them.

namespace fmt {

enum class Thousands { Shown, Hidden };
// "##,###,##0.00" with Brazilian separators: 1234.5 -> "1.234,50" ("1234,50"
// with the thousands hidden).
QString amount(double value, Thousands thousands = Thousands::Shown);
// The one rule for a typed amount: the comma is the decimal mark and points
// only group thousands, so they are ignored ("1.234,5" and "12.34,5" -> 1234.5);
// empty or a lone "-" is 0. A text that is no amount ("1,2,3", letters) gives nothing.
std::optional<double> readAmount(const QString &text);
// The one rule for a typed whole number (a quantity): an optional sign and
// digits, blanks around them allowed, within int; anything else, decimals and
// thousands points included, gives nothing rather than a number the person
// did not mean.
std::optional<int> readWhole(const QString &text);
// "R$ #,##0.00": "R$ 1.234,50".
QString money(double value);
// Amounts as the shop keeps them, in whole ten-thousandths: sums of many rows
// are added as integers and never drift the way adding doubles does.
using Fixed4 = qint64;
// A stored amount (a DECIMAL's text or a number), rounded half away from zero
// at four decimals; null, empty or unreadable is 0.
Fixed4 fixed4(const QVariant &value);
// "R$ #,##0.00" of a fixed-point amount: cents rounded half away from zero.
QString moneyFixed4(Fixed4 value);
// Eight digits: 42 -> "00000042".
QString orderNumber(int cod);
// Phones: an area code and 8 or 9 digits, "(11) 3333-4444" or "(11) 98765-4321".
constexpr qsizetype phoneDigitsMin = 10;
constexpr qsizetype phoneDigitsMax = 11;
// The digits of a text, in order: "(11) 9876-5" -> "1198765".
QString digitsOf(QStringView text);
// Digits laid out as a phone as far as they go, without a trailing literal:
// "(1", "(11", "(11) 9876", "(11) 9876-5", "(11) 3333-4444", "(11) 98765-4321".
QString phone(QStringView digits);
// The digits of a whole phone after its area code ("987654321"); empty when
// `digits` are not a whole phone with area code.
QString phoneLocalDigits(QStringView digits);
// "dd/mm/yyyy".
QString date(const QDate &d);
// What statements store: "yyyy/mm/dd" and "HH:MM:SS".
QString sqlDate(const QDate &d);
QString sqlTime(const QTime &t);

} // namespace fmt
