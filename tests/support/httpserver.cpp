/*
 * Serves HTTP/1.1 on the loopback interface, answering each request from per-path tables that the
 * set* methods fill; each set* first runs forget, so a path sits in one table at a time.
 * onConnection wires every socket to onReadyRead, which buffers bytes on the socket until headers
 * and body are complete, records the request, then parks it in m_waiting if the path is held or
 * hands it to respond. respond tries the tables in a fixed order, and the streamed bodies are
 * refilled only as the socket drains.
 */
#include "httpserver.h"

#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace {
// Size of each disk read and endless chunk; a streaming socket's write queue is kept near four of
// these.
constexpr qsizetype chunkBytes = 64 * 1024;
}

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TestHttpServer::onConnection);
}

bool TestHttpServer::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 TestHttpServer::port() const
{
    return m_server->serverPort();
}

void TestHttpServer::setFile(const QString &path, const QByteArray &body, const QByteArray &contentType)
{
    forget(path);
    m_files.insert(path, body);
    m_types.insert(path, contentType);
}

void TestHttpServer::setSlowFile(const QString &path, qint64 size, int chunk, int intervalMs)
{
    forget(path);
    m_slow.insert(path, Slow{size, chunk, intervalMs});
}

void TestHttpServer::setDiskFile(const QString &path, const QString &file)
{
    forget(path);
    m_disk.insert(path, file);
}

void TestHttpServer::setEndlessFile(const QString &path)
{
    forget(path);
    m_endless.insert(path);
}

void TestHttpServer::setPostReply(const QString &path, int status, const QByteArray &body)
{
    forget(path);
    m_posts.insert(path, {status, body});
}

void TestHttpServer::setSilent(const QString &path)
{
    forget(path);
    m_silent.insert(path);
}

void TestHttpServer::setRedirect(const QString &path, int status, const QByteArray &location)
{
    forget(path);
    m_redirects.insert(path, {status, location});
}

void TestHttpServer::hold(const QString &path, bool on)
{
    if (on)
        m_held.insert(path);
    else
        m_held.remove(path);
}

void TestHttpServer::release()
{
    // Held sockets deleted after their client left read as null through QPointer and are skipped,
    // yet still leave the list.
    const QList<Held> waiting = std::exchange(m_waiting, {});
    for (const Held &h : waiting)
        if (h.socket && h.socket->state() == QAbstractSocket::ConnectedState)
            respond(h.socket, h.path, h.method);
}

int TestHttpServer::heldOpen() const
{
    return static_cast<int>(std::count_if(m_waiting.begin(), m_waiting.end(), [](const Held &h) {
        return h.socket && h.socket->state() == QAbstractSocket::ConnectedState;
    }));
}

void TestHttpServer::forget(const QString &path)
{
    // m_types and m_held are left alone: setFile rewrites the type, and hold has its own switch.
    m_files.remove(path);
    m_slow.remove(path);
    m_disk.remove(path);
    m_endless.remove(path);
    m_posts.remove(path);
    m_silent.remove(path);
    m_redirects.remove(path);
}

void TestHttpServer::clear()
{
    m_files.clear();
    m_slow.clear();
    m_disk.clear();
    m_endless.clear();
    m_posts.clear();
    m_silent.clear();
    m_redirects.clear();
    m_held.clear();
    // Held sockets are dropped unanswered; their connections stay open until the client leaves.
    m_waiting.clear();
    m_requests.clear();
    m_last = {};
    m_slowDropped = false;
}

void TestHttpServer::onConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Sockets delete themselves once the client closes, which is why later code reaches them
        // only through QPointer.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void TestHttpServer::onReadyRead(QTcpSocket *socket)
{
    // Bytes arrive in pieces, so the request so far is kept as a property of the socket itself.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    const qsizetype end = request.indexOf("\r\n\r\n");
    // Once an answer has started, further bytes are still buffered but never parsed.
    if (end < 0 || socket->property("answered").toBool())
        return;
    Request r;
    const QList<QByteArray> lines = request.left(end).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            r.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    // A body is answered once it is all here.
    r.body = request.mid(end + 4);
    // A missing Content-Length reads as 0; e.g. Content-Length: 10 with 6 body bytes so far waits
    // for the next read.
    if (r.body.size() < r.headers.value("content-length").toLongLong())
        return;
    socket->setProperty("answered", true);
    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
    // Percent-encoding is decoded, so /a%20b matches a path set as "/a b"; a request line without
    // a target gives an empty path.
    const QString path =
        first.size() >= 2 ? QString::fromLatin1(QByteArray::fromPercentEncoding(first.at(1))) : QString();
    r.method = first.value(0);
    m_last = r;
    m_requests.append(path);
    // Held requests are still recorded in m_last and m_requests before they wait.
    if (m_held.contains(path)) {
        m_waiting.append({socket, path, r.method});
        return;
    }
    respond(socket, path, r.method);
}

