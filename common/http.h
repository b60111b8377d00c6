#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

namespace common {

// What came back from an HTTP request.
struct HttpReply {
    int status = 0; // the HTTP status; 0 when no answer came
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText; // empty when there was no error
    bool timedOut = false;
    // An answer with a 2xx status and no error.
    bool ok() const { return error == QNetworkReply::NoError && status >= 200 && status < 300; }
};

// An HTTP POST that the window does not wait on: the event loop goes on, and
// the caller is called back once the reply is complete, failed, or its time
// ran out (then the request is aborted). One request at a time: a second
// post() while one runs is refused, so a user cannot start two lookups.
// A redirect is not followed: its 3xx status is the answer, so a body never
// comes from a host other than the one asked.
class HttpPost : public QObject
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    using Done = std::function<void(const HttpReply &)>;

    explicit HttpPost(QObject *parent = nullptr);
    // A request still running is dropped without calling its `done`.
    ~HttpPost() override;

    // Sends `body` to `url` with `headers` (sent as given: Content-Type,
    // User-Agent, Accept). `done` runs once, guarded like a handler, after
    // which a new post() may start. False, with nothing sent, while busy.
    bool post(const QUrl &url, const Headers &headers, const QByteArray &body, int timeoutMs, Done done);
    bool busy() const { return m_reply != nullptr; }
    // Ends the running request; its `done` is not called.
    void abort();
    // A body larger than this ends the request with an error (default 4 MiB).
    void setMaxBodyBytes(qint64 bytes) { m_maxBody = bytes; }

private:
    void readBody();
    void finished();

    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    Done m_done;
    QByteArray m_body;
    qint64 m_maxBody = 4 * 1024 * 1024;
    bool m_timedOut = false;
    bool m_tooLarge = false;
};

} // namespace common
