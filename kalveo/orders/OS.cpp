#include "OS.h"
#include "ui_OS.h"

#include "kalveo/orders/BuscaCliente.h"
#include "kalveo/orders/FinalizarOS.h"
#include "kalveo/orders/Pagamento.h"
#include "kalveo/orders/osaberta.h"
#include "kalveo/orders/cadastrorapido.h"
#include "kalveo/widgets/keyhooks.h"
#include "kalveo/orders/linhasos.h"

#include "kalveo/widgets/fieldcheck.h"
#include "kalveo/widgets/listgrid.h"
#include "kalveo/db/fields.h"
#include "kalveo/db/formats.h"
#include "kalveo/db/query.h"
#include "kalveo/db/session.h"
#include "kalveo/widgets/toolwindow.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/textcase.h"

#include <QKeyEvent>
#include <QApplication>
#include <QSqlQuery>

#include <stdexcept>

TfrmOS *frmOS = nullptr;

using widgets::RowModel;

namespace {
const QString tituloServicos = QStringLiteral("Ordem de Serviços");
const QString tituloServico = QStringLiteral("Ordem de Serviço");
const QString semOS = QStringLiteral("Não existe nenhuma O.S aberta, para abrir clique no botão NOVA!");

// Only the columns the list shows: the editor reads its order by key when it loads.
const QString sqlListaOS = QStringLiteral("SELECT OS.COD, CLIENTES.NOME, CLIENTES.FONE, STATUS.STATUS FROM OS "
                                          "INNER JOIN CLIENTES ON (OS.CODCLI = CLIENTES.COD) "
                                          "INNER JOIN STATUS FORCE INDEX (PRIMARY) ON (OS.CODSTATUS = STATUS.COD) "
                                          "WHERE OS.ABERTO = 'S' ORDER BY OS.COD");
const QString sqlOrdem = QStringLiteral("SELECT CODPROD, CODMARCA, CODMODELO, CODSTATUS, CODGARANTIA, CODREVENDEDOR, "
                                        "DEFALEGADO, DEFCONSTATADO, NF, SERIE, DATACOMPRA, DESCONTO "
                                        "FROM OS WHERE COD = :COD AND ABERTO = 'S'");
} // namespace

