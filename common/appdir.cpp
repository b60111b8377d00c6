/*
 * Returns the folder set by setProgramFolder when it is not empty, otherwise the executable's
 * directory; setting an empty string restores that default.
 */
#include "appdir.h"

#include <QCoreApplication>
#include <QDir>

namespace common {

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString programFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString &folder)
{
    overrideFolder() = folder;
}

QString inProgramFolder(const QString &name)
{
    return QDir(programFolder()).filePath(name);
}

} // namespace common
