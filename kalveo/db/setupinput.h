#pragma once

#include <QString>

#include <optional>

namespace setup {

bool inputIsTerminal();

// One line of standard input without its line break, or nothing at its end. On
// a terminal `prompt` goes first, to standard error, and a `secret` line is not
// echoed.
std::optional<QString> readInputLine(const QString &prompt, bool secret);

// `length` characters drawn uniformly from `alphabet` by the system's random source.
QString randomText(const QString &alphabet, int length);

} // namespace setup
