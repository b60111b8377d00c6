/*
 * Opens zandrix.conf in the program folder with a built-in value for each key, and reads
 * whole-number settings that must be above zero.
 */
#include "settings.h"

#include "buildinfo.h"

#include "common/appdir.h"
#include "common/settings.h"

namespace zandrix {

std::unique_ptr<QSettings> openZandrixSettings()
{
    using namespace settingkey;
    // The timeouts and the download limit come from the defaults namespace, the same values
    // callers pass to positiveSetting as fallbacks. The empty signing key makes verification stop
    // with the no-key error until a key is configured.
    const common::SettingDefaults initial = {
        {QString(localPort), 3306},
        {QString(localUser), buildinfo::localUser()},
        {QString(localPassword), QStringLiteral("70938")},
        {QString(localReadTimeout), defaults::localTimeoutSeconds},
        {QString(localWriteTimeout), defaults::localTimeoutSeconds},
        {QString(remoteHost), QStringLiteral("update.tavrin.com.br")},
        {QString(remotePort), 3306},
        {QString(remoteDatabase), QStringLiteral("tavrin")},
        {QString(remoteUser), QStringLiteral("tavrin")},
        {QString(remotePassword), QStringLiteral("kt7052")},
        {QString(remoteReadTimeout), defaults::remoteTimeoutSeconds},
        {QString(remoteWriteTimeout), defaults::remoteTimeoutSeconds},
        {QString(webBaseUrl), QStringLiteral("http://www.tavrin.com.br")},
        {QString(maxDownloadBytes), defaults::maxDownloadBytes},
        {QString(stampKey), QStringLiteral("KUMBIL")},
        {QString(signingPublicKey), QString()},
    };
    return common::openSettings(common::inProgramFolder(QStringLiteral("zandrix.conf")), initial);
}

qint64 positiveSetting(const QSettings &settings, QLatin1StringView key, qint64 fallback)
{
    bool ok = false;
    // Blanks around the number are trimmed, so " 60 " reads as 60, while "1.5", "abc" or an empty
    // value fail toLongLong.
    const qint64 value = settings.value(key).toString().trimmed().toLongLong(&ok);
    // Zero and negatives fall back too: "-5" gives the fallback, never a limit of -5.
    return ok && value > 0 ? value : fallback;
}

} // namespace zandrix
