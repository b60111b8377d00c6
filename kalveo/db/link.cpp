#include "link.h"

#include "common/mysqlerrors.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

namespace db::link {

namespace {
std::function<void(int)> &retryHook()
{
    static std::function<void(int)> hook;
    return hook;
}

// A time-out among the connection's options ("MYSQL_OPT_READ_TIMEOUT"), in
// milliseconds; 0 when it has none.
qint64 timeoutMs(const QSqlDatabase &database, const QString &option)
{
    const QRegularExpression pattern(QRegularExpression::escape(option) + QStringLiteral("=(\\d+)"));
    const QRegularExpressionMatch m = pattern.match(database.connectOptions());
    return m.hasMatch() ? m.captured(1).toLongLong() * 1000 : 0;
}
} // namespace

bool lost(const QSqlError &e)
{
    const int code = e.nativeErrorCode().toInt();
    return e.type() != QSqlError::ConnectionError &&
           (code == common::CR_SERVER_GONE_ERROR || code == common::CR_SERVER_LOST);
}

bool readsOnly(const QString &sql)
{
    static const QRegularExpression read(QStringLiteral("^\\s*(select|show)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression writes(QStringLiteral("\\bfor\\s+update\\b|\\bshare\\s+mode\\b|\\binto\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return read.match(sql).hasMatch() && !writes.match(sql).hasMatch();
}

bool waitedOut(const QSqlDatabase &database, qint64 elapsedMs)
{
    const qint64 timeout = timeoutMs(database, QStringLiteral("MYSQL_OPT_READ_TIMEOUT"));
    // The client gives up a little after the time-out; a drop comes at once.
    return timeout > 0 && elapsedMs >= timeout - 250;
}

bool reopen(const QSqlDatabase &database, QSqlError &failure)
{
    // A restarting server refuses connects for a moment: a short pause
    // between tries, and no new try once the time-out would be used up.
    constexpr qint64 pauseMs = 100;
    const qint64 budgetMs = timeoutMs(database, QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT"));
    QElapsedTimer trying;
    trying.start();
    QSqlDatabase link = database;
    for (int attempt = 1;; ++attempt) {
        link.close();
        if (link.open())
            return true;
        failure = link.lastError();
        // Only a server that did not answer may be back soon; a refused account stays refused.
        if (!common::isServerUnreachable(failure.nativeErrorCode().toInt()) || trying.elapsed() + pauseMs >= budgetMs)
            return false;
        if (retryHook())
            retryHook()(attempt);
        QThread::msleep(pauseMs);
    }
}

void setRetryHook(std::function<void(int)> hook)
{
    retryHook() = std::move(hook);
}

QString explain(Step step)
{
    const QString reopened = QStringLiteral("A conexão com o servidor de banco de dados caiu e foi aberta de novo. ");
    switch (step) {
    case Step::Read:
        return reopened + QStringLiteral("A leitura não pôde ser concluída; nada foi gravado. Tente novamente.");
    case Step::Change:
        return reopened + QStringLiteral("A alteração em andamento pode ter sido gravada ou não: confira antes de "
                                         "repeti-la.");
    case Step::InTransaction:
        return reopened + QStringLiteral("O servidor desfez a operação em andamento: nada dela foi gravado. Tente "
                                         "novamente.");
    case Step::Commit:
        return reopened + QStringLiteral("A confirmação da gravação pode ter chegado ao servidor ou não: confira "
                                         "antes de repeti-la.");
    }
    return reopened;
}

} // namespace db::link