TfrmOS::TfrmOS(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_ui(std::make_unique<Ui::TfrmOS>())
{
    m_ui->setupUi(this);
    resize(831, 640);

    m_listaOS = new RowModel({{QStringLiteral("COD"), QStringLiteral("Cód. O.S"), RowModel::Format::OrderNumber,
                               Qt::AlignRight | Qt::AlignVCenter, 80},
                              {.field = QStringLiteral("NOME"), .header = QStringLiteral("Nome"), .width = 380},
                              {QStringLiteral("FONE"), QStringLiteral("Fone")},
                              {QStringLiteral("STATUS"), QStringLiteral("Status")}},
                             this);
    widgets::setUpGrid(m_ui->gridOS, m_listaOS);

    for (QLineEdit *e : {m_ui->edBuscaOS, m_ui->edBuscaNomeCli, m_ui->edBuscaFone, m_ui->edSerie, m_ui->edNF})
        common::forceUpperCase(e);

    m_cadastro = std::make_unique<orders::CadastroRapido>(this);
    connectButtons();
    connectLines();
    connectTotals();
    m_ui->edQuantPecas->setNumber(0);
    connectFinalizar();
    // The lists are read when the window is shown, not while the program starts.
    clearEditor();
}

TfrmOS::~TfrmOS() = default;

void TfrmOS::FormCreate()
{
    // The lookups that every showing's LimparTudo does not read again.
    for (widgets::LookupBox *box : {m_ui->cbStatus, m_ui->cbPecas, m_ui->cbServicos})
        loadLookup(box);
}

void TfrmOS::connectButtons()
{
    using common::connectGuarded;
    const struct {
        QPushButton *button;
        void (TfrmOS::*handler)();
    } buttons[] = {{m_ui->btNovo, &TfrmOS::btNovoClick},           {m_ui->btEditar, &TfrmOS::btEditarClick},
                   {m_ui->btExcluir, &TfrmOS::btExcluirClick},     {m_ui->btSair, &TfrmOS::btSairClick},
                   {m_ui->btImprimir, &TfrmOS::btImprimirClick},   {m_ui->AdvGlowButton1, &TfrmOS::AdvGlowButton1Click},
                   {m_ui->btConfirmar, &TfrmOS::btConfirmarClick}, {m_ui->btCancelar, &TfrmOS::btCancelarClick},
                   {m_ui->btFinalizar, &TfrmOS::btFinalizarClick}};
    for (const auto &b : buttons)
        connectGuarded(b.button, &QPushButton::clicked, this, b.handler);
    connectGuarded(m_ui->gridOS, &QTableView::doubleClicked, this, &TfrmOS::gridOSDblClick);

    widgets::onWindowKeyRelease(this, [this](QKeyEvent *e) { return FormKeyUp(e->key()); });
    widgets::onKey(m_ui->edBuscaOS, QEvent::KeyRelease, [this](QKeyEvent *) {
        locateOS(m_ui->edBuscaOS->text());
        return false;
    });
    widgets::onKey(m_ui->edBuscaNomeCli, QEvent::KeyRelease, [this](QKeyEvent *) {
        widgets::locate(m_ui->gridOS, QStringLiteral("NOME"), m_ui->edBuscaNomeCli->text());
        return false;
    });
    widgets::onKey(m_ui->edBuscaFone, QEvent::KeyRelease, [this](QKeyEvent *) {
        widgets::locate(m_ui->gridOS, QStringLiteral("FONE"), m_ui->edBuscaFone->text(),
                        widgets::LocateBy::PhoneDigits);
        return false;
    });
}

void TfrmOS::connectTotals()
{
    using common::connectGuarded;
    auto somaPecaServ = [this] {
        m_ui->edSomaPecaServ->setValue(m_ui->edSomaValorPecas->value() + m_ui->edSomaValorServicos->value());
    };
    connectGuarded(m_ui->edSomaValorPecas, &QLineEdit::textChanged, this, somaPecaServ);
    connectGuarded(m_ui->edSomaValorServicos, &QLineEdit::textChanged, this, somaPecaServ);
    connectGuarded(m_ui->edSomaPecaServ, &QLineEdit::textChanged, this,
                   [this] { m_ui->edValorTotal->setValue(m_ui->edSomaPecaServ->value()); });
    connectGuarded(m_ui->edDescontos, &QLineEdit::textChanged, this, &TfrmOS::recomputeTotal);
}

void TfrmOS::recomputeTotal()
{
    m_ui->edValorTotal->setValue(m_ui->edSomaPecaServ->value() - m_ui->edDescontos->value());
}

bool TfrmOS::FormKeyUp(int key)
{
    const std::pair<int, QPushButton *> keys[] = {{Qt::Key_F4, m_ui->btFinalizar},  {Qt::Key_F6, m_ui->btNovo},
                                                  {Qt::Key_F7, m_ui->btEditar},     {Qt::Key_F8, m_ui->btExcluir},
                                                  {Qt::Key_F9, m_ui->btSair},       {Qt::Key_F10, m_ui->btImprimir},
                                                  {Qt::Key_F11, m_ui->btConfirmar}, {Qt::Key_F12, m_ui->btCancelar}};
    for (const auto &[k, button] : keys) {
        if (k == key) {
            button->click();
            return true;
        }
    }
    return false;
}

void TfrmOS::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    common::guarded([this, event] {
        if (parentWidget() == nullptr && !event->spontaneous())
            widgets::place(this);
        if (!m_created) {
            FormCreate();
            m_created = true;
        }
        LimparTudo();
    });
}

void TfrmOS::reloadList()
{
    QSqlQuery q = db::exec(sqlListaOS);
    m_listaOS->load(q);
    if (m_listaOS->rowCount() > 0)
        widgets::selectRow(m_ui->gridOS, 0);
}

bool TfrmOS::selectOrder(qint64 cod)
{
    const int row = m_listaOS->find(QStringLiteral("COD"), cod);
    if (row < 0)
        return false;
    widgets::selectRow(m_ui->gridOS, row);
    return true;
}

