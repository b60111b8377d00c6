/*
 * An amount edit with a comma decimal. DecimalValidator refuses any keystroke that would break the
 * shape: an optional leading minus, up to twelve whole digits and up to two decimals. The
 * constructor reserves a left text margin, and paintEvent draws "R$" inside it. format and parse
 * convert between doubles and the comma text, and value and setValue go through them.
 */
#include "DecimalEdit.h"

#include "kalveo/db/formats.h"

#include "common/guard.h"

#include <QPainter>
#include <QRegularExpression>
#include <QValidator>

#include <algorithm>
#include <cmath>

namespace {
const QString moeda = QStringLiteral("R$");

class DecimalValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // The keypad's point is the decimal comma here.
        input.replace(QLatin1Char('.'), QLatin1Char(','));
        static const QRegularExpression shape(QStringLiteral("^-?\\d{0,12}(,\\d{0,2})?$"));
        // Intermediate is never returned, so a key that would break the shape is refused outright.
        // Partial entries such as "-" or "12," still match because each part is optional.
        return shape.match(input).hasMatch() ? Acceptable : Invalid;
    }
};
} // namespace

DecimalEdit::DecimalEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new DecimalValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(format(0));
    // The margin is the width of "R$" plus 4 pixels, which matches the 4-pixel inset at which
    // paintEvent draws the symbol.
    setTextMargins(fontMetrics().horizontalAdvance(moeda) + 4, 0, 0, 0);
}

QSize DecimalEdit::minimumSizeHint() const
{
    const QSize base = QLineEdit::minimumSizeHint();
    // Room for "-9999,99" plus the margin and 12 pixels, which gives four whole digits.
    const int width = textMargins().left() + fontMetrics().horizontalAdvance(QStringLiteral("-9999,99")) + 12;
    return {std::max(base.width(), width), base.height()};
}

QSize DecimalEdit::sizeHint() const
{
    return {minimumSizeHint().width(), QLineEdit::sizeHint().height()};
}

void DecimalEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    common::guarded([&] {
        QPainter p(this);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::PlaceholderText));
        const QRect r = contentsRect().adjusted(4, 0, 0, 0);
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, moeda);
    });
}

double DecimalEdit::parse(const QString &text)
{
    return fmt::parseAmount(text);
}

QString DecimalEdit::format(double v)
{
    // Rounds to whole cents before printing, for example 1234.5 → 123450 cents → "1234.50" →
    // "1234,50".
    const double cents = std::round(v * 100);
    // No "-0,00" for amounts that round to nothing.
    QString s = QString::number(cents == 0 ? 0.0 : cents / 100, 'f', 2);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

double DecimalEdit::value() const
{
    return parse(text());
}

void DecimalEdit::setValue(double v)
{
    const QString s = format(v);
    if (s != text())
        setText(s);
}

void DecimalEdit::setValueText(const QString &text)
{
    setValue(parse(text));
}
