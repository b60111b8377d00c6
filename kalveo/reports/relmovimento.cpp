/*
 * Runs the movement report window. The range pickers, the open/closed and order radio buttons and
 * the client combo make a `movimento::Selecao`. `visualizar` loads the grid's ReportRows from
 * `movimento::lista` and writes the five sum labels from `movimento::somas`. Printing first reruns
 * `visualizar`, then hands the preview the labels' texts and a reader over the same ReportRows, so
 * the printout shows what the window holds. The context menu reprints the current row's order
 * through `ImprimirOSFechada`.
 */
#include "relmovimento.h"

#include "ui_relmovimento.h"

#include "kalveo/reports/reportrows.h"
#include "kalveo/reports/movimentos.h"
#include "kalveo/reports/rptmovimento.h"
#include "kalveo/orders/printedorder.h"
#include "kalveo/widgets/listgrid.h"
#include "kalveo/db/query.h"
#include "kalveo/db/session.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/reportpreview.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QMenu>
#include <QSqlQuery>

// The destructor clears it only while it still points at the instance being destroyed, so a
// pointer to another window stays.
TfrmRelMovimento *frmRelMovimento = nullptr;

namespace {
using widgets::RowModel;
using F = RowModel::Format;
constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

// Each field name must match a column name of `movimento`'s `SELECT`, including the computed
// `ValorTotal`. `TipoOper` has no such column, so its cells stay empty.
QList<RowModel::Column> columns()
{
    // The lambdas only fix alignment and format per kind. `ReportRows::column` gives money columns
    // `moneySample` as their width floor.
    const auto text = [](const char *field, const char *header, int width) {
        return ReportRows::column(field, header, width);
    };
    const auto dated = [](const char *field, const char *header, F format, int width) {
        return ReportRows::column(field, header, width, Qt::AlignLeft | Qt::AlignVCenter, format);
    };
    const auto money = [](const char *field, const char *header, int width) {
        return ReportRows::column(field, header, width, right, F::Money);
    };
    // The order number is the one right-aligned column that is not money; it uses the
    // `OrderNumber` format.
    return {ReportRows::column("COD", "Nº O.S", 59, right, F::OrderNumber),
            text("NOME", "Nome", 190),
            text("PRODUTO", "Produto", 150),
            text("MARCA", "Marca", 120),
            text("MODELO", "Modelo", 120),
            money("VALORSERV", "Valor Serv.", 60),
            money("VALORPECA", "Valor Peças", 66),
            money("DESCONTO", "Desconto", 52),
            money("ValorTotal", "Valor Total", 59),
            money("VALORPAGO", "Valor Pago", 59),
            text("STATUS", "Status", 100),
            text("MODOPAG", "Modo Pag.", 52),
            text("FORMA", "Forma Pag.", 64),
            text("OPERACAO", "Operação", 54),
            text("GARANTIA", "Garantia", 64),
            dated("DATACOMPRA", "Data Comp.", F::Date, 64),
            text("SERIE", "Nº Serie", 64),
            text("NF", "Nf", 83),
            dated("DATA", "Data", F::Date, 60),
            dated("HORA", "Hora", F::Time, 60),
            dated("DATASAIDA", "Data Saída", F::Date, 58),
            dated("HORASAIDA", "Hora Saída", F::Time, 58),
            // Never filled.
            text("TipoOper", "Situação", 64),
            text("ABERTO", "Aberto", 55),
            text("USUARIO", "Operador", 64)};
}

const widgets::GridLook look{.indicator = 10, .movableColumns = false, .stretchLastColumn = false};
} // namespace

