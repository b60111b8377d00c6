#include "connection.h"

#include "kalveo/db/session.h"
#include "common/appdir.h"
#include "common/settings.h"

#include <QSqlQuery>

namespace db {

std::unique_ptr<QSettings> openKalveoSettings()
{
    static const common::SettingDefaults defaults{
        {QStringLiteral("database/port"), 3306},
        {QStringLiteral("database/name"), QStringLiteral("kalveo")},
        {QStringLiteral("database/user"), QStringLiteral("tavrin")},
        {QStringLiteral("database/password"), QStringLiteral("70938")},
        {QStringLiteral("support/chat"), QStringLiteral("suporte@tavrin.com.br")},
        {QStringLiteral("support/site"), QStringLiteral("www.tavrin.com.br")},
    };
    return common::openSettings(common::inProgramFolder(QStringLiteral("kalveo.conf")), defaults);
}

ConnectionSettings connectionSettings(const QSettings &settings, const QString &server)
{
    ConnectionSettings s;
    s.server = server;
    s.port = settings.value(QStringLiteral("database/port"), 3306).toInt();
    s.database = settings.value(QStringLiteral("database/name")).toString();
    s.user = settings.value(QStringLiteral("database/user")).toString();
    s.password = settings.value(QStringLiteral("database/password")).toString();
    return s;
}

QSqlDatabase configureConnection(const ConnectionSettings &s)
{
    const QString name = QLatin1String(Session::connectionName);
    QSqlDatabase database = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                         : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    database.close();
    database.setHostName(s.server);
    database.setPort(s.port);
    database.setDatabaseName(s.database);
    database.setUserName(s.user);
    database.setPassword(s.password);
    database.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=3"));
    return database;
}

void upgradeSchema(QSqlDatabase database)
{
    // Passwords became salted hashes: SENHAS.SENHA must hold 128 characters.
    QSqlQuery q(database);
    if (q.exec(QStringLiteral("select CHARACTER_MAXIMUM_LENGTH from information_schema.COLUMNS "
                              "where TABLE_SCHEMA = database() and TABLE_NAME = 'senhas' and COLUMN_NAME = 'SENHA'")) &&
        q.next() && q.value(0).toInt() < 128)
        q.exec(QStringLiteral("alter table senhas modify SENHA varchar(128)"));
}

} // namespace db
