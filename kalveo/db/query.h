#pragma once

#include "kalveo/db/dberror.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

namespace db {

// Runs `sql` with its "?" placeholders bound, in order, to `binds`. Typed text
// only ever travels as a bound value. Throws DbError on failure.
QSqlQuery exec(const QString &sql, const QVariantList &binds = {});
QSqlQuery exec(const QSqlDatabase &database, const QString &sql, const QVariantList &binds = {});

// The first column of the first row, or an invalid QVariant when no row came back.
QVariant scalar(const QString &sql, const QVariantList &binds = {});

// The one error path: hands a server-unreachable error to the handler that the
// login window installs, then throws.
[[noreturn]] void raise(const QSqlError &e);
void setUnreachableHandler(std::function<void(const DbError &)> handler);

// Cuts a text to a column's width, so that strict mode never refuses it.
QString fit(const QString &text, int width);

// Opens a transaction and rolls it back unless commit() was reached, also when
// an exception leaves the scope.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase database);
    Transaction();
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace db
