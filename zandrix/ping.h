#pragma once

#include <QString>

namespace zandrix {

// What a reachability test found, and by which way.
enum class PingResult {
    NotResolved,  // the host name gave no address
    IcmpReply,    // an ICMP echo reply came
    IcmpNoReply,  // the echo went out, no reply in time
    TcpConnected, // ICMP not usable here: the TCP connect succeeded
    TcpNoConnect, // ICMP not usable here: the TCP connect failed
};

inline bool answered(PingResult r)
{
    return r == PingResult::IcmpReply || r == PingResult::TcpConnected;
}

// Reachability of a host: one ICMP echo where this process may send it (an
// unprivileged ICMP datagram socket, else a raw socket as root); where ICMP
// cannot be used, a TCP connect to `fallbackPort`. Waits up to `timeoutMs`
// while the user interface goes on handling its events.
PingResult pingHost(const QString &host, int timeoutMs, quint16 fallbackPort);

} // namespace zandrix
