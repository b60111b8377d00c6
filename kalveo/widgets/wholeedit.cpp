/*
 * Reads the line edit's text through fmt::readWhole and makes Up and Down add or take away one
 * from a valid number.
 */
#include "wholeedit.h"

#include "kalveo/db/formats.h"
#include "common/guard.h"

#include <QKeyEvent>

#include <limits>

namespace widgets {

WholeEdit::WholeEdit(QWidget *parent) : QLineEdit(parent) {}

std::optional<int> WholeEdit::number() const
{
    return fmt::readWhole(text());
}

void WholeEdit::setNumber(int n)
{
    setText(QString::number(n));
}

QString WholeEdit::refusal() const
{
    return QStringLiteral("'%1' não é um número inteiro válido!").arg(text());
}

void WholeEdit::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Up ? 1 : event->key() == Qt::Key_Down ? -1 : 0;
    const std::optional<int> n = number();
    // Other keys, and arrows while the text is no whole number, behave as in a plain QLineEdit.
    if (step == 0 || !n) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    common::guarded([&] {
        // At the ends of int the arrow does nothing, so Up at the largest int never wraps around.
        const bool room = step > 0 ? *n < std::numeric_limits<int>::max() : *n > std::numeric_limits<int>::min();
        if (room) {
            setNumber(*n + step);
            // setText clears QLineEdit's modified flag, so it is set again to count the step as an
            // edit by the user.
            setModified(true);
        }
    });
}

} // namespace widgets
