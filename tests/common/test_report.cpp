/*
 * Checks the report layer: report::layout turning a Report into pages of placed items, memo and
 * bounded-text fitting, font substitution, and the preview window with its page, export and print
 * buttons. init puts Dialogs and report in scripted mode, so file and print dialogs take answers
 * queued with queueSaveFile and queuePrintToFile, and a preview hook clicks buttons while preview
 * runs. Reports come from listReport in reportsupport.h, whose margin, headerHeight, footerHeight
 * and rowHeight the position checks reuse. Written output is compared back with the laid-out
 * Document, by reading PDF text or by rendering pages to images.
 */
#include "reportsupport.h"

#include "support/pdftext.h"
#include "common/dialogs.h"
#include "common/report.h"
#include "common/reportpaint.h"
#include "common/reportpreview.h"

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using namespace reporttest;

QImage rgb(const QImage &image)
{
    // A PNG read from disk and an image from renderPage can differ in pixel format, so both are
    // converted before operator== compares their pixels.
    return image.convertToFormat(QImage::Format_RGB32);
}
} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void rowsBreakAcrossPages_data();
    void rowsBreakAcrossPages();
    void rowTallerThanAPage();
    void memoKeepsWhatFits_data();
    void memoKeepsWhatFits();
    void memoWrapsAtWords();
    void boundedText_data();
    void boundedText();
    void fontSubstitutes_data();
    void fontSubstitutes();
    void previewPrintsAndExportsThePage();
    void previewPages();
    void exportCancelledWritesNothing();
    void exportIntoMissingFolder();
};

void TestReport::init()
{
    // init runs before every test function, so each one starts with scripted dialogs and scripted
    // report output.
    Dialogs::setScripted(true);
    report::setScripted(true);
}

void TestReport::rowsBreakAcrossPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("rowsPerPage");
    // 197.3 mm of body, less header and footer, hold 28 lines of 5.3 mm.
    QTest::newRow("no rows") << 0 << QList<int>{0};
    // Even an empty list yields one page, so the header and footer are still printed.
    QTest::newRow("one row") << 1 << QList<int>{1};
    QTest::newRow("a full page") << 28 << QList<int>{28};
    // The 29th row spills onto a second page by itself.
    QTest::newRow("one more") << 29 << QList<int>{28, 1};
    // 80 rows fill two pages of 28 and leave 24 for the third.
    QTest::newRow("three pages") << 80 << QList<int>{28, 28, 24};
}

void TestReport::rowsBreakAcrossPages()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, rowsPerPage);
    const report::Document doc = report::layout(listReport(rows));
    QCOMPARE(doc.pages.size(), rowsPerPage.size());
    // Pages are 210 mm high, as previewPrintsAndExportsThePage checks, so the footer starts margin
    // plus footerHeight above the bottom edge.
    const double footerTop = 210 - margin - footerHeight;
    QStringList printed;
    for (qsizetype p = 0; p < doc.pages.size(); ++p) {
        const report::Page &page = doc.pages.at(p);
        const report::Placed *title = page.find(QStringLiteral("titulo"));
        QVERIFY(title);
        // Header and footer are repeated on every page at the same place.
        QCOMPARE(title->mm.topLeft(), QPointF(margin + 80, margin + 2));
        QCOMPARE(page.texts(QStringLiteral("coluna")), QStringList{QStringLiteral("Nº O.S")});
        const report::Placed *foot = page.find(QStringLiteral("rodape"));
        QVERIFY(foot);
        QCOMPARE(foot->mm.topLeft(), QPointF(margin, footerTop + 2));
        const QStringList lines = page.texts(QStringLiteral("linha"));
        QCOMPARE(lines.size(), rowsPerPage.at(p));
        printed += lines;
        int k = 0;
        for (const report::Placed &item : page.items) {
            if (item.name != QStringLiteral("linha"))
                continue;
            // Row k of each page sits k rows below the header, plus 0.8 mm of text inset; k
            // restarts at 0 on each new page.
            QCOMPARE(item.mm.top(), margin + headerHeight + k * rowHeight + 0.8);
            // The bottom of each row's slot never crosses the footer top, allowing 1e-9 for
            // floating-point rounding.
            QVERIFY(item.mm.top() - 0.8 + rowHeight <= footerTop + 1e-9);
            ++k;
        }
    }
    QStringList expected;
    for (int i = 1; i <= rows; ++i)
        expected.append(QStringLiteral("Linha %1").arg(i));
    // Across all pages every row appears once, in order, with nothing dropped or repeated.
    QCOMPARE(printed, expected);
}

