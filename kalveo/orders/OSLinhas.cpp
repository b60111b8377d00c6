// The order's part and service lines, with the stock movement of the parts.
#include "OS.h"
#include "ui_OS.h"

#include "kalveo/orders/cadastrorapido.h"
#include "kalveo/orders/osaberta.h"
#include "kalveo/widgets/keyhooks.h"

#include "kalveo/widgets/listgrid.h"
#include "kalveo/db/query.h"
#include "kalveo/db/session.h"
#include "common/dialogs.h"
#include "common/guard.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>

using widgets::RowModel;

namespace {
const QString cadastrar = QStringLiteral("Cadastrar");
const QString menorQueZero = QStringLiteral("Quantidade atual de produtos não pode ser menor do que ZERO!");
const QString tituloQuantidade = QStringLiteral("Quantidade de Peças");
const QString tituloAdicionarPeca = QStringLiteral("Adicionar Peças a Ordem de Serviço");
const QString tituloDeletarPecas = QStringLiteral("Deletar Peças");
const QString tituloAdicionarServico = QStringLiteral("Adicionar Serviços a Ordem de Serviço");
const QString tituloDeletarServicos = QStringLiteral("Deletar Serviços");
// What another station changed meanwhile.
const QString linhaPecaSumiu =
    QStringLiteral("Esta linha de peças não existe mais: foi retirada da O.S em outra estação.");
const QString linhaServicoSumiu =
    QStringLiteral("Esta linha de serviço não existe mais: foi retirada da O.S em outra estação.");
const QString pecaExcluida =
    QStringLiteral("Esta peça foi excluída do cadastro e não pode mais ser adicionada a uma O.S.");
const QString servicoExcluido =
    QStringLiteral("Este serviço foi excluído do cadastro e não pode mais ser adicionado a uma O.S.");

// A grid's popup menu with its one item "Delete", and the Delete key.
void addDeleteMenu(TfrmOS *os, QTableView *grid, const QString &menuName, const QString &itemName,
                   void (TfrmOS::*handler)())
{
    auto *menu = new QMenu(grid);
    menu->setObjectName(menuName);
    QAction *item = menu->addAction(QStringLiteral("Delete"));
    item->setObjectName(itemName);
    common::connectGuarded(item, &QAction::triggered, os, handler);
    common::connectGuarded(grid, &QWidget::customContextMenuRequested, grid,
                           [grid, menu](const QPoint &p) { menu->popup(grid->viewport()->mapToGlobal(p)); });
    widgets::onKey(grid, QEvent::KeyRelease, [os, handler](QKeyEvent *e) {
        if (e->key() != Qt::Key_Delete)
            return false;
        (os->*handler)();
        return true;
    });
}
} // namespace

