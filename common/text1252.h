#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the single-byte text of the shop database and of the
// Windows-era files: Latin-1 with printable characters in 0x80..0x9F.
namespace common {

QString decodeWindows1252(const QByteArray &bytes);
// Characters outside Windows-1252 become "?" (one per character).
QByteArray encodeWindows1252(const QString &text);
// Whether the character (a code point) has a Windows-1252 byte.
bool inWindows1252(char32_t c);

} // namespace common
