/*
 * The service order window. A list of open orders feeds an editor, which either holds one loaded
 * order (m_codOS non-zero) or is cleared (m_codOS 0). LinhasOS keeps the part and service lines
 * and their totals, and CadastroRapido the lookup boxes' quick-registration panels. This class
 * wires buttons, F-keys and search boxes to load, save, delete, print and finalize. Saves and
 * deletes return a result that recusarOS turns into a cleared window and a warning. Finalizing
 * saves, reloads, hands the order to frmPagamento and keeps this window disabled until the payment
 * window signals fechada.
 */
#include "OS.h"
#include "ui_OS.h"

#include "kalveo/orders/FinalizarOS.h"
#include "kalveo/orders/OSLinhas.h"
#include "kalveo/orders/Pagamento.h"
#include "kalveo/orders/cadastrorapido.h"
#include "kalveo/orders/ordens.h"
#include "kalveo/orders/osaberta.h"
#include "kalveo/orders/printedorder.h"
#include "kalveo/widgets/fieldcheck.h"
#include "kalveo/widgets/keyhooks.h"
#include "kalveo/widgets/listgrid.h"
#include "kalveo/widgets/toolwindow.h"

#include "kalveo/db/formats.h"
#include "kalveo/db/session.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/textcase.h"

#include <QKeyEvent>

#include <stdexcept>

// Starts null, and this file never assigns it.
TfrmOS *frmOS = nullptr;

using orders::Cadastro;
using widgets::RowModel;

namespace {
const QString tituloServicos = QStringLiteral("Ordem de Serviços");
const QString tituloServico = QStringLiteral("Ordem de Serviço");
const QString semOS = QStringLiteral("Não existe nenhuma O.S aberta, para abrir clique no botão NOVA!");

// Each catalogue's lookup box, with its panel's controls.
QList<orders::CadastroRapido::Controles> cadastros(const Ui::TfrmOS &ui)
{
    // loadLookup also searches this list to find the catalogue behind a box, so a lookup box
    // missing here makes loadLookup throw.
    return {{Cadastro::Produtos, ui.cbProdutos, ui.btNovoProduto, ui.cbMarcas, ui.cbMarcas},
            {Cadastro::Marcas, ui.cbMarcas, ui.btNovaMarca, ui.cbModelos, ui.cbModelos},
            {Cadastro::Modelos, ui.cbModelos, ui.btNovoModelo, ui.edSerie, ui.edSerie},
            {Cadastro::Revendedores, ui.cbRevendedores, ui.btNovoRevendedor, ui.MemoDefAlegado, ui.MemoDefAlegado},
            {Cadastro::Status, ui.cbStatus, ui.btNovoStatus, ui.cbPecas, ui.cbPecas},
            {Cadastro::Garantia, ui.cbGarantia, ui.btNovaGarantia, ui.cbRevendedores, ui.cbRevendedores},
            {Cadastro::Pecas, ui.cbPecas, ui.btNovaPeca, ui.edQuantPecas, ui.cbPecas},
            {Cadastro::Servicos, ui.cbServicos, ui.btNovoServico, ui.cbServicos, ui.cbServicos}};
}
} // namespace

