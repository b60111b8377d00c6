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
class LinhasOS;
enum class Resultado;
} // namespace orders

// The service-order window: the open-order list and the editor of one order,
// which owns its lines and totals and the quick registration panels.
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
    // Loads an order just opened elsewhere (the client search), the focus on its product.
    void openOrder(qint64 cod);
    // Loads the list's current order ("(F7) Editar", a double-click on the list).
    void gridOSDblClick();
    // Resets the editor and reads the lists again, as every showing does.
    void LimparTudo();

    // Totals as shown, and the number of listed lines of the loaded order.
    double totalPecas() const;
    double totalServicos() const;
    double valorFinal() const;
    int partLineCount() const;
    int serviceLineCount() const;

    // A lookup list read again.
    void loadLookup(widgets::LookupBox *box);

signals:
    // "(F6) Nova O.S": a client is to be chosen for a new order.
    void novaOSRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    // LimparTudo without reading the lists again.
    void clearEditor();
    void connectButtons();
    void connectFinalizar();
    void locateOS(const QString &text);
    bool refuseEmptyList();
    void showLoaded(bool loaded);
    bool FormKeyUp(int key);
    // The one way an order reaches the editor; false when it is gone (told, window reset).
    bool carregar(qint64 cod);
    // An order closed or deleted at another station: told under `caption`,
    // and the window reset. False for any other result.
    bool recusarOS(orders::Resultado r, const QString &caption);
    // The editor's typed boxes and their columns of OS.
    QList<widgets::BoxValue> editorBoxes() const;
    // Writes the editor's columns into the loaded order, without a question.
    void gravarEditor();
    // A save goes only into an order still open.
    bool gravarAberta(const QString &caption);

    void btNovoClick();
    void btEditarClick();
    void btExcluirClick();
    void btSairClick();
    void btImprimirClick();
    void AdvGlowButton1Click();
    void btConfirmarClick();
    void btCancelarClick();
    void btFinalizarClick();
    void imprimir(const QString &tipo);
    void ligarPagamento();
    void pagamentoFechado();

    std::unique_ptr<Ui::TfrmOS> m_ui;
    widgets::RowModel *m_listaOS = nullptr;
    orders::CadastroRapido *m_cadastro = nullptr;
    orders::LinhasOS *m_linhas = nullptr;
    qint64 m_codOS = 0;
    // FormCreate ran, at the first showing.
    bool m_created = false;
    // The payment window whose signals reach this window.
    QPointer<TfrmPagamento> m_pagamento;
};

extern TfrmOS *frmOS;
