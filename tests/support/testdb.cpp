/*
 * Connects tests to a database server whose port, host and credentials come from environment
 * variables, with defaults for the host and user. connect() reuses or adds a named QMYSQL
 * connection and reopens it with those settings. execAdmin, createDatabase and dropDatabase run
 * their statements through connections named after the database. waitUntilAnotherWaits polls the
 * server's process list until another session is seen blocking.
 */
#include "testdb.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <stdexcept>

namespace testdb {

bool available()
{
    // Only the port variable decides this; the host and user have defaults and the password may be
    // empty.
    return qEnvironmentVariableIsSet("KALVEO_TEST_DB_PORT");
}

Server server()
{
    Server s;
    s.host = qEnvironmentVariable("KALVEO_TEST_DB_HOST", QStringLiteral("127.0.0.1"));
    s.port = qEnvironmentVariableIntValue("KALVEO_TEST_DB_PORT");
    s.user = qEnvironmentVariable("KALVEO_TEST_DB_USER", QStringLiteral("root"));
    s.password = qEnvironmentVariable("KALVEO_TEST_DB_PASSWORD");
    return s;
}

QSqlDatabase connect(const QString &connectionName, const QString &database)
{
    const Server s = server();
    // Passing false to database() returns the existing connection without opening it, so the
    // settings below apply when it is next opened.
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
    // Closing first makes a reused connection pick up a changed host, user or database.
    db.close();
    db.setHostName(s.host);
    db.setPort(s.port);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setDatabaseName(database);
    if (!db.open())
        throw std::runtime_error(
            (QStringLiteral("cannot reach the test server: ") + db.lastError().text()).toStdString());
    return db;
}

void execAdmin(const QString &sql, const QString &database)
{
    // Each database name gets one connection name, which stays registered so later statements
    // reuse it.
    QSqlDatabase db = connect(QStringLiteral("testdb-admin-") + database, database);
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw std::runtime_error(
            (QStringLiteral("test statement failed: ") + q.lastError().text() + QStringLiteral(" in ") + sql)
                .toStdString());
}

bool waitUntilAnotherWaits(const QSqlDatabase &holder, Lock lock)
{
    const QString waiting =
        lock == Lock::User
            ? QStringLiteral("select count(*) from information_schema.PROCESSLIST where DB = database() and "
                             "ID <> connection_id() and STATE = 'User lock'")
            // InnoDB lists a locking read that waits in the optimizer's first
            // read neither as a lock wait nor as a transaction.
            : QStringLiteral("select count(*) from information_schema.PROCESSLIST where DB = database() and "
                             "ID <> connection_id() and (INFO like 'update %' or INFO like '% for update%')");
    // The loop polls every 2 ms for up to ten seconds.
    const QDeadlineTimer deadline(10000);
    QSqlQuery q(holder);
    do {
        // A failing query counts as nobody waiting and is retried until the deadline.
        if (q.exec(waiting) && q.next() && q.value(0).toInt() > 0)
            return true;
        QThread::msleep(2);
    } while (!deadline.hasExpired());
    return false;
}

QString createDatabase(const QString &prefix)
{
    // Appends twelve hex digits of a random UUID, so prefix "t" gives "t_" followed by 12
    // characters.
    const QString name = QStringLiteral("%1_%2").arg(prefix, QUuid::createUuid().toString(QUuid::Id128).left(12));
    execAdmin(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin1").arg(name));
    return name;
}

void dropDatabase(const QString &name)
{
    const QString conn = QStringLiteral("testdb-admin-") + name;
    // Closes and unregisters the connection that used this database before dropping it. The drop
    // itself goes through the connection with no database, because execAdmin is called without
    // one.
    if (QSqlDatabase::contains(conn)) {
        QSqlDatabase::database(conn, false).close();
        QSqlDatabase::removeDatabase(conn);
    }
    execAdmin(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
}

} // namespace testdb
