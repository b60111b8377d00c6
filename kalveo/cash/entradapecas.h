#pragma once

#include "kalveo/widgets/toolwindow.h"

#include <QDate>

#include <memory>

namespace Ui {
class TfrmEntradaPecas;
}
namespace widgets {
class RowModel;
}

// Parts coming into stock: the part's QUANT grows and each entry is logged
// in ENTRADAPECAS with the texts as typed and the user.
class TfrmEntradaPecas : public widgets::ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmEntradaPecas(QWidget *parent = nullptr);
    ~TfrmEntradaPecas() override;

    void btNovoClick();
    void btSairClick();
    void btCadCliClick();

    Ui::TfrmEntradaPecas *ui() const { return m_ui.get(); }

protected:
    void FormShow() override;

private:
    void openList();
    // Tells the first check that fails and answers true; otherwise fills the
    // date and the quantity read from the boxes.
    bool refused(QDate &date, int &quant);
    void refuseStock();
    std::unique_ptr<Ui::TfrmEntradaPecas> m_ui;
    widgets::RowModel *m_pecas = nullptr;
};

extern TfrmEntradaPecas *frmEntradaPecas;
