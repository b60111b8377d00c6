/*
 * Drives the part and service lines of the loaded order. Two RowModels fill the grids, and key
 * hooks and popup menus turn Enter and Delete into writes through adicionarPeca, retirarPeca,
 * adicionarServico and retirarServico; after most results that kind's lines and its total are read
 * again from the database. The totals panel is chained through textChanged: the parts and services
 * sums feed somaPecaServ, which feeds total, and a discount change sets total to that sum less the
 * discount. carregar sets the order code that every later write uses. A result saying the order
 * was closed or deleted elsewhere goes out through osRecusada and leaves the grids untouched.
 */
#include "OSLinhas.h"

#include "kalveo/orders/cadastrorapido.h"
#include "kalveo/orders/linhasos.h"
#include "kalveo/orders/ordens.h"
#include "kalveo/orders/osaberta.h"
#include "kalveo/widgets/amountedit.h"
#include "kalveo/widgets/keyhooks.h"
#include "kalveo/widgets/listgrid.h"
#include "kalveo/widgets/lookupbox.h"
#include "kalveo/widgets/wholeedit.h"

#include "kalveo/db/session.h"
#include "common/dialogs.h"
#include "common/guard.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>

using widgets::RowModel;

namespace orders {

namespace {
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

// A catalogue entry deleted at another station: the list read again, nothing chosen.
void releCadastro(widgets::LookupBox *box, Cadastro c)
{
    QSqlQuery q = lerCadastro(c);
    box->load(q);
    // No entry stays chosen, so the key of the deleted entry cannot be sent again by the next
    // Enter.
    box->setKey(0);
}
} // namespace

LinhasOS::LinhasOS(QWidget *window, const Controles &c, const CadastroRapido &cadastro)
    : QObject(window), m_window(window), m_c(c), m_cadastro(cadastro)
{
    using common::connectGuarded;
    // The handlers below read CODPECA and COD from these rows, fields outside the three shown
    // columns.
    m_pecas = new RowModel(
        {{QStringLiteral("QUANT"), QStringLiteral("Quant."), RowModel::Format::Text, Qt::AlignRight | Qt::AlignVCenter},
         {.field = QStringLiteral("PECA"), .header = QStringLiteral("Nome"), .width = 170},
         {QStringLiteral("PRECOPECA"), QStringLiteral("Valor"), RowModel::Format::Money,
          Qt::AlignRight | Qt::AlignVCenter}},
        this);
    widgets::setUpGrid(m_c.gridPecas, m_pecas);
    m_servicos = new RowModel(
        {{QStringLiteral("COD"), QStringLiteral("Cód."), RowModel::Format::Text, Qt::AlignRight | Qt::AlignVCenter},
         {.field = QStringLiteral("SERVICO"), .header = QStringLiteral("Nome"), .width = 170},
         {QStringLiteral("MAOOBRA"), QStringLiteral("Valor"), RowModel::Format::Money,
          Qt::AlignRight | Qt::AlignVCenter}},
        this);
    widgets::setUpGrid(m_c.gridServicos, m_servicos);

    // Both grids get the same menu and Delete key, each wired to its own delete handler.
    addDeleteMenu(m_c.gridPecas, QStringLiteral("PopupMenuPecas"), QStringLiteral("menuDeletePecas"),
                  &LinhasOS::menuDeletePecasClick);
    addDeleteMenu(m_c.gridServicos, QStringLiteral("PopupMenuServicos"), QStringLiteral("menuDeleteServicos"),
                  &LinhasOS::menuDeleteServicosClick);

    // Returning true consumes the Enter, so nothing else reacts to it once the part is added.
    widgets::onKey(m_c.quantPecas, QEvent::KeyPress, [this](QKeyEvent *e) {
        if (!widgets::isEnter(e))
            return false;
        edQuantPecasKeyPress();
        return true;
    });
    // Enter on the parts lookup only moves on to the quantity; the write waits for Enter there.
    widgets::onKey(m_c.pecas, QEvent::KeyRelease, [this](QKeyEvent *e) {
        if (!widgets::isEnter(e))
            return false;
        m_c.quantPecas->setFocus();
        return true;
    });
    // Services take no quantity, so Enter on the lookup writes the line at once.
    widgets::onKey(m_c.servicos, QEvent::KeyRelease, [this](QKeyEvent *e) {
        if (!widgets::isEnter(e))
            return false;
        addService();
        return true;
    });
    m_c.quantPecas->setNumber(0);

    // Either sum changing sets somaPecaServ, whose own change copies it into total without the
    // discount; recomputeTotal has to run afterwards to take the discount off.
    auto somaPecaServ = [this] { m_c.somaPecaServ->setValue(m_c.somaPecas->value() + m_c.somaServicos->value()); };
    connectGuarded(m_c.somaPecas, &QLineEdit::textChanged, this, somaPecaServ);
    connectGuarded(m_c.somaServicos, &QLineEdit::textChanged, this, somaPecaServ);
    connectGuarded(m_c.somaPecaServ, &QLineEdit::textChanged, this,
                   [this] { m_c.total->setValue(m_c.somaPecaServ->value()); });
    connectGuarded(m_c.descontos, &QLineEdit::textChanged, this, &LinhasOS::recomputeTotal);
}

// A grid's popup menu with its one item "Delete", and the Delete key.
void LinhasOS::addDeleteMenu(QTableView *grid, const QString &menuName, const QString &itemName,
                             void (LinhasOS::*handler)())
{
    auto *menu = new QMenu(grid);
    menu->setObjectName(menuName);
    QAction *item = menu->addAction(QStringLiteral("Delete"));
    item->setObjectName(itemName);
    common::connectGuarded(item, &QAction::triggered, this, handler);
    // The point arrives in viewport coordinates, hence the mapping through the viewport rather
    // than the grid.
    common::connectGuarded(grid, &QWidget::customContextMenuRequested, grid,
                           [grid, menu](const QPoint &p) { menu->popup(grid->viewport()->mapToGlobal(p)); });
    // Delete released on the grid runs the same handler as the menu item.
    widgets::onKey(grid, QEvent::KeyRelease, [this, handler](QKeyEvent *e) {
        if (e->key() != Qt::Key_Delete)
            return false;
        (this->*handler)();
        return true;
    });
}

void LinhasOS::carregar(qint64 codOS)
{
    // Stored first because relerPecas and relerServicos read the lines of m_codOS.
    m_codOS = codOS;
    if (codOS == 0) {
        m_pecas->clear();
        m_servicos->clear();
        // somaPecaServ is not listed: it drops to 0 through the textChanged chain from the two
        // sums.
        for (widgets::AmountEdit *e : {m_c.somaPecas, m_c.somaServicos, m_c.descontos, m_c.total})
            e->setValue(0);
        return;
    }
    relerPecas();
    relerServicos();
}

void LinhasOS::recomputeTotal()
{
    m_c.total->setValue(m_c.somaPecaServ->value() - m_c.descontos->value());
}

void LinhasOS::setDesconto(double v)
{
    m_c.descontos->setValue(v);
}

double LinhasOS::totalPecas() const
{
    return m_c.somaPecas->value();
}

double LinhasOS::totalServicos() const
{
    return m_c.somaServicos->value();
}

double LinhasOS::desconto() const
{
    return m_c.descontos->value();
}

double LinhasOS::valorFinal() const
{
    return m_c.total->value();
}

int LinhasOS::partLineCount() const
{
    return m_pecas->rowCount();
}

int LinhasOS::serviceLineCount() const
{
    return m_servicos->rowCount();
}

void LinhasOS::relerPecas()
{
    QSqlQuery q = lerLinhasPecas(m_codOS);
    m_pecas->load(q);
    m_c.somaPecas->setValue(linhasPecas(m_codOS).valor);
    // Must follow the setValue: the chain has just put the bare sum into total. Example: parts
    // 100, services 50, discount 20; the chain leaves total at 150, and this call makes it 130.
    recomputeTotal();
}

void LinhasOS::relerServicos()
{
    QSqlQuery q = lerLinhasServicos(m_codOS);
    m_servicos->load(q);
    m_c.somaServicos->setValue(linhasServicos(m_codOS).valor);
    recomputeTotal();
}

bool LinhasOS::recusada(Resultado r, const QString &caption)
{
    // Only these two results become the signal; every other result is left to the caller to
    // handle.
    if (r != Resultado::OSFinalizada && r != Resultado::OSExcluida)
        return false;
    emit osRecusada(r, caption);
    return true;
}

void LinhasOS::edQuantPecasKeyPress()
{
    // Nothing happens without a loaded order or while the parts panel is in any mode but
    // Cadastrar.
    if (m_codOS == 0 || m_cadastro.modo(Cadastro::Pecas) != CadastroRapido::Modo::Cadastrar)
        return;
    // An empty box counts as nothing typed, as a spin box's 0.
    const bool empty = m_c.quantPecas->text().trimmed().isEmpty();
    // number() gives no value when the text is not a whole number, and the box's own refusal text
    // is shown.
    const std::optional<int> typed = empty ? 0 : m_c.quantPecas->number();
    if (!typed) {
        Dialogs::warning(m_window, tituloQuantidade, m_c.quantPecas->refusal());
        m_c.quantPecas->setFocus();
        return;
    }
    const int n = *typed;
    const qint64 part = m_c.pecas->key();
    // find gives -1 when the part has no line yet; then the present quantity counts as 0 and line
    // code 0 is sent.
    const int row = m_pecas->find(QStringLiteral("CODPECA"), part);
    if (row >= 0)
        widgets::selectRow(m_c.gridPecas, row);
    const int a = row >= 0 ? m_pecas->value(row, QStringLiteral("QUANT")).toInt() : 0;
    // A negative n takes parts off, but no line may reach zero here. Example: a line of 3; typing
    // -5 gives -2 and typing -3 gives 0, and both are refused. Typing 0 for a part not yet listed
    // is refused the same way.
    if (a + n <= 0) {
        Dialogs::warning(m_window, tituloQuantidade, menorQueZero);
        return;
    }
    // Reached only for a listed part with 0 typed: nothing to write, and no message.
    if (n == 0)
        return;
    // The price is the PRECO field of the entry chosen in the parts lookup.
    const Resultado r = adicionarPeca(Session::instance().db(),
                                      {m_codOS, part, n, m_c.pecas->field(QStringLiteral("PRECO")).toDouble(),
                                       row >= 0 ? m_pecas->value(row, QStringLiteral("COD")).toLongLong() : 0});
    if (recusada(r, tituloAdicionarPeca))
        return;
    switch (r) {
    // Nothing was written, so the grid is not read again; the focus returns so a smaller quantity
    // can be typed.
    case Resultado::SemEstoque:
        Dialogs::warning(
            m_window, tituloAdicionarPeca,
            QStringLiteral("Não possui essa quantidade em estoque, dê entrada no estoque antes para poder dar saída!"));
        m_c.quantPecas->setFocus();
        return;
    case Resultado::ItemExcluido:
        // Deleted at another station since the list was read.
        releCadastro(m_c.pecas, Cadastro::Pecas);
        relerPecas();
        Dialogs::warning(m_window, tituloAdicionarPeca, pecaExcluida);
        return;
    case Resultado::AbaixoDeUma:
    case Resultado::LinhaSumiu:
        // The grid was older than the stored lines: both and the total are read again.
        relerPecas();
        Dialogs::warning(m_window, tituloQuantidade, r == Resultado::LinhaSumiu ? linhaPecaSumiu : menorQueZero);
        return;
    // Feito, and any result not handled above, refreshes the lines and totals.
    default:
        relerPecas();
    }
}

void LinhasOS::menuDeletePecasClick()
{
    if (m_pecas->rowCount() == 0) {
        Dialogs::warning(m_window, tituloDeletarPecas, QStringLiteral("Não existe peças a deletar!"));
        return;
    }
    // The line code of the grid's current row is what retirarPeca removes.
    const qint64 line = m_pecas->value(widgets::currentRow(m_c.gridPecas), QStringLiteral("COD")).toLongLong();
    const Resultado r = retirarPeca(Session::instance().db(), m_codOS, line);
    if (recusada(r, tituloDeletarPecas))
        return;
    // Read again even when the line was already gone, so the grid matches what is stored.
    relerPecas();
    if (r == Resultado::LinhaSumiu)
        Dialogs::warning(m_window, tituloDeletarPecas, linhaPecaSumiu);
}

void LinhasOS::addService()
{
    const qint64 service = m_c.servicos->key();
    // A line without a service would be stored but never listed nor summed.
    if (m_codOS == 0 || service == 0 || m_cadastro.modo(Cadastro::Servicos) != CadastroRapido::Modo::Cadastrar)
        return;
    const Resultado r = adicionarServico(Session::instance().db(), m_codOS, service);
    if (recusada(r, tituloAdicionarServico))
        return;
    if (r == Resultado::ItemExcluido) {
        releCadastro(m_c.servicos, Cadastro::Servicos);
        relerServicos();
        Dialogs::warning(m_window, tituloAdicionarServico, servicoExcluido);
        return;
    }
    // Feito and any other result not handled above refresh the services and totals.
    relerServicos();
}

void LinhasOS::menuDeleteServicosClick()
{
    if (m_servicos->rowCount() == 0) {
        Dialogs::warning(m_window, tituloDeletarServicos, QStringLiteral("Não existe serviços a deletar!"));
        return;
    }
    // The line code of the grid's current row is what retirarServico removes.
    const qint64 line = m_servicos->value(widgets::currentRow(m_c.gridServicos), QStringLiteral("COD")).toLongLong();
    const Resultado r = retirarServico(Session::instance().db(), m_codOS, line);
    if (recusada(r, tituloDeletarServicos))
        return;
    // Read again even when the line was already gone, so the grid matches what is stored.
    relerServicos();
    if (r == Resultado::LinhaSumiu)
        Dialogs::warning(m_window, tituloDeletarServicos, linhaServicoSumiu);
}

} // namespace orders
