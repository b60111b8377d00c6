#include "report.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>

#include <cmath>

namespace report {

namespace {
constexpr double mmPerInch = 25.4;
// Fonts are measured at this resolution, unhinted, so that a layout breaks its
// lines the same way for every device it is drawn on.
constexpr int measureDpi = 720;
constexpr double smallestShrink = 0.7;
constexpr double shrinkStep = 0.25;
constexpr double doubleLineGap = 0.6;
// Rounding slack, so that a line exactly as tall as what is left still fits.
constexpr double epsilon = 1e-6;

QString substitute(const QString &family)
{
    static const QHash<QString, QString> metricCompatible = {
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")},
    };
    if (QFontDatabase::families().contains(family))
        return family;
    return metricCompatible.value(family, family);
}

const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = static_cast<int>(std::lround(measureDpi / mmPerInch * 1000));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

double toMm(double measurePixels)
{
    return measurePixels * mmPerInch / measureDpi;
}

// The longest head of `text` that fits `width`.
qsizetype fittingLength(const QFont &font, const QString &text, double width)
{
    qsizetype lo = 0;
    qsizetype hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (textWidthMm(font, text.left(mid)) <= width + epsilon)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// One paragraph broken into lines of at most `width`: at the last space that
// fits, or inside a word longer than the line. Leading spaces are kept.
QStringList wrap(const QFont &font, QString rest, double width)
{
    QStringList lines;
    while (textWidthMm(font, rest) > width + epsilon) {
        qsizetype cut = fittingLength(font, rest, width);
        qsizetype indent = 0;
        while (indent < rest.size() && rest.at(indent) == QLatin1Char(' '))
            ++indent;
        const qsizetype space = rest.lastIndexOf(QLatin1Char(' '), cut);
        qsizetype next = cut;
        if (space > indent) {
            cut = space;
            next = space + 1;
        }
        cut = std::max<qsizetype>(cut, 1); // always progress, even when not one character fits
        next = std::max(next, cut);
        lines.append(rest.left(cut));
        rest = rest.mid(next);
    }
    lines.append(rest);
    return lines;
}

QStringList memoLines(const QFont &font, const QString &text, double width)
{
    if (text.isEmpty())
        return {};
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString &paragraph : normal.split(QLatin1Char('\n')))
        lines += wrap(font, paragraph, width);
    return lines;
}

Placed placedFrom(const Item &item, const QPointF &origin)
{
    Placed p;
    p.kind = item.kind;
    p.name = item.name;
    p.mm = item.mm.translated(origin);
    p.text = item.text;
    p.picture = item.picture;
    p.align = item.align;
    return p;
}

void placeText(const Item &item, const QPointF &origin, QList<Placed> &out)
{
    Placed p = placedFrom(item, origin);
    p.font = fontFor(item.font);
    const double width = item.mm.width();
    if (width > 0 && item.shrinkToFit) {
        const double ascent = ascentMm(p.font);
        const double floor = item.font.points * smallestShrink;
        for (double pt = item.font.points; textWidthMm(p.font, p.text) > width + epsilon && pt - shrinkStep >= floor;) {
            pt -= shrinkStep;
            p.font.setPointSizeF(pt);
        }
        // A smaller text stays on the line of its neighbours.
        p.mm.moveTop(p.mm.top() + ascent - ascentMm(p.font));
    }
    if (width > 0)
        p.text = p.text.left(fittingLength(p.font, p.text, width));
    p.mm.setSize({width > 0 ? width : textWidthMm(p.font, p.text), lineHeightMm(p.font)});
    out.append(p);
}

void placeMemo(const Item &item, const QPointF &origin, QList<Placed> &out)
{
    const QFont font = fontFor(item.font);
    const double lineHeight = lineHeightMm(font);
    const QRectF box = item.mm.translated(origin);
    const QStringList lines = memoLines(font, item.text, box.width());
    for (qsizetype i = 0; i < lines.size() && (i + 1) * lineHeight <= box.height() + epsilon; ++i) {
        Placed p;
        p.kind = Kind::Text;
        p.name = item.name;
        p.font = font;
        p.text = lines.at(i);
        p.align = item.align;
        p.mm = QRectF(box.left(), box.top() + static_cast<double>(i) * lineHeight, box.width(), lineHeight);
        out.append(p);
    }
}

void placeBand(const Band &band, const QPointF &origin, Page &page)
{
    for (const Item &item : band.items) {
        switch (item.kind) {
        case Kind::Text:
            placeText(item, origin, page.items);
            break;
        case Kind::Memo:
            placeMemo(item, origin, page.items);
            break;
        case Kind::Frame:
        case Kind::DoubleLine:
        case Kind::Picture:
            page.items.append(placedFrom(item, origin));
            break;
        }
    }
}
} // namespace

QFont fontFor(const Font &f)
{
    QFont font(substitute(f.family));
    font.setPointSizeF(f.points);
    font.setBold(f.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double textWidthMm(const QFont &font, const QString &text)
{
    return toMm(QFontMetricsF(font, &measureDevice()).horizontalAdvance(text));
}

double ascentMm(const QFont &font)
{
    return toMm(QFontMetricsF(font, &measureDevice()).ascent());
}

double lineHeightMm(const QFont &font)
{
    return toMm(QFontMetricsF(font, &measureDevice()).lineSpacing());
}

Item &Band::text(const QString &name, double left, double top, const QString &text, const Font &font, double width)
{
    Item item;
    item.kind = Kind::Text;
    item.name = name;
    item.mm = QRectF(left, top, width, 0);
    item.text = text;
    item.font = font;
    items.append(item);
    return items.last();
}

Item &Band::caption(double left, double top, const QString &text, const Font &font)
{
    return this->text(QString(), left, top, text, font);
}

Item &Band::memo(const QString &name, const QRectF &box, const QString &text, const Font &font)
{
    Item &item = this->text(name, box.left(), box.top(), text, font, box.width());
    item.kind = Kind::Memo;
    item.mm = box;
    return item;
}

Item &Band::frame(const QRectF &box)
{
    Item item;
    item.kind = Kind::Frame;
    item.mm = box;
    items.append(item);
    return items.last();
}

Item &Band::doubleLine(double left, double top, double width)
{
    Item &item = frame(QRectF(left, top, width, doubleLineGap));
    item.kind = Kind::DoubleLine;
    return item;
}

Item &Band::picture(const QString &name, const QRectF &box, const QImage &image)
{
    Item &item = frame(box);
    item.kind = Kind::Picture;
    item.name = name;
    item.picture = image;
    return item;
}

QStringList Page::texts(const QString &name) const
{
    QStringList out;
    for (const Placed &p : items)
        if (p.kind == Kind::Text && p.name == name)
            out.append(p.text);
    return out;
}

const Placed *Page::find(const QString &name) const
{
    for (const Placed &p : items)
        if (p.name == name)
            return &p;
    return nullptr;
}

QSizeF Document::paperMm() const
{
    return page.fullRect(QPageLayout::Millimeter).size();
}

QPageLayout paper(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, double marginMm)
{
    return QPageLayout(QPageSize(size), orientation, QMarginsF(marginMm, marginMm, marginMm, marginMm),
                       QPageLayout::Millimeter);
}

Document layout(const Report &report)
{
    Document doc;
    doc.title = report.title;
    doc.page = report.page;
    const QRectF body = report.page.paintRect(QPageLayout::Millimeter);
    const double footerTop = body.bottom() - report.footer.height;

    double y = 0;
    bool pageHasRows = false;
    auto startPage = [&] {
        Page page;
        placeBand(report.header, body.topLeft(), page);
        placeBand(report.footer, QPointF(body.left(), footerTop), page);
        doc.pages.append(page);
        y = body.top() + report.header.height;
        pageHasRows = false;
    };
    startPage();
    for (const Band &row : report.details) {
        // A row taller than a whole page still gets a page of its own.
        if (y + row.height > footerTop + epsilon && pageHasRows)
            startPage();
        placeBand(row, QPointF(body.left(), y), doc.pages.last());
        y += row.height;
        pageHasRows = true;
    }
    return doc;
}

} // namespace report
