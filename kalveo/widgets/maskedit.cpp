#include "maskedit.h"

#include "common/dialogs.h"
#include "common/guard.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace widgets {

void MaskEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Held back with a change pending, the box keeps the text it came in with.
    common::guarded([&] {
        if (!isModified())
            m_atEntry = text();
    });
}

void MaskEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    common::guarded([&] {
        // Only the user moving on is held back, not the window going away.
        const Qt::FocusReason r = event->reason();
        const bool movedOn = r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
                             r == Qt::ShortcutFocusReason || r == Qt::OtherFocusReason;
        if (!movedOn || !isModified() || hasAcceptableInput())
            return;
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        Dialogs::plain(window(), QStringLiteral("Valor de entrada inválido. Use a tecla Esc para abandonar as "
                                                "alterações."));
    });
}

void MaskEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && isModified()) {
        common::guarded([&] {
            setText(m_atEntry);
            selectAll();
        });
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace widgets
