#include "query.h"

#include "kalveo/db/fields.h"
#include "kalveo/db/link.h"
#include "kalveo/db/session.h"
#include "common/mysqlerrors.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStringDecoder>

namespace db {

namespace {
std::function<void(const DbError &)> &unreachableHandler()
{
    static std::function<void(const DbError &)> handler;
    return handler;
}

// Connections whose server stopped answering; their statements fail at once.
QSet<QString> &unreachableConnections()
{
    static QSet<QString> names;
    return names;
}

// Open transactions per connection, for savepoints.
QHash<QString, int> &transactionDepth()
{
    static QHash<QString, int> depth;
    return depth;
}

// Connections reopened while a transaction was open: the server rolled it
// back, and until its guard ends nothing may run outside it unnoticed.
QSet<QString> &brokenTransactions()
{
    static QSet<QString> names;
    return names;
}

bool inTransaction(const QSqlDatabase &database)
{
    return transactionDepth().value(database.connectionName()) > 0;
}

// A value as its column stores it: refused in Portuguese when the column
// cannot hold it (the window should have refused it first, naming its box),
// texts cut to the width, long texts as Windows-1252 bytes.
QVariant fitted(const QString &table, const Param &p)
{
    if (const QString why = refusal(Field{p.name, table, p.name, p.value}); !why.isEmpty())
        throw Refused(why);
    if (p.value.typeId() == QMetaType::QString && !p.value.isNull()) {
        if (isByteColumn(table, p.name))
            return memoBytes(p.value.toString());
        return fit(table, p.name, p.value.toString());
    }
    return p.value;
}

void bindAll(QSqlQuery &q, const Params &params)
{
    for (const Param &p : params)
        q.bindValue(QLatin1Char(':') + p.name, p.value);
}
} // namespace

DbError::DbError(int code, const QString &text, bool reopened)
    : std::runtime_error(text.toStdString()), m_code(code), m_text(text), m_reopened(reopened)
{}

namespace {
// The driver reads the server's messages as Latin-1, but the connection speaks
// UTF-8: "gravaÃ§Ã£o" goes back to "gravação". Text that is not valid UTF-8
// that way was Latin-1 indeed and stays.
QString serverText(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return text;
    const QByteArray bytes = text.toLatin1();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return utf8.hasError() ? text : decoded;
}
} // namespace

DbError::DbError(const QSqlError &e)
    : DbError(e.nativeErrorCode().toInt(), serverText(e.databaseText().isEmpty() ? e.text() : e.databaseText()))
{}

bool DbError::serverUnreachable() const
{
    return common::isServerUnreachable(m_code) && !m_reopened;
}

void setUnreachableHandler(std::function<void(const DbError &)> handler)
{
    unreachableHandler() = std::move(handler);
}

void clearUnreachable(const QSqlDatabase &database)
{
    unreachableConnections().remove(database.connectionName());
}

namespace {
[[noreturn]] void raiseStep(const QSqlError &e, const QSqlDatabase &given, link::Step step);

// The link is opened again, or the server's unreachability is raised.
void reopenOrRaise(const QSqlDatabase &database, link::Step step = link::Step::Read)
{
    QSqlError failure;
    if (!link::reopen(database, failure))
        raiseStep(failure, database, step);
}

[[noreturn]] void raiseStep(const QSqlError &e, const QSqlDatabase &given, link::Step step)
{
    // Errors without their connection come from the program's one connection.
    const QSqlDatabase database = given.isValid() ? given : Session::instance().db();
    if (link::lost(e) && database.isValid() && !unreachableConnections().contains(database.connectionName())) {
        // Dropped by a server that may well be there again: open it anew, so
        // that the next action works; only a server that cannot be reached
        // ends the program.
        reopenOrRaise(database, step);
        if (inTransaction(database)) {
            brokenTransactions().insert(database.connectionName());
            if (step != link::Step::Commit)
                step = link::Step::InTransaction;
        }
        const DbError dropped(e);
        throw DbError(dropped.code(), link::explain(step) + QStringLiteral("\n\n") + dropped.text(), true);
    }
    DbError error(e);
    if (error.serverUnreachable()) {
        if (!database.connectionName().isEmpty())
            unreachableConnections().insert(database.connectionName());
        if (unreachableHandler())
            unreachableHandler()(error);
    }
    throw error;
}

// A server known unreachable, or a transaction the server undid when it
// dropped the link, fails at once.
void refuseDeadLink(const QSqlDatabase &database)
{
    if (unreachableConnections().contains(database.connectionName()))
        throw DbError(common::CR_SERVER_LOST, QStringLiteral("Lost connection to server"));
    if (inTransaction(database) && brokenTransactions().contains(database.connectionName()))
        throw DbError(common::CR_SERVER_LOST, link::explain(link::Step::InTransaction), true);
}

// The connection usable and open, or the reason it is not thrown.
void openLink(const QSqlDatabase &database)
{
    refuseDeadLink(database);
    if (!database.isOpen()) {
        QSqlDatabase d = database;
        if (!d.open())
            raise(d.lastError(), database);
    }
}

// A query on an open connection.
QSqlQuery newQuery(const QSqlDatabase &database)
{
    openLink(database);
    return QSqlQuery(database);
}

// Runs one statement; `run` sets `ran` once the statement may have reached the
// server's execution. On a dropped link, a statement that never ran (its
// prepare failed) or a read runs once more on the link opened again; a change
// that ran may have reached the server and is never repeated, and inside a
// transaction the server has undone everything before it.
template <typename Run> QSqlQuery onLink(const QSqlDatabase &database, bool read, Run run)
{
    for (int attempt = 0;; ++attempt) {
        QSqlQuery q = newQuery(database);
        bool ran = false;
        QElapsedTimer waited;
        waited.start();
        if (run(q, ran))
            return q;
        const QSqlError failure = q.lastError();
        q = QSqlQuery(); // let go of the dropped link's statement before it closes
        const bool again = attempt == 0 && link::lost(failure) && !inTransaction(database) && (!ran || read) &&
                           !link::waitedOut(database, waited.elapsed());
        if (again) {
            reopenOrRaise(database);
            continue;
        }
        raiseStep(failure, database, ran && !read ? link::Step::Change : link::Step::Read);
    }
}

QSqlQuery prepared(const QSqlDatabase &database, const QString &sql, const Params &params, bool forwardOnly)
{
    return onLink(database, link::readsOnly(sql), [&](QSqlQuery &q, bool &ran) {
        q.setForwardOnly(forwardOnly);
        if (!q.prepare(sql))
            return false;
        bindAll(q, params);
        ran = true;
        return q.exec();
    });
}
} // namespace

void raise(const QSqlError &e, const QSqlDatabase &database)
{
    raiseStep(e, database, link::Step::Read);
}

QSqlQuery exec(const QSqlDatabase &database, const QString &sql, const Params &params)
{
    return prepared(database, sql, params, false);
}

QSqlQuery execText(const QSqlDatabase &database, const QString &sql)
{
    return onLink(database, link::readsOnly(sql), [&](QSqlQuery &q, bool &ran) {
        ran = true;
        return q.exec(sql);
    });
}

QSqlQuery execText(const QString &sql)
{
    return execText(Session::instance().db(), sql);
}

void forEachRow(const QSqlDatabase &database, const QString &sql, const Params &params,
                const std::function<void(const QSqlQuery &)> &row)
{
    QSqlQuery q = prepared(database, sql, params, true);
    while (q.next())
        row(q);
    // next() also ends when the link is lost between rows.
    if (q.lastError().isValid())
        raise(q.lastError(), database);
}

void forEachRow(const QString &sql, const Params &params, const std::function<void(const QSqlQuery &)> &row)
{
    forEachRow(Session::instance().db(), sql, params, row);
}

QSqlQuery exec(const QString &sql, const Params &params)
{
    return exec(Session::instance().db(), sql, params);
}

QVariant scalar(const QSqlDatabase &database, const QString &sql, const Params &params)
{
    QSqlQuery q = exec(database, sql, params);
    return q.next() ? q.value(0) : QVariant();
}

QVariant scalar(const QString &sql, const Params &params)
{
    return scalar(Session::instance().db(), sql, params);
}

void fill(QSqlQueryModel &model, const QSqlDatabase &database, const QString &sql, const Params &params)
{
    QSqlQuery q = exec(database, sql, params);
    model.setQuery(std::move(q));
    while (model.canFetchMore())
        model.fetchMore();
    if (model.lastError().isValid())
        raise(model.lastError(), database);
}

void fill(QSqlQueryModel &model, const QString &sql, const Params &params)
{
    fill(model, Session::instance().db(), sql, params);
}

qint64 insert(const QSqlDatabase &database, const QString &table, const Params &columns)
{
    QStringList names, holders;
    Params binds;
    for (const Param &p : columns) {
        names << plainName(p.name);
        holders << QLatin1Char(':') + p.name;
        binds.append({p.name, fitted(table, p)});
    }
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(plainName(table), names.join(QLatin1Char(',')), holders.join(QLatin1Char(',')));
    return exec(database, sql, binds).lastInsertId().toLongLong();
}

qint64 insert(const QString &table, const Params &columns)
{
    return insert(Session::instance().db(), table, columns);
}

int updateByCod(const QSqlDatabase &database, const QString &table, qint64 cod, const Params &columns)
{
    QStringList sets;
    Params binds;
    for (const Param &p : columns) {
        if (p.name.compare(QLatin1String("COD"), Qt::CaseInsensitive) == 0)
            throw std::invalid_argument("COD não se altera");
        sets << plainName(p.name) + QStringLiteral(" = :") + p.name;
        binds.append({p.name, fitted(table, p)});
    }
    binds.append({"COD", cod});
    const QString sql =
        QStringLiteral("update %1 set %2 where COD = :COD").arg(plainName(table), sets.join(QStringLiteral(", ")));
    return exec(database, sql, binds).numRowsAffected();
}

int updateByCod(const QString &table, qint64 cod, const Params &columns)
{
    return updateByCod(Session::instance().db(), table, cod, columns);
}

const QString &plainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw std::invalid_argument("nome de tabela ou coluna inválido");
    return name;
}

