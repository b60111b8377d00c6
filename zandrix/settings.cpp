#include "settings.h"

#include "buildinfo.h"

#include "common/appdir.h"
#include "common/settings.h"

namespace zandrix {

std::unique_ptr<QSettings> openZandrixSettings()
{
    using namespace settingkey;
    const common::SettingDefaults defaults = {
        {QString(localPort), 3306},
        {QString(localUser), buildinfo::localUser()},
        {QString(localPassword), QStringLiteral("70938")},
        {QString(remoteHost), QStringLiteral("update.tavrin.com.br")},
        {QString(remotePort), 3306},
        {QString(remoteDatabase), QStringLiteral("tavrin")},
        {QString(remoteUser), QStringLiteral("tavrin")},
        {QString(remotePassword), QStringLiteral("kt7052")},
        {QString(webBaseUrl), QStringLiteral("http://www.tavrin.com.br")},
        {QString(stampKey), QStringLiteral("KUMBIL")},
        {QString(signingPublicKey), QString()},
    };
    return common::openSettings(common::inProgramFolder(QStringLiteral("zandrix.conf")), defaults);
}

} // namespace zandrix
