/*
 * Writes a Paged to a PDF file, to PNG files or to a printer, one page per step, through the
 * Output state machine. step() opens the output on its first call and then draws the next page of
 * the list chosen at construction. finish() closes the output once every page is drawn. A failure
 * or exception cancels, which discards what was written. PDF goes through a QSaveFile committed at
 * close, PNG pages go to hidden temporary files renamed at close, and a printer receives pages as
 * they are drawn.
 */
#include "reportoutput.h"

#include "common/reportpaint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>

namespace report {

namespace {

QList<int> allPages(const Paged &doc)
{
    QList<int> pages;
    for (int i = 0; i < doc.pageCount(); ++i)
        pages.append(i);
    return pages;
}

// Pages painted one after another on a paged device.
class PaintedOutput : public Output
{
protected:
    using Output::Output;

    bool begin(QPagedPaintDevice &device)
    {
        m_device = &device;
        return m_painter.begin(&device);
    }

    bool draw(const Page &page, int, bool first) override
    {
        // The first page is already open once painting begins; each later page needs newPage(),
        // and if that fails the output stops.
        if (!first && !m_device->newPage())
            return false;
        drawPage(m_painter, page);
        return true;
    }

    QPainter m_painter;

private:
    QPagedPaintDevice *m_device = nullptr;
};

class PdfOutput : public PaintedOutput
{
public:
    PdfOutput(const Paged &doc, const QString &path) : PaintedOutput(doc, allPages(doc)), m_path(path) {}
    ~PdfOutput() override { cancel(); }

protected:
    bool open() override
    {
        m_file = std::make_unique<QSaveFile>(m_path);
        if (!m_file->open(QIODevice::WriteOnly))
            return false;
        m_writer = std::make_unique<QPdfWriter>(m_file.get());
        m_writer->setPageLayout(fullPaper(document()));
        m_writer->setTitle(document().title());
        m_writer->setCreator(QCoreApplication::applicationName());
        return begin(*m_writer);
    }

    bool close() override
    {
        // The painter must end, finishing the PDF, before the writer goes and the file is
        // committed. Commit replaces the target only now, so a failed run leaves any earlier file
        // as it was.
        if (!m_painter.end())
            return false;
        m_writer.reset();
        if (!m_file->commit())
            return false;
        setFiles({m_path});
        return true;
    }

    // Works at any stage: before open() the file pointer is null and nothing has been written.
    void discard() override
    {
        if (m_painter.isActive())
            m_painter.end();
        m_writer.reset();
        if (m_file)
            m_file->cancelWriting();
        m_file.reset();
    }

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
};

class PngOutput : public Output
{
public:
    PngOutput(const Paged &doc, const QString &path, int dpi) : Output(doc, allPages(doc)), m_path(path), m_dpi(dpi) {}
    ~PngOutput() override { cancel(); }

protected:
    bool open() override { return true; }

    bool draw(const Page &page, int index, bool) override
    {
        const QFileInfo info(m_path);
        QTemporaryFile file(
            info.dir().filePath(QLatin1Char('.') + info.completeBaseName() + QStringLiteral("-XXXXXX.png")));
        // Kept after the QTemporaryFile object goes, so close() can rename it and discard() can
        // remove it.
        file.setAutoRemove(false);
        if (!file.open())
            return false;
        // Recorded before saving, so discard() also removes the temporary file of a failed save.
        m_written.append({file.fileName(), fileFor(index)});
        return paperImage(page, document().paperMm(), m_dpi).save(&file, "PNG") && file.flush();
    }

    bool close() override
    {
        QStringList files;
        for (const auto &[temporary, final] : std::as_const(m_written)) {
            // rename does not overwrite, so an existing file with the final name is removed first.
            QFile::remove(final);
            if (!QFile::rename(temporary, final)) {
                // A failed rename removes the pages already moved; the temporary files still left
                // are removed by cancel's discard().
                for (const QString &renamed : std::as_const(files))
                    QFile::remove(renamed);
                return false;
            }
            files.append(final);
        }
        m_written.clear();
        setFiles(files);
        return true;
    }

