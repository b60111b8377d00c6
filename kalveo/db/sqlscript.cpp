/*
 * Splits a SQL script into statements and runs them in order on one connection, stopping at the
 * first that fails.
 */
#include "sqlscript.h"

#include "kalveo/db/query.h"

namespace db {

QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            // chopped(1) removes the closing ";". A last statement that lacks one is kept whole.
            statements << current.trimmed().chopped(1);
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void runSqlScript(QSqlDatabase database, const QString &script)
{
    for (const QString &statement : splitSqlScript(script)) {
        QSqlQuery q(database);
        if (!q.exec(statement))
            raise(q.lastError(), database);
    }
}

} // namespace db
