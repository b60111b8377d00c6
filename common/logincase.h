#pragma once

#include <QString>

namespace common {

// The upper case that the login and user boxes turn typed text into; whatever
// stores a password for those boxes must use the same.
QString upperCaseForLogin(const QString &text);

} // namespace common
