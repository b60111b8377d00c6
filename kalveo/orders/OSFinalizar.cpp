// Finalizing the loaded order: its checks, the save without a question, and
// the payment window, while which this window stays disabled.
#include "OS.h"
#include "ui_OS.h"

#include "kalveo/orders/FinalizarOS.h"
#include "kalveo/orders/Pagamento.h"
#include "kalveo/orders/osaberta.h"
#include "kalveo/widgets/fieldcheck.h"
#include "kalveo/widgets/keyhooks.h"
#include "kalveo/orders/printedorder.h"

#include "kalveo/db/query.h"
#include "kalveo/db/session.h"
#include "common/dialogs.h"
#include "common/guard.h"

#include <QKeyEvent>

#include <stdexcept>

namespace {
const QString sqlAberto = QStringLiteral("SELECT ABERTO FROM OS WHERE COD = :COD");
} // namespace

void TfrmOS::connectFinalizar()
{
    // F4 finalizes from every control; a lookup box would open its list instead.
    for (QComboBox *box : findChildren<QComboBox *>())
        widgets::onKey(box, QEvent::KeyPress, [](QKeyEvent *e) { return e->key() == Qt::Key_F4; });
}

void TfrmOS::btFinalizarClick()
{
    const QString recusa = finalizar::recusa({int(currentOrderCod()), int(m_ui->cbProdutos->key()),
                                              int(m_ui->cbMarcas->key()), int(m_ui->cbModelos->key()),
                                              int(m_ui->cbGarantia->key()), int(m_ui->cbRevendedores->key())});
    if (!recusa.isEmpty()) {
        Dialogs::warning(this, finalizar::caption, recusa);
        return;
    }
    if (widgets::refuseUnfit(this, finalizar::caption, editorBoxes()))
        return;
    const qint64 cod = m_codOS;
    if (!gravarAberta(finalizar::caption) || !carregar(cod))
        return;
    ligarPagamento();
    if (!frmPagamento->pagar(int(cod))) {
        LimparTudo();
        Dialogs::warning(this, finalizar::caption, finalizar::jaFinalizada);
        return;
    }
    setEnabled(false);
}

// A save goes only into an order still open: another station may have closed
// or deleted it since the list was read.
bool TfrmOS::gravarAberta(const QString &caption)
{
    const orders::Resultado r = orders::naOSAberta(Session::instance().db(), m_codOS, [this] {
        gravarEditor();
        return orders::Resultado::Feito;
    });
    return !recusarOS(r, caption);
}

void TfrmOS::ligarPagamento()
{
    if (!frmPagamento)
        throw std::runtime_error("A janela de pagamento não foi criada.");
    if (m_pagamento == frmPagamento)
        return;
    m_pagamento = frmPagamento;
    common::connectGuarded(frmPagamento, &TfrmPagamento::fechada, this, &TfrmOS::pagamentoFechado);
    // LimparTudo re-reads the list, from which the closed order drops out.
    common::connectGuarded(frmPagamento, &TfrmPagamento::pagamentoConfirmado, this, [this] { LimparTudo(); });
    TfrmPagamento *pagamento = frmPagamento;
    frmPagamento->setImprimirOS([pagamento](int cod) { ImprimirOS(cod, QStringLiteral("SAIDA"), pagamento); });
}

void TfrmOS::pagamentoFechado()
{
    setEnabled(true);
    // Closed at another station while the payment was up: nothing left to edit.
    if (orderLoaded() && db::scalar(sqlAberto, {{"COD", m_codOS}}).toString() != QLatin1String("S"))
        LimparTudo();
}
