/*
 * Keeps one process-wide pointer to the main window, centres windows on it or on a screen's free
 * area, and gives tool windows their flags and fixed size. ToolWindow's showEvent ties these
 * together: a show that the program asks for places the window by its placement() and then runs
 * FormShow, all inside common::guarded.
 */
#include "toolwindow.h"

#include "common/guard.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>

namespace widgets {

namespace {
QPointer<QWidget> &mainWindowRef()
{
    // A QPointer turns null when the main window is destroyed, so mainWindow() then gives nullptr
    // instead of a dangling pointer.
    static QPointer<QWidget> w;
    return w;
}
} // namespace

void setMainWindow(QWidget *window)
{
    mainWindowRef() = window;
}

QWidget *mainWindow()
{
    return mainWindowRef();
}

void place(QWidget *window, Placement where)
{
    QRect area;
    QWidget *main = mainWindow();
    // Falls back to the screen when there is no main window, when the window being placed is the
    // main window itself, or while the main window is hidden; the window's own screen is used
    // first, then the primary one.
    if (where == Placement::MainWindow && main && main != window && main->isVisible())
        area = main->geometry();
    else if (QScreen *s = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    // With no valid area, for example no screen at all, the window stays where it is.
    if (!area.isValid())
        return;
    // Client area on client area: the same whatever frames the window system adds.
    QRect r = window->geometry();
    r.moveCenter(area.center());
    window->setGeometry(r);
}

void setupToolWindow(QWidget *window, int width, int height)
{
    window->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    window->setMinimumSize(width, height);
    // The fixed size is the larger of the hint and the given size in each direction: a hint of
    // 320x180 with 300x200 given gives 320x200.
    window->setFixedSize(window->sizeHint().expandedTo(QSize(width, height)));
}

void ToolWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    common::guarded([&] {
        // Spontaneous shows come from the window system, such as a restore after minimising, and
        // leave the position and the form's state as they are.
        if (event->spontaneous())
            return;
        place(this, placement());
        FormShow();
    });
}

} // namespace widgets
