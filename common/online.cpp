/*
 * Resolves host names with a time-out. lookupHost races a single-shot timer against an
 * asynchronous QHostInfo look-up; both are bound to the caller's context object, and shared state
 * lets only the first of them call back. testOnline reduces the answer to whether any address came
 * back. resolveHost waits for the answer in a local event loop.
 */
#include "online.h"

#include "common/guard.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace common {

void lookupHost(const QString &host, int timeoutMs, QObject *context,
                std::function<void(const QList<QHostAddress> &)> done)
{
    // Shared by the timer and the look-up, so whichever ends first calls done and the other finds
    // over already set.
    struct State {
        bool over = false;
        int id = -1;
        std::function<void(const QList<QHostAddress> &)> done;
    };
    auto state = std::make_shared<State>();
    state->done = std::move(done);
    auto finish = [state](const QList<QHostAddress> &addresses) {
        if (state->over)
            return;
        state->over = true;
        guarded([&] { state->done(addresses); });
    };
    // A negative time-out counts as zero. On expiry a look-up still running is aborted, and done
    // gets no addresses.
    QTimer::singleShot(std::max(timeoutMs, 0), context, [state, finish] {
        if (!state->over && state->id >= 0)
            QHostInfo::abortHostLookup(state->id);
        finish({});
    });
    state->id = QHostInfo::lookupHost(host, context, [finish](const QHostInfo &info) {
        finish(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>());
    });
}

void testOnline(const QString &host, int timeoutMs, QObject *context, std::function<void(bool)> done)
{
    lookupHost(host, timeoutMs, context,
               [done = std::move(done)](const QList<QHostAddress> &addresses) { done(!addresses.isEmpty()); });
}

QHostAddress resolveHost(const QString &host, int timeoutMs)
{
    // A literal IPv4 or IPv6 address parses here and needs neither a look-up nor a loop.
    QHostAddress direct;
    if (direct.setAddress(host))
        return direct;
    QEventLoop loop;
    QList<QHostAddress> found;
    bool answered = false;
    lookupHost(host, timeoutMs, &loop, [&](const QList<QHostAddress> &addresses) {
        found = addresses;
        answered = true;
        loop.quit();
    });
    // Skips the loop when done has already run, since exec would then wait for a quit that never
    // comes.
    if (!answered)
        loop.exec();
    for (const QHostAddress &a : std::as_const(found))
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    return found.isEmpty() ? QHostAddress() : found.first();
}

} // namespace common
