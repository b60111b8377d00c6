/*
 * Runs the report preview dialog: it draws the current page as a picture at the screen resolution
 * scaled by the zoom, and drives a print or export through an Output in slices between the
 * window's events. A print or export goes start, then outputSlice on each tick of a zero-interval
 * timer, then stop; a non-null m_output is what marks the window busy and disables the output
 * buttons. One program-wide Script record replaces the file and print dialogs with queued answers
 * in scripted mode, and records each previewed document.
 */
#include "reportpreview.h"

#include "common/dialogs.h"
#include "common/guard.h"
#include "common/reportoutput.h"
#include "common/reportpaint.h"
#include "common/reporttable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <deque>

namespace report {

namespace {
// Ascending percentages: Ampliar takes the first step above the zoom and Reduzir the last step
// below it, so at 300 or at 50 the zoom stays as it is.
const int zoomSteps[] = {50, 75, 100, 125, 150, 200, 300};
// Between two looks at the window's events; short enough to feel immediate.
constexpr qint64 sliceMs = 40;

// Scripted-mode state, reset as a whole by setScripted.
struct Script {
    bool on = false;
    bool inSteps = false;
    std::function<void(PreviewWindow &)> hook;
    QList<Paged> shown;
    // Answers handed out oldest first, one per dialog; unanswered counts the dialogs that found
    // their queue empty.
    std::deque<QString> saveFiles;
    std::deque<QString> printFiles;
    int unanswered = 0;
};

Script &script()
{
    // Function-local static: a single record for the whole program, made on first use.
    static Script s;
    return s;
}

// An empty queue gives an empty string, which both callers take as a cancelled dialog.
QString nextScripted(std::deque<QString> &queue)
{
    if (queue.empty()) {
        ++script().unanswered;
        return {};
    }
    QString answer = queue.front();
    queue.pop_front();
    return answer;
}

QString askSaveFile(QWidget *parent, const QString &caption, const QString &title, const QString &suffix)
{
    if (script().on)
        return nextScripted(script().saveFiles);
    QString base = title;
    // Characters that file systems reject in names become "_": the title "A/B: x" gives "A_B_ x".
    base.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = Dialogs::saveFile(parent, caption, QDir(folder).filePath(base + QLatin1Char('.') + suffix),
                                     suffix.toUpper() + QStringLiteral(" (*.") + suffix + QLatin1Char(')'));
    // The suffix is added only when missing, compared without case: "rel" becomes "rel.pdf" and
    // "rel.PDF" is kept. A cancelled dialog's empty path stays empty.
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        path += QLatin1Char('.') + suffix;
    return path;
}

bool askPrinter(QWidget *parent, QPrinter &printer, int pages)
{
    if (script().on) {
        const QString file = nextScripted(script().printFiles);
        if (file.isEmpty())
            return false;
        // In scripted mode the accepted printer writes a PDF to the queued file instead of showing
        // the print dialog.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    }
    QPrintDialog dialog(&printer, parent);
    // The range's upper bound is kept at least 1 so it stays valid for a document without pages.
    dialog.setMinMax(1, std::max(pages, 1));
    return dialog.exec() == QDialog::Accepted;
}

QString cannotWrite(const QString &path)
{
    return QStringLiteral("Não foi possível gravar o arquivo ") + path;
}
} // namespace

PreviewWindow::PreviewWindow(Paged doc, QWidget *parent) : QDialog(parent), m_doc(std::move(doc))
{
    setWindowTitle(QStringLiteral("Visualizar Impressão - ") + m_doc.title());
    auto *bar = new QHBoxLayout;
    // These buttons are the ones setBusy disables while an output runs; CSV joins them only when
    // the sheet has rows.
    m_outputButtons = {addButton(QStringLiteral("Imprimir"), &PreviewWindow::btImprimirClick),
                       addButton(QStringLiteral("Exportar PDF"), &PreviewWindow::btPdfClick),
                       addButton(QStringLiteral("Exportar PNG"), &PreviewWindow::btPngClick)};
    if (m_doc.sheet().hasRows())
        m_outputButtons.append(addButton(QStringLiteral("Exportar CSV"), &PreviewWindow::btCsvClick));
    for (QPushButton *b : std::as_const(m_outputButtons))
        bar->addWidget(b);
    bar->addSpacing(12);
    bar->addWidget(addButton(QStringLiteral("Primeira"), &PreviewWindow::btPrimeiraClick));
    bar->addWidget(addButton(QStringLiteral("Anterior"), &PreviewWindow::btAnteriorClick));
    m_pageLabel = new QLabel(this);
    bar->addWidget(m_pageLabel);
    bar->addWidget(addButton(QStringLiteral("Próxima"), &PreviewWindow::btProximaClick));
    bar->addWidget(addButton(QStringLiteral("Última"), &PreviewWindow::btUltimaClick));
    bar->addSpacing(12);
    bar->addWidget(addButton(QStringLiteral("Reduzir"), &PreviewWindow::btReduzirClick));
    bar->addWidget(addButton(QStringLiteral("Ampliar"), &PreviewWindow::btAmpliarClick));
    bar->addStretch();
    bar->addWidget(addButton(QStringLiteral("Fechar"), &PreviewWindow::reject));

    m_picture = new QLabel;
    m_picture->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_picture);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    // With interval 0 the timer fires each time the event loop has no events waiting, so each
    // slice runs between the window's events.
    m_slices = new QTimer(this);
    m_slices->setInterval(0);
    common::connectGuarded(m_slices, &QTimer::timeout, this, &PreviewWindow::outputSlice);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(progressStrip());
    resize(900, 1000);
    // Needs m_pageLabel and m_picture, so it comes after they are built.
    showPage(0);
}

// The output is released explicitly before the members are destroyed, which drops any unfinished
// file; m_printer, which a printer output draws on, is still alive at that point.
PreviewWindow::~PreviewWindow()
{
    // What is not finished leaves nothing behind; the printer outlives its job.
    m_output.reset();
}

QWidget *PreviewWindow::progressStrip()
{
    m_progressStrip = new QWidget(this);
    auto *row = new QHBoxLayout(m_progressStrip);
    row->setContentsMargins(0, 0, 0, 0);
    m_progressLabel = new QLabel(m_progressStrip);
    m_progress = new QProgressBar(m_progressStrip);
    m_progress->setAccessibleName(QStringLiteral("Progresso"));
    row->addWidget(m_progressLabel);
    row->addWidget(m_progress, 1);
    row->addWidget(addButton(QStringLiteral("Cancelar"), &PreviewWindow::btCancelarClick));
    m_progressStrip->hide();
    return m_progressStrip;
}

int PreviewWindow::shownDpi() const
{
    // The screen's logical resolution scaled by the zoom: 96 dpi at 150 % gives 144.
    return logicalDpiX() * m_zoom / 100;
}

QPushButton *PreviewWindow::addButton(const QString &caption, void (PreviewWindow::*handler)())
{
    auto *button = new QPushButton(caption, this);
    button->setAccessibleName(caption);
    // Without auto-default, pressing Enter in the dialog does not click one of these buttons.
    button->setAutoDefault(false);
    common::connectGuarded(button, &QPushButton::clicked, this, handler);
    return button;
}

void PreviewWindow::showPage(int index)
{
    const int last = m_doc.pageCount() - 1;
    // The index is clamped to the document's pages; with no pages, max keeps the range at page 0.
    const int page = std::clamp(index, 0, std::max(last, 0));
    m_shown = renderPage(m_doc, page, shownDpi());
    m_page = page;
    m_picture->setPixmap(QPixmap::fromImage(m_shown));
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(m_page + 1).arg(last + 1));
}

