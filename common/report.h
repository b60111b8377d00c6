#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Printed layouts in the manner of a banded report designer: items placed in
// millimetres in bands; a header band on top of every page, one detail band per
// row broken across pages, a footer band at the bottom of every page. A Report
// is laid out a page at a time (Paged), so that a list of any length is drawn
// on the screen, on paper and into PDF and PNG files with the memory of one
// page; reportpaint.h draws the pages the same way on every device.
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
    Text,         // one line
    Memo,         // a box of lines; lines that do not fit are left out
    Frame,        // a rectangle's outline
    DoubleLine,   // two thin parallel horizontal lines
    Picture,      // an image stretched to its box
    VerticalLine, // a rule from the box's top to its bottom, at its left edge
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
    // Down `height` from (left, top).
    Item &verticalLine(double left, double top, double height);
    Item &picture(const QString &name, const QRectF &box, const QImage &image);
};

// A page layout of the given paper with the same margin on all four sides.
QPageLayout paper(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, double marginMm);

// Detail rows made only when their page is laid out, for lists too long to
// hold as bands: `band` gives the band of row i (0 to count - 1).
struct Rows {
    qsizetype count = 0;
    std::function<Band(qsizetype row)> band;
    // How tall row i is, asked for every row to find the page breaks; when
    // empty, the height of the row's band.
    std::function<double(qsizetype row)> height;
};

// The rows of a list as a spreadsheet takes them: a caption per column, then
// the cells of each row, already written as the spreadsheet should read them.
struct Sheet {
    QStringList captions;
    qsizetype count = 0;
    std::function<QStringList(qsizetype row)> cells;

    bool hasRows() const { return count > 0 && cells; }
};

struct Report {
    QString title;
    // Paper, orientation and margins, in millimetres.
    QPageLayout page = paper(QPageSize::A4, QPageLayout::Portrait, 0);
    Band header;
    // The detail rows: `details` for a few rows held as bands, or `rows` (used
    // when it has a band function) for a list of any length.
    QList<Band> details;
    Rows rows;
    Band footer;
    // The list as CSV, offered by the preview when it has rows (ColumnTable
    // fills it).
    Sheet sheet;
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
    // Texts: the width of the text itself and the distance from the top of its
    // line to its baseline, as the layout measured them.
    double textWidth = 0;
    double ascent = 0;
};

struct Page {
    QList<Placed> items;
    // The texts placed under `name`, top to bottom (a memo's lines).
    QStringList texts(const QString &name) const;
    // The first item placed under `name`, or nullptr.
    const Placed *find(const QString &name) const;
};

// Every page of a report, laid out and held: for the few pages of a form, and
// for tests.
struct Document {
    QString title;
    QPageLayout page;
    QList<Page> pages;
    // The paper in millimetres, turned as the orientation says.
    QSizeF paperMm() const;
};

// A report laid out one page at a time. The page breaks are found from the
// rows' heights alone; a page's items are placed when the page is asked for and
// not kept, so that memory does not grow with the number of pages. Copies share
// the report; the rows' source is read again for every page asked for.
class Paged
{
public:
    explicit Paged(Report report);
    // Pages laid out already: a Document is drawn wherever a Paged is.
    Paged(Document doc);

    const QString &title() const;
    const QPageLayout &pageLayout() const;
    // The paper in millimetres, turned as the orientation says.
    QSizeF paperMm() const;
    int pageCount() const;
    // Page `index` (0-based), placed now.
    Page page(int index) const;
    // The list as CSV, when the report has one.
    const Sheet &sheet() const;
    // Every page, held: for tests and small reports.
    Document document() const;

    struct Source;

private:
    std::shared_ptr<const Source> m_source;
};

Document layout(const Report &report);

// Measures in millimetres, the same on every device.
double textWidthMm(const QFont &font, const QString &text);
double lineHeightMm(const QFont &font);
// From a line's top to its baseline.
double ascentMm(const QFont &font);

} // namespace report
