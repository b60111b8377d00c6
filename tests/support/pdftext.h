#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "common/report.h"

// The words of a PDF file as poppler's `pdftotext -bbox` finds them, in
// millimetres from each page's top left corner.
namespace pdftext {

struct Word {
    int page = 0;
    QString text;
    QRectF mm;
};

struct Pdf {
    QList<QSizeF> pages; // paper sizes in millimetres
    QList<Word> words;

    // The words of `page` whose middle lies in `mm`, in reading order, joined
    // by single spaces.
    QString textIn(int page, const QRectF &mm) const;
    // The first word of `page` whose middle lies in `mm`, or nullptr.
    const Word *firstIn(int page, const QRectF &mm) const;
};

// Runs pdftotext; throws std::runtime_error when it cannot.
Pdf read(const QString &path);

// Compares the text items of a laid-out document with the PDF: each must be
// there with its words, its left edge and its top within `toleranceMm`. One
// message per item that is not; empty when all are.
QStringList mismatches(const Pdf &pdf, const report::Document &doc, double toleranceMm = 0.6);

} // namespace pdftext