TfrmRelMovimento::TfrmRelMovimento(QWidget *parent)
    : widgets::ToolWindow(parent), m_ui(std::make_unique<Ui::TfrmRelMovimento>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelMovimento"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    resize(999, 672);

    // Parented to the window, so it lives as long as the window; the grid and the print preview
    // both read from this one model.
    m_movimentos = new ReportRows(columns(), this);
    widgets::setUpGrid(m_ui->gridLocacoes, m_movimentos, look);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("popMovimentos"));
    QAction *imprimirOS = m_popup->addAction(QStringLiteral("Imprimir O.S Fechada"));
    imprimirOS->setObjectName(QStringLiteral("menuImprimirOS"));
    // Kept hidden: nothing prints the note.
    QAction *nota = m_popup->addAction(QStringLiteral("Imprimir Nota Produtos / Serviços"));
    nota->setObjectName(QStringLiteral("menuImprimirNota"));
    nota->setVisible(false);
    common::connectGuarded(imprimirOS, &QAction::triggered, this, &TfrmRelMovimento::menuImprimirOSClick);
    // Item views report the request's position in viewport coordinates, so it is mapped from the
    // viewport to place the menu under the cursor.
    common::connectGuarded(m_ui->gridLocacoes, &QWidget::customContextMenuRequested, this,
                           [this](const QPoint &p) { m_popup->popup(m_ui->gridLocacoes->viewport()->mapToGlobal(p)); });

    common::connectGuarded(m_ui->spdNovo, &QPushButton::clicked, this, &TfrmRelMovimento::spdNovoClick);
    common::connectGuarded(m_ui->spdSair, &QPushButton::clicked, this, &TfrmRelMovimento::spdSairClick);
    common::connectGuarded(m_ui->spdVisualizar, &QPushButton::clicked, this, &TfrmRelMovimento::spdVisualizarClick);
    common::connectGuarded(m_ui->spdImprimir, &QPushButton::clicked, this, &TfrmRelMovimento::spdImprimirClick);
}

TfrmRelMovimento::~TfrmRelMovimento()
{
    // Clears the global only when it still names this window.
    if (frmRelMovimento == this)
        frmRelMovimento = nullptr;
}

void TfrmRelMovimento::FormShow()
{
    // Clicking `Novo` on every show resets the range, options, list and sums and reloads the
    // clients.
    m_ui->spdNovo->click();
}

void TfrmRelMovimento::closeEvent(QCloseEvent *event)
{
    // An open client list closes on the client it highlights.
    QComboBox *box = m_ui->cbClientes;
    // Only an open popup is handled: its highlighted row, or -1 when none is highlighted, decides
    // whether the choice changes before it hides.
    if (box->view()->isVisible()) {
        const int highlighted = box->view()->currentIndex().row();
        box->hidePopup();
        if (highlighted >= 0)
            box->setCurrentIndex(highlighted);
    }
    widgets::ToolWindow::closeEvent(event);
}

void TfrmRelMovimento::spdNovoClick()
{
    // Shows the grid again in case a print left it hidden.
    m_ui->gridLocacoes->show();
    const QDate today = QDate::currentDate();
    m_ui->cboDataIni->setDate(today);
    m_ui->cboDataFim->setDate(today);
    for (QLabel *l : {m_ui->lblSomaValorServico, m_ui->lblSomaValorPecas, m_ui->lblSomaValorDesconto,
                      m_ui->lblSomaValorTotal, m_ui->lblSomaValorTotalPago})
        l->clear();
    // Back to the defaults: open orders, ordered by entry date.
    m_ui->rdoAbertas->setChecked(true);
    m_ui->rdoDataEntrada->setChecked(true);
    m_movimentos->clear();
    // Read again, so that a client registered meanwhile can be chosen; the
    // chosen one stays.
    QSqlQuery q = db::exec(QStringLiteral("select COD, NOME from CLIENTES where DEL = 'N' order by NOME"));
    // Only clients whose `DEL` is `'N'` are listed, sorted by name.
    m_ui->cbClientes->load(q);
}

void TfrmRelMovimento::spdSairClick()
{
    close();
}

