/*
 * A stay-on-top client picker. Its grid is read again on each show. Three boxes move the selection
 * by name, CPF or phone as the user types. Enter in a box, or a double click, asks whether to open
 * a service order for the selected client. On yes the window emits osAberta with the code that
 * abrirOS returns, then closes. Novo only emits novoClienteRequested and stays as the form sets it
 * until offerNovoCliente enables it. Every handler is wired through common's guarded helpers.
 */
#include "BuscaCliente.h"
#include "ui_BuscaCliente.h"

#include "kalveo/orders/ordens.h"
#include "kalveo/widgets/keyhooks.h"

#include "kalveo/widgets/listgrid.h"
#include "kalveo/widgets/toolwindow.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/textcase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSqlQuery>

// Starts null, and this file never assigns it.
TfrmBuscaCliente *frmBuscaCliente = nullptr;

using widgets::RowModel;

TfrmBuscaCliente::TfrmBuscaCliente(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_ui(std::make_unique<Ui::TfrmBuscaCliente>())
{
    m_ui->setupUi(this);
    resize(541, 365);
    // The first column uses the positional form so it can right-align codes. The others set only
    // field, header and width, and take the model's defaults for the rest.
    m_clientes = new RowModel(
        {{QStringLiteral("COD"), QStringLiteral("Cód."), RowModel::Format::Text, Qt::AlignRight | Qt::AlignVCenter, 45},
         {.field = QStringLiteral("NOME"), .header = QStringLiteral("Nome"), .width = 301},
         {.field = QStringLiteral("CPF"), .header = QStringLiteral("Cpf"), .width = 84},
         {.field = QStringLiteral("FONE"), .header = QStringLiteral("Fone"), .width = 70}},
        this);
    widgets::setUpGrid(m_ui->gridClientes, m_clientes, {.indicator = 20, .movableColumns = false});

    common::connectGuarded(m_ui->btSair, &QPushButton::clicked, this, &TfrmBuscaCliente::btSairClick);
    common::connectGuarded(m_ui->btNovo, &QPushButton::clicked, this, &TfrmBuscaCliente::btNovoClick);
    common::connectGuarded(m_ui->gridClientes, &QTableView::doubleClicked, this,
                           &TfrmBuscaCliente::gridClientesDblClick);
    // F9 anywhere in the window acts like Sair. Returning true marks the key as handled.
    widgets::onWindowKeyRelease(this, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_F9)
            return false;
        m_ui->btSair->click();
        return true;
    });
    const struct {
        QLineEdit *box;
        QString field;
        widgets::LocateBy by;
    } boxes[] = {{m_ui->edBuscaCliente, QStringLiteral("NOME"), widgets::LocateBy::Prefix},
                 {m_ui->edBuscaCpf, QStringLiteral("CPF"), widgets::LocateBy::Prefix},
                 {m_ui->edBuscaFone, QStringLiteral("FONE"), widgets::LocateBy::PhoneDigits}};
    // Each box searches on key release, when its text already holds the typed character. Returning
    // false leaves the key unhandled.
    for (const auto &[box, field, by] : boxes) {
        common::forceUpperCase(box);
        widgets::onKey(box, QEvent::KeyRelease, [this, box, field, by](QKeyEvent *) {
            widgets::locate(m_ui->gridClientes, field, box->text(), by);
            return false;
        });
        // Enter opens an order for the row that the search landed on, the same as a double click.
        widgets::onKey(box, QEvent::KeyPress, [this](QKeyEvent *e) {
            if (!widgets::isEnter(e))
                return false;
            gridClientesDblClick();
            return true;
        });
        // Leaving a box empties it; the list stays on the client found.
        widgets::onEvent(box, QEvent::FocusOut, [box](QEvent *) {
            box->clear();
            return false;
        });
    }
    // The clients are read when the window is shown, not while the program starts.
}

TfrmBuscaCliente::~TfrmBuscaCliente() = default;

void TfrmBuscaCliente::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    common::guarded([this] {
        widgets::place(this);
        reloadClientes();
    });
}

void TfrmBuscaCliente::reloadClientes()
{
    // The selected client's code is read before the reload so the same client stays selected. When
    // find no longer finds it (below 0), the first row is chosen.
    const QVariant current = m_clientes->value(widgets::currentRow(m_ui->gridClientes), QStringLiteral("COD"));
    QSqlQuery q = orders::lerClientes();
    m_clientes->load(q);
    const int row = m_clientes->find(QStringLiteral("COD"), current);
    // An empty list leaves nothing selected.
    if (m_clientes->rowCount() > 0)
        widgets::selectRow(m_ui->gridClientes, row >= 0 ? row : 0);
}

void TfrmBuscaCliente::focusBusca()
{
    activateWindow();
    m_ui->edBuscaCliente->setFocus();
}

void TfrmBuscaCliente::gridClientesDblClick()
{
    const int row = widgets::currentRow(m_ui->gridClientes);
    // No client listed: there is nobody to open an order for.
    if (row < 0)
        return;
    if (!Dialogs::question(this, QStringLiteral("Ordem de Serviço"),
                           QStringLiteral("Deseja Abrir O.S em Nome de ") +
                               m_clientes->value(row, QStringLiteral("NOME")).toString()))
        return;
    // The signal goes out before close, so the listener gets the new order while this window still
    // exists.
    emit osAberta(orders::abrirOS(m_clientes->value(row, QStringLiteral("COD")).toLongLong()));
    close();
}

void TfrmBuscaCliente::btSairClick()
{
    close();
}

void TfrmBuscaCliente::btNovoClick()
{
    emit novoClienteRequested();
}

void TfrmBuscaCliente::offerNovoCliente()
{
    m_ui->btNovo->setEnabled(true);
}
