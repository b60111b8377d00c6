#pragma once

#include <QSettings>
#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace db {

namespace settingkey {
inline constexpr QLatin1StringView port{"database/port"};
inline constexpr QLatin1StringView name{"database/name"};
inline constexpr QLatin1StringView user{"database/user"};
inline constexpr QLatin1StringView password{"database/password"};
// Seconds a connect may take; a dropped link is tried again for as long
// before the server counts as unreachable.
inline constexpr QLatin1StringView connectTimeout{"database/connect_timeout"};
// Seconds a statement may wait for the server; then the link counts as
// dropped, and the server as unreachable when a new connect fails too.
inline constexpr QLatin1StringView readTimeout{"database/read_timeout"};
inline constexpr QLatin1StringView writeTimeout{"database/write_timeout"};
inline constexpr QLatin1StringView supportChat{"support/chat"};
inline constexpr QLatin1StringView supportSite{"support/site"};
// The server of the support chat page ("/livezila/livezilla.php" on it).
inline constexpr QLatin1StringView supportChatUrl{"support/chat_url"};
// The postal-code web service ("/web_cep.php?" on it) and the seconds its answer may take.
inline constexpr QLatin1StringView cepUrl{"cep/url"};
inline constexpr QLatin1StringView cepTimeout{"cep/timeout"};
// The SQL console's access password, compared exactly.
inline constexpr QLatin1StringView consolePassword{"console/password"};
} // namespace settingkey

// kalveo.conf beside the program, created with its defaults when missing.
// Throws std::runtime_error naming the file when it cannot be read.
std::unique_ptr<QSettings> openKalveoSettings();

struct ConnectionSettings {
    QString server;
    int port = 3306;
    QString database;
    QString user;
    QString password;
    int connectTimeout = 3;
    int readTimeout = 30;
    int writeTimeout = 30;
};

ConnectionSettings connectionSettings(const QSettings &settings, const QString &server);

// Sets up the one connection "banco" (connect, read and write time-outs from
// the settings) without opening it.
QSqlDatabase configureConnection(const ConnectionSettings &s);

// What follows a successful open: the schema brought up to date, the widths
// of the text columns read.
void prepareConnection(const QSqlDatabase &database);

} // namespace db
