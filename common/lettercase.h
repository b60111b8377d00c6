#pragma once

#include <QString>

namespace common {

// The letter case that the upper- and lower-case boxes turn typed text into,
// as the shop's code page does it: a character whose other case is no single
// Windows-1252 character (the columns' character set) stays as typed, so "µ"
// stays "µ" (not the Greek "Μ") and "ß" stays "ß" (not "SS"), while "ÿ"
// becomes "Ÿ". Whatever stores a password typed in such a box must use the same.
QString upperCase(const QString &text);
QString lowerCase(const QString &text);

} // namespace common
