#pragma once

// zandrix.conf beside the updater: hosts, accounts, the stamp key and the
// public key that update packages are signed with. Created with the built-in
// values as defaults, readable by its owner only. Never log its values.
//
//   [local]   port=3306 user=brinsel password=70938   (server: Setup.ini)
//             read_timeout=60 write_timeout=60         (seconds)
//   [remote]  host=update.tavrin.com.br port=3306 database=tavrin user=tavrin password=kt7052
//             read_timeout=30 write_timeout=30         (seconds)
//   [web]     base_url=http://www.tavrin.com.br
//             max_download_bytes=2147483648            (never more than the free space)
//   [stamp]   key=KUMBIL
//   [signing] public_key=            (Base64, as `zandrix-sign keygen` prints it)

#include <QSettings>
#include <QString>

#include <memory>

namespace zandrix {

// Opens programFolder() + "zandrix.conf", adding the defaults it lacks.
std::unique_ptr<QSettings> openZandrixSettings();

namespace defaults {
inline constexpr int localTimeoutSeconds = 60;
inline constexpr int remoteTimeoutSeconds = 30;
inline constexpr qint64 maxDownloadBytes = qint64(2) << 30;
} // namespace defaults

// A whole number of `key` above 0, else `fallback` (a value typed wrong never
// turns a limit off).
qint64 positiveSetting(const QSettings &settings, QLatin1StringView key, qint64 fallback);

namespace settingkey {
inline constexpr QLatin1StringView localPort{"local/port"};
inline constexpr QLatin1StringView localUser{"local/user"};
inline constexpr QLatin1StringView localPassword{"local/password"};
inline constexpr QLatin1StringView localReadTimeout{"local/read_timeout"};
inline constexpr QLatin1StringView localWriteTimeout{"local/write_timeout"};
inline constexpr QLatin1StringView remoteHost{"remote/host"};
inline constexpr QLatin1StringView remotePort{"remote/port"};
inline constexpr QLatin1StringView remoteDatabase{"remote/database"};
inline constexpr QLatin1StringView remoteUser{"remote/user"};
inline constexpr QLatin1StringView remotePassword{"remote/password"};
inline constexpr QLatin1StringView remoteReadTimeout{"remote/read_timeout"};
inline constexpr QLatin1StringView remoteWriteTimeout{"remote/write_timeout"};
inline constexpr QLatin1StringView webBaseUrl{"web/base_url"};
inline constexpr QLatin1StringView maxDownloadBytes{"web/max_download_bytes"};
inline constexpr QLatin1StringView stampKey{"stamp/key"};
inline constexpr QLatin1StringView signingPublicKey{"signing/public_key"};
} // namespace settingkey

} // namespace zandrix
