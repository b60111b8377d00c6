// The order's part and service lines, with the stock movement of the parts.
#include "OS.h"
#include "ui_OS.h"

#include "kalveo/orders/cadastrorapido.h"
#include "kalveo/orders/estoque.h"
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

void TfrmOS::edQuantPecasKeyPress()
{
    if (m_codOS == 0 || m_cadastro->btCadastraPeca()->text() != cadastrar)
        return;
    // An empty box counts as nothing typed, as a spin box's 0.
    const bool empty = m_ui->edQuantPecas->text().trimmed().isEmpty();
    const std::optional<int> typed = empty ? 0 : m_ui->edQuantPecas->number();
    if (!typed) {
        Dialogs::warning(this, QStringLiteral("Quantidade de Peças"), m_ui->edQuantPecas->refusal());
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
        Dialogs::warning(this, QStringLiteral("Quantidade de Peças"), menorQueZero);
        return;
    }
    if (n == 0)
        return;
    const double price = m_ui->cbPecas->field(QStringLiteral("PRECO")).toDouble();

    enum class Result { Done, NoStock, LineBelowOne } result = Result::Done;
    {
        const QSqlDatabase banco = Session::instance().db();
        db::Transaction t(banco);
        if (!orders::takeStock(banco, part, n)) {
            result = Result::NoStock;
        } else if (row >= 0) {
            // The line may have changed on another station since it was listed.
            const int changed =
                db::exec(banco,
                         QStringLiteral("UPDATE DETPECAS SET QUANT = QUANT + :N, PRECOPECA = PRECOPECA + :V "
                                        "WHERE COD = :L AND QUANT + :M > 0"),
                         {{"N", n}, {"V", n * price}, {"L", m_detPecas->value(row, QStringLiteral("COD"))}, {"M", n}})
                    .numRowsAffected();
            if (changed == 0)
                result = Result::LineBelowOne;
        } else {
            db::insert(banco, QStringLiteral("DETPECAS"),
                       {{"CODOS", m_codOS}, {"CODPECA", part}, {"QUANT", n}, {"PRECOPECA", n * price}});
        }
        if (result == Result::Done)
            t.commit();
    }
    switch (result) {
    case Result::NoStock:
        Dialogs::warning(
            this, QStringLiteral("Adicionar Peças a Ordem de Serviço"),
            QStringLiteral("Não possui essa quantidade em estoque, dê entrada no estoque antes para poder dar saída!"));
        m_ui->edQuantPecas->setFocus();
        return;
    case Result::LineBelowOne:
        reloadPartLines();
        Dialogs::warning(this, QStringLiteral("Quantidade de Peças"), menorQueZero);
        return;
    case Result::Done:
        break;
    }
    reloadPartLines();
    SomaPecas();
}

void TfrmOS::menuDeletePecasClick()
{
    if (m_detPecas->rowCount() == 0) {
        Dialogs::warning(this, QStringLiteral("Deletar Peças"), QStringLiteral("Não existe peças a deletar!"));
        return;
    }
    const QVariant line = m_detPecas->value(widgets::currentRow(m_ui->gridPecas), QStringLiteral("COD"));
    {
        const QSqlDatabase banco = Session::instance().db();
        db::Transaction t(banco);
        // The stored line, locked: what goes back is what it holds now, once.
        QSqlQuery q = db::exec(banco, QStringLiteral("SELECT CODPECA, QUANT FROM DETPECAS WHERE COD = :L FOR UPDATE"),
                               {{"L", line}});
        if (q.next()) {
            orders::returnStock(banco, q.value(0).toLongLong(), q.value(1).toInt());
            db::exec(banco, QStringLiteral("DELETE FROM DETPECAS WHERE COD = :L"), {{"L", line}});
        }
        t.commit();
    }
    reloadPartLines();
    SomaPecas();
}

void TfrmOS::addService()
{
    const qint64 service = m_ui->cbServicos->key();
    // A line without a service would be stored but never listed nor summed.
    if (m_codOS == 0 || service == 0 || m_cadastro->btCadastraServico()->text() != cadastrar)
        return;
    db::insert(QStringLiteral("DETSERVICOS"), {{"CODOS", m_codOS}, {"CODSERV", service}});
    reloadServiceLines();
    SomaServicos();
}

void TfrmOS::menuDeleteServicosClick()
{
    if (m_detServicos->rowCount() == 0) {
        Dialogs::warning(this, QStringLiteral("Deletar Serviços"), QStringLiteral("Não existe serviços a deletar!"));
        return;
    }
    db::exec(QStringLiteral("DELETE FROM DETSERVICOS WHERE COD = :L"),
             {{"L", m_detServicos->value(widgets::currentRow(m_ui->gridServico), QStringLiteral("COD"))}});
    reloadServiceLines();
    SomaServicos();
}
