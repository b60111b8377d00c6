#include "keyhooks.h"

#include "common/guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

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

} // namespace widgets
