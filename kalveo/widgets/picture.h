#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures as the database keeps them: a client's photo and the company
// picture. A camera's file of tens of megabytes serves a frame of 128 x 106
// pixels and a logo on paper, and a row that large would outgrow what the
// server takes in one statement: they are stored at a size that serves both.
namespace widgets {

// The longest side of a stored picture, in pixels.
inline constexpr int storedPictureSide = 1024;

// Far beyond any camera's photo or any logo: a file or a picture larger than
// these is refused before it is read or decoded, so that a wrong choice
// neither fills the memory nor holds the window.
inline constexpr qint64 mostPictureFileBytes = 100LL * 1024 * 1024;
inline constexpr qint64 mostPictureMegapixels = 200;

// A picture file as read for storing.
struct PictureFile {
    QImage image = {};     // at most storedPictureSide on its longest side
    bool reduced = false;  // smaller than the file's own
    QByteArray bytes = {}; // the file's own bytes
    QString refused = {};  // why it was not read (too large), in Portuguese; then nothing else is set
};

// Reads the picture in the file at `path` as `format` ("jpeg", "bmp"; empty:
// whatever its content is), scaled down while it is decoded. A file or a
// picture beyond the limits above comes back refused, unread. Throws
// std::runtime_error in Portuguese when the file cannot be read, or is no
// picture of that format.
PictureFile readPictureFile(const QString &path, const QByteArray &format = {});

// The picture scaled down, never up, to storedPictureSide on its longest side.
QImage reducedPicture(const QImage &picture);

// The picture's bytes in `format` ("jpeg", "bmp"); the encoder's default settings.
// Throws std::runtime_error when the format cannot be written.
QByteArray encodePicture(const QImage &picture, const QByteArray &format);
bool canEncodePicture(const QByteArray &format);

// Why `bytes` cannot be stored as a picture of a row: larger than the server
// takes in one statement with the rest of the row. Empty when they can.
QString tooLargeToStore(const QByteArray &bytes);

} // namespace widgets
