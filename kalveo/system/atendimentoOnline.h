#pragma once

#include "kalveo/widgets/toolwindow.h"

#include <QUrl>

#include <memory>

namespace Ui {
class TfrmAtendimentoOnline;
}
class QWebEngineProfile;
class QWebEngineView;

// The maker's support chat page in a browser, loaded anew at every showing
// from the server that kalveo.conf names ([support] chat_url).
class TfrmAtendimentoOnline : public widgets::ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmAtendimentoOnline(QWidget *parent = nullptr);
    ~TfrmAtendimentoOnline() override;

    // The chat page on `server` ("http://host[:port]"; a bare host means http);
    // empty when the server is not an http or https address.
    static QUrl chatPage(const QString &server);

    QWebEngineView *WebBrowser() const;
    // A page asking to close its window: the window stays.
    void WebBrowserWindowClosing();

protected:
    void FormShow() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormResize();
    void makePage();
    std::unique_ptr<Ui::TfrmAtendimentoOnline> m_ui;
    QWebEngineProfile *m_profile = nullptr;
    bool m_sized = false;
};

extern TfrmAtendimentoOnline *frmAtendimentoOnline;
