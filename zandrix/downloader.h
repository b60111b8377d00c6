#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;

namespace zandrix {

// One HTTP GET at a time, written into a device while the caller's event
// handling goes on (a local event loop, no threads).
class Downloader : public QObject
{
    Q_OBJECT
public:
    struct Progress {
        std::function<void(qint64 expected)> workBegin;
        std::function<void(qint64 received)> work;
        std::function<void()> workEnd;
    };

    explicit Downloader(QObject *parent = nullptr);
    ~Downloader() override;

    // Writes the body into `out` as it arrives, never more than `maxBytes`.
    // False when the transfer was aborted (abort() or the application ending).
    // Throws UpdateError on an error status, a broken connection, a body over
    // the limit or a failing write.
    bool get(const QUrl &url, QIODevice *out, qint64 maxBytes, const Progress &progress = {});
    // Drops the running transfer, if any; get() then returns false.
    void abort();
    bool busy() const { return !m_reply.isNull(); }

private:
    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    bool m_aborted = false;
};

} // namespace zandrix
