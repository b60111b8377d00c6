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
// What the reply may hold before it waits for us to write it out: the body
// never sits in memory as a whole. Kept small because Qt's network thread
// reads ahead of this by a multiple of it whenever the window's thread falls
// behind (a busy machine): with 1 MiB that grew past 20 MB.
constexpr qint64 readBufferBytes = 64 * 1024;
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

bool Downloader::get(const QUrl &url, QIODevice *out, qint64 maxBytes, const Progress &progress)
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
    reply->setReadBufferSize(readBufferBytes);
    m_reply = reply;
    bool begun = false;
    bool writeFailed = false;
    bool tooLarge = false;
    qint64 written = 0;

    // Stops the transfer for good: what came so far is not to be used.
    const auto stop = [&](bool &why) {
        if (!why) {
            why = true;
            abort();
        }
    };
    const auto take = [&] {
        if (writeFailed || tooLarge)
            return;
        const QByteArray chunk = reply->read(std::min<qint64>(reply->bytesAvailable(), readBufferBytes));
        if (written + chunk.size() > maxBytes)
            return stop(tooLarge);
        if (out->write(chunk) != chunk.size())
            return stop(writeFailed);
        written += chunk.size();
    };

    QEventLoop loop;
    connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes)
            stop(tooLarge);
    });
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        while (reply->bytesAvailable() > 0 && !writeFailed && !tooLarge && !m_aborted)
            take();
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
    while (!m_aborted && reply->bytesAvailable() > 0 && !writeFailed && !tooLarge)
        take();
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
    if (tooLarge)
        throw UpdateError(
            QStringLiteral("Erro ao baixar %1: o arquivo passa do limite de %2 bytes (o espaço livre em disco ou "
                           "max_download_bytes em zandrix.conf).")
                .arg(shown)
                .arg(maxBytes));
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
