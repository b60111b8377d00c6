/*
 * A window that lists clients with credit or debit balances, shows the total of the chosen kind
 * and records a credit or debit for the selected client. The radio buttons and the new and cancel
 * buttons all end in openList, which refreshes the total and reloads the grid. Confirming asks
 * first, writes the entry through cash::lancarCredDeb and then resets the window for a new
 * operation.
 */
#include "creddeb.h"

#include "ui_creddeb.h"

#include "kalveo/widgets/keyhooks.h"
#include "kalveo/widgets/listgrid.h"
#include "kalveo/db/formats.h"
#include "kalveo/db/session.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/textcase.h"

#include <QKeyEvent>
#include <QSqlQuery>

// Points at the open window, if any; the destructor clears it only when it still points here.
TfrmCredDeb *frmCredDeb = nullptr;

namespace {
const QString caption = QStringLiteral("Créditos / Débitos");
using widgets::RowModel;
// The grid's look; the key travels hidden in column 0.
const widgets::GridLook look{
    .indicator = 20, .movableColumns = false, .stretchLastColumn = false, .highlightHeader = false};
} // namespace

TfrmCredDeb::TfrmCredDeb(QWidget *parent) : widgets::ToolWindow(parent), m_ui(std::make_unique<Ui::TfrmCredDeb>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmCredDeb"));
    common::forceUpperCase(m_ui->edBuscaCliente);
    QFont bold = m_ui->edTotalDebitos->font();
    bold.setBold(true);
    m_ui->edTotalDebitos->setFont(bold);

    // COD is hidden but read by currentCod to identify the chosen client.
    m_clientes = new RowModel({{.field = QStringLiteral("COD"), .hidden = true},
                               {.field = QStringLiteral("NOME"), .header = QStringLiteral("Nome"), .width = 318},
                               {QStringLiteral("MONETARIO"), QStringLiteral("Valor"), RowModel::Format::Amount,
                                Qt::AlignRight | Qt::AlignVCenter, 79}},
                              this);
    m_ui->gridClientes->setModel(m_clientes);
    // A new search starts from an empty box; the current row stays.
    for (QEvent::Type t : {QEvent::FocusIn, QEvent::MouseButtonPress})
        widgets::onEvent(m_ui->edBuscaCliente, t, [this](QEvent *) {
            m_ui->edBuscaCliente->clear();
            return false;
        });
    // Key release, not key press, so the box already holds the typed character when the grid is
    // searched.
    widgets::onKey(m_ui->edBuscaCliente, QEvent::KeyRelease, [this](QKeyEvent *) {
        widgets::locate(m_ui->gridClientes, QStringLiteral("NOME"), m_ui->edBuscaCliente->text());
        return false;
    });

    common::connectGuarded(m_ui->btNovo, &QPushButton::clicked, this, &TfrmCredDeb::btNovoClick);
    common::connectGuarded(m_ui->btCancelar, &QPushButton::clicked, this, &TfrmCredDeb::btCancelarClick);
    common::connectGuarded(m_ui->btSair, &QPushButton::clicked, this, &TfrmCredDeb::btSairClick);
    common::connectGuarded(m_ui->btConfirmar, &QPushButton::clicked, this, &TfrmCredDeb::btConfirmarClick);
    common::connectGuarded(m_ui->rbCreditos, &QRadioButton::clicked, this, &TfrmCredDeb::rbCreditosClick);
    common::connectGuarded(m_ui->rbDebitos, &QRadioButton::clicked, this, &TfrmCredDeb::rbDebitosClick);

    widgets::setupToolWindow(this, 443, 609);
}

TfrmCredDeb::~TfrmCredDeb()
{
    if (frmCredDeb == this)
        frmCredDeb = nullptr;
}

// Showing the window resets it as a new operation.
void TfrmCredDeb::FormShow()
{
    m_ui->btNovo->click();
}

void TfrmCredDeb::btNovoClick()
{
    m_ui->btConfirmar->setText(QStringLiteral("Confirmar Pagamento"));
    m_ui->edBuscaCliente->clear();
    m_ui->edValorPago->setValue(0);
    m_ui->rbCreditos->setChecked(true);
    // A new operation always starts on the credits list.
    openList(cash::Saldos::Creditos);
}

void TfrmCredDeb::btCancelarClick()
{
    m_ui->btNovo->click();
}

void TfrmCredDeb::btSairClick()
{
    close();
}

void TfrmCredDeb::rbCreditosClick()
{
    openList(cash::Saldos::Creditos);
}

void TfrmCredDeb::rbDebitosClick()
{
    openList(cash::Saldos::Debitos);
}

void TfrmCredDeb::openList(cash::Saldos saldos)
{
    // The total is refreshed before the list, so both show the same kind of balance.
    SomaCredDebTotal(saldos);
    QSqlQuery q = cash::listaClientes(saldos);
    m_clientes->load(q);
    widgets::setUpGrid(m_ui->gridClientes, m_clientes, look);
    // An empty result leaves no row selected, and confirming then does nothing.
    if (m_clientes->rowCount() > 0)
        m_ui->gridClientes->selectRow(0);
}

void TfrmCredDeb::SomaCredDebTotal(cash::Saldos saldos)
{
    // Light blue for credits, light red for debits.
    const QString colour = saldos == cash::Saldos::Creditos ? QStringLiteral("#a6caf0") : QStringLiteral("#ff8080");
    m_ui->edTotalDebitos->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(colour));
    m_ui->edTotalDebitos->setText(fmt::amount(cash::totalSaldos(saldos)));
}

void TfrmCredDeb::btConfirmarClick()
{
    // The operation needs a chosen client; with an empty list there is none.
    const qint64 cod = widgets::currentCod(m_ui->gridClientes);
    if (cod == 0)
        return;
    const int row = m_ui->gridClientes->currentIndex().row();
    const QString nome = m_clientes->value(row, QStringLiteral("NOME")).toString();
    const bool credit = m_ui->rbCreditar->isChecked();
    const QString question = credit ? QStringLiteral("Deseja Relizar o Crédito para o Cliente ")
                                    : QStringLiteral("Deseja Débitar do Cliente ");
    if (!Dialogs::question(this, caption, question + nome + QStringLiteral("?")))
        return;

    // Cash unless cheque or card is checked.
    QString forma = QStringLiteral("DINHEIRO");
    if (m_ui->rbCheque->isChecked())
        forma = QStringLiteral("CHEQUE");
    else if (m_ui->rbCartao->isChecked())
        forma = QStringLiteral("CARTÃO");

    cash::lancarCredDeb(Session::instance().db(), cod, credit, m_ui->edValorPago->value(), forma,
                        Session::instance().login());

    Dialogs::information(this, caption, QStringLiteral("Operação realizada com sucesso!"));
    // After success the window starts over on the credits list.
    btNovoClick();
}
