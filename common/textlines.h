#pragma once

#include <QStringList>

namespace common {

// The lines of a text file from Windows or Linux: lines end with CR LF, LF or
// CR, and the last line needs no ending (a final ending starts no new line).
QStringList splitLines(const QString &text);

} // namespace common
