#pragma once

#include "kalveo/widgets/toolwindow.h"

#include <QString>

#include <memory>
#include <optional>

namespace Ui {
class TfrmUsuarios;
}
namespace senhas {
struct Listed;
}
namespace widgets {
class RowModel;
}
class QLabel;

// The people who may log in: new users, changes of name, login and password
// (the current password typed first), and soft deletes.
class TfrmUsuarios : public widgets::ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmUsuarios(QWidget *parent = nullptr);
    ~TfrmUsuarios() override;

    void btNovoClick();
    void gridUsuariosDblClick();
    void btConfirmaClick();
    void btExcluirClick();
    void btSairClick();

    // "INCLUSAO" or "ALTERACAO".
    QString ModoCadastro() const { return m_modo; }
    // The live users the list holds.
    int usuariosCount() const;
    // Panel 0 of the status bar; only the main window writes it.
    void setStatusText(const QString &text);

    Ui::TfrmUsuarios *ui() const { return m_ui.get(); }

protected:
    void FormShow() override;

private:
    void openList(qint64 keep = 0);
    void inclusionMode();
    std::optional<senhas::Listed> currentUser() const;
    bool refused(const QString &caption);
    void incluir();
    void alterar();
    void changedElsewhere(const QString &caption);
    std::unique_ptr<Ui::TfrmUsuarios> m_ui;
    widgets::RowModel *m_usuarios = nullptr;
    QLabel *m_status = nullptr;
    QString m_modo;
};

extern TfrmUsuarios *frmUsuarios;
