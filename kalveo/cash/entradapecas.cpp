/*
 * Records parts coming into stock. The constructor builds the part list over a RowModel and wires
 * the buttons, and FormShow clicks Novo, which reloads the list, selects the first part and fills
 * the date and hour boxes with the current time. Confirming runs btCadCliClick: refused checks the
 * typed boxes and the chosen part's listed stock, the user confirms, and cash::lancarEntrada
 * writes the entry. After a successful entry the list is reloaded and btNovoClick resets the form.
 */
#include "entradapecas.h"

#include "ui_entradapecas.h"

#include "kalveo/cash/lancamentos.h"
#include "kalveo/widgets/keyhooks.h"
#include "kalveo/widgets/listgrid.h"
#include "kalveo/widgets/maskedit.h"
#include "kalveo/db/session.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/textcase.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSqlQuery>

// Cleared by the destructor only while it still points at that window.
TfrmEntradaPecas *frmEntradaPecas = nullptr;

namespace {
using widgets::RowModel;
// The grid's look; the key travels hidden in column 0.
const widgets::GridLook look{
    .indicator = 10, .movableColumns = false, .stretchLastColumn = false, .highlightHeader = false};

// "dd/mm/yyyy" as the box holds it; an invalid QDate when it is none.
QDate dateOf(const QString &text)
{
    // Blanks may sit before and between the day and month parts, so a partly blank box such as "
    // 5/ 3/2024" still matches and gives 5 March 2024.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\s*/\\s*(\\d{1,2})\\s*/(\\d{4})$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return {};
    // QDate takes year, month, day; a day that does not exist, such as 31/02/2024, yields an
    // invalid QDate, which refused reports like a missing date.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}
} // namespace

TfrmEntradaPecas::TfrmEntradaPecas(QWidget *parent)
    : widgets::ToolWindow(parent), m_ui(std::make_unique<Ui::TfrmEntradaPecas>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmEntradaPecas"));
    common::forceUpperCase(m_ui->edBuscarNome);
    // Day, month and the first hour place may stay blank, the rest must be digits.
    m_ui->edData->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    m_ui->edHora->setEditMask(QStringLiteral("!90:00;1;_"));

    m_pecas = new RowModel({{.field = QStringLiteral("COD"), .hidden = true},
                            {.field = QStringLiteral("PECA"), .header = QStringLiteral("Peça"), .width = 227},
                            // As the locale writes numbers: "1.234".
                            {.field = QStringLiteral("QUANT"),
                             .header = QStringLiteral("Quant."),
                             .format = RowModel::Format::Value,
                             .width = 55}},
                           this);
    m_ui->grdServicos->setModel(m_pecas);
    // Each key release in the search box moves the grid to the first part whose PECA begins with
    // the typed text, ignoring case.
    widgets::onKey(m_ui->edBuscarNome, QEvent::KeyRelease, [this](QKeyEvent *) {
        widgets::locate(m_ui->grdServicos, QStringLiteral("PECA"), m_ui->edBuscarNome->text());
        return false;
    });

    common::connectGuarded(m_ui->btNovo, &QPushButton::clicked, this, &TfrmEntradaPecas::btNovoClick);
    common::connectGuarded(m_ui->btSair, &QPushButton::clicked, this, &TfrmEntradaPecas::btSairClick);
    common::connectGuarded(m_ui->btCadCli, &QPushButton::clicked, this, &TfrmEntradaPecas::btCadCliClick);

    widgets::setupToolWindow(this, 433, 367);
}

TfrmEntradaPecas::~TfrmEntradaPecas()
{
    // The check keeps a newer window's global pointer from being cleared when an older window is
    // destroyed.
    if (frmEntradaPecas == this)
        frmEntradaPecas = nullptr;
}

void TfrmEntradaPecas::FormShow()
{
    // The click runs btNovoClick through its guarded connection, so the form opens with a fresh
    // list and the current date and hour.
    m_ui->btNovo->click();
}

void TfrmEntradaPecas::openList()
{
    QSqlQuery q = cash::listaPecas();
    m_pecas->load(q);
    // The grid look is applied after each load, once the model holds its columns.
    widgets::setUpGrid(m_ui->grdServicos, m_pecas, look);
}

void TfrmEntradaPecas::btNovoClick()
{
    openList();
    // With an empty list no row is current, so btCadCliClick later reads key 0 and does nothing.
    if (m_pecas->rowCount() > 0)
        m_ui->grdServicos->selectRow(0);
    m_ui->edBuscarNome->clear();
    m_ui->edQuant->clear();
    const QDateTime now = QDateTime::currentDateTime();
    // Written as dd/MM/yyyy so that dateOf can read the box back.
    m_ui->edData->setStoredText(now.date().toString(QStringLiteral("dd/MM/yyyy")));
    m_ui->edHora->setStoredText(now.time().toString(QStringLiteral("HH:mm")));
}

void TfrmEntradaPecas::btSairClick()
{
    close();
}

bool TfrmEntradaPecas::refused(QDate &date, int &quant)
{
    const QString quantText = m_ui->edQuant->text();
    // An empty quantity is refused before the date is looked at.
    if (quantText.isEmpty()) {
        Dialogs::plain(this, QStringLiteral("Por favor inserir uma quantidade para o produto!"));
        return true;
    }
    date = dateOf(m_ui->edData->storedText());
    if (!date.isValid()) {
        Dialogs::plain(this, QStringLiteral("'%1' não é uma data válida!").arg(m_ui->edData->displayText()));
        m_ui->edData->setFocus();
        return true;
    }
    // Today's date is accepted; only later dates are refused.
    if (date > QDate::currentDate()) {
        Dialogs::plain(this, QStringLiteral("A data de entrada deve ser Igual ou Menor do que a data Atual!"));
        return true;
    }
    // Checked before any question, so that nothing is asked for an entry that cannot be made.
    const std::optional<int> n = m_ui->edQuant->number();
    if (!n) {
        Dialogs::plain(this, m_ui->edQuant->refusal());
        m_ui->edQuant->setFocus();
        return true;
    }
    quant = *n;
    // The new stock has to fit its column: checked on the stock listed before
    // anything is asked, and again on the stock stored once the row is locked.
    const int row = m_ui->grdServicos->currentIndex().row();
    // The listed stock plus the typed amount is tested: with 10 listed and 5 typed,
    // ledger::stockFits is asked about 15.
    if (!ledger::stockFits(m_pecas->value(row, QStringLiteral("QUANT")).toLongLong() + quant)) {
        refuseStock();
        return true;
    }
    return false;
}

void TfrmEntradaPecas::refuseStock()
{
    Dialogs::plain(this, QStringLiteral("A quantidade digitada em \"Quantidade\" levaria o estoque da peça além do "
                                        "limite do banco de dados!"));
    m_ui->edQuant->setFocus();
}

void TfrmEntradaPecas::btCadCliClick()
{
    if (widgets::refuseHalfTyped(this))
        return;
    // The entry needs a chosen part; with an empty list there is none.
    const qint64 cod = widgets::currentCod(m_ui->grdServicos);
    // Key 0 means no current row, and the click is ignored without a message.
    if (cod == 0)
        return;
    QDate date;
    int quant = 0;
    if (refused(date, quant))
        return;
    if (!Dialogs::confirm(this, QStringLiteral("Deseja Confirmar a Inclusão?")))
        return;

    // The hour goes in as the box's stored text. A false answer means the stored stock was checked
    // again and did not fit, and nothing was written.
    if (!cash::lancarEntrada({cod, quant, date, m_ui->edHora->storedText(), Session::instance().login()})) {
        refuseStock();
        return;
    }

    openList();
    widgets::selectCod(m_ui->grdServicos, cod);
    // The message comes before btNovoClick, which reloads the list, moves back to the first row
    // and fills the boxes with the current time again.
    Dialogs::plain(this, QStringLiteral("Entrada da Peça Realizada com Sucesso!"));
    btNovoClick();
}
