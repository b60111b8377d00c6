#pragma once

#include "kalveo/widgets/toolwindow.h"

#include <memory>

namespace Ui {
class TfrmSQL;
}
namespace console {
class ResultModel;
}

// SQL text of a person who knows the console's password ([console] password
// of kalveo.conf), run on the shop database: a query shown in the grid, or
// statements one line at a time. Everything run is kept in the history until
// the program ends.
class TfrmSQL : public widgets::ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmSQL(QWidget *parent = nullptr);
    ~TfrmSQL() override;

    void spdNovoClick();
    void spdConsultaClick();
    void spdSQLaltClick();
    void spdSairClick();
    // At logoff: the password and the rows it showed go, so that the next
    // person at the station must know the password; the statements and the
    // history stay.
    void forgetPassword();

    Ui::TfrmSQL *ui() const { return m_ui.get(); }
    console::ResultModel *result() const { return m_result; }

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool senhaValida();
    void run(const QString &sql);
    void record(const QString &sql);
    std::unique_ptr<Ui::TfrmSQL> m_ui;
    console::ResultModel *m_result = nullptr;
};

extern TfrmSQL *frmSQL;
