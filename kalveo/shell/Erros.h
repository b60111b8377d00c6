#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TfrmErros;
}

// The error window: shows the message of an error that no window handled. Not
// modal and without an owner, so that it stays usable while the main window is
// disabled.
class TfrmErros : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmErros(QWidget *parent = nullptr);
    ~TfrmErros() override;

    void btOkErroClick();

    // Shows the message in front of every window; `whileShown` runs with the
    // message on screen and OK still disabled (the screenshot).
    void showMessage(const QString &message, const std::function<void()> &whileShown = {});
    QString message() const;

    Ui::TfrmErros *ui() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui::TfrmErros> m_ui;
};

extern TfrmErros *frmErros;
