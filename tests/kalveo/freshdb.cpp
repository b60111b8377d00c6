/*
 * Keeps a pool of test databases per server and hands out one that matches the state `build` left
 * it in. take opens the admin connection, then tries the idle databases kept for the current
 * server: reset waits until no connection uses one, compares its schema snapshot and refills only
 * the tables whose checksum or AUTO_INCREMENT moved. One that cannot be reset is dropped and
 * forgotten, and a new one is created, filled by `build` and snapshotted (schema, checksums,
 * rows). giveBack marks a database idle again, and dropAll, run at application shutdown, drops
 * every database kept for the current server.
 */
#include "freshdb.h"

#include "support/testdb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <stdexcept>
#include <vector>

namespace freshdb {

namespace {

// One base table's snapshot; checksum and autoIncrement are what reveal a change, and rows are
// what refill writes back.
struct Table {
    QString name;
    QVariant checksum;
    QVariant autoIncrement;
    QList<QSqlRecord> rows; // kept of the first state only
};

// A database of the pool: `server` restricts reuse to the server it was made on, and `inUse` is
// set by take and cleared by giveBack.
struct Kept {
    QString server;
    QString name;
    QStringList schema;
    QList<Table> tables;
    bool inUse = false;
};

// A function-local static, so the pool exists from its first use and is shared by every call.
std::vector<Kept> &kept()
{
    static std::vector<Kept> all;
    return all;
}

// "host:port" of the current test server; entries made on another server are skipped by take and
// dropAll.
QString serverName()
{
    const testdb::Server s = testdb::server();
    return s.host + QLatin1Char(':') + QString::number(s.port);
}

const QString adminConnection = QStringLiteral("freshdb");

// A connection of our own with no database chosen, so that it never counts
// as a user of the databases it looks after; opened anew per case, as a
// test may have restarted its server.
void connectAdmin()
{
    QSqlQuery q(testdb::connect(adminConnection));
    // A lock that a case left behind makes its database unusable, not the run.
    if (!q.exec(QStringLiteral("set session lock_wait_timeout = 10, innodb_lock_wait_timeout = 10")))
        throw std::runtime_error(q.lastError().text().toStdString());
}

// Runs on the admin connection and throws std::runtime_error with the error and the statement when
// preparing or executing fails; take catches this only around reset.
QSqlQuery run(const QString &sql, const QVariantList &binds = {})
{
    QSqlQuery q(QSqlDatabase::database(adminConnection, false));
    if (!q.prepare(sql))
        throw std::runtime_error((q.lastError().text() + QStringLiteral(" in ") + sql).toStdString());
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        throw std::runtime_error((q.lastError().text() + QStringLiteral(" in ") + sql).toStdString());
    return q;
}

QString quoted(const QString &database, const QString &table)
{
    return QStringLiteral("`%1`.`%2`").arg(database, table);
}

// Everything about the database's structure that a case may change.
QStringList schemaOf(const QString &database)
{
    // Each row is tagged by its letter and the whole list is ordered by its text, so two snapshots
    // compare as plain string lists; ifnull puts "-" where concat_ws would otherwise drop a NULL
    // field.
    QSqlQuery q =
        run(QStringLiteral(
                "select concat_ws('|', 'S', DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME)"
                " from information_schema.SCHEMATA where SCHEMA_NAME = ?"
                " union all select concat_ws('|', 'T', TABLE_NAME, TABLE_TYPE, ENGINE, ROW_FORMAT, TABLE_COLLATION,"
                " CREATE_OPTIONS, TABLE_COMMENT) from information_schema.TABLES where TABLE_SCHEMA = ?"
                " union all select concat_ws('|', 'C', TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, COLUMN_TYPE,"
                " IS_NULLABLE, ifnull(COLUMN_DEFAULT, '-'), EXTRA, ifnull(COLLATION_NAME, '-'), COLUMN_COMMENT)"
                " from information_schema.COLUMNS where TABLE_SCHEMA = ?"
                " union all select concat_ws('|', 'I', TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, NON_UNIQUE,"
                " ifnull(SUB_PART, '-'), INDEX_TYPE) from information_schema.STATISTICS where TABLE_SCHEMA = ?"
                " union all select concat_ws('|', 'K', TABLE_NAME, CONSTRAINT_NAME, CONSTRAINT_TYPE)"
                " from information_schema.TABLE_CONSTRAINTS where CONSTRAINT_SCHEMA = ?"
                " union all select concat_ws('|', 'G', TRIGGER_NAME) from information_schema.TRIGGERS"
                " where TRIGGER_SCHEMA = ?"
                " union all select concat_ws('|', 'R', ROUTINE_TYPE, ROUTINE_NAME) from information_schema.ROUTINES"
                " where ROUTINE_SCHEMA = ?"
                " union all select concat_ws('|', 'E', EVENT_NAME) from information_schema.EVENTS"
                " where EVENT_SCHEMA = ?"
                " order by 1"),
            QVariantList(8, database));
    QStringList schema;
    while (q.next())
        schema.append(q.value(0).toString());
    return schema;
}

// Each table with the checksum of its rows and its next AUTO_INCREMENT.
QList<Table> tablesOf(const QString &database)
{
    QList<Table> tables;
    QSqlQuery q = run(QStringLiteral("select TABLE_NAME, AUTO_INCREMENT from information_schema.TABLES"
                                     " where TABLE_SCHEMA = ? and TABLE_TYPE = 'BASE TABLE' order by TABLE_NAME"),
                      {database});
    QStringList names;
    while (q.next()) {
        // AUTO_INCREMENT is NULL for a table without such a column, and refill then leaves the
        // counter alone.
        tables.append({q.value(0).toString(), {}, q.value(1), {}});
        names.append(quoted(database, tables.last().name));
    }
    // With no tables there is nothing to name, and "checksum table" with an empty list would not
    // run.
    if (tables.isEmpty())
        return tables;
    // Rows are paired with tables by position, relying on CHECKSUM TABLE answering in the order
    // the tables are named; its column 1 holds the checksum.
    QSqlQuery sums = run(QStringLiteral("checksum table ") + names.join(QStringLiteral(", ")));
    for (Table &t : tables) {
        if (!sums.next())
            throw std::runtime_error("checksum table gave fewer rows than tables");
        t.checksum = sums.value(1);
    }
    return tables;
}

// Compares name, checksum and counter position by position; rows are not compared, since the
// checksum stands for them.
bool sameState(const QList<Table> &a, const QList<Table> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].checksum != b[i].checksum || a[i].autoIncrement != b[i].autoIncrement)
            return false;
    return true;
}

