/*
 * Maps the stored picture type to a Qt image format and decodes the bytes with it.
 * readCompanyPicture asks companyPictureFormat first, so an unknown type returns nullopt before
 * any decoding is tried.
 */
#include "companypicture.h"

#include <stdexcept>

namespace db {

const char *companyPictureFormat(const QString &type)
{
    // Only these exact spellings match, so "Jpg" or "jpeg" gets nullptr.
    if (type == QLatin1String("jpg") || type == QLatin1String("JPG"))
        return "JPG";
    if (type == QLatin1String("bmp") || type == QLatin1String("BMP"))
        return "BMP";
    return nullptr;
}

std::optional<QImage> readCompanyPicture(const QByteArray &bytes, const QString &type)
{
    const char *format = companyPictureFormat(type);
    if (!format)
        return std::nullopt;
    QImage picture;
    if (!picture.loadFromData(bytes, format))
        throw std::runtime_error(QStringLiteral("A imagem da empresa não pôde ser lida (%1).").arg(type).toStdString());
    return picture;
}

} // namespace db
