#include "downloader.h"

#include "package.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace zandrix {

namespace {
// A stalled server would otherwise hold the run forever; the time-out counts
// from the last byte received, so a slow line still finishes.
constexpr int inactivityTimeoutMs = 60000;
} // namespace

Downloader::Downloader(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

Downloader::~Downloader()
{
    abort();
}

void Downloader::abort()
{
    if (m_reply) {
        m_aborted = true;
        m_reply->abort();
    }
}

bool Downloader::get(const QUrl &url, QIODevice *out, const Progress &progress)
{
    if (busy())
        throw UpdateError(QStringLiteral("Outro download já está em andamento."));
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(inactivityTimeoutMs);

    m_aborted = false;
    QNetworkReply *reply = m_manager->get(request);
    m_reply = reply;
    bool begun = false;
    bool writeFailed = false;

    QEventLoop loop;
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        const QByteArray chunk = reply->readAll();
        if (out->write(chunk) != chunk.size() && !writeFailed) {
            writeFailed = true;
            abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64 total) {
        if (m_aborted)
            return;
        if (!begun) {
            begun = true;
            if (progress.workBegin)
                progress.workBegin(total < 0 ? 0 : total);
        }
        if (progress.work && received > 0)
            progress.work(received);
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    // The loop also ends when the application is asked to quit.
    if (!reply->isFinished()) {
        m_aborted = true;
        reply->abort();
    }
    if (!m_aborted && reply->bytesAvailable() > 0)
        out->write(reply->readAll());
    m_reply.clear();
    const bool aborted = m_aborted;
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    reply->deleteLater();

    if (begun && progress.workEnd)
        progress.workEnd();
    const QString shown = url.toDisplayString();
    if (writeFailed)
        throw UpdateError(QStringLiteral("Não foi possível gravar o arquivo baixado: %1").arg(out->errorString()));
    if (aborted)
        return false;
    if (error != QNetworkReply::NoError && status == 0)
        throw UpdateError(QStringLiteral("Erro ao baixar %1: %2").arg(shown, errorText));
    if (status < 200 || status > 299)
        throw UpdateError(QStringLiteral("Erro ao baixar %1: HTTP %2 %3").arg(shown).arg(status).arg(reason));
    if (error != QNetworkReply::NoError)
        throw UpdateError(QStringLiteral("Erro ao baixar %1: %2").arg(shown, errorText));
    return true;
}

} // namespace zandrix
