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
inline QString localPort()
{
    return QStringLiteral("local/port");
}
inline QString localUser()
{
    return QStringLiteral("local/user");
}
inline QString localPassword()
{
    return QStringLiteral("local/password");
}
inline QString remoteHost()
{
    return QStringLiteral("remote/host");
}
inline QString remotePort()
{
    return QStringLiteral("remote/port");
}
inline QString remoteDatabase()
{
    return QStringLiteral("remote/database");
}
inline QString remoteUser()
{
    return QStringLiteral("remote/user");
}
inline QString remotePassword()
{
    return QStringLiteral("remote/password");
}
inline QString webBaseUrl()
{
    return QStringLiteral("web/base_url");
}
inline QString stampKey()
{
    return QStringLiteral("stamp/key");
}
inline QString signingPublicKey()
{
    return QStringLiteral("signing/public_key");
}
} // namespace settingkey

} // namespace zandrix
