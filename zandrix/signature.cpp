/*
 * Makes and checks Ed25519 signatures over one message: the version number in decimal with a
 * newline, then the archive bytes, then the SQL text. signVersion and verifyVersion build that
 * message in memory. verifyVersionFile builds the same bytes from the archive on disk through
 * MappedMessage, so a large archive is not copied. Both verify paths first start libsodium and
 * check the key and the signature length in keyForSignature, then report any mismatch only by
 * throwing UpdateError with a message for the user.
 */
#include "package.h"

#include <QFile>

#include <sodium.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zandrix {

namespace {
void initSodium()
{
    // sodium_init returns a negative value only on failure and may be called again after success,
    // so each entry point calls it.
    if (sodium_init() < 0)
        throw UpdateError(
            QStringLiteral("A biblioteca de assinaturas não pôde ser iniciada; a atualização foi interrompida."));
}

const auto *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

QByteArray versionLine(int version)
{
    // Example: 2016 gives the five bytes "2016\n". The newline keeps version 201 with an archive
    // starting with '6' from matching version 2016.
    return QByteArray::number(version) + '\n';
}

// The 32-byte public key of [signing] public_key, or an error for the user.
QByteArray publicKey(const QString &publicKeyBase64)
{
    const QString keyText = publicKeyBase64.trimmed();
    if (keyText.isEmpty())
        throw UpdateError(QStringLiteral("Nenhuma chave pública de assinatura configurada em zandrix.conf; "
                                         "a atualização foi interrompida."));
    // Strict decoding: a character outside the Base64 alphabet fails instead of being skipped, and
    // any decoded length other than the public key size is refused.
    const auto key = QByteArray::fromBase64Encoding(keyText.toLatin1(), QByteArray::Base64Encoding |
                                                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        throw UpdateError(QStringLiteral("A chave pública de assinatura em zandrix.conf é inválida; "
                                         "a atualização foi interrompida."));
    return key.decoded;
}

// The public key, once the key and the signature have the right sizes.
QByteArray keyForSignature(int version, const QByteArray &signature, const QString &publicKeyBase64)
{
    // The key is checked before the signature, so a missing key shows the configuration message
    // even when the signature is also absent.
    initSodium();
    const QByteArray key = publicKey(publicKeyBase64);
    if (signature.size() != crypto_sign_BYTES)
        throw UpdateError(
            QStringLiteral("Assinatura da versão %1 ausente ou incompleta; a atualização foi interrompida.")
                .arg(versionDigits(version)));
    return key;
}

// Plain Ed25519 over the whole message (not the streaming Ed25519ph API).
void verifyMessage(int version, const unsigned char *message, std::size_t size, const QByteArray &signature,
                   const QByteArray &key)
{
    // Zero means valid. The message is checked whole, the same form crypto_sign_detached signs in
    // signVersion.
    if (crypto_sign_verify_detached(bytes(signature), message, size, bytes(key)) != 0)
        throw UpdateError(QStringLiteral("Assinatura da versão %1 inválida; a atualização foi interrompida.")
                              .arg(versionDigits(version)));
}

UpdateError unreadable(const QString &path)
{
    return UpdateError(QStringLiteral("Não foi possível ler o arquivo baixado %1 (%2).")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

std::size_t roundUp(std::size_t n, std::size_t page)
{
    // Example with 4096-byte pages: 5000 rounds to 8192, 4096 stays 4096 and 0 stays 0.
    return (n + page - 1) / page * page;
}

// The signed message in one stretch of address space without copying the
// archive: its pages are mapped from the file, the version line lies in the
// page just before them and the SQL text follows its last byte.
class MappedMessage
{
public:
    MappedMessage(const QByteArray &head, const QString &path, const QByteArray &tail)
    {
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw unreadable(path);
        struct stat st {
        };
        // Only regular files are mapped; a directory or device is reported as unreadable.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            throw unreadable(path);
        }
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const auto fileSize = static_cast<std::size_t>(st.st_size);
        // Head page, file pages, then pages for the tail. Example: page 4096, file 5000 bytes,
        // tail 100 bytes gives 4096 + 8192 + 4096 = 16384. The head must fit in one page; a
        // version line is at most 11 bytes.
        m_length = page + roundUp(fileSize, page) + roundUp(static_cast<std::size_t>(tail.size()), page);
        // The whole span is first reserved as private anonymous memory, writable so the head and
        // tail can be copied in. The file is then mapped over its middle.
        void *base = ::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) {
            ::close(fd);
            throw unreadable(path);
        }
        m_base = static_cast<unsigned char *>(base);
        // The file starts one page in, on a page boundary, which MAP_FIXED with file offset 0
        // needs.
        unsigned char *file = m_base + page;
        // The pages of a private mapping past the end of the file read as
        // zeros and take the tail; nothing is written back to the file.
        if (fileSize > 0 &&
            ::mmap(file, fileSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
            // The error is built before close and munmap, so strerror still sees the errno of the
            // failed mmap.
            const UpdateError error = unreadable(path);
            ::close(fd);
            ::munmap(m_base, m_length);
            throw error;
        }
        ::close(fd);
        // An empty file is not mapped. The tail then follows the head directly, in the anonymous
        // pages.
        if (fileSize > 0)
            ::madvise(file, fileSize, MADV_SEQUENTIAL);
        // The head is copied so that it ends right at the file's first byte. In the example,
        // "2016\n" starts at base + 4091 and the message is 5 + 5000 + 100 bytes.
        std::memcpy(file - head.size(), head.constData(), static_cast<std::size_t>(head.size()));
        if (!tail.isEmpty())
            std::memcpy(file + fileSize, tail.constData(), static_cast<std::size_t>(tail.size()));
        m_data = file - head.size();
        m_size = static_cast<std::size_t>(head.size()) + fileSize + static_cast<std::size_t>(tail.size());
    }
    // Unmapping the whole reservation also removes the file mapping placed inside it.
    ~MappedMessage() { ::munmap(m_base, m_length); }
    // Not copyable, so the span is unmapped exactly once.
    MappedMessage(const MappedMessage &) = delete;
    MappedMessage &operator=(const MappedMessage &) = delete;

    const unsigned char *data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    unsigned char *m_base = nullptr;
    std::size_t m_length = 0;
    const unsigned char *m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace

QByteArray signedMessage(int version, const QByteArray &archive, const QByteArray &sql)
{
    // These are the same bytes MappedMessage lays out from a file, so a signature made here
    // verifies against the archive path.
    return versionLine(version) + archive + sql;
}

void verifyVersion(int version, const QByteArray &archive, const QByteArray &sql, const QByteArray &signature,
                   const QString &publicKeyBase64)
{
    const QByteArray key = keyForSignature(version, signature, publicKeyBase64);
    const QByteArray message = signedMessage(version, archive, sql);
    verifyMessage(version, bytes(message), static_cast<std::size_t>(message.size()), signature, key);
}

void verifyVersionFile(int version, const QString &archivePath, const QByteArray &sql, const QByteArray &signature,
                       const QString &publicKeyBase64)
{
    const QByteArray key = keyForSignature(version, signature, publicKeyBase64);
    // The mapping lives until the function ends, covering the verify call.
    const MappedMessage message(versionLine(version), archivePath, sql);
    verifyMessage(version, message.data(), message.size(), signature, key);
}

QByteArray signVersion(int version, const QByteArray &archive, const QByteArray &sql, const QByteArray &secretKey)
{
    initSodium();
    // The secret key is 64 bytes, the form keygen writes and crypto_sign_detached expects.
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        throw UpdateError(QStringLiteral("Chave secreta de assinatura inválida."));
    const QByteArray message = signedMessage(version, archive, sql);
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    // The signature length output is not needed, so null is passed.
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, bytes(message),
                         static_cast<unsigned long long>(message.size()), bytes(secretKey));
    return signature;
}

} // namespace zandrix
