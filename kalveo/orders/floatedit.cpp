#include "floatedit.h"

#include "kalveo/db/formats.h"

#include <QRegularExpressionValidator>

namespace orders {

double parseAmount(const QString &text)
{
    QString s = text.trimmed();
    // With a comma the points group thousands; without one a point is the decimal mark.
    if (s.contains(QLatin1Char(','))) {
        s.remove(QLatin1Char('.'));
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return s.toDouble();
}

FloatEdit::FloatEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]*,?[0-9]{0,2}")), this));
    setValue(0);
}

double FloatEdit::value() const
{
    return parseAmount(text());
}

void FloatEdit::setValue(double v)
{
    setText(fmt::amount(v));
}

} // namespace orders
