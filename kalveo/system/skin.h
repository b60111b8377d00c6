#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmSkin;
}

// A list of skins with a button; nothing reads the one chosen.
class TfrmSkin : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSkin(QWidget *parent = nullptr);
    ~TfrmSkin() override;

    Ui::TfrmSkin *ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TfrmSkin> m_ui;
};

extern TfrmSkin *frmSkin;
