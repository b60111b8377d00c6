#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>

// Printed layouts in the manner of a banded report designer: items placed in
// millimetres in bands; a header band on top of every page, one detail band per
// row broken across pages, a footer band at the bottom of every page. layout()
// turns a Report into pages of placed items, which reportpaint.h draws the same
// way on the screen, on paper and into PDF and PNG files.
namespace report {

// A font as a layout names it ("Verdana", "Arial", "Times New Roman").
struct Font {
    QString family;
    double points = 10;
    bool bold = false;
};

// The font drawn for `f`: families that Debian does not ship are replaced by a
// metric-compatible one (Arial by Liberation Sans, Times New Roman by Liberation
// Serif, Verdana and Tahoma by DejaVu Sans).
QFont fontFor(const Font &f);

enum class Kind {
    Text,       // one line
    Memo,       // a box of lines; lines that do not fit are left out
    Frame,      // a rectangle's outline
    DoubleLine, // two thin parallel horizontal lines
    Picture,    // an image stretched to its box
};

// One item of a band, in millimetres from the band's top left corner.
struct Item {
    Kind kind = Kind::Text;
    QString name;
    QRectF mm;
    QString text;
    Font font;
    QImage picture;
    // Texts with a width: where the text sits inside it.
    Qt::Alignment align = Qt::AlignLeft;
    // Texts with a width: a text too wide is first drawn smaller (down to 70 %)
    // before what still does not fit is cut off.
    bool shrinkToFit = false;
};

struct Band {
    double height = 0;
    QList<Item> items;

    // A one-line text at (left, top); width 0 makes it as wide as its text.
    Item &text(const QString &name, double left, double top, const QString &text, const Font &font, double width = 0);
    // A fixed caption.
    Item &caption(double left, double top, const QString &text, const Font &font);
    // Lines of text in a box, broken at the box's width (line breaks are kept).
    Item &memo(const QString &name, const QRectF &box, const QString &text, const Font &font);
    Item &frame(const QRectF &box);
    // Across `width` at `top`; the second line lies just below.
    Item &doubleLine(double left, double top, double width);
    Item &picture(const QString &name, const QRectF &box, const QImage &image);
};

// A page layout of the given paper with the same margin on all four sides.
QPageLayout paper(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, double marginMm);

struct Report {
    QString title;
    // Paper, orientation and margins, in millimetres.
    QPageLayout page = paper(QPageSize::A4, QPageLayout::Portrait, 0);
    Band header;
    QList<Band> details;
    Band footer;
};

// An item as it lands on a page: in millimetres from the paper's top left
// corner, texts already fitted (a memo becomes one text per line it keeps).
struct Placed {
    Kind kind = Kind::Text;
    QString name;
    QRectF mm;
    QString text;
    QFont font;
    QImage picture;
    Qt::Alignment align = Qt::AlignLeft;
};

struct Page {
    QList<Placed> items;
    // The texts placed under `name`, top to bottom (a memo's lines).
    QStringList texts(const QString &name) const;
    // The first item placed under `name`, or nullptr.
    const Placed *find(const QString &name) const;
};

struct Document {
    QString title;
    QPageLayout page;
    QList<Page> pages;
    // The paper in millimetres, turned as the orientation says.
    QSizeF paperMm() const;
};

Document layout(const Report &report);

// Measures in millimetres, the same on every device.
double textWidthMm(const QFont &font, const QString &text);
double lineHeightMm(const QFont &font);
// From a line's top to its baseline.
double ascentMm(const QFont &font);

} // namespace report
