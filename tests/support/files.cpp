/*
 * Helpers that build test fixtures: ZipEntry values for Unix files, DOS-attribute files and
 * folders, a writer that turns a list of them into an archive through libzip, file reads and
 * writes checked with QTest macros, a stat-based permission reader, and a port number got by
 * briefly listening on a system-chosen port.
 */
#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTcpServer>

#include <sys/stat.h>
#include <zip.h>

namespace testfiles {

ZipEntry unixFile(const QByteArray &name, const QByteArray &data, quint32 permissions)
{
    // S_IFREG is or-ed in so the stored mode records a regular file; e.g. 0644 becomes 0100644.
    return {name, data, S_IFREG | permissions, false, false};
}

ZipEntry dosFile(const QByteArray &name, const QByteArray &data)
{
    // A zero mode makes writeZip record DOS attributes instead of a Unix mode.
    return {name, data, 0, false, false};
}

ZipEntry unixFolder(const QByteArray &name, quint32 permissions)
{
    return {name, {}, S_IFDIR | permissions, true, false};
}

bool writeZip(const QString &path, const QList<ZipEntry> &entries)
{
    int code = 0;
    // ZIP_TRUNCATE makes an archive already at `path` be replaced rather than extended.
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    for (const ZipEntry &e : entries) {
        zip_int64_t index;
        if (e.folder) {
            index = zip_dir_add(za, e.name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // With a last argument of 0 the source reads e.data in place, so `entries` must
            // outlive zip_close below, which it does.
            zip_source_t *src = zip_source_buffer(za, e.data.constData(), static_cast<zip_uint64_t>(e.data.size()), 0);
            index = zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_UTF_8);
            // libzip takes over the source only when the add succeeds; on failure it stays ours to
            // free.
            if (index < 0)
                zip_source_free(src);
        }
        const auto at = static_cast<zip_uint64_t>(index);
        // A Unix mode goes in the upper 16 bits of the external attributes; the && chain runs each
        // step only if the one before succeeded.
        const bool ok =
            index >= 0 &&
            (e.unixMode == 0 ? zip_file_set_external_attributes(za, at, 0, ZIP_OPSYS_DOS, 0x20)
                             : zip_file_set_external_attributes(za, at, 0, ZIP_OPSYS_UNIX, e.unixMode << 16)) == 0 &&
            (!e.stored || zip_set_file_compression(za, at, ZIP_CM_STORE, 0) == 0);
        if (!ok) {
            // The archive is dropped without being written, so no partly built archive is written
            // out.
            zip_discard(za);
            return false;
        }
    }
    // Entry data is only compressed and written here, so failures at that stage also return false.
    return zip_close(za) == 0;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &data, QFile::Permissions permissions)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A failing QVERIFY or QCOMPARE returns from this function at once, so the later steps are
    // skipped and the test records the failure.
    QCOMPARE(f.write(data), data.size());
    f.close();
    // An empty permission set keeps whatever mode the system gave the new file.
    if (permissions)
        QVERIFY(QFile::setPermissions(path, permissions));
}

uint fileMode(const QString &path)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    return st.st_mode & 07777;
}

quint16 closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port; closing the listener frees it again.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace testfiles