void TfrmOS::connectLines()
{
    m_detPecas = new RowModel(
        {{QStringLiteral("QUANT"), QStringLiteral("Quant."), RowModel::Format::Text, Qt::AlignRight | Qt::AlignVCenter},
         {.field = QStringLiteral("PECA"), .header = QStringLiteral("Nome"), .width = 170},
         {QStringLiteral("PRECOPECA"), QStringLiteral("Valor"), RowModel::Format::Money,
          Qt::AlignRight | Qt::AlignVCenter}},
        this);
    widgets::setUpGrid(m_ui->gridPecas, m_detPecas);
    m_detServicos = new RowModel(
        {{QStringLiteral("COD"), QStringLiteral("Cód."), RowModel::Format::Text, Qt::AlignRight | Qt::AlignVCenter},
         {.field = QStringLiteral("SERVICO"), .header = QStringLiteral("Nome"), .width = 170},
         {QStringLiteral("MAOOBRA"), QStringLiteral("Valor"), RowModel::Format::Money,
          Qt::AlignRight | Qt::AlignVCenter}},
        this);
    widgets::setUpGrid(m_ui->gridServico, m_detServicos);

    addDeleteMenu(this, m_ui->gridPecas, QStringLiteral("PopupMenuPecas"), QStringLiteral("menuDeletePecas"),
                  &TfrmOS::menuDeletePecasClick);
    addDeleteMenu(this, m_ui->gridServico, QStringLiteral("PopupMenuServicos"), QStringLiteral("menuDeleteServicos"),
                  &TfrmOS::menuDeleteServicosClick);

    widgets::onKey(m_ui->edQuantPecas, QEvent::KeyPress, [this](QKeyEvent *e) {
        if (!widgets::isEnter(e))
            return false;
        edQuantPecasKeyPress();
        return true;
    });
    widgets::onKey(m_ui->cbPecas, QEvent::KeyRelease, [this](QKeyEvent *e) {
        if (!widgets::isEnter(e))
            return false;
        m_ui->edQuantPecas->setFocus();
        return true;
    });
    widgets::onKey(m_ui->cbServicos, QEvent::KeyRelease, [this](QKeyEvent *e) {
        if (!widgets::isEnter(e))
            return false;
        addService();
        return true;
    });
    // The focus entering a box ends a rename begun with F3 there.
    widgets::onEvent(m_ui->cbPecas, QEvent::FocusIn, [this](QEvent *) {
        m_cadastro->btCadastraPeca()->setText(cadastrar);
        return false;
    });
    widgets::onEvent(m_ui->cbServicos, QEvent::FocusIn, [this](QEvent *) {
        m_cadastro->btCadastraServico()->setText(cadastrar);
        return false;
    });
}

void TfrmOS::reloadPartLines()
{
    QSqlQuery q =
        db::exec(QStringLiteral("SELECT DETPECAS.COD, DETPECAS.CODPECA, DETPECAS.QUANT, DETPECAS.PRECOPECA, "
                                "PECAS.PECA FROM DETPECAS INNER JOIN PECAS ON (DETPECAS.CODPECA = PECAS.COD) "
                                "WHERE (PECAS.DEL = 'N') AND (DETPECAS.CODOS = :CODOS) ORDER BY DETPECAS.COD"),
                 {{"CODOS", m_codOS}});
    m_detPecas->load(q);
}

void TfrmOS::reloadServiceLines()
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT DETSERVICOS.COD, DETSERVICOS.CODSERV, SERVICOS.SERVICO, "
                                          "SERVICOS.MAOOBRA FROM DETSERVICOS "
                                          "INNER JOIN SERVICOS ON (DETSERVICOS.CODSERV = SERVICOS.COD) "
                                          "WHERE (SERVICOS.DEL = 'N') AND (DETSERVICOS.CODOS = :CODOS) "
                                          "ORDER BY DETSERVICOS.COD"),
                           {{"CODOS", m_codOS}});
    m_detServicos->load(q);
}

int TfrmOS::partLineCount() const
{
    return m_detPecas->rowCount();
}

int TfrmOS::serviceLineCount() const
{
    return m_detServicos->rowCount();
}

void TfrmOS::relerPecas()
{
    reloadPartLines();
    SomaPecas();
}

void TfrmOS::relerServicos()
{
    reloadServiceLines();
    SomaServicos();
}

