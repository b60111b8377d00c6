#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

#include <functional>

class QObject;

// The online test: a look-up of a host name with a time-out.
namespace common {

// Looks `host` up without waiting: `done` gets its addresses (none when the
// name does not resolve within `timeoutMs`) once, from the event loop, guarded
// like a handler; not at all when `context` is destroyed first.
void lookupHost(const QString &host, int timeoutMs, QObject *context,
                std::function<void(const QList<QHostAddress> &)> done);

// Whether this computer is online: `host` resolves within `timeoutMs`. Called
// back as lookupHost() is.
void testOnline(const QString &host, int timeoutMs, QObject *context, std::function<void(bool)> done);

// The look-up waited on, handling events meanwhile (the updater's wizard):
// the first IPv4 address, else the first one; a null address when the name
// does not resolve within `timeoutMs`. An address literal answers at once.
QHostAddress resolveHost(const QString &host, int timeoutMs);

} // namespace common
