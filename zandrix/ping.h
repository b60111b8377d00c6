#pragma once

#include <QString>

namespace zandrix {

// Reachability of a host: one ICMP echo where this process may send it (an
// unprivileged ICMP datagram socket, else a raw socket as root); where ICMP
// cannot be used, a TCP connect to `fallbackPort`. Waits up to `timeoutMs`
// while the user interface goes on handling its events. True when a reply came.
bool pingHost(const QString &host, int timeoutMs, quint16 fallbackPort);

} // namespace zandrix