void PreviewWindow::btPrimeiraClick()
{
    showPage(0);
}

void PreviewWindow::btAnteriorClick()
{
    showPage(m_page - 1);
}

void PreviewWindow::btProximaClick()
{
    showPage(m_page + 1);
}

void PreviewWindow::btUltimaClick()
{
    showPage(m_doc.pageCount() - 1);
}

void PreviewWindow::btAmpliarClick()
{
    for (int step : zoomSteps)
        if (step > m_zoom) {
            m_zoom = step;
            break;
        }
    showPage(m_page);
}

void PreviewWindow::btReduzirClick()
{
    int smaller = m_zoom;
    for (int step : zoomSteps)
        if (step < m_zoom)
            smaller = step;
    m_zoom = smaller;
    showPage(m_page);
}

void PreviewWindow::btImprimirClick()
{
    if (busy())
        return;
    // The printer is kept in m_printer only once the dialog is accepted; a cancelled dialog just
    // destroys it.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    preparePrinter(*printer, m_doc);
    if (!askPrinter(this, *printer, m_doc.pageCount()))
        return;
    m_printer = std::move(printer);
    start(printerOutput(m_doc, *m_printer), QStringLiteral("Imprimir"), QStringLiteral("Imprimindo"),
          QStringLiteral("Não foi possível imprimir."));
}

void PreviewWindow::btPdfClick()
{
    const QString caption = QStringLiteral("Exportar PDF");
    // While busy, no dialog is shown and the empty path makes the click do nothing.
    const QString path = busy() ? QString() : askSaveFile(this, caption, m_doc.title(), QStringLiteral("pdf"));
    if (!path.isEmpty())
        start(pdfOutput(m_doc, path), caption, QStringLiteral("Gravando"), cannotWrite(path));
}

void PreviewWindow::btPngClick()
{
    const QString caption = QStringLiteral("Exportar PNG");
    const QString path = busy() ? QString() : askSaveFile(this, caption, m_doc.title(), QStringLiteral("png"));
    if (!path.isEmpty())
        start(pngOutput(m_doc, path), caption, QStringLiteral("Gravando"), cannotWrite(path));
}

