// Long reports: laid out and written a page at a time, with progress,
// "Cancelar" and errors that reach the error window.
#include "reportsupport.h"

#include "support/pdftext.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/reportpaint.h"
#include "common/reportpreview.h"

#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

namespace {
using namespace reporttest;

// The words of a PDF as "page, left, top, text", the way the golden list keeps them.
struct Word {
    // Zero-based: the golden file counts pages from 1, and goldenWords subtracts one.
    int page;
    double left, top;
    QString text;
};

QList<Word> goldenWords()
{
    QFile file(QFINDTESTDATA("data/longlist-words.tsv"));
    // A missing file gives an empty list, which the 3410-word count check in longListAsBefore then
    // rejects.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Word> words;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        // Lines without exactly four tab-separated fields, such as the empty line after the final
        // newline, are skipped.
        if (f.size() == 4)
            words.append({f[0].toInt() - 1, f[1].toDouble(), f[2].toDouble(), QString::fromUtf8(f[3])});
    }
    return words;
}

QList<Word> wordsOf(const pdftext::Pdf &pdf)
{
    QList<Word> words;
    for (const pdftext::Word &w : pdf.words)
        words.append({w.page, w.mm.left(), w.mm.top(), w.text});
    return words;
}

// Everything in the folder, hidden temporary files included.
QStringList filesIn(const QTemporaryDir &dir)
{
    // Hidden and system entries are listed too, so a leftover temporary file from an export makes
    // the empty-folder checks fail.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

QLabel *progressLabel(QWidget &w)
{
    // Matches a whole progress text such as "Gravando página 3 de 9"; static, so it is compiled
    // once.
    static const QRegularExpression progress(QStringLiteral("^(Gravando|Imprimindo) página \\d+ de \\d+$"));
    for (QLabel *l : w.findChildren<QLabel *>())
        if (progress.match(l->text()).hasMatch())
            return l;
    return nullptr;
}

// How many pages the progress says are done.
int pagesDone(QWidget &w)
{
    QLabel *label = progressLabel(w);
    // The third space-separated field is the count done: "Gravando página 3 de 9" gives 3. A
    // missing or hidden label gives -1, which cancelLeavesNoFile expects after Cancelar.
    return label && label->isVisibleTo(&w) ? label->text().section(QLatin1Char(' '), 2, 2).toInt() : -1;
}

// A long list whose rows from `bad` on cannot be read.
report::Report failingReport(qsizetype rows, qsizetype bad)
{
    report::Report r = longReport(rows, true);
    r.rows.band = [bad](qsizetype row) {
        // Rows before bad are built normally; asking for any later row throws.
        if (row >= bad)
            throw std::runtime_error("linha ilegível");
        return longRow(row);
    };
    // Every row keeps the fixed height, so the exception can only come from building a row's band.
    r.rows.height = [](qsizetype) { return rowHeight; };
    return r;
}
} // namespace

class TestReportOutput : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void longListAsBefore();
    void sourceLaysOutAsHeldBands();
    void rowsReadWhenTheirPageIsDrawn();
    void printsThePageRange();
    void cancelLeavesNoFile_data();
    void cancelLeavesNoFile();
    void closingStopsTheExport();
    void errorsReachTheErrorSink_data();
    void errorsReachTheErrorSink();

private:
    // Messages of the exceptions handed to the error sink, cleared in init before each test.
    QStringList m_reported;
};

void TestReportOutput::init()
{
    Dialogs::setScripted(true);
    report::setScripted(true);
    m_reported.clear();
    // The sink records each exception's what() text so the tests can see which error arrived.
    common::setErrorSink([this](const std::exception &e) { m_reported.append(QString::fromUtf8(e.what())); });
}

void TestReportOutput::cleanup()
{
    // The sink is reset, and errors must have gone to it rather than opening a dialog.
    common::setErrorSink({});
    QVERIFY(Dialogs::takeShown().isEmpty());
}

