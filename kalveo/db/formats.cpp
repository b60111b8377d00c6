/*
 * Handles Brazilian-style text for numbers, money, phones and dates. It reads amounts written with
 * "." thousands and "," decimals, and writes amounts with two cent digits. It converts DECIMAL
 * values to exact four-place fixed point, zero-pads order numbers and masks phone digits. It also
 * formats dates and times for the screen and for SQL. The readers return nullopt on malformed text
 * instead of guessing, and the amount writers never show "-0,00".
 */
#include "formats.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace fmt {

namespace {
// "-1.234,50" from its parts: the sign, the whole digits and the two of the cents.
QString shownAmount(bool negative, QString whole, const QString &cents, Thousands thousands)
{
    if (thousands == Thousands::Shown) {
        // Dots go in every three digits from the right: "1234567" becomes "1.234.567".
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char('.'));
    }
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',') + cents;
}
} // namespace

std::optional<double> readAmount(const QString &text)
{
    // Dots may sit anywhere and their grouping is not checked, so "1.2.3" reads as 123.
    static const QRegularExpression shape(QStringLiteral("^-?[0-9.]*(,[0-9]*)?$"));
    const QString s = text.trimmed();
    if (!shape.match(s).hasMatch())
        return std::nullopt;
    QString number = s;
    number.remove(QLatin1Char('.'));
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    // An empty text, a lone sign or a lone separator counts as zero.
    if (number.isEmpty() || number == QLatin1String("-") || number == QLatin1String(".") ||
        number == QLatin1String("-."))
        return 0.0;
    bool ok = false;
    const double v = number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Turns -0.0, as from "-0", into plain 0.0.
    return v == 0 ? 0.0 : v;
}

std::optional<int> readWhole(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]+$"));
    const QString s = text.trimmed();
    if (!shape.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    // toInt fails on overflow, so "9999999999" matches the shape but still yields nullopt.
    const int v = s.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString amount(double value, Thousands thousands)
{
    // Whole cents where a double holds them exactly; beyond that the decimal
    // expansion itself, so that no amount wraps round into another.
    QString digits;
    const double magnitude = std::fabs(value);
    if (magnitude < 1e15) {
        // Below 1e15 the cent count stays under 1e17 and fits a long long. For example, 1234.5
        // gives 123450 cents, shown as whole "1234" and cents "50".
        const long long cents = std::llround(magnitude * 100);
        digits = QStringLiteral("%1%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
    } else {
        digits = QString::number(magnitude, 'f', 2).remove(QLatin1Char('.'));
    }
    // No "-0,00" for amounts that round to nothing.
    const bool negative = value < 0 && std::any_of(digits.cbegin(), digits.cend(), [](QChar c) { return c != u'0'; });
    return shownAmount(negative, digits.chopped(2), digits.right(2), thousands);
}

QString money(double value)
{
    return QStringLiteral("R$ ") + amount(value);
}

Fixed4 fixed4(const QVariant &value)
{
    if (value.isNull())
        return 0;
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        // The value is scaled by 10000 and rounded. Non-finite values, or magnitudes of 9e14 or
        // more, give 0, which keeps v*10000 within long long.
        return ok && std::isfinite(v) && std::fabs(v) < 9e14 ? std::llround(v * 10000) : 0;
    }
    // A DECIMAL comes as its exact text: read it digit by digit.
    static const QRegularExpression shape(QStringLiteral("^([+-]?)([0-9]{0,14})(?:\\.([0-9]*))?$"));
    const auto m = shape.match(value.toString().trimmed());
    if (!m.hasMatch())
        return 0;
    const QString frac = m.captured(3);
    // "12.3456789" gives 12*10000 + 3456 = 123456, and the fifth digit 7 rounds it up to 123457.
    // ".5" pads to 5000. Over 14 whole digits fails to match and gives 0.
    Fixed4 units = m.captured(2).toLongLong() * 10000 + frac.left(4).leftJustified(4, QLatin1Char('0')).toLongLong();
    if (frac.size() > 4 && frac.at(4) >= QLatin1Char('5'))
        ++units;
    return m.captured(1) == QLatin1String("-") ? -units : units;
}

QString moneyFixed4(Fixed4 value)
{
    const Fixed4 magnitude = value < 0 ? -value : value;
    // Rounds the four places to cents, half away from zero: 12345 (1.2345) gives (12345+50)/100 =
    // 123 cents, shown as "R$ 1,23".
    const Fixed4 cents = (magnitude + 50) / 100;
    return QStringLiteral("R$ ") + shownAmount(value < 0 && cents != 0, QString::number(cents / 100),
                                               QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0')),
                                               Thousands::Shown);
}

QString orderNumber(int cod)
{
    // 42 becomes "00000042"; longer numbers are printed in full.
    return QStringLiteral("%1").arg(cod, 8, 10, QLatin1Char('0'));
}

QString digitsOf(QStringView text)
{
    QString out;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

QString phone(QStringView digits)
{
    const qsizetype n = std::min(digits.size(), phoneDigitsMax);
    if (n == 0)
        return {};
    // Partial input is masked as it grows: one or two digits give just "(" and the area digits.
    QString out = u'(' + digits.left(std::min<qsizetype>(n, 2)).toString();
    if (n <= 2)
        return out;
    // Four digits before the dash, five once the number has all eleven.
    const qsizetype beforeDash = n == phoneDigitsMax ? 5 : 4;
    out += QStringLiteral(") ") + digits.mid(2, std::min(n - 2, beforeDash)).toString();
    // The dash appears only once the digits go past the group before it.
    if (n > 2 + beforeDash)
        out += u'-' + digits.mid(2 + beforeDash, n - 2 - beforeDash).toString();
    return out;
}

QString phoneLocalDigits(QStringView digits)
{
    if (digits.size() < phoneDigitsMin || digits.size() > phoneDigitsMax)
        return {};
    // Drops the two area-code digits; lengths outside the allowed range give an empty text.
    return digits.mid(2).toString();
}

QString date(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString sqlDate(const QDate &d)
{
    // Uses slashes, not dashes, in the date sent to SQL.
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

QString sqlTime(const QTime &t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace fmt