void TfrmOS::openOrder(qint64 cod)
{
    reloadList();
    if (!selectOrder(cod))
        throw std::runtime_error("A O.S aberta não foi encontrada na lista de O.S abertas.");
    m_ui->lbNumeroOS->setText(fmt::orderNumber(int(cod)));
    gridOSDblClick();
}

qint64 TfrmOS::currentOrderCod() const
{
    if (m_codOS != 0)
        return m_codOS;
    return m_listaOS->value(widgets::currentRow(m_ui->gridOS), QStringLiteral("COD")).toLongLong();
}

void TfrmOS::locateOS(const QString &text)
{
    bool ok = false;
    const qint64 cod = text.toLongLong(&ok);
    // A text that is no number, or an emptied box, leaves the list where it is.
    if (ok)
        selectOrder(cod);
}

void TfrmOS::loadLookup(widgets::LookupBox *box)
{
    static const QHash<QString, QString> sql{
        {QStringLiteral("cbProdutos"), QStringLiteral("SELECT COD, PRODUTO FROM PRODUTOS WHERE DEL = 'N'")},
        {QStringLiteral("cbMarcas"), QStringLiteral("SELECT COD, MARCA FROM MARCAS WHERE DEL = 'N'")},
        {QStringLiteral("cbModelos"), QStringLiteral("SELECT COD, MODELO FROM MODELOS WHERE DEL = 'N'")},
        {QStringLiteral("cbRevendedores"), QStringLiteral("SELECT COD, REVENDEDOR FROM REVENDEDORES WHERE DEL = 'N'")},
        {QStringLiteral("cbStatus"), QStringLiteral("SELECT COD, STATUS FROM STATUS WHERE DEL = 'N'")},
        {QStringLiteral("cbGarantia"), QStringLiteral("SELECT COD, GARANTIA FROM GARANTIA WHERE DEL = 'N'")},
        {QStringLiteral("cbPecas"),
         QStringLiteral("SELECT COD, PECA, PRECO, PRECOCOMPRA FROM PECAS WHERE DEL = 'N' ORDER BY PECA ASC")},
        {QStringLiteral("cbServicos"), QStringLiteral("SELECT COD, SERVICO, DESCRICAO, MAOOBRA, MAOOBRACUSTO "
                                                      "FROM SERVICOS WHERE DEL = 'N'")}};
    QSqlQuery q = db::exec(sql.value(box->objectName()));
    box->load(q);
}

void TfrmOS::showLoaded(bool loaded)
{
    m_ui->btConfirmar->setText(loaded ? QStringLiteral("(F11) Confirmar Alteração")
                                      : QStringLiteral("(F11) Confirmar Inclusão"));
    m_ui->gridOS->setEnabled(!loaded);
    for (QWidget *w : {static_cast<QWidget *>(m_ui->cbPecas), static_cast<QWidget *>(m_ui->btNovaPeca),
                       static_cast<QWidget *>(m_ui->cbServicos), static_cast<QWidget *>(m_ui->btNovoServico)})
        w->setEnabled(loaded);
    for (QWidget *w : {m_ui->gbProdutos, m_ui->gbPecas, m_ui->gbServicos})
        w->setEnabled(loaded);
}

void TfrmOS::LimparTudo()
{
    reloadList();
    for (widgets::LookupBox *box :
         {m_ui->cbMarcas, m_ui->cbModelos, m_ui->cbProdutos, m_ui->cbRevendedores, m_ui->cbGarantia})
        loadLookup(box);
    clearEditor();
}