void PreviewWindow::btCsvClick()
{
    const QString caption = QStringLiteral("Exportar CSV");
    const QString path = busy() ? QString() : askSaveFile(this, caption, m_doc.title(), QStringLiteral("csv"));
    // CSV is written whole within the click, not through an Output, so it shows no progress.
    if (!path.isEmpty() && !writeCsv(m_doc.sheet(), path))
        Dialogs::warning(this, caption, cannotWrite(path));
}

void PreviewWindow::btCancelarClick()
{
    // Cancelling before stop makes the output discard what it wrote; stop then destroys it and the
    // printer.
    if (m_output)
        m_output->cancel();
    stop();
}

void PreviewWindow::reject()
{
    common::guarded([this] {
        // A print or export under way is stopped before the dialog closes.
        btCancelarClick();
        QDialog::reject();
    });
}

void PreviewWindow::start(std::unique_ptr<Output> out, const QString &caption, const QString &doing,
                          const QString &failure)
{
    m_output = std::move(out);
    m_outputCaption = caption;
    m_outputDoing = doing;
    m_outputFailure = failure;
    // The upper bound is at least 1, so an output with no pages still gets a valid progress range.
    m_progress->setRange(0, std::max(m_output->total(), 1));
    setBusy(true);
    // Scripted and not in steps: slices run until one ends in stop and clears m_output, so the
    // output is finished before the click returns.
    if (script().on && !script().inSteps) {
        while (m_output)
            outputSlice();
        return;
    }
    m_slices->start();
}

void PreviewWindow::outputSlice()
{
    if (!m_output)
        return;
    QElapsedTimer slice;
    slice.start();
    bool ok = true;
    try {
        // Pages are drawn until one fails, all are drawn or the slice passes 40 ms. The timer
        // starts at about zero, so a slice with pages left draws at least one.
        while (ok && !m_output->allDrawn() && slice.elapsed() < sliceMs)
            ok = m_output->step();
    } catch (...) {
        // The window is made idle before the exception goes on, so no output is left attached to
        // it.
        stop(); // the output dropped what it wrote
        throw;
    }
    const int done = m_output->done();
    m_progress->setValue(done);
    m_progressLabel->setText(QStringLiteral("%1 página %2 de %3").arg(m_outputDoing).arg(done).arg(m_output->total()));
    // Pages remain and none failed: the next timer tick goes on.
    if (ok && !m_output->allDrawn())
        return;
    // finish runs only when every step succeeded; a failed step skips it, and the output is then
    // dropped by stop.
    ok = ok && m_output->finish();
    // The texts are copied so the warning can be shown after stop, once the window is idle again.
    const QString caption = m_outputCaption;
    const QString failure = m_outputFailure;
    stop();
    if (!ok)
        Dialogs::warning(this, caption, failure);
}

void PreviewWindow::stop()
{
    m_slices->stop();
    m_output.reset();
    m_printer.reset();
    setBusy(false);
}

void PreviewWindow::setBusy(bool on)
{
    for (QPushButton *b : std::as_const(m_outputButtons))
        b->setEnabled(!on);
    if (on) {
        m_progress->setValue(0);
        // Reads m_output->total(), so turning busy on needs m_output set, as start does first.
        m_progressLabel->setText(QStringLiteral("%1 página 0 de %2").arg(m_outputDoing).arg(m_output->total()));
    }
    m_progressStrip->setVisible(on);
}

void preview(Report report, QWidget *parent)
{
    preview(Paged(std::move(report)), parent);
}

void preview(const Paged &doc, QWidget *parent)
{
    // The window is built in scripted mode too; the hook gets it without its being shown, and it
    // is destroyed on return.
    PreviewWindow window(doc, parent);
    if (script().on) {
        script().shown.append(doc);
        if (script().hook)
            script().hook(window);
        return;
    }
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}

void setScripted(bool on)
{
    // Clears everything, queues, counts, hook and recorded documents included, whichever way the
    // mode is set.
    script() = Script{};
    script().on = on;
}

bool scripted()
{
    return script().on;
}

void setExportsInSteps(bool on)
{
    script().inSteps = on;
}

void setPreviewHook(std::function<void(PreviewWindow &)> hook)
{
    script().hook = std::move(hook);
}

QList<Document> takeShown()
{
    QList<Paged> shown;
    // Swapping empties the record, so the next take returns only later documents.
    shown.swap(script().shown);
    QList<Document> out;
    for (const Paged &doc : std::as_const(shown))
        out.append(doc.document());
    return out;
}

void queueSaveFile(const QString &path)
{
    script().saveFiles.push_back(path);
}

void queuePrintToFile(const QString &pdfPath)
{
    script().printFiles.push_back(pdfPath);
}

int unansweredDialogs()
{
    return script().unanswered;
}

} // namespace report
