#include "settings.h"

#include "buildinfo.h"

#include "common/appdir.h"
#include "common/settings.h"

namespace zandrix {

std::unique_ptr<QSettings> openZandrixSettings()
{
    using namespace settingkey;
    const common::SettingDefaults defaults = {
        {localPort(), 3306},
        {localUser(), buildinfo::localUser()},
        {localPassword(), QStringLiteral("70938")},
        {remoteHost(), QStringLiteral("update.tavrin.com.br")},
        {remotePort(), 3306},
        {remoteDatabase(), QStringLiteral("tavrin")},
        {remoteUser(), QStringLiteral("tavrin")},
        {remotePassword(), QStringLiteral("kt7052")},
        {webBaseUrl(), QStringLiteral("http://www.tavrin.com.br")},
        {stampKey(), QStringLiteral("KUMBIL")},
        {signingPublicKey(), QString()},
    };
    return common::openSettings(common::inProgramFolder(QStringLiteral("zandrix.conf")), defaults);
}

} // namespace zandrix
