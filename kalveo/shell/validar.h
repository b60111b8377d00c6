#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmSplash;
}
class QWindow;
namespace db {
class DbError;
}

// The splash and login window: reads Setup.ini, sets up the connection "banco"
// at its creation, and lets a user in.
class TfrmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *parent = nullptr);
    ~TfrmSplash() override;

    // Set once the connection was configured and reached; cleared by bancoError.
    bool ready() const { return m_ready; }

    // Back to the login: the splash shows again (picture reloaded), the boxes empty.
    void Logoff();

    // Start-up feedback.
    void setLoadingText(const QString &text);
    void setProgress(int value);
    void setEntrarEnabled(bool on);
    void focusLogin();

    void btEntrarClick();
    void btSairClick();
    void bancoError(const db::DbError &error);

    Ui::TfrmSplash *ui() const { return m_ui.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void updateEntrar();
    void keepKeyboard(QWindow *focused);
    std::unique_ptr<Ui::TfrmSplash> m_ui;
    bool m_ready = false;
    bool m_unreachableShown = false;
};

extern TfrmSplash *frmSplash;
