/*
 * Carries out the server-side set-up of a shop's MariaDB over its Unix socket. It connects as the
 * system user, or as a passwordless root, secures the accounts, builds the kalveo database from
 * the bundled schema, and creates the program's account and the first user. It also keeps the
 * account password in a file. Account names and passwords cannot be bound, so they are checked
 * against a narrow pattern and inlined as quoted literals; every other value is bound through
 * db::exec. Statement failures go to db::raise and are thrown.
 */
#include "serversetup.h"

#include "kalveo/db/query.h"
#include "kalveo/db/passwords.h"
#include "kalveo/db/setupinput.h"
#include "kalveo/db/sqlscript.h"
#include "common/lettercase.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace setup {

namespace {
const QString shopDatabase = QStringLiteral("kalveo");
const QString accountAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");

// MariaDB takes no placeholder for account names and passwords: those few
// values are checked against a strict alphabet (no quote, no backslash) and
// written as literals; every other value is bound.
QString literal(const QString &text)
{
    // The allowed characters exclude the quote and the backslash, so the added single quotes
    // cannot be closed from inside. An empty name also matches, which passwordless() needs for
    // anonymous accounts.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._:%-]*$"));
    if (!plain.match(text).hasMatch())
        throw std::runtime_error((QStringLiteral("not usable in an account statement: ") + text).toStdString());
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

bool isAccountPassword(const QString &password)
{
    // Generated passwords are 24 characters of accountAlphabet, inside this range. A hand-edited
    // password file must fit the same rule.
    static const QRegularExpression generated(QStringLiteral("^[A-Za-z0-9]{16,64}$"));
    return generated.match(password).hasMatch();
}

// Statements with nothing to bind, sent as they are.
void run(QSqlDatabase database, const QString &sql)
{
    // Sent unprepared, unlike db::exec, but errors still go through db::raise with this
    // connection.
    QSqlQuery q(database);
    if (!q.exec(sql))
        db::raise(q.lastError(), database);
}

// The accounts matching `where` that log in with no password at all.
QStringList passwordless(QSqlDatabase server, const QString &where)
{
    // `where` is pasted into the text, so only the fixed conditions of this file are passed. A row
    // qualifies when its authentication_string is empty and its plugin is a native-password one; a
    // missing plugin counts as mysql_native_password. Socket-only accounts are therefore skipped.
    QSqlQuery q =
        db::exec(server, QStringLiteral("select User, Host from mysql.global_priv where ") + where +
                             QStringLiteral(" and ifnull(json_value(Priv, '$.authentication_string'), '') = '' "
                                            "and ifnull(json_value(Priv, '$.plugin'), "
                                            "'mysql_native_password') in "
                                            "('mysql_native_password', 'mysql_old_password')"));
    QStringList accounts;
    while (q.next())
        accounts << literal(q.value(0).toString()) + QLatin1Char('@') + literal(q.value(1).toString());
    return accounts;
}

QSqlDatabase open(const QString &socket, const QString &user, const QString &database)
{
    // The name joins user and database, for example setup-root-kalveo. An existing connection of
    // that name is reused and reconfigured rather than added again. A failed open() is not
    // reported here: callers test isOpen().
    const QString name = QStringLiteral("setup-") + user + QLatin1Char('-') + database;
    QSqlDatabase d = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    d.setUserName(user);
    d.setDatabaseName(database);
    d.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + socket);
    d.open();
    return d;
}
} // namespace

QString ownerName()
{
    const passwd *pw = ::getpwuid(::geteuid());
    if (!pw)
        throw std::runtime_error("the system user running this program is unknown");
    return QString::fromLocal8Bit(pw->pw_name);
}

QSqlDatabase connectAsOwner(const QString &socket, const QString &database)
{
    // The path is placed in the connect-options string, where ';' separates options.
    if (socket.contains(QLatin1Char(';')))
        throw std::runtime_error("the socket path may not hold ';'");
    QSqlDatabase d = open(socket, ownerName(), database);
    if (d.isOpen())
        return d;
    // Fallback for an older data folder that has only a passwordless root. When both attempts
    // fail, the error thrown is that of the owner attempt.
    QSqlDatabase legacy = open(socket, QStringLiteral("root"), database);
    if (!legacy.isOpen())
        db::raise(d.lastError());
    return legacy;
}

