#include "package.h"

#include "common/closechannel.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

namespace zandrix {

QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

namespace {

QString standard(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

QString home()
{
    return QDir::homePath();
}

// XDG_TEMPLATES_DIR of ~/.config/user-dirs.dirs; Qt has no location for it.
QString templatesFolder()
{
    QFile file(standard(QStandardPaths::GenericConfigLocation) + QStringLiteral("/user-dirs.dirs"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (!line.startsWith(QLatin1String("XDG_TEMPLATES_DIR=")))
                continue;
            QString value = line.mid(18);
            if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
                value = value.mid(1, value.size() - 2);
            value.replace(QLatin1String("$HOME"), home());
            if (value.startsWith(u'/'))
                return value;
        }
    }
    return home() + QStringLiteral("/Templates");
}

} // namespace

// The Windows special folders on Linux. Folders of the user come from the XDG
// locations; the "All" variants and the machine folders are system-wide ones.
//
//   keyword          folder
//   DirApp           the program folder
//   DirSystem        /usr/lib/
//   DirWindows       /etc/
//   DirTemp          QDir::tempPath()            (/tmp/)
//   DirAppData       XDG data home               (~/.local/share/)
//   DirDesktop       XDG desktop                 (~/Desktop/)
//   DirFavorites     home folder                 (no common favourites folder)
//   DirFonts         XDG data home + fonts       (~/.local/share/fonts/)
//   DirHistory       XDG cache home              (~/.cache/)
//   DirMyPictures    XDG pictures                (~/Pictures/)
//   DirNetHood       home folder                 (no network neighbourhood)
//   DirPersonal      XDG documents               (~/Documents/)
//   DirPrintHood     home folder                 (no printer neighbourhood)
//   DirPrograms      XDG applications            (~/.local/share/applications/)
//   DirRecent        XDG data home               (~/.local/share/, recently-used.xbel)
//   DirSendTo        home folder                 (no send-to folder)
//   DirStartMenu     XDG applications            (~/.local/share/applications/)
//   DirStartup       XDG config home + autostart (~/.config/autostart/)
//   DirTemplates     XDG templates               (~/Templates/)
//   DirAppDataAll    /var/lib/
//   DirFavoritesAll  /usr/share/
//   DirProgramsAll   /usr/share/applications/
//   DirStartMenuAll  /usr/share/applications/
//   DirStartupAll    /etc/xdg/autostart/
//   DirTemplatesAll  /usr/share/templates/
//   DirCommonFiles   /usr/share/
//   DirMedia         /usr/share/sounds/
//   DirProgramFiles  /opt/
QString RetornaDir(const QString &keyword, const QString &programFolder)
{
    using SP = QStandardPaths;
    QString folder;
    if (keyword == QLatin1String("DirApp"))
        folder = programFolder;
    else if (keyword == QLatin1String("DirSystem"))
        folder = QStringLiteral("/usr/lib");
    else if (keyword == QLatin1String("DirWindows"))
        folder = QStringLiteral("/etc");
    else if (keyword == QLatin1String("DirTemp"))
        folder = QDir::tempPath();
    else if (keyword == QLatin1String("DirAppData") || keyword == QLatin1String("DirRecent"))
        folder = standard(SP::GenericDataLocation);
    else if (keyword == QLatin1String("DirDesktop"))
        folder = standard(SP::DesktopLocation);
    else if (keyword == QLatin1String("DirFavorites") || keyword == QLatin1String("DirNetHood") ||
             keyword == QLatin1String("DirPrintHood") || keyword == QLatin1String("DirSendTo"))
        folder = home();
    else if (keyword == QLatin1String("DirFonts"))
        folder = standard(SP::GenericDataLocation) + QStringLiteral("/fonts");
    else if (keyword == QLatin1String("DirHistory"))
        folder = standard(SP::GenericCacheLocation);
    else if (keyword == QLatin1String("DirMyPictures"))
        folder = standard(SP::PicturesLocation);
    else if (keyword == QLatin1String("DirPersonal"))
        folder = standard(SP::DocumentsLocation);
    else if (keyword == QLatin1String("DirPrograms") || keyword == QLatin1String("DirStartMenu"))
        folder = standard(SP::ApplicationsLocation);
    else if (keyword == QLatin1String("DirStartup"))
        folder = standard(SP::GenericConfigLocation) + QStringLiteral("/autostart");
    else if (keyword == QLatin1String("DirTemplates"))
        folder = templatesFolder();
    else if (keyword == QLatin1String("DirAppDataAll"))
        folder = QStringLiteral("/var/lib");
    else if (keyword == QLatin1String("DirFavoritesAll") || keyword == QLatin1String("DirCommonFiles"))
        folder = QStringLiteral("/usr/share");
    else if (keyword == QLatin1String("DirProgramsAll") || keyword == QLatin1String("DirStartMenuAll"))
        folder = QStringLiteral("/usr/share/applications");
    else if (keyword == QLatin1String("DirStartupAll"))
        folder = QStringLiteral("/etc/xdg/autostart");
    else if (keyword == QLatin1String("DirTemplatesAll"))
        folder = QStringLiteral("/usr/share/templates");
    else if (keyword == QLatin1String("DirMedia"))
        folder = QStringLiteral("/usr/share/sounds");
    else if (keyword == QLatin1String("DirProgramFiles"))
        folder = QStringLiteral("/opt");
    else
        return {};
    return withSlash(folder);
}

void DeleteAllFiles(const QString &programFolder)
{
    for (const QString &name : {QStringLiteral("Update/"), QStringLiteral("UpdateTMP/")}) {
        const QString folder = withSlash(programFolder) + name;
        if (!QDir(folder).exists() || !QDir::setCurrent(folder))
            throw UpdateError(QStringLiteral("A pasta %1 não existe.").arg(QDir::toNativeSeparators(folder)));
        // Plain files only: no sub-folders, no hidden (dot) files.
        const QStringList files = QDir::current().entryList(QDir::Files, QDir::Name);
        for (const QString &file : files)
            QFile::remove(file); // a failure is passed over
    }
}

void FecharProgramas()
{
    common::postClose(QStringLiteral("TfrmWatches"), QStringLiteral("watches"));
    common::postClose(QStringLiteral("TfrmInicial"));
}

} // namespace zandrix
