#pragma once

#include "common/skin.h"

#include <QDateTime>
#include <QMainWindow>

#include <functional>
#include <memory>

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
// handler of unhandled errors.
class TfrmInicial : public QMainWindow
{
    Q_OBJECT
public:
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

    // Menu and toolbar handlers.
    void menuLogoffClick();
    void menuSairClick();
    void AtualizarVerso1Click();
    void btCalculadoraClick();
    void menuCreditosDebitosClick();
    void menuEntradadePecasClick();
    void btOSClick();

    Ui::TfrmInicial *ui() const { return m_ui.get(); }
    Calculadora *calculadora() const { return m_calculadora; }

    // Where the clock and the screenshot names take the time from; tests fix it.
    static void setClockSource(std::function<QDateTime()> source);
    static QDateTime now();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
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
};

extern TfrmInicial *frmInicial;
