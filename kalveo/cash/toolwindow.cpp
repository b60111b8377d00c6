/*
 * Sizes and places the cash folder's windows. ToolWindow centres itself and runs FormShow after
 * each show the program asks for.
 */
#include "toolwindow.h"

#include "common/guard.h"

#include <QApplication>
#include <QScreen>
#include <QShowEvent>

namespace cash {

void setupToolWindow(QWidget *window, int width, int height)
{
    window->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    window->setMinimumSize(width, height);
    // The window can only grow past the given size where its size hint asks for more.
    window->setFixedSize(window->sizeHint().expandedTo(QSize(width, height)));
}

void centreOnActiveWindow(QWidget *window)
{
    QRect area;
    // Falls back to the screen's free area when no other window is active.
    if (QWidget *active = QApplication::activeWindow(); active && active != window)
        area = active->geometry();
    else if (QScreen *s = window->screen())
        area = s->availableGeometry();
    QRect r = window->geometry();
    r.moveCenter(area.center());
    window->move(r.topLeft());
}

void ToolWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    common::guarded([&] {
        // Skipped for window-system shows, so a restored window keeps its place and its typed
        // data.
        if (event->spontaneous())
            return;
        centreOnActiveWindow(this);
        FormShow();
    });
}

} // namespace cash
