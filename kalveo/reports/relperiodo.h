#pragma once

#include "kalveo/widgets/toolwindow.h"

#include <memory>

namespace Ui {
class RelPeriodo;
}
class ReportRows;

// The frame of the two log reports: "Novo", "Sair", "Visualizar" and
// "Imprimir", the range and the list. Each showing resets it.
class RelPeriodo : public widgets::ToolWindow
{
public:
    ~RelPeriodo() override;

    // Both pickers to today, the list emptied.
    void spdNovoClick();
    void spdSairClick();
    virtual void spdVisualizarClick() = 0;

    Ui::RelPeriodo *ui() const { return m_ui.get(); }

protected:
    explicit RelPeriodo(QWidget *parent);
    void FormShow() override;
    // The list's columns, as the window gives them.
    void setColumns(ReportRows *rows);
    ReportRows *rows() const { return m_rows; }

private:
    std::unique_ptr<Ui::RelPeriodo> m_ui;
    ReportRows *m_rows = nullptr;
};
