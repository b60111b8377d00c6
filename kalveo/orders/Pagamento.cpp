/*
 * The payment dialog that finalizes an order. pagar reads the order's payment data, fills the
 * boxes with a proposal of the amount to pay and shows the dialog. Confirming closes the order
 * through fechamento::fecharOS with the chosen term and form, prints the receipt when asked, emits
 * pagamentoConfirmado and closes. Closing emits finished, which FormClose turns into fechada for
 * the order window. A scripted mode, shared by every instance, records each showing for takeShown.
 */
#include "Pagamento.h"

#include "ui_Pagamento.h"

#include "kalveo/db/session.h"
#include "kalveo/orders/fechamento.h"
#include "kalveo/widgets/amountedit.h"
#include "kalveo/widgets/toolwindow.h"
#include "common/dialogs.h"
#include "common/guard.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>

// The destructor clears it only when it still points at the instance being destroyed.
TfrmPagamento *frmPagamento = nullptr;

namespace {
// Function-local statics: one flag and one log for the whole program, created on first use.
bool &scriptedMode()
{
    static bool on = false;
    return on;
}

QList<TfrmPagamento::Mostrado> &shownLog()
{
    static QList<TfrmPagamento::Mostrado> log;
    return log;
}
} // namespace

TfrmPagamento::TfrmPagamento(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TfrmPagamento>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmPagamento"));
    // Amounts without thousands points, "R$" inside the frame.
    for (widgets::AmountEdit *e : {m_ui->edValorPecas, m_ui->edValorServ, m_ui->edValorTotal, m_ui->edDesconto,
                                   m_ui->edValorPago, m_ui->edMonetario}) {
        e->setThousands(false);
        e->setPrefix(QStringLiteral("R$"));
    }
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The given client area, grown only where the fonts need more room.
    resize(347, 348);
    // Each dimension takes the larger of the given size and the minimum size hint, and is then
    // fixed.
    setFixedSize(size().expandedTo(minimumSizeHint()));
    m_ui->edQuantTotal->setText(QStringLiteral("0"));
    // Tab goes only through what takes typing and choosing.
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        // Read-only boxes stay reachable by mouse only, so Tab skips them.
        if (e->isReadOnly())
            e->setFocusPolicy(Qt::ClickFocus);
    }

    common::connectGuarded(m_ui->edDesconto, &QLineEdit::textChanged, this, &TfrmPagamento::edDescontoChange);
    common::connectGuarded(m_ui->btConfirmar, &QPushButton::clicked, this, &TfrmPagamento::btConfirmarClick);
    common::connectGuarded(m_ui->btCancelarPag, &QPushButton::clicked, this, &TfrmPagamento::btCancelarPagClick);
    common::connectGuarded(this, &QDialog::finished, this, &TfrmPagamento::FormClose);
}

TfrmPagamento::~TfrmPagamento()
{
    if (frmPagamento == this)
        frmPagamento = nullptr;
}

void TfrmPagamento::preencher(const DadosPagamento &d)
{
    mostrar(d);
    show();
}

// The order's data and the proposal made from them.
void TfrmPagamento::mostrar(const DadosPagamento &d)
{
    // Only the first seven characters of the name are used: "Oficina Central" gives
    // "(Oficina)-Info. de Pagamento".
    setWindowTitle(QStringLiteral("(") + d.nome.left(7) + QStringLiteral(")-Info. de Pagamento"));
    m_ui->edFone->setText(d.fone);
    m_ui->edMonetario->setValue(d.monetario);
    m_ui->edCodCli->setText(QString::number(d.codCli));
    m_ui->edNomeCliente->setText(d.nome);
    m_ui->edQuantPecas->setText(QString::number(d.quantPecas));
    m_ui->edQuantServ->setText(QString::number(d.quantServ));
    m_ui->edValorPecas->setValue(d.valorPecas);
    m_ui->edValorServ->setValue(d.valorServ);
    m_codOS = d.codOS;
    // The total is read back from the two boxes just set, so it is the sum as the boxes hold it.
    m_ui->edValorTotal->setValue(m_ui->edValorServ->value() + m_ui->edValorPecas->value());

    // The proposal follows the order, not what an earlier, cancelled payment
    // left in the discount box.
    {
        // Blocked so edDescontoChange does not run on this set; the proposal is made once, just
        // below.
        const QSignalBlocker quiet(m_ui->edDesconto);
        m_ui->edDesconto->setValue(d.desconto);
    }
    // Without a discount, what is paid is the total less the monetary amount, never below 0.
    // Example: total 150 and monetary 50 give 100; monetary 200 gives 0.
    if (m_ui->edDesconto->value() == 0) {
        const double T = m_ui->edValorTotal->value(), M = m_ui->edMonetario->value();
        m_ui->edValorPago->setValue(T <= M ? 0 : T - M);
    } else {
        edDescontoChange();
    }
}