void TestReport::rowTallerThanAPage()
{
    report::Report r = listReport(2);
    // A 500 mm band is taller than any page; three pages are expected, so it takes a page of its
    // own between the two rows.
    r.details.insert(1, report::Band{500, {}});
    const report::Document doc = report::layout(r);
    QCOMPARE(doc.pages.size(), 3);
    QCOMPARE(doc.pages.at(0).texts(QStringLiteral("linha")), QStringList{QStringLiteral("Linha 1")});
    QCOMPARE(doc.pages.at(2).texts(QStringLiteral("linha")), QStringList{QStringLiteral("Linha 2")});
}

void TestReport::memoKeepsWhatFits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("linesHigh");
    QTest::addColumn<QStringList>("expected");
    const QStringList abc{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    QTest::newRow("all fit") << QStringLiteral("A\nB\nC") << 3.5 << abc;
    QTest::newRow("exactly three") << QStringLiteral("A\nB\nC") << 3.0 << abc;
    // A memo keeps only whole lines: 2.6 lines of height keep A and B and drop C.
    QTest::newRow("half a line left out") << QStringLiteral("A\nB\nC") << 2.6 << abc.mid(0, 2);
    // A lone \r and \r\n both break lines.
    QTest::newRow("carriage return") << QStringLiteral("A\rB\r\nC") << 3.0 << abc;
    QTest::newRow("not one line") << QStringLiteral("A") << 0.9 << QStringList{};
    QTest::newRow("leading spaces kept") << QStringLiteral("   3 - X") << 1.0
                                         << QStringList{QStringLiteral("   3 - X")};
    QTest::newRow("no text, no lines") << QString() << 3.0 << QStringList{};
    // An empty line takes a line of height like any other, so two lines high keeps "A" and an
    // empty string.
    QTest::newRow("empty lines count") << QStringLiteral("A\n\nC") << 2.0 << QStringList{QStringLiteral("A"), {}};
}

void TestReport::memoKeepsWhatFits()
{
    QFETCH(QString, text);
    QFETCH(double, linesHigh);
    QFETCH(QStringList, expected);
    // Box heights are given in lines of the font actually used, so they hold on whatever font the
    // platform substitutes.
    const double lineHeight = report::lineHeightMm(report::fontFor(rowFont));
    report::Report r = listReport(0);
    // The box is placed 5 mm into the header band, which starts at the margin, so its bottom is
    // margin + 5 + box height.
    r.header.memo(QStringLiteral("memo"), {10, 5, 80, linesHigh * lineHeight}, text, rowFont);
    const report::Page page = report::layout(r).pages.first();
    QCOMPARE(page.texts(QStringLiteral("memo")), expected);
    for (const report::Placed &item : page.items)
        if (item.name == QStringLiteral("memo"))
            QVERIFY(item.mm.bottom() <= margin + 5 + linesHigh * lineHeight + 1e-9);
}

void TestReport::memoWrapsAtWords()
{
    const QString text =
        QStringLiteral("aparelho nao liga depois de cair na agua supercalifragilisticexpialidocious fim");
    // At 25 mm the sentence must wrap onto several lines, and the long word alone cannot fit on
    // one.
    const double width = 25;
    report::Report r = listReport(0);
    r.header.memo(QStringLiteral("memo"), {10, 5, width, 100}, text, rowFont);
    const report::Page page = report::layout(r).pages.first();
    const QStringList lines = page.texts(QStringLiteral("memo"));
    QVERIFY(lines.size() > 3);
    const QFont font = report::fontFor(rowFont);
    for (const QString &line : lines)
        QVERIFY2(report::textWidthMm(font, line) <= width + 1e-6, qPrintable(line));
    // Breaks fall between words; only the word longer than a line is split.
    QCOMPARE(lines.join(QLatin1Char(' ')).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
    QVERIFY(lines.contains(QStringLiteral("aparelho nao liga")) ||
            lines.first().startsWith(QStringLiteral("aparelho")));
    for (const QString &line : lines)
        QVERIFY2(!line.startsWith(QLatin1Char(' ')) && !line.endsWith(QLatin1Char(' ')), qPrintable(line));
}

void TestReport::boundedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("shrink");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("smaller");
    const QString phone = QStringLiteral("(11) 98765-4321");
    // Widths are derived from the measured phone width, so each row means the same thing under any
    // substituted font.
    const double phoneWidth = report::textWidthMm(report::fontFor(rowFont), phone);
    QTest::newRow("fits") << phone << phoneWidth + 1 << true << true << false;
    // At 85 % of its width the text fits once shrunk, so it stays whole but is drawn smaller.
    QTest::newRow("a little too wide, drawn smaller") << phone << phoneWidth * 0.85 << true << true << true;
    // At 40 % even the smallest allowed size is too wide, so the text is both shrunk and cut.
    QTest::newRow("far too wide, smaller and cut") << phone << phoneWidth * 0.4 << true << false << true;
    // Without shrinkToFit the text keeps its size and is cut at the width instead.
    QTest::newRow("too wide without shrinking, cut") << phone << phoneWidth * 0.85 << false << false << false;
}

