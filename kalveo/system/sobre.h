/*
 * Declares the about window: a tool window showing the program's name and picture, whose FormShow
 * does nothing.
 */
#pragma once

#include "kalveo/widgets/toolwindow.h"

#include <memory>

namespace Ui {
class TfrmSobre;
}

// The program's name and picture.
class TfrmSobre : public widgets::ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmSobre(QWidget *parent = nullptr);
    ~TfrmSobre() override;

    Ui::TfrmSobre *ui() const { return m_ui.get(); }

protected:
    void FormShow() override {}

private:
    std::unique_ptr<Ui::TfrmSobre> m_ui;
};

extern TfrmSobre *frmSobre;
