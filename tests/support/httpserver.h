#pragma once

#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>

#include <QTcpSocket>

class QTcpServer;

// A small HTTP/1.1 server on 127.0.0.1 for the tests' downloads and posts:
// serves bytes by path, answers 404 for anything else, can drip one path
// slowly, stream a file from disk, send a body that never ends, answer a POST
// with a status and body of the test's choice, redirect, hold an answer until
// the test releases it, or never answer at all. Its
// own memory stays small whatever it sends.
class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    explicit TestHttpServer(QObject *parent = nullptr);
    bool listen();
    quint16 port() const;

    void setFile(const QString &path, const QByteArray &body,
                 const QByteArray &contentType = "application/octet-stream");
    // `size` bytes sent `chunk` bytes at a time, one chunk every `intervalMs`.
    void setSlowFile(const QString &path, qint64 size, int chunk, int intervalMs);
    // The contents of `file` on disk, read as the client takes them.
    void setDiskFile(const QString &path, const QString &file);
    // A body without a length that goes on until the client leaves.
    void setEndlessFile(const QString &path);
    // A POST to `path` is answered with `status` and `body`.
    void setPostReply(const QString &path, int status, const QByteArray &body);
    // A request for `path` is read and never answered.
    void setSilent(const QString &path);
    // Any request for `path` is answered `status` (a 3xx) with the header "Location: `location`".
    void setRedirect(const QString &path, int status, const QByteArray &location);
    // While on, requests for `path` are read and held unanswered until release() answers them
    // as the path is served then.
    void hold(const QString &path, bool on = true);
    void release();
    // The held requests whose client still waits on its connection.
    int heldOpen() const;
    void clear();

    // The last request in full: method, headers (names in lower case) and body.
    struct Request {
        QByteArray method;
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
    };
    Request lastRequest() const { return m_last; }

    // Paths requested, in order.
    QStringList requests() const { return m_requests; }
    // True when a client went away before a slow body was sent in full.
    bool slowTransferDropped() const { return m_slowDropped; }

private:
    struct Slow {
        qint64 size = 0;
        int chunk = 0;
        int intervalMs = 0;
    };
    void forget(const QString &path); // a path has one way of being served
    void onConnection();
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const QString &path, const QByteArray &method);
    void sendSlow(QTcpSocket *socket, const Slow &slow);
    // Sends `next()` chunk by chunk as the socket drains; an empty chunk ends the body.
    void sendStreamed(QTcpSocket *socket, const QByteArray &header, const std::function<QByteArray()> &next);

    QTcpServer *m_server;
    QHash<QString, QByteArray> m_files;
    QHash<QString, QByteArray> m_types;
    QHash<QString, Slow> m_slow;
    QHash<QString, QString> m_disk;
    QSet<QString> m_endless;
    QHash<QString, QPair<int, QByteArray>> m_posts;
    QSet<QString> m_silent;
    QHash<QString, QPair<int, QByteArray>> m_redirects;
    QSet<QString> m_held;
    struct Held {
        QPointer<QTcpSocket> socket;
        QString path;
        QByteArray method;
    };
    QList<Held> m_waiting;
    Request m_last;
    QStringList m_requests;
    bool m_slowDropped = false;
};
