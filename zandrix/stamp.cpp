/*
 * Turns a version number into a stamp string and back. Text is encoded as Windows-1252, enciphered
 * with Blowfish in 8-bit cipher feedback and written as Base64. versionFromStamp reads the first
 * decrypted characters as the version and gives 0 on any failure. versionOfRow accepts only plain
 * digits in 1..maxVersion, and versionDigits spreads a version's digits over four dotted places
 * for messages.
 */
#include "package.h"

#include <nettle/blowfish.h>
#include <nettle/cfb.h>
#include <nettle/sha1.h>
#include <sodium.h>

#include <algorithm>

namespace zandrix {

namespace {

// Blowfish keyed with the SHA-1 of the key text, in 8-bit cipher feedback from
// the enciphered all-0xFF block. Set up per call and wiped afterwards.
class StampCipher
{
public:
    explicit StampCipher(const QString &key)
    {
        // The key text is taken as Windows-1252 bytes, so its hash is the same wherever the text
        // came from.
        const QByteArray keyBytes = encodeWindows1252(key);
        uint8_t digest[SHA1_DIGEST_SIZE];
        sha1_ctx sha;
        sha1_init(&sha);
        sha1_update(&sha, static_cast<size_t>(keyBytes.size()),
                    reinterpret_cast<const uint8_t *>(keyBytes.constData()));
        sha1_digest(&sha, sizeof digest, digest);
        // The return value only flags weak keys; the schedule is set up either way.
        static_cast<void>(blowfish_set_key(&m_ctx, sizeof digest, digest));
        sodium_memzero(digest, sizeof digest);
        sodium_memzero(&sha, sizeof sha);
        uint8_t ones[BLOWFISH_BLOCK_SIZE];
        std::fill(std::begin(ones), std::end(ones), 0xFF);
        // The starting register depends only on the key, so the same text and key always give the
        // same stamp.
        blowfish_encrypt(&m_ctx, BLOWFISH_BLOCK_SIZE, m_iv, ones);
    }
    ~StampCipher()
    {
        sodium_memzero(&m_ctx, sizeof m_ctx);
        sodium_memzero(m_iv, sizeof m_iv);
    }
    StampCipher(const StampCipher &) = delete;
    StampCipher &operator=(const StampCipher &) = delete;

    QByteArray run(const QByteArray &in, bool encrypt) const
    {
        QByteArray out(in.size(), Qt::Uninitialized);
        uint8_t reg[BLOWFISH_BLOCK_SIZE];
        // Working on a copy keeps the method const and lets each call start from the same
        // register.
        std::copy(std::begin(m_iv), std::end(m_iv), reg); // nettle advances the register in place
        const auto *src = reinterpret_cast<const uint8_t *>(in.constData());
        auto *dst = reinterpret_cast<uint8_t *>(out.data());
        const auto n = static_cast<size_t>(in.size());
        // The cast lets the Blowfish encrypt function fill the generic cipher slot that the cfb8
        // calls take.
        auto *f = reinterpret_cast<nettle_cipher_func *>(blowfish_encrypt);
        if (encrypt)
            cfb8_encrypt(&m_ctx, f, BLOWFISH_BLOCK_SIZE, reg, n, dst, src);
        else
            cfb8_decrypt(&m_ctx, f, BLOWFISH_BLOCK_SIZE, reg, n, dst, src);
        sodium_memzero(reg, sizeof reg);
        return out;
    }

private:
    blowfish_ctx m_ctx{};
    uint8_t m_iv[BLOWFISH_BLOCK_SIZE]{};
};

} // namespace

QString EncryptCODIGO(const QString &text, const QString &key)
{
    const StampCipher cipher(key);
    // CFB8 keeps the length: "2016" gives 4 bytes and then 8 Base64 characters.
    return QString::fromLatin1(cipher.run(encodeWindows1252(text), true).toBase64());
}

QString DecryptCODIGO(const QString &stamp, const QString &key)
{
    // Base64 text always comes in groups of four characters.
    if (stamp.size() % 4 != 0)
        throw UpdateError(QStringLiteral("Carimbo de versão com tamanho inválido."));
    // Characters above ASCII are refused here, before toLatin1 could turn them into other bytes.
    for (const QChar c : stamp) {
        if (c.unicode() > 0x7F)
            throw UpdateError(QStringLiteral("Carimbo de versão ilegível."));
    }
    const auto decoded = QByteArray::fromBase64Encoding(stamp.toLatin1(), QByteArray::Base64Encoding |
                                                                              QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw UpdateError(QStringLiteral("Carimbo de versão ilegível."));
    const StampCipher cipher(key);
    return decodeWindows1252(cipher.run(*decoded, false));
}

int versionFromStamp(const QString &stamp, const QString &key)
{
    QString text;
    try {
        // Only the first four characters count: a stamp decrypting to "2016" gives 2016. A wrong
        // key yields other characters, which give 0 unless all of them happen to be digits.
        text = DecryptCODIGO(stamp, key).left(4);
    } catch (const UpdateError &) {
        return 0;
    }
    if (text.isEmpty())
        return 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    // At most four digits, so the result is at most 9999; a shorter text such as "12" gives 12.
    return text.toInt();
}

int versionOfRow(const QVariant &versao)
{
    if (versao.isNull())
        return 0;
    // Whole numbers of every integer type read as plain digits; a fraction,
    // a sign or an exponent does not.
    const QString text = versao.toString();
    // The digit test refuses "-1", "1e3" and "20.5" before parsing.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok);
    // toULongLong fails past its range, and the upper bound keeps the cast to int in range. 0
    // always means no valid version.
    return ok && number >= 1 && number <= maxVersion ? static_cast<int>(number) : 0;
}

QString versionDigits(int version)
{
    const QString digits = QString::number(version);
    QStringList places;
    for (int i = 0; i < 4; ++i)
        places.append(i < digits.size() ? QString(digits.at(i)) : QString());
    return places.join(u'.');
}

} // namespace zandrix
