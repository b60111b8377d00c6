#pragma once

namespace common {

// Client error numbers of the MySQL protocol that mean "the server cannot be
// reached". The MariaDB client reports a missing server as 2002, a host that
// does not answer as 2013, an unknown host as 2005 and a dropped link as
// 2006/2013; 2003 is the classic number for all of them.
enum MySqlClientError {
    CR_CONNECTION_ERROR = 2002,
    CR_CONN_HOST_ERROR = 2003,
    CR_UNKNOWN_HOST = 2005,
    CR_SERVER_GONE_ERROR = 2006,
    CR_SERVER_LOST = 2013,
};

constexpr bool isServerUnreachable(int code)
{
    return code == CR_CONNECTION_ERROR || code == CR_CONN_HOST_ERROR || code == CR_UNKNOWN_HOST ||
           code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST;
}

} // namespace common
