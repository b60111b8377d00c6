#pragma once

// zandrix.conf beside the updater: hosts, accounts, the stamp key and the
// public key that update packages are signed with. Created with the built-in
// values as defaults, readable by its owner only. Never log its values.
//
//   [local]   port=3306 user=brinsel password=70938   (server: Setup.ini)
//   [remote]  host=update.tavrin.com.br port=3306 database=tavrin user=tavrin password=kt7052
//   [web]     base_url=http://www.tavrin.com.br
//   [stamp]   key=KUMBIL
//   [signing] public_key=            (Base64, as `zandrix-sign keygen` prints it)

#include <QSettings>
#include <QString>

#include <memory>

namespace zandrix {

// Opens programFolder() + "zandrix.conf", adding the defaults it lacks.
std::unique_ptr<QSettings> openZandrixSettings();

namespace settingkey {
inline constexpr QLatin1StringView localPort{"local/port"};
inline constexpr QLatin1StringView localUser{"local/user"};
inline constexpr QLatin1StringView localPassword{"local/password"};
inline constexpr QLatin1StringView remoteHost{"remote/host"};
inline constexpr QLatin1StringView remotePort{"remote/port"};
inline constexpr QLatin1StringView remoteDatabase{"remote/database"};
inline constexpr QLatin1StringView remoteUser{"remote/user"};
inline constexpr QLatin1StringView remotePassword{"remote/password"};
inline constexpr QLatin1StringView webBaseUrl{"web/base_url"};
inline constexpr QLatin1StringView stampKey{"stamp/key"};
inline constexpr QLatin1StringView signingPublicKey{"signing/public_key"};
} // namespace settingkey

} // namespace zandrix