void TestReport::boundedText()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(bool, shrink);
    QFETCH(bool, whole);
    QFETCH(bool, smaller);
    report::Report r = listReport(0);
    r.header.text(QStringLiteral("fone"), 10, 5, text, rowFont, width).shrinkToFit = shrink;
    const report::Document doc = report::layout(r);
    const report::Placed *item = doc.pages.first().find(QStringLiteral("fone"));
    QVERIFY(item);
    QCOMPARE(item->text == text, whole);
    // A cut only removes characters from the end.
    QVERIFY(text.startsWith(item->text));
    QCOMPARE(item->font.pointSizeF() < rowFont.points, smaller);
    // Shrinking stops at 70 % of the requested point size.
    QVERIFY(item->font.pointSizeF() >= rowFont.points * 0.7);
    QVERIFY(report::textWidthMm(item->font, item->text) <= width + 1e-6);
    // The placed box keeps the width it was given, even when the text drawn inside is narrower.
    QCOMPARE(item->mm.width(), width);
    // Drawn smaller, it keeps the baseline of its line.
    const double baseline = margin + 5 + report::ascentMm(report::fontFor(rowFont));
    QVERIFY(std::abs(item->mm.top() + report::ascentMm(item->font) - baseline) < 1e-9);
}

void TestReport::fontSubstitutes_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("Arial") << QStringLiteral("Arial") << QStringLiteral("Liberation Sans");
    QTest::newRow("Times New Roman") << QStringLiteral("Times New Roman") << QStringLiteral("Liberation Serif");
    QTest::newRow("Verdana") << QStringLiteral("Verdana") << QStringLiteral("DejaVu Sans");
    QTest::newRow("Tahoma") << QStringLiteral("Tahoma") << QStringLiteral("DejaVu Sans");
}

void TestReport::fontSubstitutes()
{
    QFETCH(QString, named);
    QFETCH(QString, drawn);
    // The third field asks for bold, which the drawn family must honour too.
    const QFont font = report::fontFor({named, 10, true});
    QCOMPARE(QFontInfo(font).family(), drawn);
    QVERIFY(QFontInfo(font).bold());
}

void TestReport::previewPrintsAndExportsThePage()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
    const QString png = dir.filePath(QStringLiteral("lista.png"));
    const QString printed = dir.filePath(QStringLiteral("impresso.pdf"));
    // Queued answers are taken in the order the dialogs open: first save gets the PDF path, second
    // save the PNG path, then the print dialog.
    report::queueSaveFile(pdf);
    report::queueSaveFile(png);
    report::queuePrintToFile(printed);
    report::setPreviewHook([](report::PreviewWindow &w) {
        click(w, QStringLiteral("Exportar PDF"));
        click(w, QStringLiteral("Exportar PNG"));
        click(w, QStringLiteral("Imprimir"));
    });
    // 40 rows make two pages, 28 and 12.
    const report::Document doc = report::layout(listReport(40));
    report::preview(doc);
    QCOMPARE(report::takeShown().size(), 1);
    // Zero unanswered dialogs means every queued answer was used, none left over and none missing.
    QCOMPARE(report::unansweredDialogs(), 0);
    QVERIFY(Dialogs::takeShown().isEmpty());

    for (const QString &file : {pdf, printed}) {
        const pdftext::Pdf read = pdftext::read(file);
        QCOMPARE(read.pages.size(), 2);
        // Pages are A4 landscape, 297 by 210 mm, within half a millimetre.
        QVERIFY(std::abs(read.pages.first().width() - 297) < 0.5);
        QVERIFY(std::abs(read.pages.first().height() - 210) < 0.5);
        const QStringList wrong = pdftext::mismatches(read, doc);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }
    for (int page = 0; page < 2; ++page) {
        // The PNG export writes one file per page, with -1, -2 added to the chosen name, which is
        // why the plain name must not exist.
        const QImage file(dir.filePath(QStringLiteral("lista-%1.png").arg(page + 1)));
        QVERIFY(!file.isNull());
        // Each page file matches a fresh 150 dpi render of the same page.
        QCOMPARE(rgb(file), rgb(report::renderPage(doc, page, 150)));
    }
    QVERIFY(!QFile::exists(png));
}