    void discard() override
    {
        for (const auto &written : std::as_const(m_written))
            QFile::remove(written.first);
        m_written.clear();
    }

private:
    QString fileFor(int index) const
    {
        // One page keeps the chosen name; more pages are numbered, so out.png gives out-1.png,
        // out-2.png and so on.
        if (document().pageCount() == 1)
            return m_path;
        const QFileInfo info(m_path);
        return info.dir().filePath(QStringLiteral("%1-%2.%3")
                                       .arg(info.completeBaseName())
                                       .arg(index + 1)
                                       .arg(info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix()));
    }

    QString m_path;
    int m_dpi;
    QList<std::pair<QString, QString>> m_written; // temporary name, own name
};

// The pages of the printer's page range, when one is chosen.
QList<int> printerPages(const Paged &doc, const QPrinter &printer)
{
    int first = 0;
    int last = doc.pageCount() - 1;
    // Dialog page numbers start at 1, and fromPage 0 means no range. A range of 2 to 9 on a 5-page
    // report gives indexes 1 to 4.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        if (printer.toPage() > 0)
            last = std::min(last, printer.toPage() - 1);
    }
    // A start past the last page gives no pages at all.
    QList<int> pages;
    for (int i = first; i <= last; ++i)
        pages.append(i);
    return pages;
}

class PrinterOutput : public PaintedOutput
{
public:
    PrinterOutput(const Paged &doc, QPrinter &printer)
        : PaintedOutput(doc, printerPages(doc, printer)), m_printer(printer)
    {}
    ~PrinterOutput() override { cancel(); }

protected:
    bool open() override { return begin(m_printer); }

    bool close() override
    {
        if (!m_painter.end())
            return false;
        // Only printing into a file reports that file.
        if (!m_printer.outputFileName().isEmpty())
            setFiles({m_printer.outputFileName()});
        return true;
    }

    void discard() override
    {
        if (!m_painter.isActive())
            return;
        // Qt's print engines cannot abort: a printer still gets the pages drawn
        // so far when the painter ends; a file printed into is removed.
        m_printer.abort();
        m_painter.end();
        if (!m_printer.outputFileName().isEmpty())
            QFile::remove(m_printer.outputFileName());
    }

private:
    QPrinter &m_printer;
};
} // namespace

Output::Output(const Paged &doc, QList<int> pages) : m_doc(doc), m_pages(std::move(pages)) {}

// The derived classes cancel in their own destructors, because discard() is virtual and would not
// reach them from here.
Output::~Output() = default;

bool Output::step()
{
    // The first step opens the output; a failure here is cancelled at once, as later draw failures
    // are.
    if (m_state == State::New) {
        m_state = State::Open;
        if (!open()) {
            cancel();
            return false;
        }
    }
    // A step after the end, after closing or after a cancel draws nothing and returns false.
    if (m_state != State::Open || allDrawn())
        return false;
    try {
        const int index = m_pages.at(m_next);
        if (!draw(m_doc.page(index), index, m_next == 0)) {
            cancel();
            return false;
        }
    } catch (...) {
        cancel();
        throw;
    }
    ++m_next;
    return true;
}

bool Output::finish()
{
    // An empty page list is never stepped, so finish() opens it itself. With pages, a finish()
    // before the last step returns false.
    if (m_state == State::New && total() == 0) {
        m_state = State::Open;
        if (!open()) {
            cancel();
            return false;
        }
    }
    if (m_state != State::Open || !allDrawn())
        return false;
    if (!close()) {
        cancel();
        return false;
    }
    m_state = State::Closed;
    return true;
}

void Output::cancel()
{
    // Cancelling twice, or after a successful close, does nothing, so destructors can call it
    // every time.
    if (m_state == State::Closed || m_state == State::Dropped)
        return;
    m_state = State::Dropped;
    discard();
}

std::unique_ptr<Output> pdfOutput(const Paged &doc, const QString &path)
{
    return std::make_unique<PdfOutput>(doc, path);
}

std::unique_ptr<Output> pngOutput(const Paged &doc, const QString &path, int dpi)
{
    return std::make_unique<PngOutput>(doc, path, dpi);
}

std::unique_ptr<Output> printerOutput(const Paged &doc, QPrinter &printer)
{
    return std::make_unique<PrinterOutput>(doc, printer);
}

bool runToEnd(Output &out)
{
    // Stops at the first failed step, which has already cancelled the output.
    while (!out.allDrawn())
        if (!out.step())
            return false;
    return out.finish();
}

} // namespace report
