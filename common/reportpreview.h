#pragma once

#include "common/report.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace report {

// The screen preview of a laid-out document, one page at a time, from which the
// person prints it (printer dialog) or exports it to PDF or PNG.
class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PreviewWindow(Document doc, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    const Document &document() const { return m_doc; }
    int currentPage() const { return m_page; }
    int zoom() const { return m_zoom; }
    // The page as the window shows it now.
    QImage shownImage() const { return m_shown; }
    // Resolution of the shown picture: the screen's at 100 %.
    int shownDpi() const;

private:
    QPushButton *addButton(const QString &caption, void (PreviewWindow::*handler)());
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

    Document m_doc;
    int m_page = 0;
    int m_zoom = 100;
    QImage m_shown;
    QLabel *m_pageLabel = nullptr;
    QLabel *m_picture = nullptr;
    QScrollArea *m_scroll = nullptr;
};

// Shows `doc` in the preview window, modal; nothing is printed without it.
void preview(const Document &doc, QWidget *parent = nullptr);

// Test support, as in the Dialogs module: in scripted mode preview() shows no
// window; it records each document and hands the preview window, not shown, to
// the hook, where clicks on its buttons act as a person's would. The save and
// print dialogs take their answers from queues; with none queued they count as
// cancelled.
void setScripted(bool on);
bool scripted();
void setPreviewHook(std::function<void(PreviewWindow &)> hook);
// Documents previewed since the last take, oldest first.
QList<Document> takeShown();
// The file the next save dialog chooses.
void queueSaveFile(const QString &path);
// The next print dialog is accepted with the printer writing this PDF file.
void queuePrintToFile(const QString &pdfPath);
int unansweredDialogs();

} // namespace report
