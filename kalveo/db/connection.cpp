/*
 * Reads the settings file in the program folder, turns it into connection parameters and
 * configures the single named MySQL connection without opening it. After the caller opens that
 * connection, prepareConnection migrates the schema and then loads the column descriptions.
 * configureConnection closes any existing connection of the same name and applies the new
 * parameters to it, so calling it again reuses that name.
 */
#include "connection.h"

#include "kalveo/db/migrations.h"
#include "kalveo/db/fields.h"
#include "kalveo/db/query.h"
#include "kalveo/db/session.h"
#include "common/appdir.h"
#include "common/settings.h"

#include <QFileInfo>

#include <stdexcept>

namespace db {

std::unique_ptr<QSettings> openKalveoSettings()
{
    // Built once per process as a function-local static and passed to openSettings with the file's
    // path.
    static const common::SettingDefaults defaults{
        {settingkey::port, 3306},
        {settingkey::name, QStringLiteral("kalveo")},
        {settingkey::user, QStringLiteral("tavrin")},
        {settingkey::password, QStringLiteral("70938")},
        {settingkey::connectTimeout, 3},
        {settingkey::readTimeout, 30},
        {settingkey::writeTimeout, 30},
        {settingkey::supportChat, QStringLiteral("suporte@tavrin.com.br")},
        {settingkey::supportSite, QStringLiteral("www.tavrin.com.br")},
        {settingkey::supportChatUrl, QStringLiteral("http://www.tavrin.com.br")},
        {settingkey::cepUrl, QStringLiteral("http://cep.republicavirtual.com.br")},
        {settingkey::cepTimeout, 15},
        {settingkey::consolePassword, QStringLiteral("tulp5827")},
    };
    const QString path = common::inProgramFolder(QStringLiteral("kalveo.conf"));
    const QFileInfo info(path);
    // Defaults in place of an unreadable file would connect with the wrong account.
    if (info.exists() && !info.isReadable())
        throw std::runtime_error(
            QStringLiteral("O arquivo de configuração %1 não pode ser lido. Verifique suas permissões.")
                .arg(path)
                .toStdString());
    auto settings = common::openSettings(path, defaults);
    // Any status other than NoError, whether an access error or a format error, throws instead of
    // returning the settings.
    if (settings->status() != QSettings::NoError)
        throw std::runtime_error(QStringLiteral("O arquivo de configuração %1 está danificado ou não pode ser gravado.")
                                     .arg(path)
                                     .toStdString());
    return settings;
}

ConnectionSettings connectionSettings(const QSettings &settings, const QString &server)
{
    ConnectionSettings s;
    s.server = server;
    // The port falls back to 3306. The name, user and password have no fallback here, so an absent
    // key yields an empty string. The time-outs fall back to the struct's own initial values of 3,
    // 30 and 30.
    s.port = settings.value(settingkey::port, 3306).toInt();
    s.database = settings.value(settingkey::name).toString();
    s.user = settings.value(settingkey::user).toString();
    s.password = settings.value(settingkey::password).toString();
    s.connectTimeout = settings.value(settingkey::connectTimeout, s.connectTimeout).toInt();
    s.readTimeout = settings.value(settingkey::readTimeout, s.readTimeout).toInt();
    s.writeTimeout = settings.value(settingkey::writeTimeout, s.writeTimeout).toInt();
    return s;
}

QSqlDatabase configureConnection(const ConnectionSettings &s)
{
    const QString name = QLatin1String(Session::connectionName);
    // The false argument fetches the existing connection without opening it.
    QSqlDatabase database = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                         : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    // Closed first so that the new host and credentials take effect at the next open, not on a
    // live link.
    database.close();
    clearUnreachable(database);
    database.setHostName(s.server);
    database.setPort(s.port);
    database.setDatabaseName(s.database);
    database.setUserName(s.user);
    database.setPassword(s.password);
    // std::max clamps zero or negative time-outs to one second; for example, read_timeout=0
    // becomes MYSQL_OPT_READ_TIMEOUT=1.
    database.setConnectOptions(
        QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%3")
            .arg(std::max(1, s.connectTimeout))
            .arg(std::max(1, s.readTimeout))
            .arg(std::max(1, s.writeTimeout)));
    return database;
}

void prepareConnection(const QSqlDatabase &database)
{
    // The migration runs before loadColumns, so the descriptions read are those of the updated
    // schema.
    migrate(database);
    loadColumns(database);
}

} // namespace db
