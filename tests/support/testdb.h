#pragma once

#include <QSqlDatabase>
#include <QString>

// The throwaway MariaDB server that test.sh starts, as the environment names it.
namespace testdb {

struct Server {
    QString host;
    int port = 0;
    QString user;
    QString password;
};

// False (and the test skips) when no server was started for the run.
bool available();
Server server();

// A new database with a name unique to this process and call.
QString createDatabase(const QString &prefix);
void dropDatabase(const QString &name);

// An admin connection (all rights) on `database`, under the connection name given.
QSqlDatabase connect(const QString &connectionName, const QString &database = {});

// Runs one statement on an admin connection; fails the test on error.
void execAdmin(const QString &sql, const QString &database = {});

// What another connection may wait for.
enum class Lock { User, Row };
// Waits, on the connection `holder` that holds the lock, until another
// connection to its database waits for a lock of that kind: in a GET_LOCK, or
// in an UPDATE or a SELECT ... FOR UPDATE while the holder's transaction holds
// the rows. False when none did within ten seconds.
bool waitUntilAnotherWaits(const QSqlDatabase &holder, Lock lock);

} // namespace testdb