QString fit(const QString &table, const QString &column, const QString &text)
{
    const int width = columnWidth(table, column);
    return width < 0 ? text : fit(text, width);
}

QString fit(const QString &text, int width)
{
    return text.left(width);
}

Transaction::Transaction(QSqlDatabase database) : m_db(std::move(database))
{
    const int depth = transactionDepth().value(m_db.connectionName());
    if (depth == 0) {
        openLink(m_db);
        if (!m_db.transaction()) {
            // Nothing has begun yet: on a dropped link it begins on the reopened one.
            if (!link::lost(m_db.lastError()))
                raise(m_db.lastError(), m_db);
            reopenOrRaise(m_db);
            if (!m_db.transaction())
                raise(m_db.lastError(), m_db);
        }
    } else {
        exec(m_db, QStringLiteral("SAVEPOINT kalveo_sp%1").arg(depth));
    }
    m_level = depth;
    transactionDepth()[m_db.connectionName()] = depth + 1;
    m_open = true;
}

Transaction::Transaction() : Transaction(Session::instance().db()) {}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    const QString name = m_db.connectionName();
    --transactionDepth()[name];
    if (brokenTransactions().contains(name)) {
        // The server rolled it back when the link dropped; the reopened link has nothing to undo.
        if (m_level == 0)
            brokenTransactions().remove(name);
        return;
    }
    try {
        if (m_level == 0)
            m_db.rollback();
        else
            exec(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT kalveo_sp%1").arg(m_level));
    } catch (...) {
        // The error that brought us here is the one worth telling.
    }
}

void Transaction::commit()
{
    if (!m_open)
        throw std::logic_error("transação já encerrada");
    refuseDeadLink(m_db);
    if (m_level == 0) {
        if (!m_db.commit())
            raiseStep(m_db.lastError(), m_db, link::Step::Commit);
    } else {
        exec(m_db, QStringLiteral("RELEASE SAVEPOINT kalveo_sp%1").arg(m_level));
    }
    m_open = false;
    --transactionDepth()[m_db.connectionName()];
}

} // namespace db
