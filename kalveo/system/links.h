#pragma once

#include "kalveo/system/linkstable.h"
#include "kalveo/widgets/toolwindow.h"

#include <memory>

namespace Ui {
class TfrmLinks;
}
namespace widgets {
class RowModel;
}

// The register of links (hosts and IP addresses) by name. The caption of the
// confirm button ("Incluir" or "Alterar") is the window's mode.
class TfrmLinks : public widgets::ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmLinks(QWidget *parent = nullptr);
    ~TfrmLinks() override;

    void btNovoClick();
    void btEditarClick();
    void gridLinksDblClick();
    void btConfirmarClick();
    void btExcluirClick();
    void btSairClick();

    Ui::TfrmLinks *ui() const { return m_ui.get(); }

protected:
    void FormShow() override;
    widgets::Placement placement() const override { return widgets::Placement::Desktop; }

private:
    void openList();
    // The listed row the grid points at; cod 0 when the list is empty.
    links::Link current() const;
    QString tipo() const;
    // The checks both modes share, each told in its box; true when one refused.
    bool refused();
    void incluir();
    void alterar();
    void changedElsewhere();
    std::unique_ptr<Ui::TfrmLinks> m_ui;
    widgets::RowModel *m_links = nullptr;
    // The row that "Editar" loaded: "Alterar" changes it, wherever the grid points meanwhile.
    links::Link m_editing;
};

extern TfrmLinks *frmLinks;
