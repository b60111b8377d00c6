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

// Page `index` as a picture of the whole paper at `dpi`, white background.
QImage renderPage(const Document &doc, int index, int dpi);

// The paper, orientation and zero margins of the document, set before printing.
void preparePrinter(QPrinter &printer, const Document &doc);
// Every page on `printer` (prepared); false when it could not be started.
bool print(const Document &doc, QPrinter &printer);

// All pages into one PDF file; false when the file cannot be written.
bool writePdf(const Document &doc, const QString &path);

// One PNG file per page: `path` itself for a single page, else "name-1.png",
// "name-2.png"... beside it. Returns the files written; empty on failure.
QStringList writePng(const Document &doc, const QString &path, int dpi = 150);

} // namespace report
