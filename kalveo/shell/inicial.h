#pragma once

#include "common/skin.h"

#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Ui {
class TfrmInicial;
}
namespace common {
class CloseListener;
}
class Calculadora;
class QLabel;
class QStatusBar;
class QTimer;

// The main window: menus and toolbar to every other window, the title with the
// shop's name, the skin, the clock, the logged-in user, the updater and the
// handler of unhandled errors. It knows none of the windows it opens: each menu
// item and button emits a request that the start-up connects to its window.
class TfrmInicial : public QMainWindow
{
    Q_OBJECT
public:
    using Request = void (TfrmInicial::*)();

    explicit TfrmInicial(QWidget *parent = nullptr);
    ~TfrmInicial() override;

    QStatusBar *StatusBarInicial() const;
    // Panel 0 of the status bar: "Usuário Logado: " + login, written by the login.
    void setStatusText(const QString &text);
    QString statusText() const;
    common::SkinData &SkinData() { return m_skin; }

    // Caption "KALVEO - Sistema de Gerenciamento de Ordens de Serviços - " + CONFIG.EMPRESA.
    void TituloPrograma();
    // Shows the error window with the message and stores a screenshot in TelaErros.
    void FotoErro(const QString &message);

    // Menu and toolbar handlers of the main window's own.
    void menuLogoffClick();
    void menuSairClick();
    void AtualizarVerso1Click();
    void btCalculadoraClick();
    void submenuUsuariosClick();
    // No menu item is bound to it.
    void menuSkinClick();

    // Enables the menu items and buttons that emit `request`; the start-up
    // calls it where it connects the request to the window it shows.
    void offer(Request request);
    // After showing the users window, panel 0 of its status bar gets
    // "Total Cadastrado(a)s: " + `count`, written through `write`.
    void setUsuariosStatus(std::function<int()> count, std::function<void(const QString &)> write);
    // What logoff closes, in this order.
    void setLogoffWindows(const QList<QPointer<QWidget>> &windows);

    Ui::TfrmInicial *ui() const { return m_ui.get(); }
    Calculadora *calculadora() const { return m_calculadora; }

    // Where the clock and the screenshot names take the time from; tests fix it.
    static void setClockSource(std::function<QDateTime()> source);
    static QDateTime now();

signals:
    // Requests to show a window, one per window the menu or the toolbar opens.
    void clientesRequested();
    void osRequested();
    void entradaPecasRequested();
    void credDebRequested();
    void relCredDebRequested();
    void relMovimentoRequested();
    void relEntradaPecasRequested();
    void usuariosRequested();
    void configRequested();
    void sqlRequested();
    void sobreRequested();
    void atendimentoOnlineRequested();
    void skinRequested();
    // The logoff is done: what a person unlocked for the session locks again.
    void loggedOff();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Each menu item and button that shows a window, with the request it emits.
    std::vector<std::pair<QObject *, Request>> requestItems() const;
    void FormCreate();
    void showTime();
    void saveScreenshot();
    static QString newScreenshotPath(const QString &folder, const QDateTime &t);
    std::unique_ptr<Ui::TfrmInicial> m_ui;
    common::SkinData m_skin;
    common::CloseListener *m_closeListener = nullptr;
    QLabel *m_statusPanel = nullptr;
    QTimer *m_clockTimer = nullptr;
    Calculadora *m_calculadora = nullptr;
    std::function<int()> m_usuariosCount;
    std::function<void(const QString &)> m_usuariosWrite;
    QList<QPointer<QWidget>> m_logoffWindows;
};

extern TfrmInicial *frmInicial;
