#pragma once

#include <QString>

namespace db {

// Salted, slow hashes of user passwords (argon2id, libsodium's text form).
QString hashPassword(const QString &password);
bool isPasswordHash(const QString &stored);
// True when `password` matches `stored`: a hash, or a plain text kept by a
// database from before hashes (compared exactly).
bool passwordMatches(const QString &stored, const QString &password);

} // namespace db
