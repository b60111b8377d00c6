/*
 * Reads the words of a PDF, with their boxes, from the XHTML that poppler's pdftotext -bbox
 * writes, and checks a laid-out report against them. read() runs the tool and walks its XML. Each
 * page element adds a page size, and each word element adds a Word tagged with the index of the
 * last page seen. textIn and firstIn both use wordsIn, which picks a page's words by the centre of
 * their boxes and sorts them into lines. mismatches predicts where each text item's first word
 * should start, then compares both the words and that position within a tolerance.
 */
#include "pdftext.h"

#include <QProcess>
#include <QXmlStreamReader>

#include <algorithm>
#include <stdexcept>

namespace pdftext {

namespace {
// pdftotext reports points, which are 1/72 inch, so 72 points become 25.4 mm, about 0.3528 mm per
// point.
constexpr double mmPerPoint = 25.4 / 72;

double attribute(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(name)).toDouble() * mmPerPoint;
}

// A word counts as inside only when its box centre is, so a word lying across the edge falls on
// exactly one side.
QList<const Word *> wordsIn(const Pdf &pdf, int page, const QRectF &mm)
{
    QList<const Word *> found;
    for (const Word &w : pdf.words)
        if (w.page == page && mm.contains(w.mm.center()))
            found.append(&w);
    std::stable_sort(found.begin(), found.end(), [](const Word *a, const Word *b) {
        // Words whose tops differ by more than half of a's height are on different lines and sort
        // by top; otherwise they share a line and sort by left edge. For example, tops 10.0 and
        // 10.8 with height 3 compare by left.
        if (std::abs(a->mm.top() - b->mm.top()) > a->mm.height() / 2)
            return a->mm.top() < b->mm.top();
        return a->mm.left() < b->mm.left();
    });
    return found;
}
} // namespace

QString Pdf::textIn(int page, const QRectF &mm) const
{
    QStringList texts;
    for (const Word *w : wordsIn(*this, page, mm))
        texts.append(w->text);
    return texts.join(QLatin1Char(' '));
}

const Word *Pdf::firstIn(int page, const QRectF &mm) const
{
    const QList<const Word *> found = wordsIn(*this, page, mm);
    return found.isEmpty() ? nullptr : found.first();
}

Pdf read(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // Waits at most 60 seconds; a timeout, a crash and a non-zero exit code all throw.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("pdftotext failed (package poppler-utils)");
    Pdf pdf;
    QXmlStreamReader xml(p.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            pdf.pages.append(QSizeF(attribute(xml, "width"), attribute(xml, "height")));
        } else if (xml.name() == QLatin1String("word")) {
            Word w;
            // The index of the page element read most recently, so each word belongs to the page
            // that encloses it.
            w.page = static_cast<int>(pdf.pages.size()) - 1;
            w.mm = QRectF(QPointF(attribute(xml, "xMin"), attribute(xml, "yMin")),
                          QPointF(attribute(xml, "xMax"), attribute(xml, "yMax")));
            // readElementText consumes everything up to the word's end element, so the loop
            // resumes after it.
            w.text = xml.readElementText();
            pdf.words.append(w);
        }
    }
    if (xml.hasError())
        throw std::runtime_error((QStringLiteral("pdftotext output: ") + xml.errorString()).toStdString());
    return pdf;
}

QStringList mismatches(const Pdf &pdf, const report::Document &doc, double toleranceMm)
{
    QStringList out;
    // A difference in page count is reported once, and then only the pages both sides have are
    // compared.
    if (pdf.pages.size() != doc.pages.size())
        out.append(QStringLiteral("%1 pages in the PDF, %2 laid out").arg(pdf.pages.size()).arg(doc.pages.size()));
    for (int page = 0; page < std::min(pdf.pages.size(), doc.pages.size()); ++page) {
        for (const report::Placed &item : doc.pages.at(page).items) {
            const QString expected = item.text.simplified();
            // Non-text items, and items that are only whitespace, have nothing to find in the PDF.
            if (item.kind != report::Kind::Text || expected.isEmpty())
                continue;
            // Leading spaces move the first word right, and so does alignment.
            const qsizetype indent = item.text.indexOf(expected.front());
            const double spare = item.mm.width() - report::textWidthMm(item.font, item.text);
            // Right alignment shifts the text by all the spare width and centring by half of it.
            // In a 50 mm box holding 30 mm of text, the text starts 20 mm in when right-aligned
            // and 10 mm in when centred.
            const double shift = item.align & Qt::AlignRight ? spare : item.align & Qt::AlignHCenter ? spare / 2 : 0;
            const double left = item.mm.left() + shift + report::textWidthMm(item.font, item.text.left(indent));
            // The area grows by the tolerance on every side, so words whose centres drift slightly
            // still count.
            const QRectF area = item.mm.adjusted(-toleranceMm, -toleranceMm, toleranceMm, toleranceMm);
            const QString found = pdf.textIn(page, area);
            const Word *first = pdf.firstIn(page, area);
            // A word's text can match only if the PDF joins it with single spaces like
            // simplified() does. A -1 in the message means that no word was found.
            if (found != expected || !first || std::abs(first->mm.left() - left) > toleranceMm ||
                std::abs(first->mm.top() - item.mm.top()) > toleranceMm)
                out.append(QStringLiteral("page %1, \"%2\" at (%3, %4): found \"%5\" at (%6, %7)")
                               .arg(page + 1)
                               .arg(expected)
                               .arg(left, 0, 'f', 2)
                               .arg(item.mm.top(), 0, 'f', 2)
                               .arg(found)
                               .arg(first ? first->mm.left() : -1, 0, 'f', 2)
                               .arg(first ? first->mm.top() : -1, 0, 'f', 2));
        }
    }
    return out;
}

} // namespace pdftext
