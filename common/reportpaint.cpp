#include "reportpaint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <cmath>

namespace report {

namespace {
constexpr double mmPerInch = 25.4;
constexpr double framePenMm = 0.25;
constexpr double linePenMm = 0.2;

QPageLayout withoutMargins(const Document &doc)
{
    return QPageLayout(doc.page.pageSize(), doc.page.orientation(), QMarginsF(), QPageLayout::Millimeter);
}

bool paintPages(QPagedPaintDevice &device, const Document &doc)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (qsizetype i = 0; i < doc.pages.size(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        drawPage(painter, doc.pages.at(i));
    }
    return painter.end();
}
} // namespace

void drawPage(QPainter &painter, const Page &page)
{
    const double dotsPerMm = painter.device()->logicalDpiX() / mmPerInch;
    auto dev = [dotsPerMm](const QRectF &mm) {
        return QRectF(mm.left() * dotsPerMm, mm.top() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
    };
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setBrush(Qt::NoBrush);
    for (const Placed &item : page.items) {
        const QRectF r = dev(item.mm);
        switch (item.kind) {
        case Kind::Text: {
            painter.setPen(Qt::black);
            painter.setFont(item.font);
            const Qt::Alignment vertical = item.align & Qt::AlignVertical_Mask ? Qt::Alignment() : Qt::AlignTop;
            const int flags = static_cast<int>(item.align | vertical) | Qt::TextSingleLine | Qt::TextDontClip;
            painter.drawText(r, flags, item.text);
            break;
        }
        case Kind::Memo: // laid out as texts
            break;
        case Kind::Frame:
            painter.setPen(QPen(Qt::black, framePenMm * dotsPerMm));
            painter.drawRect(r);
            break;
        case Kind::DoubleLine:
            painter.setPen(QPen(Qt::black, linePenMm * dotsPerMm));
            painter.drawLine(r.topLeft(), r.topRight());
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            break;
        case Kind::Picture:
            if (!item.picture.isNull())
                painter.drawImage(r, item.picture);
            break;
        }
    }
    painter.restore();
}

QImage renderPage(const Document &doc, int index, int dpi)
{
    const QSizeF mm = doc.paperMm();
    const QSize pixels(static_cast<int>(std::lround(mm.width() * dpi / mmPerInch)),
                       static_cast<int>(std::lround(mm.height() * dpi / mmPerInch)));
    QImage image(pixels, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / mmPerInch * 1000));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    if (index >= 0 && index < doc.pages.size()) {
        QPainter painter(&image);
        drawPage(painter, doc.pages.at(index));
    }
    return image;
}

void preparePrinter(QPrinter &printer, const Document &doc)
{
    printer.setFullPage(true);
    printer.setPageLayout(withoutMargins(doc));
    printer.setDocName(doc.title);
}

bool print(const Document &doc, QPrinter &printer)
{
    return paintPages(printer, doc);
}

bool writePdf(const Document &doc, const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageLayout(withoutMargins(doc));
    writer.setTitle(doc.title);
    writer.setCreator(QCoreApplication::applicationName());
    return paintPages(writer, doc);
}

QStringList writePng(const Document &doc, const QString &path, int dpi)
{
    const QFileInfo info(path);
    QStringList files;
    for (qsizetype i = 0; i < doc.pages.size(); ++i) {
        const QString file =
            doc.pages.size() == 1
                ? path
                : info.dir().filePath(QStringLiteral("%1-%2.%3")
                                          .arg(info.completeBaseName())
                                          .arg(i + 1)
                                          .arg(info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix()));
        if (!renderPage(doc, static_cast<int>(i), dpi).save(file, "PNG"))
            return {};
        files.append(file);
    }
    return files;
}

} // namespace report
