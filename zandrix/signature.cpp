#include "package.h"

#include <sodium.h>

namespace zandrix {

namespace {
void initSodium()
{
    if (sodium_init() < 0)
        throw UpdateError(
            QStringLiteral("A biblioteca de assinaturas não pôde ser iniciada; a atualização foi interrompida."));
}

const auto *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}
} // namespace

QByteArray signedMessage(int version, const QByteArray &archive, const QByteArray &sql)
{
    return QByteArray::number(version) + '\n' + archive + sql;
}

void verifyVersion(int version, const QByteArray &archive, const QByteArray &sql, const QByteArray &signature,
                   const QString &publicKeyBase64)
{
    initSodium();
    const QString keyText = publicKeyBase64.trimmed();
    if (keyText.isEmpty())
        throw UpdateError(QStringLiteral("Nenhuma chave pública de assinatura configurada em zandrix.conf; "
                                         "a atualização foi interrompida."));
    const auto key = QByteArray::fromBase64Encoding(keyText.toLatin1(), QByteArray::Base64Encoding |
                                                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        throw UpdateError(QStringLiteral("A chave pública de assinatura em zandrix.conf é inválida; "
                                         "a atualização foi interrompida."));
    const QString digits = versionDigits(version);
    if (signature.size() != crypto_sign_BYTES)
        throw UpdateError(
            QStringLiteral("Assinatura da versão %1 ausente ou incompleta; a atualização foi interrompida.")
                .arg(digits));
    const QByteArray message = signedMessage(version, archive, sql);
    // Plain Ed25519 over the whole message (not the streaming Ed25519ph API).
    if (crypto_sign_verify_detached(bytes(signature), bytes(message), static_cast<unsigned long long>(message.size()),
                                    bytes(key.decoded)) != 0)
        throw UpdateError(
            QStringLiteral("Assinatura da versão %1 inválida; a atualização foi interrompida.").arg(digits));
}

QByteArray signVersion(int version, const QByteArray &archive, const QByteArray &sql, const QByteArray &secretKey)
{
    initSodium();
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES)
        throw UpdateError(QStringLiteral("Chave secreta de assinatura inválida."));
    const QByteArray message = signedMessage(version, archive, sql);
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr, bytes(message),
                         static_cast<unsigned long long>(message.size()), bytes(secretKey));
    return signature;
}

} // namespace zandrix
