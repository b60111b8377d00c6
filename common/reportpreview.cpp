#include "reportpreview.h"

#include "common/dialogs.h"
#include "common/reportpaint.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <deque>
#include <exception>

namespace report {

namespace {
const int zoomSteps[] = {50, 75, 100, 125, 150, 200, 300};

struct Script {
    bool on = false;
    std::function<void(PreviewWindow &)> hook;
    QList<Document> shown;
    std::deque<QString> saveFiles;
    std::deque<QString> printFiles;
    int unanswered = 0;
};

Script &script()
{
    static Script s;
    return s;
}

// No exception may leave a click handler into Qt's code.
template <typename F> void guarded(QWidget *window, F &&action)
{
    try {
        action();
    } catch (const std::exception &e) {
        Dialogs::error(window, QString::fromUtf8(e.what()));
    } catch (...) {
        Dialogs::error(window, QStringLiteral("Erro desconhecido"));
    }
}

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
    base.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path =
        QFileDialog::getSaveFileName(parent, caption, QDir(folder).filePath(base + QLatin1Char('.') + suffix),
                                     suffix.toUpper() + QStringLiteral(" (*.") + suffix + QLatin1Char(')'));
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        path += QLatin1Char('.') + suffix;
    return path;
}

bool askPrinter(QWidget *parent, QPrinter &printer)
{
    if (script().on) {
        const QString file = nextScripted(script().printFiles);
        if (file.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    }
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}
} // namespace

PreviewWindow::PreviewWindow(Document doc, QWidget *parent) : QDialog(parent), m_doc(std::move(doc))
{
    setWindowTitle(QStringLiteral("Visualizar Impressão - ") + m_doc.title);
    auto *bar = new QHBoxLayout;
    bar->addWidget(addButton(QStringLiteral("Imprimir"), &PreviewWindow::btImprimirClick));
    bar->addWidget(addButton(QStringLiteral("Exportar PDF"), &PreviewWindow::btPdfClick));
    bar->addWidget(addButton(QStringLiteral("Exportar PNG"), &PreviewWindow::btPngClick));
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
    QPushButton *close = addButton(QStringLiteral("Fechar"), &PreviewWindow::reject);
    bar->addWidget(close);

    m_picture = new QLabel;
    m_picture->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_picture);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    resize(900, 1000);
    showPage(0);
}

PreviewWindow::~PreviewWindow() = default;

int PreviewWindow::shownDpi() const
{
    return logicalDpiX() * m_zoom / 100;
}

QPushButton *PreviewWindow::addButton(const QString &caption, void (PreviewWindow::*handler)())
{
    auto *button = new QPushButton(caption, this);
    button->setAccessibleName(caption);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
    return button;
}

void PreviewWindow::showPage(int index)
{
    const int last = static_cast<int>(m_doc.pages.size()) - 1;
    m_page = std::clamp(index, 0, std::max(last, 0));
    m_shown = renderPage(m_doc, m_page, shownDpi());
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
    showPage(static_cast<int>(m_doc.pages.size()) - 1);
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
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, m_doc);
    if (!askPrinter(this, printer))
        return;
    if (!print(m_doc, printer))
        Dialogs::warning(this, QStringLiteral("Imprimir"), QStringLiteral("Não foi possível imprimir."));
}

void PreviewWindow::btPdfClick()
{
    const QString caption = QStringLiteral("Exportar PDF");
    const QString path = askSaveFile(this, caption, m_doc.title, QStringLiteral("pdf"));
    if (!path.isEmpty() && !writePdf(m_doc, path))
        Dialogs::warning(this, caption, QStringLiteral("Não foi possível gravar o arquivo ") + path);
}

void PreviewWindow::btPngClick()
{
    const QString caption = QStringLiteral("Exportar PNG");
    const QString path = askSaveFile(this, caption, m_doc.title, QStringLiteral("png"));
    if (!path.isEmpty() && writePng(m_doc, path).isEmpty())
        Dialogs::warning(this, caption, QStringLiteral("Não foi possível gravar o arquivo ") + path);
}

void preview(const Document &doc, QWidget *parent)
{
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
    script() = Script{};
    script().on = on;
}

bool scripted()
{
    return script().on;
}

void setPreviewHook(std::function<void(PreviewWindow &)> hook)
{
    script().hook = std::move(hook);
}

QList<Document> takeShown()
{
    QList<Document> out;
    out.swap(script().shown);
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
