#include "settings.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {
constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

// Creates the file with mode 0600 from the start, so that no secret is ever
// readable by others, not even for a moment.
void createPrivate(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0)
        ::close(fd);
}
} // namespace

std::unique_ptr<QSettings> openSettings(const QString &path, const SettingDefaults &defaults)
{
    if (!QFile::exists(path))
        createPrivate(path);
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    bool added = false;
    for (const auto &[key, value] : defaults) {
        if (!settings->contains(key)) {
            settings->setValue(key, value);
            added = true;
        }
    }
    if (added)
        settings->sync();
    if (QFile::exists(path) && QFile::permissions(path) != ownerOnly)
        QFile::setPermissions(path, ownerOnly);
    return settings;
}

} // namespace common