void TfrmOS::edQuantPecasKeyPress()
{
    if (m_codOS == 0 || m_cadastro->btCadastraPeca()->text() != cadastrar)
        return;
    // An empty box counts as nothing typed, as a spin box's 0.
    const bool empty = m_ui->edQuantPecas->text().trimmed().isEmpty();
    const std::optional<int> typed = empty ? 0 : m_ui->edQuantPecas->number();
    if (!typed) {
        Dialogs::warning(this, tituloQuantidade, m_ui->edQuantPecas->refusal());
        m_ui->edQuantPecas->setFocus();
        return;
    }
    const int n = *typed;
    const qint64 part = m_ui->cbPecas->key();
    const int row = m_detPecas->find(QStringLiteral("CODPECA"), part);
    if (row >= 0)
        widgets::selectRow(m_ui->gridPecas, row);
    const int a = row >= 0 ? m_detPecas->value(row, QStringLiteral("QUANT")).toInt() : 0;
    if (a + n <= 0) {
        Dialogs::warning(this, tituloQuantidade, menorQueZero);
        return;
    }
    if (n == 0)
        return;
    const orders::Resultado r = orders::adicionarPeca(
        Session::instance().db(), {m_codOS, part, n, m_ui->cbPecas->field(QStringLiteral("PRECO")).toDouble(),
                                   row >= 0 ? m_detPecas->value(row, QStringLiteral("COD")).toLongLong() : 0});
    if (recusarOS(r, tituloAdicionarPeca))
        return;
    switch (r) {
    case orders::Resultado::SemEstoque:
        Dialogs::warning(
            this, tituloAdicionarPeca,
            QStringLiteral("Não possui essa quantidade em estoque, dê entrada no estoque antes para poder dar saída!"));
        m_ui->edQuantPecas->setFocus();
        return;
    case orders::Resultado::ItemExcluido:
        // Deleted at another station since the list was read.
        loadLookup(m_ui->cbPecas);
        m_ui->cbPecas->setKey(0);
        relerPecas();
        Dialogs::warning(this, tituloAdicionarPeca, pecaExcluida);
        return;
    case orders::Resultado::AbaixoDeUma:
    case orders::Resultado::LinhaSumiu:
        // The grid was older than the stored lines: both and the total are read again.
        relerPecas();
        Dialogs::warning(this, tituloQuantidade, r == orders::Resultado::LinhaSumiu ? linhaPecaSumiu : menorQueZero);
        return;
    default:
        relerPecas();
    }
}

void TfrmOS::menuDeletePecasClick()
{
    if (m_detPecas->rowCount() == 0) {
        Dialogs::warning(this, tituloDeletarPecas, QStringLiteral("Não existe peças a deletar!"));
        return;
    }
    const qint64 line = m_detPecas->value(widgets::currentRow(m_ui->gridPecas), QStringLiteral("COD")).toLongLong();
    const orders::Resultado r = orders::retirarPeca(Session::instance().db(), m_codOS, line);
    if (recusarOS(r, tituloDeletarPecas))
        return;
    relerPecas();
    if (r == orders::Resultado::LinhaSumiu)
        Dialogs::warning(this, tituloDeletarPecas, linhaPecaSumiu);
}

void TfrmOS::addService()
{
    const qint64 service = m_ui->cbServicos->key();
    // A line without a service would be stored but never listed nor summed.
    if (m_codOS == 0 || service == 0 || m_cadastro->btCadastraServico()->text() != cadastrar)
        return;
    const orders::Resultado r = orders::adicionarServico(Session::instance().db(), m_codOS, service);
    if (recusarOS(r, tituloAdicionarServico))
        return;
    if (r == orders::Resultado::ItemExcluido) {
        loadLookup(m_ui->cbServicos);
        m_ui->cbServicos->setKey(0);
        relerServicos();
        Dialogs::warning(this, tituloAdicionarServico, servicoExcluido);
        return;
    }
    relerServicos();
}

void TfrmOS::menuDeleteServicosClick()
{
    if (m_detServicos->rowCount() == 0) {
        Dialogs::warning(this, tituloDeletarServicos, QStringLiteral("Não existe serviços a deletar!"));
        return;
    }
    const qint64 line =
        m_detServicos->value(widgets::currentRow(m_ui->gridServico), QStringLiteral("COD")).toLongLong();
    const orders::Resultado r = orders::retirarServico(Session::instance().db(), m_codOS, line);
    if (recusarOS(r, tituloDeletarServicos))
        return;
    relerServicos();
    if (r == orders::Resultado::LinhaSumiu)
        Dialogs::warning(this, tituloDeletarServicos, linhaServicoSumiu);
}
