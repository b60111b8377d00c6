#pragma once

#include "kalveo/orders/FinalizarOS.h"
#include "kalveo/orders/osaberta.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

namespace Ui {
class TfrmPagamento;
}

// The payment window: closes an order by taking its payment and moves the
// client's balance. Shown without a modal loop; the order window disables
// itself while it is up and enables itself again on fechada().
class TfrmPagamento : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPagamento(QWidget *parent = nullptr);
    ~TfrmPagamento() override;

    // Fills the window from the order being finalized and shows it.
    void preencher(const DadosPagamento &d);
    // Reads the open order and shows it; false when it is gone or closed.
    bool pagar(int codOS);

    // The order window's reset puts the discount back to 0.
    void setDesconto(double value);

    // Prints the exit copy of the order just closed ("Imprimir Recibo").
    using Impressao = std::function<void(int codOS)>;
    void setImprimirOS(Impressao imprimir) { m_imprimir = std::move(imprimir); }

    void edDescontoChange();
    void btConfirmarClick();
    void btCancelarPagClick();

    int codOS() const { return m_codOS; }
    Ui::TfrmPagamento *ui() const { return m_ui.get(); }

    // Test support: every showing is recorded with what the window shows.
    struct Mostrado {
        QString caption;
        int codOS = 0;
        QString valorTotal, desconto, valorPago, monetario;
    };
    static void setScripted(bool on);
    static QList<Mostrado> takeShown();

signals:
    // The order was closed: the order window re-reads its list and resets.
    void pagamentoConfirmado(int codOS);
    // The window closed in any way: the order window enables itself again.
    void fechada();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormClose();
    void mostrar(const DadosPagamento &d);
    bool releAlterada();
    orders::Resultado fecharOS();
    void imprimir();
    std::unique_ptr<Ui::TfrmPagamento> m_ui;
    int m_codOS = 0;
    Impressao m_imprimir;
};

extern TfrmPagamento *frmPagamento;
