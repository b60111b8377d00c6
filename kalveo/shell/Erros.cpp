#include "Erros.h"

#include "ui_Erros.h"

TfrmErros *frmErros = nullptr;

TfrmErros::TfrmErros(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TfrmErros>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(430, 173);
    connect(m_ui->btOkErro, &QPushButton::clicked, this, &TfrmErros::btOkErroClick);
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
