/*
 * Builds the two log report windows on RelPeriodo. Each constructor names its window, gives its
 * columns as a ReportRows parented to the window and hides what it does not use. Each
 * `spdVisualizarClick` runs its `registros` statement for the picked range and loads the list. The
 * credit/debit window also writes the two totals from `registros::totais`. Each destructor clears
 * its global only when the global still points at that instance.
 */
#include "relregistros.h"

#include "ui_relperiodo.h"

#include "kalveo/reports/reportrows.h"
#include "kalveo/reports/registros.h"

#include <QSqlQuery>

TfrmRelCredDeb *frmRelCredDeb = nullptr;
TfrmRelEntradaPecas *frmRelEntradaPecas = nullptr;

namespace {
using widgets::RowModel;
constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment centre = Qt::AlignCenter;
} // namespace

TfrmRelCredDeb::TfrmRelCredDeb(QWidget *parent) : RelPeriodo(parent)
{
    setObjectName(QStringLiteral("frmRelCredDeb"));
    setWindowTitle(QStringLiteral("Relatório de Créditos e Débitos"));
    const auto money = RowModel::Format::Money;
    // Each field must match a column name of `registros::credDebSql`. The two money columns get
    // `moneySample` as their width floor from `ReportRows::column`.
    setColumns(
        new ReportRows({ReportRows::column("COD", "Cód. Mov.", 61, right), ReportRows::column("NOME", "Nome", 176),
                        ReportRows::column("TIPO", "Tipo", 81), ReportRows::column("FORMA", "Forma Pag.", 84),
                        ReportRows::column("DATAPAG", "Data Pag.", 65, left, RowModel::Format::Date),
                        ReportRows::column("HORAPAG", "Hora Pag.", 65, centre, RowModel::Format::Time),
                        ReportRows::column("VALORPAGO", "Valor Pago", 60, right, money),
                        ReportRows::column("VALORREST", "Valor Rest.", 61, right, money),
                        ReportRows::column("USUARIO", "Usuário", 101)},
                       this));
    // This window has no print action. `setupToolWindow` fixes its size to 784 by 606.
    ui()->spdImprimir->hide();
    widgets::setupToolWindow(this, 784, 606);
}

TfrmRelCredDeb::~TfrmRelCredDeb()
{
    if (frmRelCredDeb == this)
        frmRelCredDeb = nullptr;
}

void TfrmRelCredDeb::spdVisualizarClick()
{
    // Both dates are read once, so the list and the totals use the same range.
    const QDate ini = ui()->cboDataIni->date();
    const QDate fim = ui()->cboDataFim->date();
    QSqlQuery list = registros::credDeb(ini, fim);
    rows()->load(list);
    const registros::CredDeb t = registros::totais(ini, fim);
    ui()->lbTotalCreditado->setText(fmt::moneyFixed4(t.creditado));
    // Debits are logged negative: the sum debited shows positive.
    ui()->lbTotalDebitado->setText(fmt::moneyFixed4(-t.debitado));
}

TfrmRelEntradaPecas::TfrmRelEntradaPecas(QWidget *parent) : RelPeriodo(parent)
{
    setObjectName(QStringLiteral("frmRelEntradaPecas"));
    setWindowTitle(QStringLiteral("Relatório de Entrada de Peças"));
    // Bar codes are EAN-13 as a rule; the time is as the stock entry stored
    // it, "HH:MM" as a rule.
    RowModel::Column barras = ReportRows::column("COD_BARRAS", "Cód. Barras", 89);
    // The sample sets the column's minimum width to thirteen digits.
    barras.sample = QStringLiteral("0000000000000");
    RowModel::Column hora = ReportRows::column("HORA", "Hora", 40, centre);
    hora.sample = QStringLiteral("00:00");
    // Each field must match a column name or alias of `registros::entradaPecasSql`, such as
    // `QUANTIDADE`.
    setColumns(new ReportRows({barras, ReportRows::column("PECA", "Nome", 406),
                               ReportRows::column("QUANTIDADE", "Quant.", 54, centre), hora,
                               ReportRows::column("DATA", "Data", 67, left, RowModel::Format::Date),
                               ReportRows::column("USUARIO", "Usuário", 101)},
                              this));
    // This report has no totals, so the totals frame is hidden.
    ui()->frTotais->hide();
    // Resizable; "Imprimir" does nothing.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    resize(792, 609);
}

TfrmRelEntradaPecas::~TfrmRelEntradaPecas()
{
    if (frmRelEntradaPecas == this)
        frmRelEntradaPecas = nullptr;
}

void TfrmRelEntradaPecas::spdVisualizarClick()
{
    // Only the list is loaded; this window has no sums to fill.
    QSqlQuery list = registros::entradaPecas(ui()->cboDataIni->date(), ui()->cboDataFim->date());
    rows()->load(list);
}
