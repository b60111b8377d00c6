#include "keyhooks.h"

#include "common/guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include <utility>

namespace widgets {

namespace {
class Hook : public QObject
{
public:
    Hook(QObject *owner, QEvent::Type type, std::function<bool(QObject *, QEvent *)> handler)
        : QObject(owner), m_type(type), m_handler(std::move(handler))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        bool swallow = false;
        if (event->type() == m_type)
            common::guarded([&] { swallow = m_handler(watched, event); });
        return swallow;
    }

private:
    QEvent::Type m_type;
    std::function<bool(QObject *, QEvent *)> m_handler;
};
} // namespace

void onEvent(QObject *target, QEvent::Type type, std::function<bool(QEvent *)> handler)
{
    target->installEventFilter(new Hook(target, type, [h = std::move(handler)](QObject *, QEvent *e) { return h(e); }));
}

void onKey(QObject *target, QEvent::Type type, std::function<bool(QKeyEvent *)> handler)
{
    onEvent(target, type, [h = std::move(handler)](QEvent *e) { return h(static_cast<QKeyEvent *>(e)); });
}

void onWindowKeyRelease(QWidget *window, std::function<bool(QKeyEvent *)> handler)
{
    // The application sees each key first; keep only those meant for this window.
    qApp->installEventFilter(
        new Hook(window, QEvent::KeyRelease, [window, h = std::move(handler)](QObject *watched, QEvent *e) {
            if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != window)
                return false;
            return h(static_cast<QKeyEvent *>(e));
        }));
}

bool isEnter(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

namespace {
// Qt hands a key that a control lets pass on to the control's parent, and the
// application sees each step first: an Enter seen at a focused button and then
// at its parent was left alone by the button and by everything on it.
class EnterOnButton : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QPointer<QAbstractButton> button = std::exchange(m_button, nullptr);
        if (std::exchange(m_event, nullptr) == event && focusedButton(button) && watched == button->parentWidget()) {
            // A held Enter presses once, as a held Space does.
            if (!key->isAutoRepeat() && button->isEnabled())
                common::guarded([&] { button->click(); });
            key->accept();
            return true;
        }
        if (plainEnter(key) && focusedButton(qobject_cast<QAbstractButton *>(watched))) {
            m_button = static_cast<QAbstractButton *>(watched);
            m_event = event;
        }
        return false;
    }

private:
    static bool focusedButton(QAbstractButton *b)
    {
        return b && (qobject_cast<QPushButton *>(b) || qobject_cast<QToolButton *>(b)) &&
               b->window()->focusWidget() == b;
    }
    static bool plainEnter(const QKeyEvent *e)
    {
        const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
        return isEnter(e) && m == Qt::NoModifier;
    }

    QPointer<QAbstractButton> m_button;
    const QEvent *m_event = nullptr;
};
} // namespace

void enterPressesButtons(QCoreApplication *app)
{
    app->installEventFilter(new EnterOnButton(app));
}

} // namespace widgets