movimento::Selecao TfrmRelMovimento::selecao() const
{
    movimento::Selecao s;
    s.ini = m_ui->cboDataIni->date();
    s.fim = m_ui->cboDataFim->date();
    s.fechadas = m_ui->rdoFechadas->isChecked();
    // When none of these three is checked, the default `DataEntrada` from `Selecao` stays.
    if (m_ui->rdoCodigoOS->isChecked())
        s.ordem = movimento::Ordem::CodigoOS;
    else if (m_ui->rdoNomeCliente->isChecked())
        s.ordem = movimento::Ordem::NomeCliente;
    else if (m_ui->rdoClienteSomente->isChecked())
        s.ordem = movimento::Ordem::ClienteSomente;
    // Read for every order, but `valores` binds it only for `ClienteSomente`.
    s.cliente = m_ui->cbClientes->key();
    return s;
}

bool TfrmRelMovimento::visualizar()
{
    const movimento::Selecao s = selecao();
    // An index below 0 means no client is chosen in the combo.
    if (s.ordem == movimento::Ordem::ClienteSomente && m_ui->cbClientes->currentIndex() < 0) {
        Dialogs::warning(this, QStringLiteral("Movimento por Cliente"),
                         QStringLiteral("Selecione o nome de um cliente para continuar"));
        return false;
    }
    // The list and the sums run from the same Selecao, so the labels match the grid's range and
    // state.
    QSqlQuery list = movimento::lista(s);
    m_movimentos->load(list);
    const movimento::Somas sums = movimento::somas(s);
    m_ui->lblSomaValorServico->setText(fmt::moneyFixed4(sums.servicos));
    m_ui->lblSomaValorPecas->setText(fmt::moneyFixed4(sums.pecas));
    m_ui->lblSomaValorDesconto->setText(fmt::moneyFixed4(sums.descontos));
    // The total is computed from the three sums as services plus parts minus discount, the same
    // formula as each row's `ValorTotal`.
    m_ui->lblSomaValorTotal->setText(fmt::moneyFixed4(sums.total()));
    m_ui->lblSomaValorTotalPago->setText(fmt::moneyFixed4(sums.pago));
    return true;
}

void TfrmRelMovimento::spdVisualizarClick()
{
    visualizar();
}

void TfrmRelMovimento::spdImprimirClick()
{
    MovimentoImpresso m;
    m.logo = Session::instance().companyPicture();
    // Refused for want of a client, it prints what the window holds.
    visualizar();
    // The grid is hidden while the preview runs and shown again once `report::preview` returns.
    m_ui->gridLocacoes->hide();
    m.dataIni = m_ui->cboDataIni->date();
    m.dataFim = m_ui->cboDataFim->date();
    // The order must match the footer's captions in `rptmovimento`: services, parts, discounts,
    // total, paid.
    m.somas = {m_ui->lblSomaValorServico->text(), m_ui->lblSomaValorPecas->text(), m_ui->lblSomaValorDesconto->text(),
               m_ui->lblSomaValorTotal->text(), m_ui->lblSomaValorTotalPago->text()};
    // The reader captures the model's pointer, so rows are read from the window's own model for as
    // long as the window exists.
    const ReportRows *rows = m_movimentos;
    report::preview(
        rptMovimentoLayout(m, rows->rowCount(),
                           [rows](qsizetype row, const QString &field) { return rows->value(int(row), field); }),
        this);
    m_ui->gridLocacoes->show();
}

void TfrmRelMovimento::menuImprimirOSClick()
{
    ImprimirOS();
}

void TfrmRelMovimento::ImprimirOS()
{
    // With no current row, -1 comes back and nothing is printed.
    const int row = widgets::currentRow(m_ui->gridLocacoes);
    if (row < 0)
        return;
    // Takes the order number and its stored exit date and time from the row's `COD`, `DATASAIDA`
    // and `HORASAIDA` values.
    ImprimirOSFechada(m_movimentos->value(row, QStringLiteral("COD")).toInt(),
                      m_movimentos->value(row, QStringLiteral("DATASAIDA")).toDate(),
                      m_movimentos->value(row, QStringLiteral("HORASAIDA")).toTime(), this);
}