void TfrmOS::clearEditor()
{
    m_codOS = 0;
    m_ui->btConfirmar->setText(QStringLiteral("(F11) Confirmar Inclusão"));
    m_ui->gridOS->setEnabled(true);
    m_ui->lbNumeroOS->setText(fmt::orderNumber(0));
    for (widgets::LookupBox *box : {m_ui->cbProdutos, m_ui->cbMarcas, m_ui->cbModelos, m_ui->cbGarantia,
                                    m_ui->cbRevendedores, m_ui->cbStatus, m_ui->cbPecas, m_ui->cbServicos})
        box->setKey(0);
    m_ui->edSerie->clear();
    m_ui->edNF->clear();
    m_ui->DataCompra->setDate(QDate::currentDate());
    m_ui->MemoDefAlegado->clear();
    m_ui->MemoDefConstatado->clear();
    m_detPecas->clear();
    m_detServicos->clear();
    for (widgets::AmountEdit *e :
         {m_ui->edSomaValorPecas, m_ui->edSomaValorServicos, m_ui->edDescontos, m_ui->edValorTotal})
        e->setValue(0);
    showLoaded(false);
    // Panels left open belong to the order that was in the editor.
    m_cadastro->hideAll();
    // Made after this window at start-up.
    if (frmPagamento)
        frmPagamento->setDesconto(0);
}

bool TfrmOS::refuseEmptyList()
{
    if (m_listaOS->rowCount() > 0 || m_codOS != 0)
        return false;
    Dialogs::information(this, tituloServicos, semOS);
    return true;
}

void TfrmOS::gridOSDblClick()
{
    const int row = widgets::currentRow(m_ui->gridOS);
    if (row < 0) {
        Dialogs::information(this, tituloServicos, semOS);
        return;
    }
    const qint64 cod = m_listaOS->value(row, QStringLiteral("COD")).toLongLong();
    QSqlQuery q = db::exec(sqlOrdem, {{"COD", cod}});
    if (!q.next()) {
        // Closed or deleted by another station since the list was read.
        LimparTudo();
        Dialogs::information(this, tituloServicos, semOS);
        return;
    }
    m_codOS = cod;
    m_ui->btConfirmar->setText(QStringLiteral("(F11) Confirmar Alteração"));
    m_ui->gridOS->setEnabled(false);
    m_ui->lbNumeroOS->setText(fmt::orderNumber(int(cod)));
    m_ui->cbProdutos->setKey(q.value(0).toLongLong());
    m_ui->cbMarcas->setKey(q.value(1).toLongLong());
    m_ui->cbModelos->setKey(q.value(2).toLongLong());
    m_ui->cbStatus->setKey(q.value(3).toLongLong());
    m_ui->cbGarantia->setKey(q.value(4).toLongLong());
    m_ui->cbRevendedores->setKey(q.value(5).toLongLong());
    m_ui->MemoDefAlegado->setPlainText(db::memoText(q.value(6)));
    m_ui->MemoDefConstatado->setPlainText(db::memoText(q.value(7)));
    m_ui->edNF->setText(q.value(8).toString());
    m_ui->edSerie->setText(q.value(9).toString());
    const QDate compra = q.value(10).toDate();
    m_ui->DataCompra->setDate(compra.isValid() ? compra : QDate::currentDate());
    reloadPartLines();
    reloadServiceLines();
    showLoaded(true);
    SomaPecas();
    SomaServicos();
    m_ui->edDescontos->setValue(q.value(11).toDouble());
}

bool TfrmOS::recusarOS(orders::Resultado r, const QString &caption)
{
    if (r != orders::Resultado::OSFinalizada && r != orders::Resultado::OSExcluida)
        return false;
    LimparTudo();
    Dialogs::warning(this, caption, r == orders::Resultado::OSFinalizada ? finalizar::jaFinalizada : finalizar::semOS);
    return true;
}

bool TfrmOS::carregar(qint64 cod)
{
    if (!selectOrder(cod)) {
        LimparTudo();
        Dialogs::information(this, tituloServicos, semOS);
        return false;
    }
    gridOSDblClick();
    return m_codOS == cod;
}

void TfrmOS::btNovoClick()
{
    frmBuscaCliente->show();
    LimparTudo();
    frmBuscaCliente->focusBusca();
}

void TfrmOS::btEditarClick()
{
    gridOSDblClick();
}

void TfrmOS::btSairClick()
{
    LimparTudo();
    close();
}

