/*
 * Holds a server named lock (get_lock) from construction until destruction, on that connection.
 */
#include "serverlock.h"

#include "kalveo/db/query.h"

#include <stdexcept>

namespace db {

ServerLock::ServerLock(const QSqlDatabase &database, const QString &name, int seconds, const QString &busy)
    : m_db(database), m_name(name)
{
    // Any result other than 1, whether a time-out or an error, throws `busy`.
    if (scalar(m_db, QStringLiteral("select get_lock(:N, :S)"), {{"N", m_name}, {"S", seconds}}).toInt() != 1)
        throw std::runtime_error(busy.toStdString());
}

ServerLock::~ServerLock()
{
    try {
        scalar(m_db, QStringLiteral("select release_lock(:N)"), {{"N", m_name}});
    } catch (...) {
        // The lock goes with the connection anyway.
    }
}

} // namespace db
