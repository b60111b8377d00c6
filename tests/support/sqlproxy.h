#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

// A TCP proxy on 127.0.0.1 between a program and the test's MariaDB server,
// in a thread of its own (the program's thread blocks while it waits for the
// server). It reads the MySQL packets the client sends and can rewrite text
// in them, as a hostile relay on the plain link would, or stop forwarding for
// good once a packet holds a given text, so that the server seems to stall
// mid-query with the connection still open; the link ends when the server
// closes its side (a restart that `onStall` runs, say).
class SqlProxy
{
public:
    explicit SqlProxy(quint16 serverPort);
    ~SqlProxy();
    SqlProxy(const SqlProxy &) = delete;
    SqlProxy &operator=(const SqlProxy &) = delete;

    bool listening() const { return m_listen >= 0; }
    quint16 port() const { return m_port; }

    void rewrite(const QByteArray &from, const QByteArray &to);
    // `onStall` runs in the proxy's thread, once per stalled connection; an
    // empty text stalls nothing more.
    void stallOn(const QByteArray &text, std::function<void()> onStall = {});
    int stalls() const { return m_stalls; }

private:
    struct Link {
        int client = -1;
        int server = -1;
        QByteArray fromClient; // a packet not yet complete
        bool stalled = false;
    };
    void run();
    void accept();
    // False when the link is over.
    bool clientData(Link &link);
    bool serverData(Link &link);
    QByteArray filtered(Link &link, QByteArray packet);

    quint16 m_serverPort;
    quint16 m_port = 0;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::mutex m_mutex;
    QList<std::pair<QByteArray, QByteArray>> m_rewrites;
    QByteArray m_stallText;
    std::function<void()> m_onStall;
    std::atomic<int> m_stalls{0};
    QList<Link> m_links;
    std::thread m_thread;
};