QList<widgets::BoxValue> TfrmOS::editorBoxes() const
{
    const QString os = QStringLiteral("OS");
    return {{m_ui->edSerie, os, QStringLiteral("SERIE"), m_ui->edSerie->text()},
            {m_ui->edNF, os, QStringLiteral("NF"), m_ui->edNF->text()},
            {m_ui->MemoDefAlegado, os, QStringLiteral("DEFALEGADO"), m_ui->MemoDefAlegado->toPlainText()},
            {m_ui->MemoDefConstatado, os, QStringLiteral("DEFCONSTATADO"), m_ui->MemoDefConstatado->toPlainText()},
            {m_ui->edDescontos, os, QStringLiteral("DESCONTO"), m_ui->edDescontos->value()}};
}

void TfrmOS::gravarEditor()
{
    const qint64 cod = m_codOS;
    db::Params columns{{"CODPROD", m_ui->cbProdutos->key()},     {"CODMARCA", m_ui->cbMarcas->key()},
                       {"CODMODELO", m_ui->cbModelos->key()},    {"CODSTATUS", m_ui->cbStatus->key()},
                       {"CODGARANTIA", m_ui->cbGarantia->key()}, {"CODREVENDEDOR", m_ui->cbRevendedores->key()},
                       {"DATA", QDate::currentDate()},           {"HORA", QTime::currentTime()},
                       {"DATACOMPRA", m_ui->DataCompra->date()}};
    for (const widgets::BoxValue &b : editorBoxes())
        columns.append({b.column, b.value});
    const int changed = db::updateByCod(QStringLiteral("OS"), cod, columns);
    if (changed == 0 &&
        db::scalar(QStringLiteral("SELECT COUNT(*) FROM OS WHERE COD = :COD"), {{"COD", cod}}).toInt() == 0)
        throw std::runtime_error("A O.S foi excluída por outra estação; nada foi salvo.");
}

void TfrmOS::btConfirmarClick()
{
    if (!m_ui->gbProdutos->isEnabled()) {
        Dialogs::information(
            this, tituloServicos,
            QStringLiteral("Selecione uma ordem de serviço aberta na lista, ou abra uma ordem de serviço nova!"));
        m_ui->btNovo->setFocus();
        return;
    }
    if (widgets::refuseUnfit(this, tituloServico, editorBoxes()))
        return;
    if (!Dialogs::question(this, tituloServico, QStringLiteral("Deseja Confirmar Alteração?")))
        return;
    if (!gravarAberta(tituloServico))
        return;
    Dialogs::information(this, tituloServicos, QStringLiteral("Ordem de Serviço Salva com Sucesso!"));
    LimparTudo();
}

void TfrmOS::btCancelarClick()
{
    if (Dialogs::question(this, tituloServico, QStringLiteral("Deseja Realmente Cancelar Operação?")))
        LimparTudo();
}

void TfrmOS::btExcluirClick()
{
    if (refuseEmptyList())
        return;
    const qint64 cod = currentOrderCod();
    if (!Dialogs::question(this, tituloServico,
                           QStringLiteral("Deseja Confirmar Exclusão da O.S: ") + fmt::orderNumber(int(cod))))
        return;
    // Only an order still open goes: one closed and paid elsewhere keeps its lines.
    if (recusarOS(orders::excluirOS(Session::instance().db(), cod), tituloServico))
        return;
    Dialogs::information(this, tituloServicos, QStringLiteral("Ordem de Serviço Deletada com Sucesso!"));
    LimparTudo();
}

void TfrmOS::SomaPecas()
{
    m_ui->edSomaValorPecas->setValue(linhasPecas(m_codOS).valor);
    recomputeTotal();
}

void TfrmOS::SomaServicos()
{
    m_ui->edSomaValorServicos->setValue(linhasServicos(m_codOS).valor);
    recomputeTotal();
}

double TfrmOS::totalPecas() const
{
    return m_ui->edSomaValorPecas->value();
}

double TfrmOS::totalServicos() const
{
    return m_ui->edSomaValorServicos->value();
}

double TfrmOS::desconto() const
{
    return m_ui->edDescontos->value();
}

double TfrmOS::valorFinal() const
{
    return m_ui->edValorTotal->value();
}