// Nine pages of rows made by a source, exported from the preview a page at a
// time, give the words the layer wrote when it laid out every band first.
void TestReportOutput::longListAsBefore()
{
    const QList<Word> before = goldenWords();
    // The golden list must load in full before any word is compared.
    QCOMPARE(before.size(), 3410);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.pdf"));
    report::queueSaveFile(path);
    report::setPreviewHook([](report::PreviewWindow &w) { click(w, QStringLiteral("Exportar PDF")); });
    report::preview(longReport(230, true));
    const pdftext::Pdf pdf = pdftext::read(path);
    // 230 rows at 28 per page fill eight pages and leave 6 rows for a ninth.
    QCOMPARE(pdf.pages.size(), 9);
    const QList<Word> now = wordsOf(pdf);
    QCOMPARE(now.size(), before.size());
    for (qsizetype i = 0; i < now.size(); ++i) {
        const Word &a = now.at(i);
        const Word &b = before.at(i);
        // Page and text must match exactly; positions may differ by up to 0.2 mm.
        QVERIFY2(a.page == b.page && a.text == b.text && std::abs(a.left - b.left) < 0.2 &&
                     std::abs(a.top - b.top) < 0.2,
                 qPrintable(QStringLiteral("page %1, \"%2\" at (%3, %4); before: page %5, \"%6\" at (%7, %8)")
                                .arg(a.page + 1)
                                .arg(a.text)
                                .arg(a.left)
                                .arg(a.top)
                                .arg(b.page + 1)
                                .arg(b.text)
                                .arg(b.left)
                                .arg(b.top)));
    }
}

void TestReportOutput::sourceLaysOutAsHeldBands()
{
    // Built from the same rows, once as a Paged source and once laid out in full, the two must
    // place the same items with the same texts and rectangles.
    const report::Paged source(longReport(230, true));
    const report::Document held = report::layout(longReport(230, false));
    QCOMPARE(source.pageCount(), held.pages.size());
    for (int p = 0; p < source.pageCount(); ++p) {
        const report::Page page = source.page(p);
        QCOMPARE(page.items.size(), held.pages.at(p).items.size());
        for (qsizetype i = 0; i < page.items.size(); ++i) {
            QCOMPARE(page.items.at(i).text, held.pages.at(p).items.at(i).text);
            QCOMPARE(page.items.at(i).mm, held.pages.at(p).items.at(i).mm);
        }
    }
}

// The preview lays out the page it shows and no other; an export reads every
// row once, page after page.
void TestReportOutput::rowsReadWhenTheirPageIsDrawn()
{
    constexpr int rows = 6000;
    constexpr int rowsPerPage = 28;
    QList<qsizetype> read;
    report::Report r = longReport(rows, true);
    r.rows.band = [&read](qsizetype row) {
        read.append(row);
        return longRow(row);
    };
    r.rows.height = [](qsizetype) { return rowHeight; };
    const auto span = [](qsizetype from, qsizetype to) {
        QList<qsizetype> out;
        for (qsizetype i = from; i < to; ++i)
            out.append(i);
        return out;
    };
    QTemporaryDir dir;
    report::queueSaveFile(dir.filePath(QStringLiteral("lista.pdf")));
    report::setPreviewHook([&](report::PreviewWindow &w) {
        // 6000 rows at 28 per page give 215 pages, the last holding 8 rows.
        QCOMPARE(w.document().pageCount(), (rows + rowsPerPage - 1) / rowsPerPage);
        // Opening the preview reads only the rows of the first page.
        QCOMPARE(read, span(0, rowsPerPage));
        read.clear();
        click(w, QStringLiteral("Última"));
        // Jumping to the last page reads only its rows, 5992 to 5999.
        QCOMPARE(read, span((w.document().pageCount() - 1) * rowsPerPage, rows));
        read.clear();
        click(w, QStringLiteral("Exportar PDF"));
        // The export reads every row exactly once and in order, including the pages already shown.
        QCOMPARE(read, span(0, rows));
    });
    report::preview(r);
    // Only the finished file is left, with no temporary file beside it.
    QCOMPARE(filesIn(dir), QStringList{QStringLiteral("lista.pdf")});
}

// The printer dialog's page range: only those pages go to the printer.
void TestReportOutput::printsThePageRange()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("impresso.pdf"));
    const report::Paged doc(longReport(230, true));
    QPrinter printer(QPrinter::HighResolution);
    report::preparePrinter(printer, doc);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPrintRange(QPrinter::PageRange);
    // Page numbers here are 1-based, so 3 to 4 must match doc.page(2) and doc.page(3).
    printer.setFromTo(3, 4);
    QVERIFY(report::print(doc, printer));
    report::Document pages;
    pages.page = doc.pageLayout();
    pages.pages = {doc.page(2), doc.page(3)};
    const QStringList wrong = pdftext::mismatches(pdftext::read(path), pages);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TestReportOutput::cancelLeavesNoFile_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("doing");
    QTest::newRow("PDF") << QStringLiteral("Exportar PDF") << QStringLiteral("Gravando");
    QTest::newRow("PNG") << QStringLiteral("Exportar PNG") << QStringLiteral("Gravando");
    QTest::newRow("printer writing a file") << QStringLiteral("Imprimir") << QStringLiteral("Imprimindo");
}

