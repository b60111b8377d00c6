/*
 * Builds the fixed-size error dialog, kept above other windows, whose OK button closes it.
 * showMessage clears, shows and raises it, keeps OK disabled while it sets the text and runs the
 * caller's callback, then enables OK; message reads the shown text back.
 */
#include "Erros.h"

#include "ui_Erros.h"

#include "common/guard.h"

#include <QCoreApplication>

TfrmErros *frmErros = nullptr;

TfrmErros::TfrmErros(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TfrmErros>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(430, 173);
    common::connectGuarded(m_ui->btOkErro, &QPushButton::clicked, this, &TfrmErros::btOkErroClick);
}

TfrmErros::~TfrmErros()
{
    if (frmErros == this)
        frmErros = nullptr;
}

void TfrmErros::btOkErroClick()
{
    close();
}

void TfrmErros::showMessage(const QString &message, const std::function<void()> &whileShown)
{
    m_ui->MemoErro->clear();
    show();
    raise();
    activateWindow();
    m_ui->btOkErro->setEnabled(false);
    QCoreApplication::processEvents();
    m_ui->MemoErro->setPlainText(message);
    // Processing events after setting the text lets it paint, so the callback sees the message on
    // screen.
    QCoreApplication::processEvents();
    if (whileShown)
        whileShown();
    m_ui->btOkErro->setEnabled(true);
}

QString TfrmErros::message() const
{
    return m_ui->MemoErro->toPlainText();
}
