/*
 * Reads a picture file for storing, encodes images, and checks whether encoded bytes fit what the
 * database server takes in one statement. readPictureFile refuses a file over
 * mostPictureFileBytes, or a picture over mostPictureMegapixels, before decoding it, and hands the
 * reason back in PictureFile.refused; a file that cannot be opened or decoded throws instead. A
 * large picture is decoded already scaled to storedPictureSide, and reducedPicture applies the
 * same fitting to images from elsewhere. encodePicture and tooLargeToStore then turn the image
 * into the bytes to store and tell whether the row can take them.
 */
#include "picture.h"

#include "kalveo/db/query.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>

#include <algorithm>
#include <stdexcept>

namespace widgets {

namespace {
// What the rest of a row takes in the statement that stores a picture: the
// client's two long texts at their fullest and its other columns.
constexpr qint64 roomForTheRow = 160 * 1024;

// Bytes over 1024², one decimal, Brazilian digits: 1572864 bytes gives "1,5 MB".
QString megabytes(qint64 bytes)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(double(bytes) / (1024.0 * 1024.0), 'f', 1) +
           QStringLiteral(" MB");
}

// Always throws. An empty format means the content chose the type, so no type is named; "jpg" and
// "jpeg" are both shown as JPEG, and any other format is upper-cased.
[[noreturn]] void unreadable(const QString &path, const QByteArray &format)
{
    const QString name = QFileInfo(path).fileName();
    if (format.isEmpty())
        throw std::runtime_error(
            QStringLiteral("O arquivo \"%1\" não é uma imagem que o programa possa ler.").arg(name).toStdString());
    const QByteArray lower = format.toLower();
    const QString kind =
        lower == "jpg" || lower == "jpeg" ? QStringLiteral("JPEG") : QString::fromLatin1(format.toUpper());
    throw std::runtime_error(QStringLiteral("O arquivo \"%1\" não é uma imagem %2 que o programa possa ler: "
                                            "o tipo da imagem é o que o nome do arquivo diz.")
                                 .arg(name, kind)
                                 .toStdString());
}

QString tooLargeFile(const QString &path)
{
    // The limit is shown in whole megabytes: 100 with mostPictureFileBytes as declared.
    return QStringLiteral("O arquivo \"%1\" tem mais de %2 MB, o máximo que o programa aceita numa imagem. Nada "
                          "foi gravado: escolha uma imagem menor.")
        .arg(QFileInfo(path).fileName())
        .arg(mostPictureFileBytes / (1024 * 1024));
}

QString tooManyPixels(const QString &path, const QSize &size)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // Width and height use Brazilian digit grouping.
    return QStringLiteral("A imagem do arquivo \"%1\" tem %2 × %3 pixels, mais que os %4 megapixels que o programa "
                          "aceita numa imagem. Nada foi gravado: escolha uma imagem menor.")
        .arg(QFileInfo(path).fileName(), brazil.toString(size.width()), brazil.toString(size.height()))
        .arg(mostPictureMegapixels);
}

// A size within storedPictureSide on both sides is kept. A larger one is scaled to fit with its
// aspect kept: 4000×3000 gives 1024×768. expandedTo keeps a side from reaching zero: 10000×5 gives
// 1024×1.
QSize fitted(const QSize &size)
{
    if (size.width() <= storedPictureSide && size.height() <= storedPictureSide)
        return size;
    return size.scaled(storedPictureSide, storedPictureSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}
} // namespace

PictureFile readPictureFile(const QString &path, const QByteArray &format)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("O arquivo \"%1\" não pôde ser aberto: %2")
                                     .arg(QFileInfo(path).fileName(), file.errorString())
                                     .toStdString());
    // A file's size is known before anything is read; a device that tells
    // none is read no further than the limit.
    if (file.size() > mostPictureFileBytes)
        return {.refused = tooLargeFile(path)};
    PictureFile picture;
    // A sequential device has no size, so one byte past the limit is read; the check below can
    // then tell a file over the limit from one exactly at it.
    picture.bytes = file.read(file.isSequential() ? mostPictureFileBytes + 1 : file.size());
    if (picture.bytes.size() > mostPictureFileBytes)
        return {.refused = tooLargeFile(path)};
    QBuffer buffer(&picture.bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader decodes the bytes already in memory, so the file is read once and its own bytes
    // stay in picture.bytes.
    QImageReader reader(&buffer, format);
    // The type the name gives, never another one found in the content.
    reader.setAutoDetectImageFormat(format.isEmpty());
    // The size its header states: decoding a picture beyond any photo would
    // hold the window for long.
    const QSize size = reader.size();
    // Multiplied in qint64 so the product cannot overflow int: 20000×15000 is 300 million, over
    // 200 million, and is refused. An invalid size, a header that tells none, goes on to decoding.
    if (size.isValid() && qint64(size.width()) * size.height() > mostPictureMegapixels * 1000 * 1000)
        return {.refused = tooManyPixels(path, size)};
    // A large JPEG is decoded at a fraction of its size, so that no camera's
    // picture needs its whole size in memory.
    picture.reduced = size.isValid() && fitted(size) != size;
    if (picture.reduced)
        reader.setScaledSize(fitted(size));
    QImage image = reader.read();
    if (image.isNull())
        unreadable(path, format);
    // With no size from the header, or a decoder that ignored the scaled size, the image can still
    // be larger than fits; it is reduced here.
    if (fitted(image.size()) != image.size()) {
        image = reducedPicture(image);
        picture.reduced = true;
    }
    picture.image = image;
    return picture;
}

QImage reducedPicture(const QImage &picture)
{
    const QSize size = fitted(picture.size());
    // A picture that already fits comes back as it is; only a larger one is scaled, smoothly.
    return size == picture.size() ? picture : picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool canEncodePicture(const QByteArray &format)
{
    // The names Qt lists are lower case, hence the lowered format.
    return QImageWriter::supportedImageFormats().contains(format.toLower());
}

QByteArray encodePicture(const QImage &picture, const QByteArray &format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(picture))
        throw std::runtime_error(QStringLiteral("A imagem não pôde ser gravada no formato %1.")
                                     .arg(QString::fromLatin1(format.toUpper()))
                                     .toStdString());
    return bytes;
}

QString tooLargeToStore(const QByteArray &bytes)
{
    // Asked of the server on each call, so a changed setting counts at once.
    const qint64 packet = db::scalar(QStringLiteral("select @@max_allowed_packet")).toLongLong();
    // A packet of 4194304 bytes leaves 4030464 for the picture; a packet smaller than the room for
    // the row leaves 0, and then any non-empty bytes are refused.
    const qint64 most = std::max<qint64>(packet - roomForTheRow, 0);
    if (bytes.size() <= most)
        return {};
    return QStringLiteral("A imagem tem %1 no tamanho em que é gravada, e o servidor do banco de dados aceita no "
                          "máximo %2 por imagem. Nada foi gravado: escolha uma imagem menor.")
        .arg(megabytes(bytes.size()), megabytes(most));
}

} // namespace widgets
