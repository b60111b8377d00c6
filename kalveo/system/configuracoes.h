#pragma once

#include "kalveo/db/rows.h"
#include "kalveo/widgets/toolwindow.h"

#include <QList>

#include <memory>

class QLineEdit;

namespace Ui {
class TfrmConfig;
}

// The shop's company record, the one row of CONFIG: the company data of the
// title and the printed order, the skin, and the company picture of the login
// window and the printouts.
class TfrmConfig : public widgets::ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmConfig(QWidget *parent = nullptr);
    ~TfrmConfig() override;

    void btCapturarClick();
    void btCadCliClick();
    void ListBoxSkinClick();
    void AdvGlowButton3Click();

    Ui::TfrmConfig *ui() const { return m_ui.get(); }

signals:
    // The company data were stored: the main window's title follows at once.
    void companySaved();
    // A skin entry was clicked: the program's windows take that skin file now.
    void skinTried(const QString &skinFile);

protected:
    void FormShow() override;

private:
    void saveDados();
    void saveSkin();
    QList<QLineEdit *> dadosBoxes() const;
    void showDados(const db::FirstRow &row);
    void showPicture(const db::FirstRow &row);
    std::unique_ptr<Ui::TfrmConfig> m_ui;
    // The row as this window showed it: a save writes only while it is still so.
    db::FirstRow m_dadosRead;
    db::FirstRow m_pictureRead;
};

extern TfrmConfig *frmConfig;
