/*
 * Builds bands item by item, and gives the font and millimetre measures that layout and painting
 * share. Each Band builder appends an Item and returns a reference to the copy in the band's list,
 * so the caller can set alignment or shrinking afterwards. That reference holds only until the
 * next append to the same band. Memos, double lines, vertical lines and pictures are made by the
 * text or frame builder and then given their own kind. layout() places every page through Paged.
 */
#include "report.h"

#include "common/reportmeasure.h"

namespace report {

namespace {
// The height given to a double line's box, in millimetres.
constexpr double doubleLineGap = 0.6;
} // namespace

QFont fontFor(const Font &f)
{
    return resolvedFont(f, substitute(f.family));
}

double textWidthMm(const QFont &font, const QString &text)
{
    return metricsFor(font).width(text);
}

double ascentMm(const QFont &font)
{
    return metricsFor(font).ascent;
}

double lineHeightMm(const QFont &font)
{
    return metricsFor(font).lineHeight;
}

Item &Band::text(const QString &name, double left, double top, const QString &text, const Font &font, double width)
{
    Item item;
    item.kind = Kind::Text;
    item.name = name;
    // The height is 0 here; the placer sets each text's height from its font's line height.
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
    // The whole box replaces the zero-height rectangle that the text builder set.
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

Item &Band::verticalLine(double left, double top, double height)
{
    Item &item = frame(QRectF(left, top, 0, height));
    item.kind = Kind::VerticalLine;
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

// The pointer stays valid only while the page's item list is left unchanged.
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
    return Paged(report).document();
}

} // namespace report
