/*
 * Finds out whether a host answers, all within one deadline that starts when pingHost is called.
 * The name is resolved first; the time left is then spent on one ICMP echo, sent from an
 * unprivileged datagram socket or, when that is refused, from a raw socket. A TCP connection to
 * the fallback port is tried only when ICMP cannot be used at all: an IPv6 address, or sockets
 * refused for permission or support reasons. While waiting, both paths keep the caller's events
 * moving, through processEvents or a local event loop.
 */
#include "ping.h"

#include "common/online.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zandrix {

namespace {

// The longest single poll() wait, so the window's events are handled at least this often while an
// echo is awaited.
constexpr int pollSliceMs = 20;

// Closes the descriptor on every way out.
class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copying is deleted so the descriptor has one owner and is closed once.
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// These errors mean ICMP cannot be used here, which leads to the TCP fallback; any other error
// counts as no reply.
bool icmpUnavailable(int err)
{
    return err == EPERM || err == EACCES || err == EPROTONOSUPPORT || err == EAFNOSUPPORT;
}

// Internet checksum: big-endian 16-bit words are summed, a trailing odd byte is padded with a zero
// low byte, and carries are folded back in. For example, a sum of 0x1FFFE folds to 0xFFFF and
// returns 0x0000.
quint16 checksum(const unsigned char *data, size_t len)
{
    quint32 sum = 0;
    for (size_t i = 0; i + 1 < len; i += 2)
        sum += static_cast<quint32>(data[i] << 8 | data[i + 1]);
    if (len % 2)
        sum += static_cast<quint32>(data[len - 1] << 8);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<quint16>(~sum & 0xFFFF);
}

enum class Echo { Reply, NoReply, Unavailable };

Echo icmpEcho(const QHostAddress &address, const QDeadlineTimer &deadline)
{
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        return Echo::Unavailable;
    bool raw = false;
    // The datagram ICMP socket is tried first; the raw socket is tried only when that one is
    // refused for permission or support reasons.
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0 && icmpUnavailable(errno)) {
        fd = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
        raw = fd >= 0;
    }
    if (fd < 0)
        return icmpUnavailable(errno) ? Echo::Unavailable : Echo::NoReply;
    const Fd socket(fd);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address.toIPv4Address());

    // Header and 32 bytes of payload, the everyday echo of Windows' ping, which
    // routers and firewalls on a shop's way let through.
    unsigned char packet[sizeof(icmphdr) + 32] = {};
    icmphdr header{};
    header.type = ICMP_ECHO;
    header.code = 0;
    // The identifier is random in 1..0xFFFE; only a raw socket checks it, since a raw socket sees
    // every echo reply on the machine.
    const auto ident = static_cast<quint16>(QRandomGenerator::global()->bounded(1, 0xFFFF));
    const quint16 sequence = 1;
    header.un.echo.id = htons(ident);
    header.un.echo.sequence = htons(sequence);
    std::memcpy(packet, &header, sizeof header);
    // The payload is the letters 'a' to 'w', repeated.
    for (size_t i = sizeof header; i < sizeof packet; ++i)
        packet[i] = static_cast<unsigned char>('a' + (i - sizeof header) % 23);
    // The sum is taken while the header's checksum field is still zero, then the header is copied
    // in again with the result.
    const quint16 sum = checksum(packet, sizeof packet);
    header.checksum = htons(sum);
    std::memcpy(packet, &header, sizeof header);

    if (::sendto(fd, packet, sizeof packet, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) < 0)
        return icmpUnavailable(errno) ? Echo::Unavailable : Echo::NoReply;

    unsigned char buffer[1500];
    while (!deadline.hasExpired()) {
        pollfd p{fd, POLLIN, 0};
        // The wait is the smaller of one slice and the time left, never negative.
        const int wait = static_cast<int>(std::min<qint64>(pollSliceMs, std::max<qint64>(0, deadline.remainingTime())));
        const int ready = ::poll(&p, 1, wait);
        QCoreApplication::processEvents();
        if (ready <= 0)
            continue;
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromLen);
        if (n <= 0 || from.sin_addr.s_addr != to.sin_addr.s_addr)
            continue;
        size_t offset = 0;
        if (raw) {
            // A raw socket hands over the IP header too.
            const auto ihl = static_cast<size_t>(buffer[0] & 0x0F) * 4;
            offset = ihl;
        }
        if (static_cast<size_t>(n) < offset + sizeof(icmphdr))
            continue;
        icmphdr reply{};
        std::memcpy(&reply, buffer + offset, sizeof reply);
        if (reply.type != ICMP_ECHOREPLY)
            continue;
        // The kernel owns the identifier of a datagram socket; a raw socket sees every echo reply.
        if (raw && ntohs(reply.un.echo.id) != ident)
            continue;
        if (ntohs(reply.un.echo.sequence) != sequence)
            continue;
        // A reply that is only a bare header, with no payload, counts as no reply.
        return static_cast<size_t>(n) > offset + sizeof(icmphdr) ? Echo::Reply : Echo::NoReply;
    }
    return Echo::NoReply;
}

bool tcpConnect(const QHostAddress &address, quint16 port, const QDeadlineTimer &deadline)
{
    QTcpSocket socket;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    // The timer ends the loop at the deadline; an expired deadline gives 0 ms.
    QTimer::singleShot(std::max<qint64>(0, deadline.remainingTime()), &loop, &QEventLoop::quit);
    socket.connectToHost(address, port);
    // connectToHost can fail at once and leave the socket unconnected; the loop runs only while a
    // connection is still pending.
    if (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState)
        loop.exec();
    const bool ok = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    return ok;
}

} // namespace

PingResult pingHost(const QString &host, int timeoutMs, quint16 fallbackPort)
{
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    const QHostAddress address = common::resolveHost(host, int(std::max<qint64>(0, deadline.remainingTime())));
    if (address.isNull())
        return PingResult::NotResolved;
    PingResult result = PingResult::IcmpNoReply;
    switch (icmpEcho(address, deadline)) {
    case Echo::Reply:
        result = PingResult::IcmpReply;
        break;
    case Echo::NoReply:
        result = PingResult::IcmpNoReply;
        break;
    case Echo::Unavailable:
        // TCP is tried only when ICMP is unavailable; an ICMP echo that got no answer is final.
        result = tcpConnect(address, fallbackPort, deadline) ? PingResult::TcpConnected : PingResult::TcpNoConnect;
        break;
    }
    QCoreApplication::processEvents();
    return result;
}

} // namespace zandrix
