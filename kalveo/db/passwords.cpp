/*
 * Hashes user passwords as libsodium argon2 text and checks typed passwords against what is
 * stored. A stored text without the "$argon2" prefix is compared to the password exactly. A hash
 * is checked with libsodium, then once more with the older upper-cased form of the password.
 * ensureSodium must run before any libsodium call.
 */
#include "passwords.h"

#include "common/lettercase.h"

#include <QList>

#include <sodium.h>

#include <stdexcept>

namespace db {

namespace {
void ensureSodium()
{
    // The static runs sodium_init only once; a failure makes every later call throw.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

bool hashMatches(const QByteArray &hash, const QString &password)
{
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size())) ==
           0;
}

// The form the upper-case boxes gave a password before they kept "µ" and "ß"
// as typed: "Μ" and "SS". Other characters stay as they are.
QString earlierUpperCase(const QString &password)
{
    QString out;
    for (const char32_t c : password.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        // A character that common::upperCase leaves as typed gets QString::toUpper instead; any
        // other character is kept.
        out += common::upperCase(one) == one ? one.toUpper() : one;
    }
    return out;
}
} // namespace

QString hashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    // libsodium writes a NUL-terminated text into this buffer, which fromLatin1 reads up to the
    // NUL.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool passwordMatches(const QString &stored, const QString &password)
{
    if (!isPasswordHash(stored))
        return !stored.isEmpty() && stored == password;
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    if (hashMatches(hash, password))
        return true;
    // A password set before then still opens.
    const QString earlier = earlierUpperCase(password);
    // The second check runs only when the older form differs from the typed one.
    return earlier != password && hashMatches(hash, earlier);
}

} // namespace db
