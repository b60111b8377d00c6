/*
 * Builds the consumed-products window as a top-level window with its title; destruction clears the
 * global pointer if it points here.
 */
#include "totprodconsumido.h"

TfrmTotProdConsumido *frmTotProdConsumido = nullptr;

TfrmTotProdConsumido::TfrmTotProdConsumido(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmTotProdConsumido"));
    setWindowTitle(QStringLiteral("Total de Produtos Consumidos"));
}

TfrmTotProdConsumido::~TfrmTotProdConsumido()
{
    if (frmTotProdConsumido == this)
        frmTotProdConsumido = nullptr;
}
