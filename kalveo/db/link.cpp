#include "link.h"

#include "common/mysqlerrors.h"

#include <QRegularExpression>

namespace db::link {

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
    static const QRegularExpression option(QStringLiteral("MYSQL_OPT_READ_TIMEOUT=(\\d+)"));
    const QRegularExpressionMatch m = option.match(database.connectOptions());
    if (!m.hasMatch())
        return false;
    // The client gives up a little after the time-out; a drop comes at once.
    return elapsedMs >= m.captured(1).toLongLong() * 1000 - 250;
}

bool reopen(const QSqlDatabase &database, QSqlError &failure)
{
    QSqlDatabase link = database;
    link.close();
    if (link.open())
        return true;
    failure = link.lastError();
    return false;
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