TfrmOS::TfrmOS(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_ui(std::make_unique<Ui::TfrmOS>())
{
    m_ui->setupUi(this);
    resize(831, 640);

    // Order codes are right-aligned in order-number format. FONE and STATUS take the model's
    // default width.
    m_listaOS = new RowModel({{QStringLiteral("COD"), QStringLiteral("Cód. O.S"), RowModel::Format::OrderNumber,
                               Qt::AlignRight | Qt::AlignVCenter, 80},
                              {.field = QStringLiteral("NOME"), .header = QStringLiteral("Nome"), .width = 380},
                              {QStringLiteral("FONE"), QStringLiteral("Fone")},
                              {QStringLiteral("STATUS"), QStringLiteral("Status")}},
                             this);
    widgets::setUpGrid(m_ui->gridOS, m_listaOS);

    for (QLineEdit *e : {m_ui->edBuscaOS, m_ui->edBuscaNomeCli, m_ui->edBuscaFone, m_ui->edSerie, m_ui->edNF})
        common::forceUpperCase(e);

    m_cadastro = new orders::CadastroRapido(this, cadastros(*m_ui));
    m_linhas = new orders::LinhasOS(this,
                                    {.gridPecas = m_ui->gridPecas,
                                     .gridServicos = m_ui->gridServico,
                                     .pecas = m_ui->cbPecas,
                                     .servicos = m_ui->cbServicos,
                                     .quantPecas = m_ui->edQuantPecas,
                                     .somaPecas = m_ui->edSomaValorPecas,
                                     .somaServicos = m_ui->edSomaValorServicos,
                                     .somaPecaServ = m_ui->edSomaPecaServ,
                                     .descontos = m_ui->edDescontos,
                                     .total = m_ui->edValorTotal},
                                    *m_cadastro);
    // recusarOS acts only on OSFinalizada and OSExcluida and ignores the other results.
    common::connectGuarded(m_linhas, &orders::LinhasOS::osRecusada, this,
                           [this](orders::Resultado r, const QString &caption) { recusarOS(r, caption); });
    // A part or service registered from its panel: its lines and their total are read again.
    common::connectGuarded(m_cadastro, &orders::CadastroRapido::cadastrado, this, [this](Cadastro c) {
        if (c == Cadastro::Pecas)
            m_linhas->relerPecas();
        else if (c == Cadastro::Servicos)
            m_linhas->relerServicos();
    });
    connectButtons();
    connectFinalizar();
    // The lists are read when the window is shown, not while the program starts.
    clearEditor();
}

TfrmOS::~TfrmOS() = default;

// Runs once, from the first showEvent. Status, Peças and Serviços then keep what was read here,
// while LimparTudo reads the other five lookups again on each show.
void TfrmOS::FormCreate()
{
    // The lookups that every showing's LimparTudo does not read again.
    for (widgets::LookupBox *box : {m_ui->cbStatus, m_ui->cbPecas, m_ui->cbServicos})
        loadLookup(box);
}

void TfrmOS::connectButtons()
{
    using common::connectGuarded;
    // Each button and its handler, connected in one loop below.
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

    // A mapped F-key clicks its button, so the shortcut runs the same guarded handler as the
    // mouse.
    widgets::onWindowKeyRelease(this, [this](QKeyEvent *e) { return FormKeyUp(e->key()); });
    // Runs on each key release, so the list follows the digits typed so far.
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

bool TfrmOS::FormKeyUp(int key)
{
    // F4 to F12 except F5. Any other key returns false and stays unhandled.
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
        // Only a top-level window shown by the program is placed. A show sent by the window
        // system, such as a restore from minimised, keeps its position.
        if (parentWidget() == nullptr && !event->spontaneous())
            widgets::place(this);
        // m_created makes FormCreate run on the first show only.
        if (!m_created) {
            FormCreate();
            m_created = true;
        }
        // Each show reads the list and five lookups again and empties the editor, so anything left
        // unsaved before hiding is dropped.
        LimparTudo();
    });
}

void TfrmOS::reloadList()
{
    QSqlQuery q = orders::lerOSAbertas();
    m_listaOS->load(q);
    // Each read selects the first order; the previous selection is not kept.
    if (m_listaOS->rowCount() > 0)
        widgets::selectRow(m_ui->gridOS, 0);
}

bool TfrmOS::selectOrder(qint64 cod)
{
    // A negative row means the code is not in the list.
    const int row = m_listaOS->find(QStringLiteral("COD"), cod);
    if (row < 0)
        return false;
    widgets::selectRow(m_ui->gridOS, row);
    return true;
}

qint64 TfrmOS::currentOrderCod() const
{
    // The loaded order comes before the list's selection. The grid is disabled while an order is
    // loaded.
    if (m_codOS != 0)
        return m_codOS;
    return m_listaOS->value(widgets::currentRow(m_ui->gridOS), QStringLiteral("COD")).toLongLong();
}

