#include "reportpaint.h"

#include "common/reportmeasure.h"
#include "common/reportoutput.h"

#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace report {

namespace {
constexpr double mmPerInch = 25.4;
constexpr double framePenMm = 0.25;
constexpr double linePenMm = 0.2;

// A font's glyphs at one resolution, looked up once for the program.
struct Glyphs {
    QRawFont raw;
    std::array<quint32, 256> index{};
    std::array<bool, 256> known{};
};

Glyphs &glyphsFor(const QFont &font, int dpi)
{
    static QHash<QString, std::shared_ptr<Glyphs>> cache;
    std::shared_ptr<Glyphs> &g = cache[font.key() + QLatin1Char('@') + QString::number(dpi)];
    if (!g) {
        g = std::make_shared<Glyphs>();
        g->raw = QRawFont::fromFont(font);
        g->raw.setPixelSize(font.pointSizeF() * dpi / 72.0);
    }
    return *g;
}

// Characters that shaping draws otherwise than their glyph: controls, the
// soft hyphen, and "f" before "f", "i" or "l" (ligatures).
bool needsShaping(char16_t c, char16_t next)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0xad ||
           (c == u'f' && (next == u'f' || next == u'i' || next == u'l'));
}

// The texts of a page that can be drawn as their glyphs, gathered per font
// and drawn as one run each: placed by the layout's own measures, they are not
// shaped again, and a device such as a PDF writer sets its font and state once
// per font instead of once per text.
class TextRuns
{
public:
    explicit TextRuns(double dotsPerMm) : m_dotsPerMm(dotsPerMm) {}

    // Adds a text from its baseline at `origin` (device units); false, adding
    // nothing, when the text needs shaping.
    bool add(Glyphs &g, const Metrics &m, const QPointF &origin, const QString &text)
    {
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = text.at(i).unicode();
            const char16_t next = i + 1 < n ? text.at(i + 1).unicode() : 0;
            if (c > 0xff || next > 0xff || needsShaping(c, next))
                return false;
            if (!g.known[c]) {
                g.index[c] = g.raw.glyphIndexesForString(QString(QChar(c))).value(0);
                g.known[c] = true;
            }
            if (g.index[c] == 0)
                return false;
        }
        auto found = std::find_if(m_runs.begin(), m_runs.end(), [&](const Run &r) { return r.glyphs == &g; });
        Run &run = found != m_runs.end() ? *found : m_runs.emplace_back(Run{&g, {}, {}});
        double x = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = text.at(i).unicode();
            const char16_t next = i + 1 < n ? text.at(i + 1).unicode() : 0;
            run.indexes.append(g.index[c]);
            run.positions.append(QPointF(origin.x() + x * m_dotsPerMm, origin.y()));
            x += m.advance(c) + (next ? m.kerning(c, next) : 0);
        }
        return true;
    }

    void draw(QPainter &painter) const
    {
        for (const Run &r : m_runs) {
            QGlyphRun run;
            run.setRawFont(r.glyphs->raw);
            run.setGlyphIndexes(r.indexes);
            run.setPositions(r.positions);
            painter.drawGlyphRun(QPointF(), run);
        }
    }

private:
    struct Run {
        const Glyphs *glyphs;
        QList<quint32> indexes;
        QList<QPointF> positions;
    };
    double m_dotsPerMm;
    std::vector<Run> m_runs; // in the order the fonts first appear
};

// Pens and fonts are set only when they change: a page of a list holds
// hundreds of items in the same few.
class Pens
{
public:
    Pens(QPainter &painter, double dotsPerMm) : m_painter(painter), m_dotsPerMm(dotsPerMm) {}

    void line(double mm)
    {
        if (m_lineMm == mm)
            return;
        m_painter.setPen(QPen(Qt::black, mm * m_dotsPerMm));
        m_lineMm = mm;
    }

    // Texts take the pen's colour only: the line's width can stay.
    void text(const QFont &font)
    {
        if (m_lineMm < 0)
            line(framePenMm);
        if (!m_hasFont || !(m_font == font)) {
            m_painter.setFont(font);
            m_font = font;
            m_hasFont = true;
            m_glyphs = &glyphsFor(font, m_painter.device()->logicalDpiY());
            m_metrics = &metricsFor(font);
        }
    }

    Glyphs &glyphs() { return *m_glyphs; }
    const Metrics &metrics() { return *m_metrics; }

private:
    QPainter &m_painter;
    double m_dotsPerMm;
    double m_lineMm = -1;
    QFont m_font;
    bool m_hasFont = false;
    Glyphs *m_glyphs = nullptr;
    const Metrics *m_metrics = nullptr;
};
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
    Pens pens(painter, dotsPerMm);
    TextRuns runs(dotsPerMm);
    for (const Placed &item : page.items) {
        const QRectF r = dev(item.mm);
        switch (item.kind) {
        case Kind::Text: {
            if (item.text.isEmpty())
                break;
            pens.text(item.font);
            // The layout measured the text: drawn from its baseline, it needs no
            // second layout on the device.
            const double spare = item.mm.width() - item.textWidth;
            const double shift = item.align & Qt::AlignRight ? spare : item.align & Qt::AlignHCenter ? spare / 2 : 0;
            const QPointF origin((item.mm.left() + shift) * dotsPerMm, (item.mm.top() + item.ascent) * dotsPerMm);
            if (!runs.add(pens.glyphs(), pens.metrics(), origin, item.text))
                painter.drawText(origin, item.text);
            break;
        }
        case Kind::Memo: // laid out as texts
            break;
        case Kind::Frame:
            pens.line(framePenMm);
            painter.drawRect(r);
            break;
        case Kind::DoubleLine:
            pens.line(linePenMm);
            painter.drawLine(r.topLeft(), r.topRight());
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            break;
        case Kind::VerticalLine:
            pens.line(framePenMm);
            painter.drawLine(r.topLeft(), r.bottomLeft());
            break;
        case Kind::Picture:
            if (!item.picture.isNull())
                painter.drawImage(r, item.picture);
            break;
        }
    }
    runs.draw(painter);
    painter.restore();
}

QImage paperImage(const Page &page, const QSizeF &paperMm, int dpi)
{
    const QSize pixels(static_cast<int>(std::lround(paperMm.width() * dpi / mmPerInch)),
                       static_cast<int>(std::lround(paperMm.height() * dpi / mmPerInch)));
    QImage image(pixels, QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / mmPerInch * 1000));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPage(painter, page);
    return image;
}

QImage renderPage(const Paged &doc, int index, int dpi)
{
    return paperImage(doc.page(index), doc.paperMm(), dpi);
}

QPageLayout fullPaper(const Paged &doc)
{
    const QPageLayout &page = doc.pageLayout();
    return QPageLayout(page.pageSize(), page.orientation(), QMarginsF(), QPageLayout::Millimeter);
}

void preparePrinter(QPrinter &printer, const Paged &doc)
{
    printer.setFullPage(true);
    printer.setPageLayout(fullPaper(doc));
    printer.setDocName(doc.title());
}

bool print(const Paged &doc, QPrinter &printer)
{
    return runToEnd(*printerOutput(doc, printer));
}

bool writePdf(const Paged &doc, const QString &path)
{
    return runToEnd(*pdfOutput(doc, path));
}

} // namespace report
