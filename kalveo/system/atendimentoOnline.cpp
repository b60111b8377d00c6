#include "atendimentoOnline.h"

#include "ui_atendimentoOnline.h"

#include "kalveo/db/connection.h"
#include "common/dialogs.h"
#include "common/guard.h"

#include <QAction>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

TfrmAtendimentoOnline *frmAtendimentoOnline = nullptr;

namespace {
const QString chatPath = QStringLiteral("/livezila/livezilla.php");

bool webScheme(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// The chat page goes only to web addresses: no local files, no windows of its
// own (a link that wants one is not followed).
class SupportPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (webScheme(url))
            return true;
        // Frames inside the page may be blank or made by its own scripts.
        static const QStringList frameSchemes{QStringLiteral("about"), QStringLiteral("data"), QStringLiteral("blob")};
        return !isMainFrame && frameSchemes.contains(url.scheme());
    }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
};

void restrict(QWebEngineSettings *s)
{
    using S = QWebEngineSettings;
    for (S::WebAttribute off : {S::PluginsEnabled, S::LocalContentCanAccessFileUrls, S::LocalContentCanAccessRemoteUrls,
                                S::JavascriptCanOpenWindows, S::JavascriptCanAccessClipboard,
                                S::AllowRunningInsecureContent, S::AllowGeolocationOnInsecureOrigins,
                                S::ScreenCaptureEnabled, S::FullScreenSupportEnabled, S::PdfViewerEnabled})
        s->setAttribute(off, false);
    s->setAttribute(S::WebRTCPublicInterfacesOnly, true);
}
} // namespace

TfrmAtendimentoOnline::TfrmAtendimentoOnline(QWidget *parent)
    : widgets::ToolWindow(parent), m_ui(std::make_unique<Ui::TfrmAtendimentoOnline>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmAtendimentoOnline"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    // The browser starts its engine with its page, at the first showing.
    m_ui->WebBrowser->hide();
    resize(579, 590);
}

void TfrmAtendimentoOnline::showEvent(QShowEvent *event)
{
    common::guarded([&] {
        // 579 x 590 outside, frame included, as soon as the frame is known.
        if (!m_sized && !event->spontaneous()) {
            m_sized = true;
            resize(QSize(579, 590) - (frameGeometry().size() - size()));
        }
    });
    widgets::ToolWindow::showEvent(event);
}

TfrmAtendimentoOnline::~TfrmAtendimentoOnline()
{
    // The page (the view's child) must go before its profile.
    delete m_ui->WebBrowser;
    delete m_profile;
    if (frmAtendimentoOnline == this)
        frmAtendimentoOnline = nullptr;
}

QUrl TfrmAtendimentoOnline::chatPage(const QString &server)
{
    QString base = server.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!base.contains(QLatin1String("://")))
        base.prepend(QStringLiteral("http://"));
    const QUrl url(base + chatPath, QUrl::StrictMode);
    if (!url.isValid() || !webScheme(url) || url.host().isEmpty())
        return {};
    return url;
}

QWebEngineView *TfrmAtendimentoOnline::WebBrowser() const
{
    return m_ui->WebBrowser;
}

void TfrmAtendimentoOnline::makePage()
{
    // Chromium's sandbox refuses to run as root; there the browser runs without it.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    // A profile without a name keeps nothing on disk: cookies and cache last
    // as long as the program.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpAcceptLanguage(QStringLiteral("pt-BR,pt;q=0.9"));
    m_profile->setSpellCheckEnabled(false);
    auto *page = new SupportPage(m_profile, m_ui->WebBrowser);
    restrict(page->settings());
    common::connectGuarded(page, &QWebEnginePage::windowCloseRequested, this,
                           &TfrmAtendimentoOnline::WebBrowserWindowClosing);
    common::connectGuarded(page, &QWebEnginePage::featurePermissionRequested, page,
                           [page](const QUrl &origin, QWebEnginePage::Feature feature) {
                               page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                           });

    // Qt has no Portuguese texts for the browser's menu: a short menu of our own.
    const struct {
        QWebEnginePage::WebAction action;
        const char *text;
    } menu[] = {{QWebEnginePage::Cut, "Recortar"},
                {QWebEnginePage::Copy, "Copiar"},
                {QWebEnginePage::Paste, "Colar"},
                {QWebEnginePage::SelectAll, "Selecionar tudo"},
                {QWebEnginePage::Reload, "Recarregar"}};
    for (const auto &m : menu) {
        QAction *a = page->action(m.action);
        a->setText(QString::fromUtf8(m.text));
        m_ui->WebBrowser->addAction(a);
    }
    m_ui->WebBrowser->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_ui->WebBrowser->setPage(page);
    m_ui->WebBrowser->show();
}

void TfrmAtendimentoOnline::FormShow()
{
    const QString server = db::openKalveoSettings()->value(db::settingkey::supportChatUrl).toString();
    const QUrl url = chatPage(server);
    if (url.isEmpty()) {
        Dialogs::warning(this, windowTitle(),
                         QStringLiteral("O endereço do atendimento online não é um endereço http: \"%1\".\r"
                                        "Corrija a chave chat_url da seção [support] de kalveo.conf.")
                             .arg(server));
        return;
    }
    if (!m_profile)
        makePage();
    m_ui->WebBrowser->load(url);
}

void TfrmAtendimentoOnline::resizeEvent(QResizeEvent *event)
{
    widgets::ToolWindow::resizeEvent(event);
    common::guarded([&] { FormResize(); });
}

void TfrmAtendimentoOnline::FormResize()
{
    // The outer size, frame included.
    const QSize outer = frameGeometry().size();
    m_ui->WebBrowser->setGeometry(0, 0, std::max(0, outer.width() - 10), std::max(0, outer.height() - 35));
}

void TfrmAtendimentoOnline::WebBrowserWindowClosing() {}
