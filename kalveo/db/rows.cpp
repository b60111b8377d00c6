/*
 * Backs the registry windows' duplicate check and the read-then-save of one-row tables such as
 * CONFIG. readFirstRow selects COD plus the requested columns of the lowest-COD row. saveFirstRow
 * takes a server lock named after the table and opens a transaction. It then rereads that row with
 * FOR UPDATE and compares it with what the window read, writing only when no column differs. Each
 * public function has an overload that uses the session's shared connection.
 */
#include "rows.h"

#include "kalveo/db/fields.h"
#include "kalveo/db/serverlock.h"
#include "kalveo/db/session.h"

#include <QSqlQuery>

namespace db {

qint64 DadosExistem(const QSqlDatabase &database, const QString &table, const QString &field, const QString &value,
                    qint64 except)
{
    // A value the column cannot hold would fail the comparison ("Illegal mix of collations").
    if (const QString why = refusal(Field{field, table, field, value}); !why.isEmpty())
        throw Refused(why);
    // A missing row makes scalar() return an invalid QVariant, whose toLongLong() is 0, the "none"
    // answer. The value goes through fit(), so a text longer than the column is compared as the
    // column stored it, already cut.
    return scalar(database,
                  QStringLiteral("select COD from %1 where %2 = :V and COD <> :EXCEPT order by COD limit 1")
                      .arg(plainName(table), plainName(field)),
                  {{"V", fit(table, field, value)}, {"EXCEPT", except}})
        .toLongLong();
}

qint64 DadosExistem(const QString &table, const QString &field, const QString &value, qint64 except)
{
    return DadosExistem(Session::instance().db(), table, field, value, except);
}

namespace {
// COD is always column 0, so requested column i is read at index i + 1. An empty table gives cod 0
// and one invalid QVariant per column, so values stay aligned with columns. `lock` adds FOR
// UPDATE, which keeps the row locked only inside the caller's transaction.
FirstRow readFirstRow(const QSqlDatabase &database, const QString &table, const QStringList &columns, bool lock)
{
    QStringList names{QStringLiteral("COD")};
    for (const QString &c : columns)
        names << plainName(c);
    QSqlQuery q = exec(database, QStringLiteral("select %1 from %2 order by COD limit 1%3")
                                     .arg(names.join(QStringLiteral(", ")), plainName(table),
                                          lock ? QStringLiteral(" for update") : QString()));
    FirstRow row;
    row.columns = columns;
    const bool found = q.next();
    row.cod = found ? q.value(0).toLongLong() : 0;
    for (qsizetype i = 0; i < columns.size(); ++i)
        row.values << (found ? q.value(int(i) + 1) : QVariant());
    return row;
}

// As a window shows a value: NULL as empty, bytes as they are, the rest as text.
bool sameShown(const QVariant &a, const QVariant &b)
{
    // A NULL arrives as an invalid QVariant, whose toString() is empty, so NULL and "" count as
    // equal. When either side is bytes, both are compared as bytes.
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a.toString() == b.toString();
}
} // namespace

FirstRow readFirstRow(const QSqlDatabase &database, const QString &table, const QStringList &columns)
{
    return readFirstRow(database, table, columns, false);
}

FirstRow readFirstRow(const QString &table, const QStringList &columns)
{
    return readFirstRow(Session::instance().db(), table, columns);
}

FirstRowSave saveFirstRow(const QSqlDatabase &database, const QString &table, const Params &columns,
                          const FirstRow &asRead)
{
    // The lock name is "kalveo_" plus the table name in upper case, for example kalveo_CONFIG,
    // with a 10-second wait. The lock is declared before the transaction, so it is destroyed after
    // it: the commit or rollback finishes before other stations may go on.
    const ServerLock lock(database, QStringLiteral("kalveo_") + plainName(table).toUpper(), 10,
                          QStringLiteral("Outra estação está gravando os mesmos dados; tente novamente."));
    Transaction t(database);
    FirstRowSave result;
    result.now = readFirstRow(database, table, asRead.columns, true);
    // A missing entry in asRead.values counts as NULL. On the first difference the function
    // returns with saved false: the guard rolls back, the lock is released, and `now` holds the
    // current row.
    for (qsizetype i = 0; i < asRead.columns.size(); ++i)
        if (!sameShown(result.now.values[i], asRead.values.value(i)))
            return result;
    // COD 0 means the table is empty. Under the lock, a second station rereads after the first
    // one's commit and finds the row, so it never inserts a second one.
    if (result.now.cod == 0)
        insert(database, table, columns);
    else
        updateByCod(database, table, result.now.cod, columns);
    // As stored (texts cut to their width), still under the lock.
    result.now = readFirstRow(database, table, asRead.columns, true);
    t.commit();
    // Set only once commit() has returned; a throw before this leaves the caller with an
    // exception, not a result.
    result.saved = true;
    return result;
}

FirstRowSave saveFirstRow(const QString &table, const Params &columns, const FirstRow &asRead)
{
    return saveFirstRow(Session::instance().db(), table, columns, asRead);
}

} // namespace db
