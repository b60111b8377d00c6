/*
 * Implements a four-function calculator dialog whose buttons and keyboard both funnel into press.
 * The typed number lives in m_entry as text with a decimal comma; an operator or = folds it into
 * the running value m_acc through the operator held in m_pending. m_fresh marks that the shown
 * number is a result or freshly cleared, so the next digit starts over, and m_error blocks every
 * key but C after a division by zero or an overflow. Results are rounded and written back to
 * m_entry, while the display shows them with Brazilian grouping.
 */
#include "calculadora.h"

#include "common/guard.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <QLocale>

#include <cmath>

namespace {
const QString errorText = QStringLiteral("Erro");
}

Calculadora::Calculadora(QWidget *parent) : QDialog(parent), m_display(new QLabel(this))
{
    setObjectName(QStringLiteral("Calculadora"));
    setWindowTitle(QStringLiteral("Calculadora"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_display->setObjectName(QStringLiteral("Visor"));
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setMinimumHeight(40);
    m_display->setStyleSheet(QStringLiteral("background-color: black; color: #40ff40; font-size: 22px; padding: 4px;"));
    m_display->setText(m_entry);

    auto *grid = new QGridLayout;
    // Each key text is at once the button's caption, part of its object name and the string handed
    // to press.
    const char *const keys[5][4] = {
        {"C", "", "", "/"}, {"7", "8", "9", "*"}, {"4", "5", "6", "-"}, {"1", "2", "3", "+"}, {"0", "", ",", "="}};
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 4; ++col) {
            const QString key = QString::fromLatin1(keys[row][col]);
            // An empty string leaves its grid cell without a button.
            if (key.isEmpty())
                continue;
            auto *b = new QPushButton(key, this);
            b->setObjectName(QStringLiteral("bt") + key);
            // Buttons take no focus, so typed keys reach this dialog's key handler instead of a
            // button.
            b->setFocusPolicy(Qt::NoFocus);
            b->setMinimumSize(48, 36);
            common::connectGuarded(b, &QPushButton::clicked, this, [this, key] { press(key); });
            // The 0 key spans two columns, filling the empty cell beside it.
            const int span = key == QLatin1String("0") ? 2 : 1;
            grid->addWidget(b, row, col, 1, span);
        }
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_display);
    layout->addLayout(grid);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString Calculadora::display() const
{
    return m_display->text();
}

QPushButton *Calculadora::button(const QString &key) const
{
    // Returns the first child button whose caption matches, or null when none does.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == key)
            return b;
    return nullptr;
}

void Calculadora::press(const QString &key)
{
    // Anything that is not C, = or a single operator character is handed to digit as a digit or
    // the comma.
    if (key == QLatin1String("C"))
        clear();
    else if (m_error)
        return; // only C leaves an error
    else if (key == QLatin1String("="))
        equals();
    else if (key.size() == 1 && QStringLiteral("+-*/").contains(key[0]))
        operation(key[0]);
    else
        digit(key);
}

void Calculadora::keyPressEvent(QKeyEvent *event)
{
    common::guarded([&] { keyPress(event); });
}

void Calculadora::keyPress(QKeyEvent *event)
{
    // Return and Enter mean =, Backspace deletes a character, Delete clears, a point counts as the
    // comma and a lowercase c is raised to C; every other key goes to QDialog, among them Escape,
    // which closes the dialog.
    const QString t = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        press(QStringLiteral("="));
    else if (event->key() == Qt::Key_Backspace)
        backspace();
    else if (event->key() == Qt::Key_Delete)
        press(QStringLiteral("C"));
    else if (t == QLatin1String("."))
        press(QStringLiteral(","));
    else if (t.size() == 1 && (t[0].isDigit() || QStringLiteral("+-*/=,cC").contains(t[0])))
        press(t.toUpper());
    else
        QDialog::keyPressEvent(event);
}

void Calculadora::digit(const QString &d)
{
    // After a result or C the key replaces the entry, a comma starting it as "0,". A second comma
    // is dropped, digits stop at 15 characters, and a lone 0 is replaced rather than extended, so
    // 0 then 7 gives 7, not 07.
    if (m_fresh) {
        m_entry = d == QLatin1String(",") ? QStringLiteral("0,") : d;
        m_fresh = false;
    } else if (d == QLatin1String(",")) {
        if (!m_entry.contains(QLatin1Char(',')))
            m_entry += d;
    } else if (m_entry.size() < 15) {
        m_entry = m_entry == QLatin1String("0") ? d : m_entry + d;
    }
    m_display->setText(m_entry);
}

void Calculadora::backspace()
{
    // A result is no typing of the user's: it stays whole.
    if (m_error || m_fresh)
        return;
    m_entry.chop(1);
    // Chopping "-5" leaves "-" and chopping "7" leaves nothing; both fall back to 0.
    if (m_entry.isEmpty() || m_entry == QLatin1String("-"))
        m_entry = QStringLiteral("0");
    m_display->setText(m_entry);
}

double Calculadora::entry() const
{
    QString t = m_entry;
    return t.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

void Calculadora::operation(QChar op)
{
    // A typed number first folds into m_acc; when the entry is still a result and an operator is
    // pending, the new operator only replaces it. So 2 + 3 * computes 5 at the *, and pressing -
    // right after turns the pending * into -.
    if (!m_fresh || m_pending.isNull())
        equals();
    if (m_error)
        return;
    m_pending = op;
}

void Calculadora::equals()
{
    const double x = entry();
    double r = x;
    // With no pending operator the result is just the entry, so = alone, or the first operator of
    // a calculation, loads m_acc.
    if (m_pending == QLatin1Char('+'))
        r = m_acc + x;
    else if (m_pending == QLatin1Char('-'))
        r = m_acc - x;
    else if (m_pending == QLatin1Char('*'))
        r = m_acc * x;
    else if (m_pending == QLatin1Char('/'))
        r = x == 0 ? NAN : m_acc / x;
    m_pending = QChar();
    m_fresh = true;
    if (!std::isfinite(r)) {
        m_error = true;
        m_display->setText(errorText);
        return;
    }
    m_acc = r;
    showValue(r);
}

void Calculadora::clear()
{
    m_entry = QStringLiteral("0");
    m_acc = 0;
    m_pending = QChar();
    m_fresh = true;
    m_error = false;
    m_display->setText(m_entry);
}

void Calculadora::showValue(double value)
{
    // Twelve significant digits hide the binary noise of 0,1 + 0,2.
    const double v = QString::number(value, 'g', 12).toDouble();
    if (std::fabs(v) >= 1e15) {
        // Far beyond any amount of a shop: the short form.
        m_entry = QString::number(v, 'g', 12).replace(QLatin1Char('.'), QLatin1Char(','));
        m_display->setText(m_entry);
        return;
    }
    // Decimals fill what is left of 12 digits: 1234.5 has 4 integer digits, so it is printed with
    // 8 decimals and the trailing zeros are trimmed back to 1234.5; values below 1 count one
    // integer digit.
    const int intDigits = std::fabs(v) < 1 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(v)))) + 1;
    QString plain = QString::number(v, 'f', std::max(0, 12 - intDigits));
    if (plain.contains(QLatin1Char('.'))) {
        while (plain.endsWith(QLatin1Char('0')))
            plain.chop(1);
        if (plain.endsWith(QLatin1Char('.')))
            plain.chop(1);
    }
    // A tiny negative value prints as "-0" once trimmed; the entry keeps "0" instead.
    if (plain == QLatin1String("-0"))
        plain = QStringLiteral("0");
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : static_cast<int>(plain.size() - point - 1);
    // m_entry keeps the ungrouped comma form, "1234567,5", so entry() can read it back.
    m_entry = plain.replace(QLatin1Char('.'), QLatin1Char(','));
    // Amounts read as the shop writes them: "1.234.567,5".
    m_display->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', decimals));
}
