#include "amountedit.h"

#include "kalveo/db/formats.h"
#include "common/guard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QValidator>

#include <algorithm>
#include <functional>

namespace widgets {

namespace {
qsizetype wholeDigits(const QString &text)
{
    const QString whole = text.section(QLatin1Char(','), 0, 0);
    return std::count_if(whole.cbegin(), whole.cend(), [](QChar c) { return c.isDigit(); });
}

// What may be typed: a sign, digits and thousands points, one comma and two
// decimals, no more whole digits than the cap.
class AmountValidator : public QValidator
{
public:
    AmountValidator(QObject *parent, std::function<qsizetype()> cap) : QValidator(parent), m_cap(std::move(cap)) {}
    State validate(QString &input, int &) const override
    {
        static const QRegularExpression shape(QStringLiteral("^-?[0-9.]*(,[0-9]{0,2})?$"));
        if (!shape.match(input).hasMatch())
            return Invalid;
        return wholeDigits(input) <= m_cap() ? Acceptable : Invalid;
    }

private:
    std::function<qsizetype()> m_cap;
};
} // namespace

AmountEdit::AmountEdit(QWidget *parent) : QLineEdit(parent)
{
    // An amount over the cap set by the program may still be shortened, never lengthened.
    setValidator(new AmountValidator(this, [this] { return std::max<qsizetype>(maxDigits, m_shownDigits); }));
    common::connectGuarded(this, &QLineEdit::textChanged, this,
                           [this](const QString &text) { m_shownDigits = wholeDigits(text); });
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValue(0);
}

double AmountEdit::value() const
{
    // The validator keeps the text readable.
    return fmt::readAmount(text()).value_or(0.0);
}

QString AmountEdit::shown(double v) const
{
    return fmt::amount(v, m_thousands ? fmt::Thousands::Shown : fmt::Thousands::Hidden);
}

void AmountEdit::setValue(double v)
{
    const QString s = shown(v);
    if (s == text())
        return;
    // Valid as it is set, so that typing into it is checked against it.
    m_shownDigits = wholeDigits(s);
    setText(s);
}

void AmountEdit::setThousands(bool shown)
{
    const double v = value();
    m_thousands = shown;
    setValue(v);
    updateGeometry();
}

void AmountEdit::setPrefix(const QString &prefix)
{
    m_prefix = prefix;
    setTextMargins(prefix.isEmpty() ? 0 : fontMetrics().horizontalAdvance(prefix) + 4, 0, 0, 0);
    updateGeometry();
    update();
}

QSize AmountEdit::minimumSizeHint() const
{
    // Room for the prefix and an amount of four whole digits.
    const QSize base = QLineEdit::minimumSizeHint();
    const QString sample = shown(-9999.99);
    const int width = textMargins().left() + fontMetrics().horizontalAdvance(sample) + 12;
    return {std::max(base.width(), width), base.height()};
}

QSize AmountEdit::sizeHint() const
{
    return {minimumSizeHint().width(), QLineEdit::sizeHint().height()};
}

void AmountEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    common::guarded([&] {
        if (event->reason() != Qt::PopupFocusReason && !isReadOnly())
            setValue(value());
    });
}

void AmountEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers().testFlag(Qt::KeypadModifier) &&
        (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma)) {
        common::guarded([&] { insert(QStringLiteral(",")); });
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void AmountEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (m_prefix.isEmpty())
        return;
    common::guarded([&] {
        QPainter p(this);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::PlaceholderText));
        p.drawText(contentsRect().adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_prefix);
    });
}

} // namespace widgets
