/*
 * Runs one POST at a time. post() stores the callback, starts the reply and a single-shot timer,
 * and connects readyRead to readBody and finished to finished. readBody accumulates the body and
 * aborts once the cap would be passed; the timer sets m_timedOut and aborts. Either abort leads to
 * finished, which turns those flags into the HttpReply's error. abort() disconnects the reply
 * first, so finished never runs and the callback is dropped.
 */
#include "http.h"

#include "common/guard.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace common {

HttpPost::HttpPost(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    m_timer.setSingleShot(true);
    connectGuarded(&m_timer, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
    });
}

HttpPost::~HttpPost()
{
    abort();
}

bool HttpPost::post(const QUrl &url, const Headers &headers, const QByteArray &body, int timeoutMs, Done done)
{
    if (busy())
        return false;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    m_done = std::move(done);
    m_body.clear();
    m_timedOut = false;
    m_tooLarge = false;
    m_reply = m_manager->post(request, body);
    connectGuarded(m_reply.data(), &QNetworkReply::readyRead, this, &HttpPost::readBody);
    connectGuarded(m_reply.data(), &QNetworkReply::finished, this, &HttpPost::finished);
    // A negative timeout is clamped to zero, which times out on the next pass of the event loop.
    m_timer.start(std::max(timeoutMs, 0));
    return true;
}

void HttpPost::abort()
{
    m_timer.stop();
    m_done = nullptr;
    m_body.clear();
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void HttpPost::readBody()
{
    if (!m_reply || m_tooLarge || !m_reply->isOpen())
        return;
    // The check runs before reading, so the buffer never grows past m_maxBody. Example: 4 MiB held
    // plus 1 byte waiting aborts with nothing appended.
    if (m_body.size() + m_reply->bytesAvailable() > m_maxBody) {
        m_tooLarge = true;
        m_reply->abort();
        return;
    }
    m_body += m_reply->readAll();
}

void HttpPost::finished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    // Drains whatever arrived after the last readyRead before the status is read.
    readBody();
    m_timer.stop();
    HttpReply r;
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.error = reply->error();
    r.errorText = r.error == QNetworkReply::NoError ? QString() : reply->errorString();
    // Timeout is checked first, since the timer's abort would otherwise be reported as an
    // operation-cancelled error.
    if (m_timedOut) {
        r.timedOut = true;
        r.error = QNetworkReply::TimeoutError;
        r.errorText = QStringLiteral("O servidor não respondeu a tempo.");
    } else if (m_tooLarge) {
        r.error = QNetworkReply::UnknownContentError;
        r.errorText = QStringLiteral("A resposta do servidor é grande demais.");
    }
    r.body = m_tooLarge ? QByteArray() : m_body;
    m_body.clear();
    // Free before calling back: the callback may post again.
    m_reply = nullptr;
    reply->deleteLater();
    const Done done = std::move(m_done);
    m_done = nullptr;
    if (done)
        guarded([&] { done(r); });
}

} // namespace common
