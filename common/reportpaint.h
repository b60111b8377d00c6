#pragma once

#include "common/report.h"

#include <QImage>
#include <QStringList>

class QPainter;
class QPrinter;

// Drawing of laid-out pages. The screen preview, the printer and the PDF and
// PNG files all go through drawPage, so they show the same page.
namespace report {

// Draws `page` with millimetres taken from the painter's device resolution; the
// painter's origin is the paper's top left corner.
void drawPage(QPainter &painter, const Page &page);

// `page` as a picture of the whole paper at `dpi`, white background.
QImage paperImage(const Page &page, const QSizeF &paperMm, int dpi);
// Page `index` as a picture of the whole paper at `dpi`, white background.
QImage renderPage(const Paged &doc, int index, int dpi);

// The document's paper and orientation with no margins: pages are placed from
// the paper's corner.
QPageLayout fullPaper(const Paged &doc);
// The paper, orientation and zero margins of the document, set before printing.
void preparePrinter(QPrinter &printer, const Paged &doc);

// The whole report at once, a page at a time (reportoutput.h for the same in
// steps): on `printer` (prepared; the pages of its page range when one is
// chosen), false when it could not be started.
bool print(const Paged &doc, QPrinter &printer);
// All pages into one PDF file; false, with no file left, when it cannot be written.
bool writePdf(const Paged &doc, const QString &path);

} // namespace report
