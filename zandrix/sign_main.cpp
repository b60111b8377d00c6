// zandrix-sign: makes the signing key of update packages and signs them.
//
//   zandrix-sign keygen SECRET_FILE
//       writes a new secret key (64 bytes, mode 0600) and prints the public
//       key in Base64, for [signing] public_key of zandrix.conf.
//   zandrix-sign sign SECRET_FILE VERSION ARCHIVE.zip SQLFILE
//       writes ARCHIVE.zip.sig: the Ed25519 signature (64 bytes) of
//       VERSION + "\n" + the archive's bytes + the SQL text's bytes, exactly as
//       they are stored in the version row. SQLFILE "-" means no SQL text.

#include "zandrix/package.h"

#include <QFile>
#include <QSaveFile>

#include <sodium.h>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

int usage()
{
    std::fputs("usage: zandrix-sign keygen SECRET_FILE\n"
               "       zandrix-sign sign SECRET_FILE VERSION ARCHIVE.zip SQLFILE|-\n",
               stderr);
    return 2;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "zandrix-sign: %s\n", message.toLocal8Bit().constData());
    return 1;
}

bool readAll(const QString &path, QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.readAll();
    return file.error() == QFile::NoError;
}

int keygen(const QString &secretPath)
{
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const QByteArray native = QFile::encodeName(secretPath);
    // A key file is never overwritten, and never readable by others.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        sodium_memzero(sk, sizeof sk);
        return fail(QStringLiteral("cannot create %1 (it must not exist yet)").arg(secretPath));
    }
    const bool written = ::write(fd, sk, sizeof sk) == static_cast<ssize_t>(sizeof sk);
    sodium_memzero(sk, sizeof sk);
    if (::close(fd) != 0 || !written) {
        ::unlink(native.constData());
        return fail(QStringLiteral("cannot write %1").arg(secretPath));
    }
    const QByteArray publicKey(reinterpret_cast<const char *>(pk), sizeof pk);
    std::printf("%s\n", publicKey.toBase64().constData());
    return 0;
}

int sign(const QString &secretPath, const QString &versionText, const QString &archivePath, const QString &sqlPath)
{
    bool ok = false;
    const int version = versionText.toInt(&ok);
    if (!ok || version < 0 || QString::number(version) != versionText)
        return fail(QStringLiteral("VERSION must be the version number in plain digits, like 2016"));
    QByteArray secret;
    if (!readAll(secretPath, secret) || secret.size() != crypto_sign_SECRETKEYBYTES)
        return fail(QStringLiteral("%1 is not a secret key made by keygen").arg(secretPath));
    QByteArray archive;
    if (!readAll(archivePath, archive))
        return fail(QStringLiteral("cannot read %1").arg(archivePath));
    QByteArray sql;
    if (sqlPath != QLatin1String("-") && !readAll(sqlPath, sql))
        return fail(QStringLiteral("cannot read %1").arg(sqlPath));

    const QByteArray signature = zandrix::signVersion(version, archive, sql, secret);
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_ed25519_sk_to_pk(pk, reinterpret_cast<const unsigned char *>(secret.constData()));
    sodium_memzero(secret.data(), static_cast<size_t>(secret.size()));
    const QString publicKey = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(pk), sizeof pk).toBase64());
    zandrix::verifyVersion(version, archive, sql, signature, publicKey);

    const QString sigPath = zandrix::signatureName(archivePath);
    QSaveFile out(sigPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(signature) != signature.size() || !out.commit())
        return fail(QStringLiteral("cannot write %1").arg(sigPath));
    std::printf("%s\npublic key %s\n", sigPath.toLocal8Bit().constData(), publicKey.toLatin1().constData());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (sodium_init() < 0)
        return fail(QStringLiteral("libsodium cannot start"));
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    try {
        if (args.size() == 2 && args[0] == QLatin1String("keygen"))
            return keygen(args[1]);
        if (args.size() == 5 && args[0] == QLatin1String("sign"))
            return sign(args[1], args[2], args[3], args[4]);
    } catch (const zandrix::UpdateError &e) {
        return fail(e.message());
    }
    return usage();
}
