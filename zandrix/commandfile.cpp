#include "package.h"

#include "common/textlines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace zandrix {

namespace {

// The command files come from Windows: "\" separates folders in the file and
// sub-folder fields.
QString unixPath(QString path)
{
    return path.replace(u'\\', u'/');
}

// Replaces `target` by a copy of `source` through a temporary file and a
// rename, so that a program or library in use keeps its old file.
void replaceFile(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile())
        return;
    const QString part = target + QStringLiteral(".zandrix-part");
    QFile::remove(part);
    if (!QFile::copy(source, part))
        return;
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
        QFile::remove(part);
}

void copyLine(const CommandFields &f, const QString &programFolder)
{
    const QString target = RetornaDir(f[3], programFolder) + unixPath(f[4]);
    if (!target.isEmpty())
        QDir().mkdir(target); // one level; it may well exist already
    const QString file = unixPath(f[1]);
    replaceFile(programFolder + QStringLiteral("Update/") + file, target + file);
}

void runLine(const CommandFields &f, const QString &programFolder)
{
    QString program = RetornaDir(f[3], programFolder) + unixPath(f[4]) + unixPath(f[1]);
    if (program.isEmpty())
        return;
    // A relative path means the current folder, never a search of PATH.
    program = QFileInfo(program).absoluteFilePath();
    QProcess::startDetached(program, QProcess::splitCommand(f[2]));
}

} // namespace

CommandFields splitCommandLine(const QString &line)
{
    CommandFields fields;
    std::size_t current = 0;
    for (const QChar c : line) {
        if (c != u',') {
            fields[current].append(c);
        } else if (!fields[current].isEmpty()) {
            // Text after the comma that closes a full fifth field has no field
            // to go to: it is ignored and the five fields stand.
            if (current == fields.size() - 1)
                break;
            ++current;
        }
    }
    return fields;
}

void runCommandFile(const QString &path, const QString &programFolder, const std::function<void()> &beforeLine)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UpdateError(QStringLiteral("Não foi possível ler o arquivo de comandos %1.").arg(path));
    const QByteArray bytes = file.readAll();
    file.close();
    const QString folder = withSlash(programFolder);
    for (const QString &line : common::splitLines(decodeWindows1252(bytes))) {
        const CommandFields fields = splitCommandLine(line);
        if (beforeLine)
            beforeLine();
        if (fields[0] == QLatin1String("copy"))
            copyLine(fields, folder);
        else if (fields[0] == QLatin1String("run"))
            runLine(fields, folder);
        // "reg", "serv" and anything else: nothing.
    }
}

} // namespace zandrix