// The order as it is now, with the discount typed here and a new proposal;
// false when it is no longer open.
bool TfrmPagamento::releAlterada()
{
    // No data means the order is no longer open, and nothing is shown anew.
    std::optional<DadosPagamento> d = lerDadosPagamento(m_codOS);
    if (!d)
        return false;
    // Kept from the box, so a discount typed here survives the re-read.
    d->desconto = m_ui->edDesconto->value();
    mostrar(*d);
    return true;
}

bool TfrmPagamento::pagar(int codOS)
{
    const std::optional<DadosPagamento> d = lerDadosPagamento(codOS);
    if (!d)
        return false;
    preencher(*d);
    return true;
}

void TfrmPagamento::setDesconto(double value)
{
    m_ui->edDesconto->setValue(value);
}

void TfrmPagamento::edDescontoChange()
{
    const double T = m_ui->edValorTotal->value(), M = m_ui->edMonetario->value();
    // Example: total 150, discount 20, monetary 50 give 80. A discount of 200 is above the total:
    // it is reset to 0, and 150 less 50 is paid.
    if (m_ui->edDesconto->value() <= T) {
        m_ui->edValorPago->setValue(T - m_ui->edDesconto->value() - M);
    } else {
        m_ui->edDesconto->setValue(0);
        m_ui->edValorPago->setValue(T - M);
    }
}

orders::Resultado TfrmPagamento::fecharOS()
{
    using namespace fechamento;
    // Any term not checked as à vista or quinzenal counts as monthly, and any form but cash,
    // ticket or cheque counts as card.
    const Prazo prazo = m_ui->rbAvista->isChecked()      ? Prazo::AVista
                        : m_ui->rbQuinzenal->isChecked() ? Prazo::Quinzenal
                                                         : Prazo::Mensal;
    const Forma forma = m_ui->rbDinheiro->isChecked() ? Forma::Dinheiro
                        : m_ui->rbTicket->isChecked() ? Forma::Ticket
                        : m_ui->rbCheque->isChecked() ? Forma::Cheque
                                                      : Forma::Cartao;
    return fechamento::fecharOS({.codOS = m_codOS,
                                 .prazo = prazo,
                                 .forma = forma,
                                 .valorPecas = m_ui->edValorPecas->value(),
                                 .valorServ = m_ui->edValorServ->value(),
                                 .total = m_ui->edValorTotal->value(),
                                 .desconto = m_ui->edDesconto->value(),
                                 .valorPago = m_ui->edValorPago->value(),
                                 .monetario = m_ui->edMonetario->value(),
                                 .usuario = Session::instance().login()});
}

void TfrmPagamento::btConfirmarClick()
{
    const orders::Resultado r = fecharOS();
    // Lines or prices changed at another station: paid only as shown anew.
    if (r == orders::Resultado::Alterada && releAlterada()) {
        Dialogs::warning(this, finalizar::caption, finalizar::alteradaEmOutraEstacao);
        return;
    }
    if (r != orders::Resultado::Feito) {
        // Closed meanwhile, here or at another station: nothing moves twice.
        Dialogs::warning(this, finalizar::caption, finalizar::jaFinalizada);
        close();
        return;
    }
    // The order is closed already, so printing comes before the signal and the dialog closing.
    imprimir();
    emit pagamentoConfirmado(m_codOS);
    close();
    Dialogs::information(this, finalizar::caption, finalizar::sucesso);
}

// The order is closed already: a printer fault is told, the closing goes on.
void TfrmPagamento::imprimir()
{
    // m_imprimir is the callback given through setImprimirOS; guarded, so a print error is
    // reported but not thrown.
    if (m_ui->cbImprimirRecibo->isChecked() && m_imprimir)
        common::guarded([&] { m_imprimir(m_codOS); });
}

void TfrmPagamento::btCancelarPagClick()
{
    close();
}

void TfrmPagamento::FormClose()
{
    emit fechada();
}

void TfrmPagamento::showEvent(QShowEvent *event)
{
    common::guarded([&] {
        widgets::place(this);
        // Each showing records the title, the order code and the four amounts as their box texts
        // show them.
        if (scriptedMode())
            shownLog().append({windowTitle(), m_codOS, m_ui->edValorTotal->text(), m_ui->edDesconto->text(),
                               m_ui->edValorPago->text(), m_ui->edMonetario->text()});
    });
    QDialog::showEvent(event);
}

void TfrmPagamento::setScripted(bool on)
{
    // Switching either way starts an empty log.
    scriptedMode() = on;
    shownLog().clear();
}

QList<TfrmPagamento::Mostrado> TfrmPagamento::takeShown()
{
    QList<Mostrado> out;
    // Swapping hands over the entries and leaves the log empty for the next showings.
    out.swap(shownLog());
    return out;
}