void secureAccounts(QSqlDatabase server)
{
    // Only accounts without a password change: what an administrator set up stays.
    const QString owner = ownerName();
    // A root owner already has root@localhost. Any other owner gets an owner@localhost account
    // that authenticates by unix_socket, with every privilege and the grant option, but only when
    // it does not exist yet, so reruns leave it as it is.
    if (owner != QLatin1String("root") &&
        !db::exec(server, QStringLiteral("select 1 from mysql.global_priv where User = :U and Host = 'localhost'"),
                  {{"U", owner}})
             .next()) {
        const QString account = literal(owner) + QStringLiteral("@'localhost'");
        run(server, QStringLiteral("CREATE USER ") + account + QStringLiteral(" IDENTIFIED VIA unix_socket"));
        run(server, QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO ") + account + QStringLiteral(" WITH GRANT OPTION"));
    }
    // A passwordless root@localhost gets the native hash 'invalid', which no typed password
    // matches, or socket login: the system's root can still log in through the socket.
    for (const QString &account : passwordless(server, QStringLiteral("User = 'root' and Host = 'localhost'")))
        run(server, QStringLiteral("ALTER USER ") + account +
                        QStringLiteral(" IDENTIFIED VIA mysql_native_password USING 'invalid' OR unix_socket"));
    // Passwordless root on any other host, and anonymous accounts, are removed.
    for (const QString &account :
         passwordless(server, QStringLiteral("(User = 'root' and Host <> 'localhost' or User = '')")))
        run(server, QStringLiteral("DROP USER ") + account);
}

bool shopDatabaseExists(QSqlDatabase server)
{
    return db::exec(server, QStringLiteral("select 1 from information_schema.SCHEMATA where SCHEMA_NAME = :S"),
                    {{"S", shopDatabase}})
        .next();
}

void createShopDatabase(QSqlDatabase server, const QString &socket, const QString &shopName)
{
    QFile schema(QStringLiteral(":/kalveo/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        throw std::runtime_error("schema.sql is not in the resources");
    // The database is created before the script runs. Any failure in connecting, in the script or
    // in the name update drops it and rethrows, so the next run finds no database and builds it
    // again.
    run(server, QStringLiteral("CREATE DATABASE kalveo CHARACTER SET latin1"));
    try {
        QSqlDatabase shop = connectAsOwner(socket, shopDatabase);
        db::runSqlScript(shop, QString::fromUtf8(schema.readAll()));
        // The shop name is cut to 100 characters. The update has no WHERE, so it writes every row
        // the script left in CONFIG.
        db::exec(shop, QStringLiteral("update CONFIG set EMPRESA = :E"), {{"E", db::fit(shopName, 100)}});
    } catch (...) {
        run(server, QStringLiteral("DROP DATABASE kalveo"));
        throw;
    }
}

void setProgramAccount(QSqlDatabase server, const QString &password)
{
    if (!isAccountPassword(password))
        throw std::runtime_error("the database account's password must be 16 to 64 letters and digits");
    run(server, QStringLiteral("CREATE OR REPLACE USER 'tavrin'@'127.0.0.1' IDENTIFIED BY ") + literal(password));
    // Kalveo adjusts the schema when it connects: CREATE, ALTER, INDEX.
    run(server, QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER, INDEX ON kalveo.* "
                               "TO 'tavrin'@'127.0.0.1'"));
}

bool hasUsers(QSqlDatabase shop)
{
    return db::exec(shop, QStringLiteral("select 1 from SENHAS limit 1")).next();
}

void addFirstUser(QSqlDatabase shop, const QString &typed)
{
    // The password is upper-cased before hashing, matching the login window's upper-casing of
    // typed text; only the hash is stored.
    db::exec(shop, QStringLiteral("insert into SENHAS (NOME, LOGIN, SENHA) values (:N, :L, :S)"),
             {{"N", QStringLiteral("ADMINISTRADOR")},
              {"L", QStringLiteral("ADMIN")},
              {"S", db::hashPassword(common::upperCase(typed))}});
}

QString accountPassword(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // Created with mode 0600 from the start; never replaced once it exists.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        const QByteArray fresh = randomText(accountAlphabet, 24).toLatin1() + '\n';
        const bool written = ::write(fd, fresh.constData(), static_cast<size_t>(fresh.size())) == fresh.size();
        ::close(fd);
        // A short write removes the partial file, so the next run generates it again.
        if (!written) {
            ::unlink(native.constData());
            throw std::runtime_error((QStringLiteral("cannot write ") + path).toStdString());
        }
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error((QStringLiteral("cannot read ") + path).toStdString());
    // Read back in both cases; trimmed() removes the trailing newline written above.
    const QString password = QString::fromLatin1(f.readAll()).trimmed();
    if (!isAccountPassword(password))
        throw std::runtime_error((path + QStringLiteral(" must hold 16 to 64 letters and digits")).toStdString());
    return password;
}

} // namespace setup
