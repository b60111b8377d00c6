#pragma once

#include <QString>

namespace common {

// What Setup.ini says; `ok` is false when the file could not be read.
struct SetupIni {
    bool ok = false;
    QString error;  // the file error when !ok
    QString server; // empty when no line names one
};

// Reads the database server from the Setup.ini at `path`: every line, the last
// one included, is trimmed; a line containing "IPSERVER=" gives the up to 25
// characters from its 10th character on, and the last such line wins.
SetupIni readSetupIni(const QString &path);

// The server part of one Setup.ini line, or a null string when the line names none.
QString setupIniServerOf(const QString &line);

// Writes `key`=`value` into `[section]` of the INI file at `path`, as an INI
// write does: the key's line is replaced (or added at the section's end, or
// the section at the file's end) and every other line stays as it was.
// Throws std::runtime_error naming the file when it cannot be written.
void writeSetupIniValue(const QString &path, const QString &section, const QString &key, const QString &value);

} // namespace common
