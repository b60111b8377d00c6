#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class TfrmOS;
}
class TfrmPagamento;
namespace widgets {
class LookupBox;
class RowModel;
struct BoxValue;
} // namespace widgets
namespace orders {
class CadastroRapido;
enum class Resultado;
} // namespace orders

// The service-order window: the open-order list, the editor of one order,
// its part and service lines, the totals, and the quick registration panels.
class TfrmOS : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmOS(QWidget *parent = nullptr);
    ~TfrmOS() override;

    Ui::TfrmOS *ui() const { return m_ui.get(); }

    // The order held by the editor; 0 when none is loaded.
    qint64 loadedOrderCod() const { return m_codOS; }
    bool orderLoaded() const { return m_codOS != 0; }
    // What print, delete and finalize act on: the loaded order, otherwise the
    // list's current row; 0 when the list is empty.
    qint64 currentOrderCod() const;
    // The open-order list: re-read it, and move to an order (false when it is not listed).
    void reloadList();
    bool selectOrder(qint64 cod);
    // Loads an order just opened elsewhere (the client search).
    void openOrder(qint64 cod);

    // Totals as shown, and the number of listed lines of the loaded order.
    double totalPecas() const;
    double totalServicos() const;
    double desconto() const;
    double valorFinal() const;
    int partLineCount() const;
    int serviceLineCount() const;
    // Writes the editor's columns into the loaded order, without a question.
    void gravarEditor();

    void LimparTudo();
    void SomaPecas();
    void SomaServicos();

    void gridOSDblClick();
    void btNovoClick();
    void btEditarClick();
    void btExcluirClick();
    void btSairClick();
    void btImprimirClick();
    void AdvGlowButton1Click();
    void btConfirmarClick();
    void btCancelarClick();
    void btFinalizarClick();

    // Order lines.
    void reloadPartLines();
    void reloadServiceLines();
    void edQuantPecasKeyPress();
    void menuDeletePecasClick();
    void addService();
    void menuDeleteServicosClick();

    // The lookup lists; re-read after a registration.
    void loadLookup(widgets::LookupBox *box);
    orders::CadastroRapido *cadastroRapido() const { return m_cadastro.get(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    // LimparTudo without reading the lists again.
    void clearEditor();
    void connectButtons();
    void connectLines();
    void connectTotals();
    void locateOS(const QString &text);
    bool refuseEmptyList();
    void showLoaded(bool loaded);
    void recomputeTotal();
    bool FormKeyUp(int key);
    // Loads this order into the editor; false when it is gone (told, window reset).
    bool carregar(qint64 cod);
    // An order closed or deleted at another station: told under `caption`,
    // and the window reset. False for any other result.
    bool recusarOS(orders::Resultado r, const QString &caption);
    // The lines of a kind read again with their total.
    void relerPecas();
    void relerServicos();
    // The editor's typed boxes and their columns of OS.
    QList<widgets::BoxValue> editorBoxes() const;

    // Printing and finalizing.
    void connectFinalizar();
    void imprimir(const QString &tipo);
    bool gravarAberta(const QString &caption);
    void ligarPagamento();
    void pagamentoFechado();

    std::unique_ptr<Ui::TfrmOS> m_ui;
    widgets::RowModel *m_listaOS = nullptr;
    widgets::RowModel *m_detPecas = nullptr;
    widgets::RowModel *m_detServicos = nullptr;
    std::unique_ptr<orders::CadastroRapido> m_cadastro;
    qint64 m_codOS = 0;
    // FormCreate ran, at the first showing.
    bool m_created = false;
    // The payment window whose signals reach this window.
    QPointer<TfrmPagamento> m_pagamento;
};

extern TfrmOS *frmOS;
