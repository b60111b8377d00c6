#pragma once

#include "kalveo/widgets/toolwindow.h"

#include <memory>

namespace Ui {
class TfrmRelMovimento;
}
class ReportRows;
class QMenu;
namespace movimento {
struct Selecao;
}

// The orders that entered in a range, open or closed, of every client or one,
// with their sums; printed as a list, and a listed order reprinted.
class TfrmRelMovimento : public widgets::ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmRelMovimento(QWidget *parent = nullptr);
    ~TfrmRelMovimento() override;

    void spdNovoClick();
    void spdSairClick();
    void spdVisualizarClick();
    void spdImprimirClick();
    void menuImprimirOSClick();
    // The reprint of the list's current order with its stored exit date and time.
    void ImprimirOS();

    Ui::TfrmRelMovimento *ui() const { return m_ui.get(); }
    QMenu *popMovimentos() const { return m_popup; }

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    // False when refused for want of a client; the list and sums then stay.
    bool visualizar();
    movimento::Selecao selecao() const;

    std::unique_ptr<Ui::TfrmRelMovimento> m_ui;
    ReportRows *m_movimentos = nullptr;
    QMenu *m_popup = nullptr;
};

extern TfrmRelMovimento *frmRelMovimento;