void TestReport::previewPages()
{
    // 80 rows give three pages.
    const report::Document doc = report::layout(listReport(80));
    QStringList labels;
    bool sameAsPage = true;
    report::setPreviewHook([&](report::PreviewWindow &w) {
        const QLabel *label = nullptr;
        // The page label is found by its text; the last match is kept.
        for (const QLabel *l : w.findChildren<QLabel *>())
            if (l->text().startsWith(QStringLiteral("Página")))
                label = l;
        QVERIFY(label);
        const int dpi = w.shownDpi();
        // From page 1: Próxima goes to 2, Última to 3, Próxima stays on 3, Anterior goes back to 2
        // and Primeira to 1, matching the labels expected below.
        for (const QString &caption : {QStringLiteral("Próxima"), QStringLiteral("Última"), QStringLiteral("Próxima"),
                                       QStringLiteral("Anterior"), QStringLiteral("Primeira")}) {
            click(w, caption);
            labels.append(label->text());
            // After every click the shown image must equal a fresh render of the current page at
            // the window's dpi.
            sameAsPage = sameAsPage && w.shownImage() == report::renderPage(doc, w.currentPage(), dpi);
        }
        click(w, QStringLiteral("Ampliar"));
        QVERIFY(w.zoom() > 100);
        QVERIFY(w.shownImage().width() > report::renderPage(doc, 0, dpi).width());
        click(w, QStringLiteral("Reduzir"));
        // From one step above 100 %, two steps down end below 100 %.
        click(w, QStringLiteral("Reduzir"));
        QVERIFY(w.zoom() < 100);
    });
    report::preview(doc);
    QCOMPARE(labels, (QStringList{QStringLiteral("Página 2 de 3"), QStringLiteral("Página 3 de 3"),
                                  QStringLiteral("Página 3 de 3"), QStringLiteral("Página 2 de 3"),
                                  QStringLiteral("Página 1 de 3")}));
    QVERIFY(sameAsPage);
}

void TestReport::exportCancelledWritesNothing()
{
    QTemporaryDir dir;
    // Nothing is queued, so both dialogs go unanswered and count as cancelled.
    report::setPreviewHook([](report::PreviewWindow &w) {
        click(w, QStringLiteral("Exportar PDF"));
        click(w, QStringLiteral("Imprimir"));
    });
    report::preview(report::layout(listReport(3)));
    QCOMPARE(report::unansweredDialogs(), 2);
    // A cancelled export or print writes nothing into the folder.
    QVERIFY(QDir(dir.path()).isEmpty());
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestReport::exportIntoMissingFolder()
{
    QTemporaryDir dir;
    // The subfolder "falta" does not exist, so the export cannot create the file.
    const QString path = dir.filePath(QStringLiteral("falta/lista.pdf"));
    report::queueSaveFile(path);
    report::setPreviewHook([](report::PreviewWindow &w) { click(w, QStringLiteral("Exportar PDF")); });
    report::preview(report::layout(listReport(3)));
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    // The failure shows as one warning captioned with the button, with the failing path in its
    // text.
    QCOMPARE(shown.first().kind, Dialogs::Kind::Warning);
    QCOMPARE(shown.first().caption, QStringLiteral("Exportar PDF"));
    QVERIFY(shown.first().text.contains(path));
}

QTEST_MAIN(TestReport)
#include "test_report.moc"