// Waits until the connections of the last case have ended (a closed one
// stays listed for a moment); false when one is still there.
bool unused(const QString &database)
{
    // Polls every 10 ms for up to 5 seconds.
    const QDeadlineTimer deadline(5000);
    for (;;) {
        QSqlQuery q =
            run(QStringLiteral("select count(*) from information_schema.PROCESSLIST where DB = ?"), {database});
        if (q.next() && q.value(0).toInt() == 0)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

// Deletes every row and inserts the kept ones column by column; the counter is set back because a
// delete does not lower it, e.g. kept AUTO_INCREMENT 4, a case inserted up to COD 7, so the next
// insert would get 8 until this sets it to 4.
void refill(const QString &database, const Table &first)
{
    const QString table = quoted(database, first.name);
    run(QStringLiteral("delete from ") + table);
    for (const QSqlRecord &row : first.rows) {
        QStringList columns, marks;
        QVariantList values;
        for (int i = 0; i < row.count(); ++i) {
            columns.append(QLatin1Char('`') + row.fieldName(i) + QLatin1Char('`'));
            marks.append(QStringLiteral("?"));
            values.append(row.value(i));
        }
        run(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
    }
    if (!first.autoIncrement.isNull())
        run(QStringLiteral("alter table %1 auto_increment = %2").arg(table).arg(first.autoIncrement.toLongLong()));
}

// Brings a database back to its first state; false when that cannot be done.
bool reset(const Kept &k)
{
    // Checks that no connection uses the database before comparing, so no case can change it while
    // it is examined; a schema change means a rebuild.
    if (!unused(k.name) || schemaOf(k.name) != k.schema)
        return false;
    const QList<Table> now = tablesOf(k.name);
    if (now.size() != k.tables.size())
        return false;
    bool changed = false;
    for (qsizetype i = 0; i < now.size(); ++i) {
        if (now[i].checksum != k.tables[i].checksum || now[i].autoIncrement != k.tables[i].autoIncrement) {
            refill(k.name, k.tables[i]);
            changed = true;
        }
    }
    // Reads the tables again only when something was refilled, and accepts the database only when
    // everything matches the first snapshot.
    return !changed || sameState(tablesOf(k.name), k.tables);
}

void drop(const QString &name)
{
    // A failed drop is ignored, so take and dropAll go on.
    try {
        run(QStringLiteral("drop database if exists `%1`").arg(name));
    } catch (const std::exception &) {
        // Left to the throwaway server: a connection of a case still holds it.
    }
}

// Registered as a post routine, so it runs as the application object is destroyed; an unreachable
// server ends it early.
void dropAll()
{
    try {
        connectAdmin();
    } catch (const std::exception &) {
        return; // the server has gone already
    }
    for (const Kept &k : kept())
        if (k.server == serverName())
            drop(k.name);
    kept().clear();
    if (QSqlDatabase::contains(adminConnection)) {
        QSqlDatabase::database(adminConnection, false).close();
        QSqlDatabase::removeDatabase(adminConnection);
    }
}

} // namespace

QString take(const std::function<void(QSqlDatabase)> &build)
{
    // Registers dropAll once, on the first take.
    static const bool registered = [] {
        qAddPostRoutine(dropAll);
        return true;
    }();
    Q_UNUSED(registered);

    connectAdmin();
    const QString server = serverName();
    auto &all = kept();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->inUse || it->server != server)
            continue;
        bool ready = false;
        try {
            ready = reset(*it);
        } catch (const std::exception &) {
            ready = false;
        }
        if (ready) {
            it->inUse = true;
            return it->name;
        }
        // A database that failed is dropped and erased; the erased iterator cannot be advanced, so
        // the search ends and a new one is built.
        drop(it->name);
        all.erase(it);
        break;
    }

    Kept k;
    k.server = server;
    k.name = testdb::createDatabase(QStringLiteral("kalveo"));
    // The handle lives in its own scope so that no QSqlDatabase copy remains when the connection
    // is removed.
    const QString connection = QStringLiteral("freshdb-build");
    {
        QSqlDatabase db = testdb::connect(connection, k.name);
        build(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    k.schema = schemaOf(k.name);
    k.tables = tablesOf(k.name);
    // The rows are read after the checksums, from the same filled state.
    for (Table &t : k.tables) {
        QSqlQuery q = run(QStringLiteral("select * from ") + quoted(k.name, t.name));
        while (q.next())
            t.rows.append(q.record());
    }
    k.inUse = true;
    all.push_back(k);
    return k.name;
}

// A name the pool does not hold changes nothing.
void giveBack(const QString &name)
{
    for (Kept &k : kept())
        if (k.name == name)
            k.inUse = false;
}

} // namespace freshdb
