/*
 * Extracts an update archive into a folder with libzip in two passes. Every entry is first read
 * and checked by checkedEntry, which refuses absolute paths, ".." parts, symbolic links and other
 * special kinds; only then are folders made and files written. Folders are created one level at a
 * time by ensureFolders, which refuses any existing part that is not a real directory. Each file
 * is written to a ".zandrix-part" sibling and renamed over its target, with permissions from the
 * entry's Unix bits when it records them. Every problem is reported by throwing UpdateError.
 */
#include "package.h"

#include <QDir>
#include <QFile>

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zandrix {

namespace {

// After checkedEntry, parts is never empty and holds no "", "." or ".." element.
struct Entry {
    zip_uint64_t index = 0;
    QString name;      // as stored, for messages
    QStringList parts; // the relative path, checked
    bool folder = false;
    mode_t mode = 0; // rwx bits the entry records, 0 when none
};

// zip_discard frees the archive without writing anything back.
struct ZipCloser {
    void operator()(zip_t *za) const { zip_discard(za); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *zf) const { zip_fclose(zf); }
};

UpdateError refused(const QString &name, const QString &why)
{
    return UpdateError(QStringLiteral("O pacote de atualização foi recusado: a entrada \"%1\" %2.").arg(name, why));
}

UpdateError damaged(const QString &zipPath, const QString &detail)
{
    return UpdateError(QStringLiteral("O arquivo de atualização %1 está danificado (%2).").arg(zipPath, detail));
}

UpdateError unwritable(const QString &path)
{
    return UpdateError(
        QStringLiteral("Não foi possível gravar %1 (%2).").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

bool isDriveLetter(const QString &name)
{
    // Matches a Windows drive prefix such as "C:" or "c:/x"; only ASCII letters count, since
    // isLetter alone accepts any script.
    return name.size() >= 2 && name.at(1) == u':' && name.at(0).unicode() < 0x80 && name.at(0).isLetter();
}

// Reads and checks one entry; throws for a name or kind that could write
// outside the folder.
Entry checkedEntry(zip_t *za, zip_uint64_t index, const QString &zipPath)
{
    Entry e;
    e.index = index;
    const char *raw = zip_get_name(za, index, 0);
    if (!raw)
        throw damaged(zipPath, QString::fromUtf8(zip_strerror(za)));
    e.name = QString::fromUtf8(raw);
    // Archives made on Windows separate folders with "\".
    const QString name = QString(e.name).replace(u'\\', u'/');
    if (name.isEmpty())
        throw refused(e.name, QStringLiteral("não tem nome"));
    if (name.startsWith(u'/') || isDriveLetter(name))
        throw refused(e.name, QStringLiteral("tem caminho absoluto"));
    // SkipEmptyParts turns "a//b" into a and b; "./a/./b" gives a and b, while "a/../b" is refused
    // even though it stays inside.
    for (const QString &part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            throw refused(e.name, QStringLiteral("sai da pasta de atualização"));
        if (part != QLatin1String("."))
            e.parts.append(part);
    }
    // E.g. "." or "./" leaves no part.
    if (e.parts.isEmpty())
        throw refused(e.name, QStringLiteral("não tem nome"));
    // A trailing slash marks a folder; the Unix attributes below may mark one too.
    e.folder = name.endsWith(u'/');

    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // Only entries made on Unix carry a mode, in the upper 16 bits; the others keep mode 0 and get
    // defaults later.
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
        // E.g. attributes 0x81ED0000 give 0100755, a regular file with rwxr-xr-x.
        const auto unixMode = static_cast<mode_t>(attributes >> 16);
        const mode_t type = unixMode & S_IFMT;
        if (type == S_IFLNK)
            throw refused(e.name, QStringLiteral("é um link simbólico"));
        if (type == S_IFDIR)
            e.folder = true;
        else if (type != 0 && type != S_IFREG)
            throw refused(e.name, QStringLiteral("não é arquivo nem pasta"));
        // The owner's bits as recorded; group and others may read and run but
        // never write, and no setuid, setgid or sticky bit.
        e.mode = unixMode & 0755;
    }
    return e;
}

// Creates the folders of `parts` below `base`, one by one, never following a
// symbolic link that lies in the way.
QString ensureFolders(const QString &base, const QStringList &parts)
{
    QString path = base;
    for (const QString &part : parts) {
        path += u'/' + part;
        const QByteArray native = QFile::encodeName(path);
        struct stat st {
        };
        // lstat rather than stat, so a link standing where a folder belongs is refused instead of
        // followed.
        if (::lstat(native.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                throw UpdateError(QStringLiteral("%1 não é uma pasta.").arg(path));
            continue;
        }
        // chmod after mkdir, because the mode given to mkdir is reduced by the umask.
        if (::mkdir(native.constData(), 0755) != 0 || ::chmod(native.constData(), 0755) != 0)
            throw unwritable(path);
    }
    return path;
}

void writeFile(zip_t *za, const Entry &e, const QString &target, const QString &zipPath)
{
    std::unique_ptr<zip_file_t, ZipFileCloser> zf(zip_fopen_index(za, e.index, 0));
    if (!zf)
        throw damaged(zipPath, QString::fromUtf8(zip_strerror(za)));
    // Written beside the target and renamed over it, so that a program or
    // library in use keeps its old file.
    const QString part = target + QStringLiteral(".zandrix-part");
    const QByteArray partNative = QFile::encodeName(part);
    ::unlink(partNative.constData());
    const int fd = ::open(partNative.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw unwritable(part);
    // Closes and removes the partial file before throwing, so the target is left untouched.
    auto fail = [&](const UpdateError &error) {
        ::close(fd);
        ::unlink(partNative.constData());
        throw error;
    };
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(zf.get(), buffer, sizeof buffer);
        if (n < 0)
            fail(damaged(zipPath, QString::fromUtf8(zip_file_strerror(zf.get()))));
        if (n == 0)
            break;
        // write may store fewer bytes than asked, so it loops until all n are written, retrying
        // after EINTR.
        for (zip_int64_t done = 0; done < n;) {
            const ssize_t w = ::write(fd, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                fail(unwritable(part));
            }
            done += w;
        }
    }
    // The recorded mode, or 0644 when the entry records none.
    if (::fchmod(fd, e.mode != 0 ? e.mode : 0644) != 0 || ::close(fd) != 0) {
        ::unlink(partNative.constData());
        throw unwritable(part);
    }
    if (std::rename(partNative.constData(), QFile::encodeName(target).constData()) != 0) {
        // The error is built before unlink so its message carries the errno from rename.
        const UpdateError error = unwritable(target);
        ::unlink(partNative.constData());
        throw error;
    }
}

} // namespace

void extractArchive(const QString &zipPath, const QString &folder)
{
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> za(zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code));
    if (!za) {
        // zip_open reports failure only as a code, turned into text here.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString detail = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw damaged(zipPath, detail);
    }
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0)
        throw damaged(zipPath, QString::fromUtf8(zip_strerror(za.get())));

    // Every entry is checked before anything is written.
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i)
        entries.push_back(checkedEntry(za.get(), static_cast<zip_uint64_t>(i), zipPath));

    // mkpath also creates missing parents.
    if (!QDir().mkpath(folder))
        throw UpdateError(QStringLiteral("Não foi possível criar a pasta %1.").arg(folder));
    // Absolute, so the paths built from it do not depend on the working folder.
    const QString base = QDir(folder).absolutePath();
    for (const Entry &e : entries) {
        if (e.folder) {
            const QString path = ensureFolders(base, e.parts);
            // Owner rwx is added so files can still be written inside; e.g. 0555 becomes 0755.
            if (e.mode != 0)
                ::chmod(QFile::encodeName(path).constData(), e.mode | 0700); // we still write into it
            continue;
        }
        // A file's parent folders are made even when the archive has no folder entries; a
        // top-level file gets base itself.
        const QString parent = ensureFolders(base, e.parts.mid(0, e.parts.size() - 1));
        writeFile(za.get(), e, parent + u'/' + e.parts.last(), zipPath);
    }
}

} // namespace zandrix
