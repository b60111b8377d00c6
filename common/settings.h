#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

namespace common {

using SettingDefaults = std::vector<std::pair<QString, QVariant>>; // "section/key", default

// Opens the INI settings file at `path`, creating it when missing and adding
// every default that it lacks. The file holds secrets: it is kept readable by
// its owner only (0600).
std::unique_ptr<QSettings> openSettings(const QString &path, const SettingDefaults &defaults);

} // namespace common