void TestHttpServer::respond(QTcpSocket *socket, const QString &path, const QByteArray &method)
{
    // The socket stays open and unanswered until the client gives up.
    if (m_silent.contains(path))
        return;
    // Redirects apply to every method, and a non-POST request to a path with only a POST reply
    // ends in 404 below.
    if (m_redirects.contains(path)) {
        const auto &[status, location] = m_redirects.value(path);
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + location +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    if (method == "POST" && m_posts.contains(path)) {
        const auto &[status, body] = m_posts.value(path);
        socket->write("HTTP/1.1 " + QByteArray::number(status) +
                      " Status\r\nContent-Type: text/xml\r\n"
                      "Content-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
        return;
    }

    if (m_slow.contains(path)) {
        sendSlow(socket, m_slow.value(path));
        return;
    }
    if (m_disk.contains(path)) {
        // The file is shared with the read callback, so it stays open as long as the socket's
        // refill connection keeps that callback.
        auto file = std::make_shared<QFile>(m_disk.value(path));
        // A file that cannot be opened falls through to the later checks.
        if (file->open(QIODevice::ReadOnly)) {
            sendStreamed(socket,
                         "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                             QByteArray::number(file->size()) + "\r\nConnection: close\r\n\r\n",
                         [file] { return file->read(chunkBytes); });
            return;
        }
    }
    if (m_endless.contains(path)) {
        // Without a Content-Length the body runs until the client closes; the chunk is never
        // empty, so this side never ends it.
        sendStreamed(socket, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n",
                     [] { return QByteArray(chunkBytes, 'z'); });
        return;
    }
    QByteArray reply;
    // Only GET gets the stored body; any other method on such a path gets 404.
    if (method == "GET" && m_files.contains(path)) {
        const QByteArray body = m_files.value(path);
        reply = "HTTP/1.1 200 OK\r\nContent-Type: " + m_types.value(path) +
                "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    } else {
        const QByteArray body = "not found";
        reply =
            "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
    }
    socket->write(reply);
    socket->disconnectFromHost();
}

void TestHttpServer::sendStreamed(QTcpSocket *socket, const QByteArray &header, const std::function<QByteArray()> &next)
{
    socket->write(header);
    QPointer<QTcpSocket> guard(socket);
    const auto refill = [guard, next] {
        // Only a little is queued at a time, so the server never holds the body.
        while (guard && guard->state() == QAbstractSocket::ConnectedState && guard->bytesToWrite() < 4 * chunkBytes) {
            const QByteArray chunk = next();
            if (chunk.isEmpty()) {
                // An empty chunk ends the body; the close waits for bytes already queued.
                guard->disconnectFromHost();
                return;
            }
            guard->write(chunk);
        }
    };
    // The socket is the context object, so the refill stops when it is deleted.
    connect(socket, &QTcpSocket::bytesWritten, socket, refill);
    // The first call fills the queue; later calls come from bytesWritten.
    refill();
}

void TestHttpServer::sendSlow(QTcpSocket *socket, const Slow &slow)
{
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                  QByteArray::number(slow.size) + "\r\nConnection: close\r\n\r\n");
    // As the socket's child, the timer is deleted with it.
    auto *timer = new QTimer(socket);
    // The count is shared by the timer and the disconnect handler, so the latter knows how far the
    // body got.
    auto sent = std::make_shared<qint64>(0);
    QPointer<QTcpSocket> guard(socket);
    // Any disconnect before `size` bytes went out sets m_slowDropped; clear resets it.
    connect(socket, &QTcpSocket::disconnected, this, [this, sent, slow] {
        if (*sent < slow.size)
            m_slowDropped = true;
    });
    connect(timer, &QTimer::timeout, socket, [guard, timer, sent, slow] {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState)
            return;
        // The last chunk is clipped; e.g. size 10, chunk 4 sends 4, 4, then 2 and closes.
        const qint64 n = std::min<qint64>(slow.chunk, slow.size - *sent);
        guard->write(QByteArray(static_cast<qsizetype>(n), 'z'));
        *sent += n;
        if (*sent >= slow.size) {
            timer->stop();
            guard->disconnectFromHost();
        }
    });
    timer->start(slow.intervalMs);
}
