#pragma once

#include <QString>

namespace common {

// The folder of the running program, where Setup.ini, the settings file and the
// folders Skin and TelaErros live. Tests point it at a folder of their own.
QString programFolder();
void setProgramFolder(const QString &folder);

// programFolder() joined with a relative name.
QString inProgramFolder(const QString &name);

} // namespace common
