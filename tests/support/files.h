#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// Small things the tests make and read: ZIP archives written entry by entry,
// file contents, a port where nothing listens.
namespace testfiles {

struct ZipEntry {
    QByteArray name; // stored exactly as given, no clean-up
    QByteArray data;
    // Unix type and permission bits (S_IFREG | 0644, S_IFLNK | 0777); 0 writes
    // DOS attributes, so that the entry records no Unix mode.
    quint32 unixMode = 0;
    bool folder = false;
    bool stored = false; // not compressed
};

ZipEntry unixFile(const QByteArray &name, const QByteArray &data, quint32 permissions = 0644);
ZipEntry dosFile(const QByteArray &name, const QByteArray &data);
ZipEntry unixFolder(const QByteArray &name, quint32 permissions);

// Writes the archive at `path`, replacing it; false on any failure.
bool writeZip(const QString &path, const QList<ZipEntry> &entries);

// The file's bytes, or "<missing>" when it cannot be read.
QByteArray readFile(const QString &path);
// Writes `data` to `path`, creating its folders; gives it `permissions` when set.
void writeFile(const QString &path, const QByteArray &data, QFile::Permissions permissions = {});
// The permission bits (07777) of what stands at `path`, 0 when nothing does.
uint fileMode(const QString &path);

// A port on 127.0.0.1 where nothing listens (it was free a moment ago).
quint16 closedPort();

} // namespace testfiles