void TfrmOS::locateOS(const QString &text)
{
    bool ok = false;
    // Base-10 parsing: "0012" reads as 12, while "12a" fails and nothing moves.
    const qint64 cod = text.toLongLong(&ok);
    // A text that is no number, or an emptied box, leaves the list where it is.
    if (ok)
        selectOrder(cod);
}

void TfrmOS::loadLookup(widgets::LookupBox *box)
{
    for (const orders::CadastroRapido::Controles &c : cadastros(*m_ui)) {
        if (c.lista == box) {
            QSqlQuery q = orders::lerCadastro(c.cadastro);
            box->load(q);
            return;
        }
    }
    // Reached only for a box that cadastros() does not list.
    throw std::invalid_argument("lista de cadastro desconhecida");
}

void TfrmOS::showLoaded(bool loaded)
{
    m_ui->btConfirmar->setText(loaded ? QStringLiteral("(F11) Confirmar Alteração")
                                      : QStringLiteral("(F11) Confirmar Inclusão"));
    // While an order is loaded the list is disabled, so the selection cannot change under the
    // editor. The line controls and the three group boxes are enabled only then.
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
    // The lookups are loaded before clearEditor sets their keys to 0.
    clearEditor();
}

void TfrmOS::clearEditor()
{
    m_codOS = 0;
    m_ui->lbNumeroOS->setText(fmt::orderNumber(0));
    for (widgets::LookupBox *box : {m_ui->cbProdutos, m_ui->cbMarcas, m_ui->cbModelos, m_ui->cbGarantia,
                                    m_ui->cbRevendedores, m_ui->cbStatus, m_ui->cbPecas, m_ui->cbServicos})
        box->setKey(0);
    m_ui->edSerie->clear();
    m_ui->edNF->clear();
    // A cleared editor takes today as the purchase date.
    m_ui->DataCompra->setDate(QDate::currentDate());
    m_ui->MemoDefAlegado->clear();
    m_ui->MemoDefConstatado->clear();
    m_linhas->carregar(0);
    showLoaded(false);
    // Panels left open belong to the order that was in the editor.
    m_cadastro->hideAll();
    // Made after this window at start-up.
    if (frmPagamento)
        frmPagamento->setDesconto(0);
}

bool TfrmOS::refuseEmptyList()
{
    // Refuses only when there is neither a listed row nor a loaded order.
    if (m_listaOS->rowCount() > 0 || m_codOS != 0)
        return false;
    Dialogs::information(this, tituloServicos, semOS);
    return true;
}

bool TfrmOS::carregar(qint64 cod)
{
    // Closed or deleted by another station since the list was read, the order is neither listed nor read.
    const std::optional<orders::Ordem> o = selectOrder(cod) ? orders::lerOrdem(cod) : std::nullopt;
    if (!o) {
        LimparTudo();
        Dialogs::information(this, tituloServicos, semOS);
        return false;
    }
    // m_codOS is set only once the order has been read, so a failed load leaves the editor cleared
    // with code 0.
    m_codOS = cod;
    m_ui->lbNumeroOS->setText(fmt::orderNumber(int(cod)));
    m_ui->cbProdutos->setKey(o->produto);
    m_ui->cbMarcas->setKey(o->marca);
    m_ui->cbModelos->setKey(o->modelo);
    m_ui->cbStatus->setKey(o->status);
    m_ui->cbGarantia->setKey(o->garantia);
    m_ui->cbRevendedores->setKey(o->revendedor);
    m_ui->MemoDefAlegado->setPlainText(o->defAlegado);
    m_ui->MemoDefConstatado->setPlainText(o->defConstatado);
    m_ui->edNF->setText(o->nf);
    m_ui->edSerie->setText(o->serie);
    // A stored date that is not valid is shown as today.
    m_ui->DataCompra->setDate(o->dataCompra.isValid() ? o->dataCompra : QDate::currentDate());
    showLoaded(true);
    // Lines are loaded after showLoaded(true) enables their controls, and the discount is set
    // last, after the lines.
    m_linhas->carregar(cod);
    m_linhas->setDesconto(o->desconto);
    return true;
}

