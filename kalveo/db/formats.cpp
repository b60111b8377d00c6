#include "formats.h"

#include <cmath>

QString FormataValor(const QString &text)
{
    QString s = text.left(30);
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s;
}

namespace fmt {

double parseAmount(const QString &text)
{
    QString s = text.trimmed();
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : 0.0;
}

QString amount(double value)
{
    const bool negative = value < 0 && std::llround(std::fabs(value) * 100) != 0;
    const long long cents = std::llround(std::fabs(value) * 100);
    QString whole = QString::number(cents / 100);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char('.'));
    return QStringLiteral("%1%2,%3")
        .arg(negative ? QStringLiteral("-") : QString(), whole)
        .arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString money(double value)
{
    return QStringLiteral("R$ ") + amount(value);
}

QString orderNumber(int cod)
{
    return QStringLiteral("%1").arg(cod, 8, 10, QLatin1Char('0'));
}

QString date(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString sqlDate(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

QString sqlTime(const QTime &t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace fmt
