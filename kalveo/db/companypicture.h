#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace db {

// The company picture as CONFIG keeps it (FOTOINI with TIPOIMAGE, the last
// three letters of the file it came from). Only "jpg"/"JPG" (JPEG) and
// "bmp"/"BMP" (bitmap) are shown, compared exactly: any other type is kept
// but shows nothing (nullopt). A picture of a shown type that does not decode
// throws std::runtime_error.
std::optional<QImage> readCompanyPicture(const QByteArray &bytes, const QString &type);
// The format a picture of `type` is shown in ("JPG", "BMP"); nullptr for a type that is not shown.
const char *companyPictureFormat(const QString &type);

} // namespace db