void TfrmOS::gridOSDblClick()
{
    const int row = widgets::currentRow(m_ui->gridOS);
    if (row < 0) {
        Dialogs::information(this, tituloServicos, semOS);
        return;
    }
    carregar(m_listaOS->value(row, QStringLiteral("COD")).toLongLong());
}

void TfrmOS::openOrder(qint64 cod)
{
    // The list is read again first so that a newly created order is in it, since carregar must
    // find the order in the list before reading it.
    reloadList();
    if (carregar(cod))
        m_ui->cbProdutos->setFocus();
}

bool TfrmOS::recusarOS(orders::Resultado r, const QString &caption)
{
    // Returns false for any other result, Feito included, telling the caller the work went ahead.
    if (r != orders::Resultado::OSFinalizada && r != orders::Resultado::OSExcluida)
        return false;
    LimparTudo();
    Dialogs::warning(this, caption, r == orders::Resultado::OSFinalizada ? finalizar::jaFinalizada : finalizar::semOS);
    return true;
}

void TfrmOS::btNovoClick()
{
    // Empties the editor before asking for a new order, and whatever answers novaOSRequested does
    // the rest.
    LimparTudo();
    emit novaOSRequested();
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

// The refuseUnfit check and the save both use this, so they see the same columns and values. The
// discount's value comes from LinhasOS, not from the box's text.
QList<widgets::BoxValue> TfrmOS::editorBoxes() const
{
    const QString os = QStringLiteral("OS");
    return {{m_ui->edSerie, os, QStringLiteral("SERIE"), m_ui->edSerie->text()},
            {m_ui->edNF, os, QStringLiteral("NF"), m_ui->edNF->text()},
            {m_ui->MemoDefAlegado, os, QStringLiteral("DEFALEGADO"), m_ui->MemoDefAlegado->toPlainText()},
            {m_ui->MemoDefConstatado, os, QStringLiteral("DEFCONSTATADO"), m_ui->MemoDefConstatado->toPlainText()},
            {m_ui->edDescontos, os, QStringLiteral("DESCONTO"), m_linhas->desconto()}};
}

void TfrmOS::gravarEditor()
{
    db::Params columns{{"CODPROD", m_ui->cbProdutos->key()},     {"CODMARCA", m_ui->cbMarcas->key()},
                       {"CODMODELO", m_ui->cbModelos->key()},    {"CODSTATUS", m_ui->cbStatus->key()},
                       {"CODGARANTIA", m_ui->cbGarantia->key()}, {"CODREVENDEDOR", m_ui->cbRevendedores->key()},
                       {"DATACOMPRA", m_ui->DataCompra->date()}};
    // The lookup keys and the date are fixed columns. The text boxes and the discount are added
    // after them from editorBoxes.
    for (const widgets::BoxValue &b : editorBoxes())
        columns.append({b.column, b.value});
    orders::gravarOrdem(m_codOS, columns);
}

// Another station may have closed or deleted the order since the list was read.
bool TfrmOS::gravarAberta(const QString &caption)
{
    // The save runs as the callback of naOSAberta. The result that comes back goes to recusarOS,
    // and true from this method means it was not refused.
    const orders::Resultado r = orders::naOSAberta(Session::instance().db(), m_codOS, [this] {
        gravarEditor();
        return orders::Resultado::Feito;
    });
    return !recusarOS(r, caption);
}

void TfrmOS::btConfirmarClick()
{
    // Only showLoaded(true) enables gbProdutos, so this checks that an order is loaded.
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
    // After a save the editor is emptied and the list read again.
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
    // The loaded order comes before the selected row, so Excluir deletes the order in the editor.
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

double TfrmOS::totalPecas() const
{
    return m_linhas->totalPecas();
}

double TfrmOS::totalServicos() const
{
    return m_linhas->totalServicos();
}

double TfrmOS::valorFinal() const
{
    return m_linhas->valorFinal();
}

int TfrmOS::partLineCount() const
{
    return m_linhas->partLineCount();
}

int TfrmOS::serviceLineCount() const
{
    return m_linhas->serviceLineCount();
}

// Printing: the entry and exit copies of the order.

void TfrmOS::btImprimirClick()
{
    imprimir(QStringLiteral("ENTRADA"));
}

void TfrmOS::AdvGlowButton1Click()
{
    imprimir(QStringLiteral("SAIDA"));
}

// The loaded order, else the list's current one. Loading it first prints what
// is stored: changes not saved in the editor are discarded.
void TfrmOS::imprimir(const QString &tipo)
{
    if (refuseEmptyList())
        return;
    const qint64 cod = currentOrderCod();
    if (!carregar(cod))
        return;
    ImprimirOS(int(cod), tipo, this);
    // The window is cleared after printing, whatever was loaded or selected before.
    LimparTudo();
}

// Finalizing: the checks, the save without a question, and the payment
// window, while which this window stays disabled.

void TfrmOS::connectFinalizar()
{
    // F4 finalizes from every control; a lookup box would open its list instead.
    for (QComboBox *box : findChildren<QComboBox *>())
        widgets::onKey(box, QEvent::KeyPress, [](QKeyEvent *e) { return e->key() == Qt::Key_F4; });
}

void TfrmOS::btFinalizarClick()
{
    // Keys are narrowed to int for the checks. 0 in any of them means not chosen, and the status
    // is not among them.
    const QString recusa = finalizar::recusa({int(currentOrderCod()), int(m_ui->cbProdutos->key()),
                                              int(m_ui->cbMarcas->key()), int(m_ui->cbModelos->key()),
                                              int(m_ui->cbGarantia->key()), int(m_ui->cbRevendedores->key())});
    if (!recusa.isEmpty()) {
        Dialogs::warning(this, finalizar::caption, recusa);
        return;
    }
    if (widgets::refuseUnfit(this, finalizar::caption, editorBoxes()))
        return;
    // Copied before gravarAberta, because its refusal path calls LimparTudo, which sets m_codOS to
    // 0.
    const qint64 cod = m_codOS;
    // The order is reloaded after the save so the editor shows what was stored before payment
    // starts.
    if (!gravarAberta(finalizar::caption) || !carregar(cod))
        return;
    ligarPagamento();
    // A false answer from pagar is reported as the order being already finalized, after the window
    // is cleared.
    if (!frmPagamento->pagar(int(cod))) {
        LimparTudo();
        Dialogs::warning(this, finalizar::caption, finalizar::jaFinalizada);
        return;
    }
    // Stays disabled until pagamentoFechado runs on the payment window's fechada signal.
    setEnabled(false);
}

void TfrmOS::ligarPagamento()
{
    if (!frmPagamento)
        throw std::runtime_error("A janela de pagamento não foi criada.");
    // Connections are made once for each payment window object; a second call for the same object
    // would connect them twice.
    if (m_pagamento == frmPagamento)
        return;
    m_pagamento = frmPagamento;
    common::connectGuarded(frmPagamento, &TfrmPagamento::fechada, this, &TfrmOS::pagamentoFechado);
    // LimparTudo re-reads the list, from which the closed order drops out.
    common::connectGuarded(frmPagamento, &TfrmPagamento::pagamentoConfirmado, this, [this] { LimparTudo(); });
    TfrmPagamento *pagamento = frmPagamento;
    // The callback keeps the payment window's pointer, so the SAIDA copy is printed with that
    // window as parent.
    frmPagamento->setImprimirOS([pagamento](int cod) { ImprimirOS(cod, QStringLiteral("SAIDA"), pagamento); });
}

void TfrmOS::pagamentoFechado()
{
    setEnabled(true);
    // Closed at another station while the payment was up: nothing left to edit.
    if (orderLoaded() && !orders::osAberta(m_codOS))
        LimparTudo();
}
