#pragma once

#include "common/report.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;

namespace report {

class Output;

// The screen preview of a report, one page at a time (laid out when it is
// shown), from which the person prints it (printer dialog) or exports it to
// PDF or PNG, and a list also to CSV. Printing and exporting go a few pages at
// a time between the window's events, showing "página n de N" with "Cancelar";
// meanwhile the other print and export buttons wait.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PreviewWindow(Paged doc, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    const Paged &document() const { return m_doc; }
    int currentPage() const { return m_page; }
    int zoom() const { return m_zoom; }
    // The page as the window shows it now.
    QImage shownImage() const { return m_shown; }
    // Resolution of the shown picture: the screen's at 100 %.
    int shownDpi() const;
    // A print or export under way.
    bool busy() const { return m_output != nullptr; }

public slots:
    // Closing stops a print or export under way first.
    void reject() override;

private:
    QPushButton *addButton(const QString &caption, void (PreviewWindow::*handler)());
    QWidget *progressStrip();
    void showPage(int index);
    void btPrimeiraClick();
    void btAnteriorClick();
    void btProximaClick();
    void btUltimaClick();
    void btAmpliarClick();
    void btReduzirClick();
    void btImprimirClick();
    void btPdfClick();
    void btPngClick();
    void btCsvClick();
    void btCancelarClick();

    // Runs `out` to its end, a slice at a time; `failure` is told when it fails.
    void start(std::unique_ptr<Output> out, const QString &caption, const QString &doing, const QString &failure);
    void outputSlice();
    void stop();
    void setBusy(bool on);

    Paged m_doc;
    int m_page = 0;
    int m_zoom = 100;
    QImage m_shown;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_picture = nullptr;
    QScrollArea *m_scroll = nullptr;
    QList<QPushButton *> m_outputButtons;

    QWidget *m_progressStrip = nullptr;
    QLabel *m_progressLabel = nullptr;
    QProgressBar *m_progress = nullptr;
    QTimer *m_slices = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<Output> m_output;
    QString m_outputCaption, m_outputDoing, m_outputFailure;
};

// Shows the report in the preview window, modal; nothing is printed without it.
void preview(Report report, QWidget *parent = nullptr);
void preview(const Paged &doc, QWidget *parent = nullptr);

// Test support, as in the Dialogs module: in scripted mode preview() shows no
// window; it records each document and hands the preview window, not shown, to
// the hook, where clicks on its buttons act as a person's would. The save and
// print dialogs take their answers from queues; with none queued they count as
// cancelled. A print or export runs to its end within the click, unless
// exports go in steps, when they go on between events as in the program.
void setScripted(bool on);
bool scripted();
void setExportsInSteps(bool on);
void setPreviewHook(std::function<void(PreviewWindow &)> hook);
// Documents previewed since the last take, oldest first, laid out now.
QList<Document> takeShown();
// The file the next save dialog chooses.
void queueSaveFile(const QString &path);
// The next print dialog is accepted with the printer writing this PDF file.
void queuePrintToFile(const QString &pdfPath);
int unansweredDialogs();

} // namespace report
