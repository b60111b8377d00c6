#include "query.h"

#include "kalveo/db/session.h"
#include "common/mysqlerrors.h"

namespace db {

namespace {
std::function<void(const DbError &)> &unreachableHandler()
{
    static std::function<void(const DbError &)> handler;
    return handler;
}
} // namespace

DbError::DbError(int code, const QString &text) : std::runtime_error(text.toStdString()), m_code(code), m_text(text) {}

DbError::DbError(const QSqlError &e)
    : DbError(e.nativeErrorCode().toInt(), e.databaseText().isEmpty() ? e.text() : e.databaseText())
{}

bool DbError::serverUnreachable() const
{
    return common::isServerUnreachable(m_code);
}

void setUnreachableHandler(std::function<void(const DbError &)> handler)
{
    unreachableHandler() = std::move(handler);
}

void raise(const QSqlError &e)
{
    DbError error(e);
    if (error.serverUnreachable() && unreachableHandler())
        unreachableHandler()(error);
    throw error;
}

QSqlQuery exec(const QSqlDatabase &database, const QString &sql, const QVariantList &binds)
{
    if (!database.isOpen()) {
        QSqlDatabase d = database;
        if (!d.open())
            raise(d.lastError());
    }
    QSqlQuery q(database);
    if (!q.prepare(sql))
        raise(q.lastError());
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        raise(q.lastError());
    return q;
}

QSqlQuery exec(const QString &sql, const QVariantList &binds)
{
    return exec(Session::instance().db(), sql, binds);
}

QVariant scalar(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = exec(sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

QString fit(const QString &text, int width)
{
    return text.left(width);
}

Transaction::Transaction(QSqlDatabase database) : m_db(std::move(database))
{
    if (!m_db.transaction())
        raise(m_db.lastError());
    m_open = true;
}

Transaction::Transaction() : Transaction(Session::instance().db()) {}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_db.commit())
        raise(m_db.lastError());
    m_open = false;
}

} // namespace db
