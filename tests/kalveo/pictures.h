#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDataStream>
#include <QImage>
#include <QSize>

// Small pictures the tests make, and their bytes in a given format.
namespace testpictures {

inline QImage filled(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

inline QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    QByteArray chunk;
    QDataStream out(&chunk, QIODevice::WriteOnly);
    out << quint32(data.size());
    out.writeRawData(typed.constData(), int(typed.size()));
    out << crc32(typed);
    return chunk;
}

// A black PNG of one bit per pixel: a few hundred kilobytes at any size, as
// such files come.
inline QByteArray blackPng(int width, int height)
{
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out << quint32(width) << quint32(height) << quint8(1) << quint8(0) << quint8(0) << quint8(0) << quint8(0);
    // Each row: its filter byte, then the pixels.
    const QByteArray rows(qsizetype(1 + (width + 7) / 8) * height, '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", qCompress(rows).mid(4)) +
           pngChunk("IEND", {});
}

// The bytes of a JPEG or BMP picture whose header states `size` in place of
// its own; the rest stays as it was.
inline QByteArray statingSize(QByteArray bytes, const QSize &size)
{
    if (bytes.startsWith("BM")) {
        QDataStream out(&bytes, QIODevice::ReadWrite);
        out.setByteOrder(QDataStream::LittleEndian);
        out.device()->seek(18);
        out << qint32(size.width()) << qint32(size.height());
        return bytes;
    }
    // The JPEG's segments, one after the other, up to its frame header.
    QDataStream stream(&bytes, QIODevice::ReadWrite);
    stream.device()->seek(2);
    while (!stream.atEnd()) {
        const qint64 at = stream.device()->pos();
        quint8 mark = 0, kind = 0;
        quint16 length = 0;
        stream >> mark >> kind >> length;
        if (mark != 0xFF)
            return {};
        if (kind >= 0xC0 && kind <= 0xC2) {
            stream.device()->seek(at + 5);
            stream << quint16(size.height()) << quint16(size.width());
            return bytes;
        }
        stream.device()->seek(at + 2 + length);
    }
    return {};
}

} // namespace testpictures
