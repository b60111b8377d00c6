#pragma once

#include "kalveo/cash/lancamentos.h"
#include "kalveo/widgets/toolwindow.h"

#include <memory>

namespace Ui {
class TfrmCredDeb;
}
namespace widgets {
class RowModel;
}

// Credits and debits on the clients' running balances, each one logged in
// MOVIMENTOCREDDEB with the user, the date and the time.
class TfrmCredDeb : public widgets::ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmCredDeb(QWidget *parent = nullptr);
    ~TfrmCredDeb() override;

    void btNovoClick();
    void btCancelarClick();
    void btSairClick();
    void rbCreditosClick();
    void rbDebitosClick();
    void btConfirmarClick();
    // Fills the total box with the sum of the credits or of the debits.
    void SomaCredDebTotal(cash::Saldos saldos);

    Ui::TfrmCredDeb *ui() const { return m_ui.get(); }

protected:
    void FormShow() override;

private:
    void openList(cash::Saldos saldos);
    std::unique_ptr<Ui::TfrmCredDeb> m_ui;
    widgets::RowModel *m_clientes = nullptr;
};

extern TfrmCredDeb *frmCredDeb;
