#pragma once

#include <QSqlDatabase>
#include <QString>

namespace db {

// A named lock on the server (GET_LOCK), held by this connection until the
// object goes: stations that take the same name wait for each other. Throws
// std::runtime_error with `busy` when it is not granted within `seconds`.
class ServerLock
{
public:
    ServerLock(const QSqlDatabase &database, const QString &name, int seconds, const QString &busy);
    ~ServerLock();
    ServerLock(const ServerLock &) = delete;
    ServerLock &operator=(const ServerLock &) = delete;

private:
    QSqlDatabase m_db;
    QString m_name;
};

} // namespace db
