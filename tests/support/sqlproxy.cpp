/*
 * Relays TCP between clients on a loopback port and a server port, using one background thread
 * that polls every socket. The constructor binds a kernel-chosen loopback port and starts run().
 * rewrite() and stallOn() change, under m_mutex, what filtered() does to each complete MySQL
 * packet a client sends. Each Link pairs a client socket with its own server connection. Client
 * bytes are cut into packets by their 3-byte length, while server bytes pass through unchanged. A
 * byte written to the wake pipe ends the thread, and the destructor then closes every socket.
 */
#include "sqlproxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

constexpr int headerBytes = 4; // 3 bytes of length, 1 of sequence

int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Returns -1 when either socket() or connect() fails, closing the socket in the second case.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

bool sendAll(int fd, const QByteArray &data)
{
    for (qsizetype done = 0; done < data.size();) {
        // MSG_NOSIGNAL makes a closed peer produce an error instead of SIGPIPE, which would end
        // the whole test process.
        const ssize_t n = ::send(fd, data.constData() + done, static_cast<size_t>(data.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte send, or any error other than an interrupted call, reports failure.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray receive(int fd)
{
    char buffer[65536];
    ssize_t n;
    do
        n = ::recv(fd, buffer, sizeof buffer, 0);
    while (n < 0 && errno == EINTR);
    // An empty result means that the peer closed or recv failed; callers treat both as the end of
    // the link.
    return n > 0 ? QByteArray(buffer, n) : QByteArray();
}

} // namespace

SqlProxy::SqlProxy(quint16 serverPort) : m_serverPort(serverPort)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding port 0 lets the kernel pick a free port, and getsockname then reads back which one
    // it chose.
    socklen_t length = sizeof at;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<const sockaddr *>(&at), sizeof at) != 0 ||
        ::listen(m_listen, 16) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&at), &length) != 0 ||
        ::pipe2(m_wake, O_CLOEXEC) != 0) {
        // On any failure m_listen becomes -1, so listening() reports false and no thread is
        // started.
        if (m_listen >= 0)
            ::close(m_listen);
        m_listen = -1;
        return;
    }
    m_port = ntohs(at.sin_port);
    m_thread = std::thread([this] { run(); });
}

SqlProxy::~SqlProxy()
{
    if (m_thread.joinable()) {
        const char stop = 'x';
        // One byte in the pipe makes poll in run() wake with fds[0] readable, and run() then
        // returns.
        static_cast<void>(::write(m_wake[1], &stop, 1));
        m_thread.join();
    }
    // The links are closed only after the join, because until then the thread edits m_links.
    for (const Link &link : m_links) {
        ::close(link.client);
        ::close(link.server);
    }
    for (const int fd : {m_listen, m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
}

void SqlProxy::rewrite(const QByteArray &from, const QByteArray &to)
{
    const std::lock_guard lock(m_mutex);
    m_rewrites.append({from, to});
}

void SqlProxy::stallOn(const QByteArray &text, std::function<void()> onStall)
{
    const std::lock_guard lock(m_mutex);
    m_stallText = text;
    m_onStall = std::move(onStall);
}

void SqlProxy::run()
{
    for (;;) {
        // The list is rebuilt each pass: index 0 is the wake pipe, index 1 the listener, then each
        // link's client and server in pairs.
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
        for (const Link &link : m_links) {
            fds.push_back({link.client, POLLIN, 0});
            fds.push_back({link.server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Any event on the wake pipe, even an error, stops the thread.
        if (fds[0].revents)
            return;
        if (fds[1].revents)
            accept();
        // Links accepted just now have no entry in `fds` yet.
        for (qsizetype i = 0, f = 2; f + 1 < static_cast<qsizetype>(fds.size()); ++f) {
            Link &link = m_links[i];
            bool alive = true;
            if (fds[f].revents)
                alive = clientData(link);
            ++f;
            if (alive && fds[f].revents)
                alive = serverData(link);
            if (alive) {
                ++i;
            } else {
                ::close(link.client);
                ::close(link.server);
                m_links.removeAt(i);
            }
        }
    }
}

void SqlProxy::accept()
{
    const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    // Each client gets its own server connection; if the server refuses, the client is closed at
    // once.
    const int server = connectTo(m_serverPort);
    if (server < 0) {
        ::close(client);
        return;
    }
    m_links.append(Link{client, server, {}, false});
}

bool SqlProxy::clientData(Link &link)
{
    const QByteArray data = receive(link.client);
    if (data.isEmpty())
        return false;
    // Once a link is stalled, client bytes are still read so the socket drains, but they are
    // dropped.
    if (link.stalled)
        return true; // swallowed: the server seems to hang
    link.fromClient += data;
    while (link.fromClient.size() >= headerBytes) {
        const auto *h = reinterpret_cast<const unsigned char *>(link.fromClient.constData());
        // The length is little-endian: bytes 05 00 00 mean a 5-byte payload, so the whole packet
        // takes 9 bytes.
        const qsizetype length = h[0] | h[1] << 8 | h[2] << 16;
        // A partial packet waits in fromClient until the rest of it arrives.
        if (link.fromClient.size() < headerBytes + length)
            break;
        const QByteArray packet = link.fromClient.left(headerBytes + length);
        link.fromClient.remove(0, headerBytes + length);
        const QByteArray out = filtered(link, packet);
        // Neither the packet that caused the stall nor anything still buffered behind it reaches
        // the server.
        if (link.stalled)
            return true;
        if (!sendAll(link.server, out))
            return false;
    }
    return true;
}

bool SqlProxy::serverData(Link &link)
{
    const QByteArray data = receive(link.server);
    if (data.isEmpty())
        return false;
    // While stalled, server replies are dropped, but the link still ends when the server closes.
    return link.stalled || sendAll(link.client, data);
}

QByteArray SqlProxy::filtered(Link &link, QByteArray packet)
{
    // The callback is copied out so that it runs after the lock is released; it may then call
    // stallOn() or rewrite() without deadlocking.
    std::function<void()> onStall;
    {
        const std::lock_guard lock(m_mutex);
        // The stall text is matched against the whole packet, header included.
        if (!m_stallText.isEmpty() && packet.contains(m_stallText)) {
            link.stalled = true;
            onStall = m_onStall;
        } else {
            QByteArray payload = packet.mid(headerBytes);
            // Rewrites apply in the order they were added, each on the output of the one before.
            for (const auto &[from, to] : m_rewrites)
                payload.replace(from, to);
            const auto length = static_cast<quint32>(payload.size());
            // The header is rebuilt because a rewrite may change the payload length, and the
            // sequence byte at index 3 is kept. For example, replacing "abc" with "abcdef" in a
            // 10-byte payload gives length 13.
            packet = QByteArray(1, char(length & 0xFF)) + char(length >> 8 & 0xFF) + char(length >> 16 & 0xFF) +
                     packet.at(3) + payload;
        }
    }
    if (link.stalled) {
        // m_stalls is atomic because stalls() reads it from the test's thread.
        ++m_stalls;
        if (onStall)
            onStall();
    }
    return packet;
}
