// The entry and exit copies of the printed order, from the order window.
#include "OS.h"

#include "kalveo/orders/printedorder.h"

void TfrmOS::btImprimirClick()
{
    imprimir(QStringLiteral("ENTRADA"));
}

void TfrmOS::AdvGlowButton1Click()
{
    imprimir(QStringLiteral("SAIDA"));
}

// The loaded order, else the list's current one. Loading it first prints what
// is stored: changes not saved in the editor are discarded.
void TfrmOS::imprimir(const QString &tipo)
{
    if (refuseEmptyList())
        return;
    const qint64 cod = currentOrderCod();
    if (!carregar(cod))
        return;
    ImprimirOS(int(cod), tipo, this);
    LimparTudo();
}
