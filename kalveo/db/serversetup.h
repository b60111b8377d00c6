#pragma once

#include <QSqlDatabase>
#include <QString>

// The set-up of a shop's MariaDB server, done through the server's own socket
// by the account of the system user that owns it (socket authentication).
namespace setup {

// The system user running this program.
QString ownerName();

// A connection through `socket` as the owner, on `database` (none when empty).
// A data folder made before socket authentication has only a root without
// password; it is used until secureAccounts() has moved the server over.
QSqlDatabase connectAsOwner(const QString &socket, const QString &database = {});

// Root only through the socket by its owner; no root over TCP and no anonymous
// account without a password.
void secureAccounts(QSqlDatabase server);

bool shopDatabaseExists(QSqlDatabase server);
// The database `kalveo` from the schema, with the shop's name; a failure leaves
// no half-made database behind.
void createShopDatabase(QSqlDatabase server, const QString &socket, const QString &shopName);

// The account that every Kalveo connects with: 'tavrin'@'127.0.0.1' with
// `password` and the rights on `kalveo` that the program needs, nothing more.
void setProgramAccount(QSqlDatabase server, const QString &password);

bool hasUsers(QSqlDatabase shop);
// The first user ADMIN with `typed` as the login box turns it into.
void addFirstUser(QSqlDatabase shop, const QString &typed);

// The account password kept in `path`, generated there (mode 0600) when missing.
QString accountPassword(const QString &path);

} // namespace setup
