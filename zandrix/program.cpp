/*
 * Moves the program file named by buildinfo to the older-copy name in the same folder and back
 * again. moveProgramAside and putProgramBack are each other's inverse. restoreMissingProgram
 * brings the older copy back only when nothing stands at the program path.
 */
#include "buildinfo.h"
#include "package.h"

#include <QFile>

#include <cstdio>

#include <sys/stat.h>

namespace zandrix {

namespace {
QByteArray programPath(const QString &programFolder)
{
    return QFile::encodeName(withSlash(programFolder) + buildinfo::program());
}

QByteArray oldPath(const QString &programFolder)
{
    return QFile::encodeName(withSlash(programFolder) + buildinfo::oldProgram());
}

// Whatever stands at the path counts, a dangling link too.
bool present(const QByteArray &path)
{
    struct stat st {
    };
    return ::lstat(path.constData(), &st) == 0;
}
} // namespace

bool moveProgramAside(const QString &programFolder)
{
    const QByteArray program = programPath(programFolder);
    // With nothing at the program path no rename is tried, and false tells the caller there is
    // nothing to put back.
    if (!present(program))
        return false;
    // rename() replaces the older copy in one step.
    return std::rename(program.constData(), oldPath(programFolder).constData()) == 0;
}

bool putProgramBack(const QString &programFolder)
{
    const QByteArray old = oldPath(programFolder);
    // False when no older copy exists; otherwise rename puts it in place of whatever stands at the
    // program path.
    return present(old) && std::rename(old.constData(), programPath(programFolder).constData()) == 0;
}

bool restoreMissingProgram(const QString &programFolder)
{
    return !present(programPath(programFolder)) && putProgramBack(programFolder);
}

} // namespace zandrix
