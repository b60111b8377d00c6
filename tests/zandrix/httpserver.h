#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for the updater's downloads: serves
// bytes by path, answers 404 for anything else, and can drip one path slowly.
class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    explicit TestHttpServer(QObject *parent = nullptr);
    bool listen();
    quint16 port() const;

    void setFile(const QString &path, const QByteArray &body);
    // `size` bytes sent `chunk` bytes at a time, one chunk every `intervalMs`.
    void setSlowFile(const QString &path, qint64 size, int chunk, int intervalMs);
    void clear();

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
    void onConnection();
    void onReadyRead(QTcpSocket *socket);
    void sendSlow(QTcpSocket *socket, const Slow &slow);

    QTcpServer *m_server;
    QHash<QString, QByteArray> m_files;
    QHash<QString, Slow> m_slow;
    QStringList m_requests;
    bool m_slowDropped = false;
};