// While a long export goes on between events, the window shows "página n de
// N", the other outputs wait, and "Cancelar" stops it with nothing written.
void TestReportOutput::cancelLeavesNoFile()
{
    QFETCH(QString, caption);
    QFETCH(QString, doing);
    QTemporaryDir dir;
    const QString path =
        dir.filePath(QStringLiteral("lista.") +
                     (caption.endsWith(QStringLiteral("PNG")) ? QStringLiteral("png") : QStringLiteral("pdf")));
    if (caption == QStringLiteral("Imprimir"))
        report::queuePrintToFile(path);
    else
        report::queueSaveFile(path);
    // In steps mode an export runs between events, so the hook can watch its progress and click
    // Cancelar midway.
    report::setExportsInSteps(true);
    // 215 pages are enough for the export to still be running when it is caught.
    const report::Paged doc(longReport(6000, true));
    report::setPreviewHook([&](report::PreviewWindow &w) {
        click(w, caption);
        QVERIFY(w.busy());
        for (const QString &other : {QStringLiteral("Imprimir"), QStringLiteral("Exportar PDF")})
            QVERIFY(!button(w, other)->isEnabled());
        // Waits, processing events, until at least one page is done.
        QTRY_VERIFY(pagesDone(w) > 0);
        QVERIFY(progressLabel(w)->text().startsWith(doing + QStringLiteral(" página ")));
        QVERIFY(progressLabel(w)->text().endsWith(QStringLiteral(" de %1").arg(doc.pageCount())));
        // The export is still midway, so cancelling really interrupts it.
        QVERIFY(pagesDone(w) < doc.pageCount());
        click(w, QStringLiteral("Cancelar"));
        QVERIFY(!w.busy());
        QVERIFY(button(w, QStringLiteral("Imprimir"))->isEnabled());
        QCOMPARE(pagesDone(w), -1);
    });
    report::preview(doc);
    // The queued answer was used, so the cancel came after the dialog, not instead of it.
    QCOMPARE(report::unansweredDialogs(), 0);
    QCOMPARE(filesIn(dir), QStringList());
}

void TestReportOutput::closingStopsTheExport()
{
    QTemporaryDir dir;
    report::queueSaveFile(dir.filePath(QStringLiteral("lista.pdf")));
    report::setExportsInSteps(true);
    report::setPreviewHook([](report::PreviewWindow &w) {
        click(w, QStringLiteral("Exportar PDF"));
        QTRY_VERIFY(pagesDone(w) > 0);
        // Fechar during an export stops it and closes the window as rejected.
        click(w, QStringLiteral("Fechar"));
        QVERIFY(!w.busy());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    });
    report::preview(longReport(6000, true));
    QCOMPARE(filesIn(dir), QStringList());
}

void TestReportOutput::errorsReachTheErrorSink_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("inSteps");
    // Showing the last page of 600 rows reaches the throwing rows from 300 on without any export.
    QTest::newRow("last page shown") << QStringLiteral("Última") << false;
    QTest::newRow("PDF within the click") << QStringLiteral("Exportar PDF") << false;
    // The same failure must surface whether the export runs inside the click or between events.
    QTest::newRow("PDF between events") << QStringLiteral("Exportar PDF") << true;
    QTest::newRow("PNG within the click") << QStringLiteral("Exportar PNG") << false;
}

// A row that cannot be read stops the click at its edge: the error goes to the
// error window, nothing is left written, and the preview goes on working.
void TestReportOutput::errorsReachTheErrorSink()
{
    QFETCH(QString, caption);
    QFETCH(bool, inSteps);
    QTemporaryDir dir;
    // One queued answer serves whichever export a row clicks.
    report::queueSaveFile(dir.filePath(QStringLiteral("lista.x")));
    report::setExportsInSteps(inSteps);
    report::setPreviewHook([&](report::PreviewWindow &w) {
        click(w, caption);
        QTRY_VERIFY(!w.busy());
        QCOMPARE(m_reported, QStringList{QStringLiteral("linha ilegível")});
        click(w, QStringLiteral("Primeira"));
        QCOMPARE(w.currentPage(), 0);
        QVERIFY(button(w, QStringLiteral("Exportar PDF"))->isEnabled());
    });
    // Only rows from 300 on throw, so the first page opens without error.
    report::preview(failingReport(600, 300));
    QCOMPARE(filesIn(dir), QStringList());
    // Exactly one error arrives: the failing output stops at the first unreadable row.
    QCOMPARE(m_reported.size(), 1);
}

QTEST_MAIN(TestReportOutput)
#include "test_reportoutput.moc"
