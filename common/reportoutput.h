#pragma once

#include "common/report.h"

#include <QStringList>

#include <memory>

class QPrinter;

// Printing and exporting a report a page at a time, so that a long one can
// show its progress and be stopped between pages. A file is written under a
// temporary name and takes its own name only when every page is in it: an
// output stopped, failed or dropped before its end leaves no file behind.
namespace report {

class Output
{
public:
    virtual ~Output();
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    // Pages to draw, and drawn so far.
    int total() const { return static_cast<int>(m_pages.size()); }
    int done() const { return m_next; }
    bool allDrawn() const { return m_next >= total(); }

    // Draws the next page; false when it could not (nothing is left written).
    // Throws what the rows' source throws, after dropping what was written.
    bool step();
    // After the last page: closes the output; false when that failed.
    bool finish();
    // Stops: nothing written is kept. A printer prints the pages it was sent
    // already: Qt's print engines cannot abort a job.
    void cancel();

    // The files written, once finished.
    QStringList files() const { return m_files; }

protected:
    Output(const Paged &doc, QList<int> pages);

    virtual bool open() = 0;
    // Page `index` of the document, the first of the output or not.
    virtual bool draw(const Page &page, int index, bool first) = 0;
    virtual bool close() = 0;
    virtual void discard() = 0;

    const Paged &document() const { return m_doc; }
    void setFiles(QStringList files) { m_files = std::move(files); }

private:
    enum class State { New, Open, Closed, Dropped };

    Paged m_doc;
    QList<int> m_pages;
    int m_next = 0;
    State m_state = State::New;
    QStringList m_files;
};

std::unique_ptr<Output> pdfOutput(const Paged &doc, const QString &path);
// One PNG file per page: `path` itself for a single page, else "name-1.png",
// "name-2.png"... beside it.
std::unique_ptr<Output> pngOutput(const Paged &doc, const QString &path, int dpi = 150);
// On `printer`, prepared, for as long as the output lives; the pages of its
// page range when one is chosen.
std::unique_ptr<Output> printerOutput(const Paged &doc, QPrinter &printer);

// Every step, then finish; false when one failed.
bool runToEnd(Output &out);

} // namespace report
