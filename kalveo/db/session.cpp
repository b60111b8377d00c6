/*
 * Gives the process one Session, and looks up its connection by name.
 */
#include "session.h"

Session &Session::instance()
{
    static Session s;
    return s;
}

QSqlDatabase Session::db() const
{
    // The false argument asks Qt not to open the connection on lookup.
    return QSqlDatabase::database(QLatin1String(connectionName), false);
}
