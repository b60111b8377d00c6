#pragma once

#include <QEvent>

#include <functional>

class QCoreApplication;
class QWidget;
class QKeyEvent;

namespace widgets {

// Runs `handler` (guarded) for every event of `type` that reaches `target`;
// the handler's true swallows the event.
void onEvent(QObject *target, QEvent::Type type, std::function<bool(QEvent *)> handler);
// Key of `type` (press or release) reaching `target`.
void onKey(QObject *target, QEvent::Type type, std::function<bool(QKeyEvent *)> handler);
// Sees the key releases of every control of `window` before the control does.
void onWindowKeyRelease(QWidget *window, std::function<bool(QKeyEvent *)> handler);

bool isEnter(const QKeyEvent *e);

// Enter on a focused push button presses it, as Space does, in every window:
// after the button's own hooks, before its window sees the key. A window that
// gives Enter a meaning of its own keeps it; a button that already takes Enter
// (a dialog's default) is pressed once.
void enterPressesButtons(QCoreApplication *app);

} // namespace widgets
