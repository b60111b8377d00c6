#pragma once

#include "kalveo/db/dberror.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

class QSqlQueryModel;

namespace db {

// A named value for a ":NAME" placeholder, or a column and its value for insert() and updateByCod().
struct Param {
    Param(const char *n, QVariant v) : name(QLatin1String(n)), value(std::move(v)) {}
    Param(QString n, QVariant v) : name(std::move(n)), value(std::move(v)) {}
    QString name;
    QVariant value;
};
using Params = QList<Param>;

// Runs `sql` with its ":NAME" placeholders bound to `params`; typed text only
// ever travels as a bound value, amounts as numbers and dates as QDate.
// Throws DbError on failure. Without a connection the shared one ("banco") is used.
QSqlQuery exec(const QString &sql, const Params &params = {});
QSqlQuery exec(const QSqlDatabase &database, const QString &sql, const Params &params = {});

// Runs text of the user's own as it is, unprepared (the SQL console: no
// placeholders, any statement), on the same error path as exec(). A query
// that returns rows leaves them in the result: read them with next(), their
// columns with record(); isSelect() tells which it was.
QSqlQuery execText(const QString &sql);
QSqlQuery execText(const QSqlDatabase &database, const QString &sql);

// One pass over the rows of `sql`, for lists and reports read once: each row
// is handed to `row` in order and not kept. Throws like exec(), also when the
// link is lost between rows.
void forEachRow(const QString &sql, const Params &params, const std::function<void(const QSqlQuery &)> &row);
void forEachRow(const QSqlDatabase &database, const QString &sql, const Params &params,
                const std::function<void(const QSqlQuery &)> &row);

// The first column of the first row, or an invalid QVariant when no row came back.
QVariant scalar(const QString &sql, const Params &params = {});
QVariant scalar(const QSqlDatabase &database, const QString &sql, const Params &params = {});

// Fills a grid's model with the rows of `sql` (all fetched); throws on error.
void fill(QSqlQueryModel &model, const QString &sql, const Params &params = {});
void fill(QSqlQueryModel &model, const QSqlDatabase &database, const QString &sql, const Params &params = {});

// Writes the columns named, texts cut to each column's width and long texts
// (byte columns) as Windows-1252; a value its column cannot hold throws
// db::Refused (fields.h; windows refuse it first, naming their box). Table and
// column names come only from the program's own fixed names. insert()
// returns the new row's COD.
qint64 insert(const QString &table, const Params &columns);
qint64 insert(const QSqlDatabase &database, const QString &table, const Params &columns);
// The number of rows changed.
int updateByCod(const QString &table, qint64 cod, const Params &columns);
int updateByCod(const QSqlDatabase &database, const QString &table, qint64 cod, const Params &columns);

// A table or column name of the program's own, checked to be a plain
// identifier before it goes into SQL text; throws std::invalid_argument.
const QString &plainName(const QString &name);

// A text cut to its column's width (columnWidth(), fields.h), so that strict
// mode never refuses it.
QString fit(const QString &table, const QString &column, const QString &text);
QString fit(const QString &text, int width);

// The one error path: hands a server-unreachable error to the handler that the
// login window installs, then throws. Once the server is known unreachable,
// later statements on that connection fail at once. A connection the server
// dropped (a restart, a killed session, the read time-out) is opened again
// first, and the error thrown says so (DbError::connectionReopened()); only
// when that fails is the server unreachable. Without `database` the error is
// taken to be the shared connection's ("banco").
[[noreturn]] void raise(const QSqlError &e, const QSqlDatabase &database = {});
void setUnreachableHandler(std::function<void(const DbError &)> handler);
// Forgets that a connection's server was unreachable (a new connect).
void clearUnreachable(const QSqlDatabase &database);

// Opens a transaction and rolls it back unless commit() was reached, also when
// an exception leaves the scope. One inside another on the same connection
// becomes a savepoint: the driver's BEGIN would commit the outer one's half.
// When the server drops the connection meanwhile it has rolled the whole
// transaction back: later statements in the guard's scope and commit() throw,
// so that nothing runs outside it unnoticed.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase database);
    Transaction();
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    // 0 for the outermost transaction, 1 for a savepoint inside it, ...
    int level() const { return m_level; }

private:
    QSqlDatabase m_db;
    int m_level = 0;
    bool m_open = false;
};

} // namespace db
