#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfrmBuscaCliente;
}
namespace widgets {
class RowModel;
}

// The client search that opens a new service order for the chosen client.
class TfrmBuscaCliente : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmBuscaCliente(QWidget *parent = nullptr);
    ~TfrmBuscaCliente() override;

    Ui::TfrmBuscaCliente *ui() const { return m_ui.get(); }
    // Re-reads the client list (the client registry calls it after each change).
    void reloadClientes();
    // The name box takes the focus (the order window's "Nova O.S").
    void focusBusca();

    void gridClientesDblClick();
    void btSairClick();
    void btNovoClick();
    // "Novo(a) Cliente" comes alive once something answers novoClienteRequested.
    void offerNovoCliente();

signals:
    // "Novo(a) Cliente": the client registry is wanted.
    void novoClienteRequested();
    // A new order was opened for the chosen client: the order window takes it.
    void osAberta(qint64 cod);

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TfrmBuscaCliente> m_ui;
    widgets::RowModel *m_clientes = nullptr;
};

extern TfrmBuscaCliente *frmBuscaCliente;
