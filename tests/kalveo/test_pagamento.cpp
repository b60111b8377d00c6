/*
 * Qt Test cases for the payment window TfrmPagamento. init opens the database, sets the session
 * user, puts the window class into scripted mode and creates the global frmPagamento; cleanup
 * undoes these steps in reverse. Tests build clients and orders with the cliente and ordem helpers
 * and show an open order with pagar(cod). They type into line edits found by group title and
 * label, then confirm or cancel. The checks cover the OS columns, the client's balance, the
 * pagamentoConfirmado and fechada signals, the recorded dialogs and the calls made to the print
 * hook set with setImprimirOS.
 */
#include "fixture.h"
#include "pagamentohelpers.h"
#include "screen.h"

#include "kalveo/db/session.h"
#include "kalveo/orders/FinalizarOS.h"
#include "kalveo/orders/Pagamento.h"
#include "kalveo/shell/application.h"
#include "kalveo/startup.h"
#include "common/dialogs.h"

#include <QAbstractButton>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace pagamento;
using namespace Qt::StringLiterals;

namespace {
const QString valores = QStringLiteral("Total de Valores");
} // namespace

class TestPagamento : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void createdAtStartup();
    void textsFitInGivenSize();
    void filledFromOrder();
    void payment_data();
    void payment();
    void proposalIgnoresCancelledDiscount_data();
    void proposalIgnoresCancelledDiscount();
    void closedOrderMovesNothing_data();
    void closedOrderMovesNothing();
    void balanceMovedElsewhereIsKept();
    void printHook_data();
    void printHook();
    void printerFaultStillClosesOrder();
    void choicesKeepState_data();
    void choicesKeepState();

private:
    // Finds the line edit labelled rotulo inside the group titled grupo; the default group is
    // "Total de Valores".
    QLineEdit *box(const QString &rotulo, const QString &grupo = valores)
    {
        return screen::field<QLineEdit>(frmPagamento, grupo, rotulo);
    }
    void click(const QString &texto) { screen::click(frmPagamento, texto); }
    // Confirms and checks the window went with the success message.
    void confirmar();

    std::unique_ptr<KalveoFixture> f;
};

void TestPagamento::init()
{
    f = std::make_unique<KalveoFixture>();
    f->openBanco();
    Session::instance().setUser(1, QString::fromLatin1(KalveoFixture::login));
    // Scripted mode is switched on before the window is built and off only after it is deleted, so
    // the whole lifetime of each test window is scripted.
    TfrmPagamento::setScripted(true);
    frmPagamento = new TfrmPagamento;
}

void TestPagamento::cleanup()
{
    delete frmPagamento;
    frmPagamento = nullptr;
    TfrmPagamento::setScripted(false);
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

// Used wherever confirming must succeed: the window must hide and exactly one information dialog,
// with the success text, must appear.
void TestPagamento::confirmar()
{
    click(QStringLiteral("Confirmar"));
    QVERIFY(!frmPagamento->isVisible());
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Information);
    QCOMPARE(shown[0].caption, QStringLiteral("Finalizar Ordem de Serviço"));
    QCOMPARE(shown[0].text, QStringLiteral("Ordem de Serviço Finalizada com Sucesso!"));
}

void TestPagamento::createdAtStartup()
{
    // The window made in init is dropped so that startAndLogin creates its own, which
    // destroyKalveoWindows must then delete and null.
    delete frmPagamento;
    frmPagamento = nullptr;
    QVERIFY(f->startAndLogin());
    QVERIFY(frmPagamento);
    QVERIFY(!frmPagamento->isVisible());
    QCOMPARE(frmPagamento->windowTitle(), QStringLiteral("Informações de Pagamento"));
    QVERIFY(screen::button(frmPagamento, QStringLiteral("À Vista"))->isChecked());
    QVERIFY(screen::button(frmPagamento, QStringLiteral("Dinheiro"))->isChecked());
    QVERIFY(!screen::button(frmPagamento, QStringLiteral("Imprimir Recibo"))->isChecked());
    destroyKalveoWindows();
    QVERIFY(!frmPagamento);
}

void TestPagamento::textsFitInGivenSize()
{
    // The widest values: a mobile number with its area code among them.
    const int cod =
        ordem(*f, cliente(*f, -9999.99, QStringLiteral("JOÃO DA SILVA SAUÁ"), QStringLiteral("(11) 98765-4321")),
              4999.99, 4999.99);
    QVERIFY(frmPagamento->pagar(cod));
    QVERIFY(frmPagamento->width() >= 347);
    QVERIFY(frmPagamento->height() >= 348);
    for (QWidget *w : frmPagamento->findChildren<QWidget *>()) {
        QString text;
        if (auto *l = qobject_cast<QLabel *>(w))
            text = l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            text = b->text();
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            text = e->text();
        else
            continue;
        // Labels and buttons must be at least as large as their size hint.
        bool fits = w->width() >= w->sizeHint().width() && w->height() >= w->sizeHint().height();
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // A line edit's size hint does not follow its text, so the text's pixel advance is
            // compared with the inner width minus the text margins and a further 6 pixels.
            const int room = e->contentsRect().width() - e->textMargins().left() - e->textMargins().right() - 6;
            fits = e->fontMetrics().horizontalAdvance(text) <= room;
        }
        QVERIFY2(fits, qPrintable(QStringLiteral("\"%1\" is clipped").arg(text)));
    }
}

void TestPagamento::filledFromOrder()
{
    const int cli = cliente(*f, 1234.5);
    // With the extra part line priced 30, parts total 60 over 2 lines and services 40 over 1, so
    // the value to pay is 100,00; the deleted part and service add nothing.
    const int cod = ordem(*f, cli, 30, 40);
    // A second part line, and lines of a deleted part and service, which are neither counted nor summed.
    f->exec(QStringLiteral("insert into DETPECAS (CODOS, CODPECA, QUANT, PRECOPECA) values (?, 1, 1, 30)"), {cod});
    f->exec(QStringLiteral("insert into PECAS (PECA, PRECO, DEL) values ('VELHA', 999, 'S')"));
    f->exec(QStringLiteral("insert into DETPECAS (CODOS, CODPECA, QUANT, PRECOPECA) values (?, 2, 1, 999)"), {cod});
    f->exec(QStringLiteral("insert into SERVICOS (SERVICO, MAOOBRA, DEL) values ('VELHO', 999, 'S')"));
    f->exec(QStringLiteral("insert into DETSERVICOS (CODOS, CODSERV) values (?, 2)"), {cod});
    QCOMPARE(frmPagamento->windowTitle(), QStringLiteral("Informações de Pagamento"));

    QVERIFY(frmPagamento->pagar(cod));
    QVERIFY(frmPagamento->isVisible());
    // Filling the window changes its title from the plain caption to a prefixed one.
    QCOMPARE(frmPagamento->windowTitle(), QStringLiteral("(ABCDEFG)-Info. de Pagamento"));
    const QString cliGroup = QStringLiteral("Detalhes do Cliente");
    QCOMPARE(box(QStringLiteral("Cód. Cliente:"), cliGroup)->text(), QString::number(cli));
    QCOMPARE(box(QStringLiteral("Fone:"), cliGroup)->text(), QStringLiteral("3333-4444"));
    QCOMPARE(box(QStringLiteral("Cliente:"), cliGroup)->text(), QStringLiteral("ABCDEFGHIJ"));
    const QString pecas = QStringLiteral("Total de Peças"), servicos = QStringLiteral("Total de Serviços");
    QCOMPARE(box(QStringLiteral("Quantidade:"), pecas)->text(), QStringLiteral("2"));
    QCOMPARE(box(QStringLiteral("Valor a Pagar:"), pecas)->text(), QStringLiteral("60,00"));
    QCOMPARE(box(QStringLiteral("Quantidade:"), servicos)->text(), QStringLiteral("1"));
    QCOMPARE(box(QStringLiteral("Valor a Pagar:"), servicos)->text(), QStringLiteral("40,00"));
    QCOMPARE(box(QStringLiteral("Quantidade:"))->text(), QStringLiteral("0"));
    QCOMPARE(box(QStringLiteral("Valor a Pagar:"))->text(), QStringLiteral("100,00"));
    // The credit balance is shown with a comma and two decimals, 1234.5 as "1234,50".
    QCOMPARE(box(QStringLiteral("Saldo Crédito:"))->text(), QStringLiteral("1234,50"));
    QCOMPARE(box(QStringLiteral("Desconto:"))->text(), QStringLiteral("0,00"));
    QCOMPARE(box(QStringLiteral("Valor Pago:"))->text(), QStringLiteral("0,00"));
    // Only the discount and the paid amount take typing.
    for (QLineEdit *e : frmPagamento->findChildren<QLineEdit *>()) {
        const bool typed = e == box(QStringLiteral("Desconto:")) || e == box(QStringLiteral("Valor Pago:"));
        QCOMPARE(e->isReadOnly(), !typed);
    }

    // Each showing is recorded with its caption, order code and total; one pagar gives one record.
    const QList<TfrmPagamento::Mostrado> shown = TfrmPagamento::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QStringLiteral("(ABCDEFG)-Info. de Pagamento"));
    QCOMPARE(shown[0].codOS, cod);
    QCOMPARE(shown[0].valorTotal, QStringLiteral("100,00"));

    // A closed or missing order is not shown.
    frmPagamento->hide();
    f->exec(QStringLiteral("update OS set ABERTO = 'N' where COD = ?"), {cod});
    QVERIFY(!frmPagamento->pagar(cod));
    // cod + 100 names no existing order, so pagar must refuse it.
    QVERIFY(!frmPagamento->pagar(cod + 100));
    QVERIFY(!frmPagamento->isVisible());
    QVERIFY(TfrmPagamento::takeShown().isEmpty());
}

void TestPagamento::payment_data()
{
    // saldoAntes is the client's balance, desconto is the discount stored on the order, proposto
    // is the first value of Valor Pago, and operacao is DEBITO, CREDITO or empty for a null
    // column.
    QTest::addColumn<double>("saldoAntes");
    QTest::addColumn<double>("desconto");
    // Typing in order, "desconto=10" or "pago=60".
    QTest::addColumn<QStringList>("digitado");
    QTest::addColumn<QString>("proposto");
    QTest::addColumn<double>("descontoFinal");
    QTest::addColumn<double>("pago");
    QTest::addColumn<double>("saldoDepois");
    QTest::addColumn<QString>("operacao");

    // The total is 100 (parts 60, services 40) in every row.
    const QString debito = QStringLiteral("DEBITO"), credito = QStringLiteral("CREDITO");
    QTest::newRow("saldo 0") << 0.0 << 0.0 << QStringList() << u"100,00"_s << 0.0 << 100.0 << 0.0 << QString();
    // With a balance of 150, the window proposes 0,00, and confirming leaves a balance of 50,
    // written as DEBITO.
    QTest::newRow("saldo 150") << 150.0 << 0.0 << QStringList() << u"0,00"_s << 0.0 << 0.0 << 50.0 << debito;
    QTest::newRow("saldo 150, desconto 10")
        << 150.0 << 10.0 << QStringList() << u"-60,00"_s << 10.0 << -60.0 << 0.0 << debito;
    QTest::newRow("saldo 30") << 30.0 << 0.0 << QStringList() << u"70,00"_s << 0.0 << 70.0 << 0.0 << debito;
    QTest::newRow("saldo -20") << -20.0 << 0.0 << QStringList() << u"120,00"_s << 0.0 << 120.0 << 0.0 << credito;
    // Mended: the discount counts, so paying what is asked leaves nothing owed (not -10).
    QTest::newRow("saldo -20, desconto 10 (corrigido)")
        << -20.0 << 10.0 << QStringList() << u"110,00"_s << 10.0 << 110.0 << 0.0 << credito;
    // Paying 60 of 100 leaves -40 as DEBITO; paying 120 leaves 20 as CREDITO.
    QTest::newRow("saldo 0, paga 60") << 0.0 << 0.0 << QStringList{u"pago=60"_s} << u"100,00"_s << 0.0 << 60.0 << -40.0
                                      << debito;
    QTest::newRow("saldo 0, paga 120") << 0.0 << 0.0 << QStringList{u"pago=120"_s} << u"100,00"_s << 0.0 << 120.0
                                       << 20.0 << credito;
    QTest::newRow("saldo 0, desconto digitado 100")
        << 0.0 << 0.0 << QStringList{u"desconto=100"_s} << u"100,00"_s << 100.0 << 0.0 << 0.0 << QString();
    // A typed discount of 150 exceeds the total of 100 and falls back to 0, leaving the proposed
    // 70 for a balance of 30.
    QTest::newRow("desconto maior que o total volta a 0")
        << 30.0 << 0.0 << QStringList{u"desconto=150"_s} << u"70,00"_s << 0.0 << 70.0 << 0.0 << debito;
    // A discount typed after the paid amount replaces it with 100 - 20 = 80.
    QTest::newRow("desconto depois do pago substitui o pago")
        << 0.0 << 0.0 << QStringList{u"pago=50"_s, u"desconto=20"_s} << u"100,00"_s << 20.0 << 80.0 << 0.0 << debito;
    // An empty field or a lone minus sign counts as 0 paid, so the balance ends at -100.
    QTest::newRow("pago vazio conta 0") << 0.0 << 0.0 << QStringList{u"pago="_s} << u"100,00"_s << 0.0 << 0.0 << -100.0
                                        << debito;
    QTest::newRow("pago so sinal conta 0")
        << 0.0 << 0.0 << QStringList{u"pago=-"_s} << u"100,00"_s << 0.0 << 0.0 << -100.0 << debito;
    // Mended: a credit of 150 and 100 paid in cash leaves the credit whole (not 50).
    QTest::newRow("saldo 150, paga 100 (corrigido)")
        << 150.0 << 0.0 << QStringList{u"pago=100"_s} << u"0,00"_s << 0.0 << 100.0 << 150.0 << debito;
    // Mended: 100 paid for 90 due is 10 of credit (not nothing).
    QTest::newRow("saldo 0, desconto 10, paga 100 (corrigido)")
        << 0.0 << 10.0 << QStringList{u"pago=100"_s} << u"90,00"_s << 10.0 << 100.0 << 10.0 << QString();
}

void TestPagamento::payment()
{
    QFETCH(double, saldoAntes);
    QFETCH(double, desconto);
    QFETCH(QStringList, digitado);
    QFETCH(QString, proposto);
    const int cli = cliente(*f, saldoAntes);
    const int cod = ordem(*f, cli, 60, 40, desconto);
    QSignalSpy confirmado(frmPagamento, &TfrmPagamento::pagamentoConfirmado);
    QSignalSpy fechada(frmPagamento, &TfrmPagamento::fechada);

    QVERIFY(frmPagamento->pagar(cod));
    QCOMPARE(box(QStringLiteral("Valor Pago:"))->text(), proposto);
    for (const QString &step : digitado) {
        // "pago=60" splits into the field key and the value; the value may be empty or a sign
        // alone.
        const QStringList parts = step.split(QLatin1Char('='));
        screen::retype(
            box(parts[0] == QLatin1String("pago") ? QStringLiteral("Valor Pago:") : QStringLiteral("Desconto:")),
            parts[1]);
    }
    confirmar();

    // QTEST compares with the column of that name in the current data row.
    QTEST(os(*f, "DESCONTO", cod).toDouble(), "descontoFinal");
    QTEST(os(*f, "VALORPAGO", cod).toDouble(), "pago");
    QTEST(saldo(*f, cli), "saldoDepois");
    QFETCH(QString, operacao);
    // When no operation is expected, the column must be null, not merely empty text.
    QCOMPARE(os(*f, "OPERACAO", cod).isNull(), operacao.isEmpty());
    QCOMPARE(os(*f, "OPERACAO", cod).toString(), operacao);
    QCOMPARE(os(*f, "ABERTO", cod).toString(), QStringLiteral("N"));
    QCOMPARE(os(*f, "VALORPECA", cod).toDouble(), 60.0);
    QCOMPARE(os(*f, "VALORSERV", cod).toDouble(), 40.0);
    // The order is stamped with the user set on the session in init.
    QCOMPARE(os(*f, "USUARIO", cod).toString(), QStringLiteral("ADMIN"));
    QCOMPARE(os(*f, "DATASAIDA", cod).toDate(), QDate::currentDate());
    QVERIFY(!os(*f, "HORASAIDA", cod).isNull());
    QCOMPARE(os(*f, "MODOPAG", cod).toString(), QStringLiteral("AVISTA"));
    QCOMPARE(os(*f, "FORMA", cod).toString(), QStringLiteral("DINHEIRO"));
    QCOMPARE(confirmado.size(), 1);
    QCOMPARE(confirmado[0][0].toInt(), cod);
    QCOMPARE(fechada.size(), 1);
}

void TestPagamento::proposalIgnoresCancelledDiscount_data()
{
    QTest::addColumn<double>("desconto");
    QTest::addColumn<QString>("proposto");
    // Balance 150, total 100; a discount of 10 was typed into a cancelled payment.
    QTest::newRow("ordem sem desconto") << 0.0 << u"0,00"_s;
    // The proposal follows the order's own discount: with discount 10 it is -60,00, with 20 it is
    // -70,00, and with none 0,00, whatever was typed before the cancel.
    QTest::newRow("ordem com o mesmo desconto") << 10.0 << u"-60,00"_s;
    QTest::newRow("ordem com outro desconto") << 20.0 << u"-70,00"_s;
}

void TestPagamento::proposalIgnoresCancelledDiscount()
{
    QFETCH(double, desconto);
    const int cli = cliente(*f, 150);
    QVERIFY(frmPagamento->pagar(ordem(*f, cli, 60, 40)));
    screen::retype(box(QStringLiteral("Desconto:")), QStringLiteral("10"));
    click(QStringLiteral("Cancelar"));

    QVERIFY(frmPagamento->pagar(ordem(*f, cli, 60, 40, desconto)));
    QTEST(box(QStringLiteral("Valor Pago:"))->text(), "proposto");
    // The discount box shows the order's discount with a comma, e.g. 20 as "20,00".
    QCOMPARE(box(QStringLiteral("Desconto:"))->text(), QString::number(desconto, 'f', 2).replace(u'.', u','));
}

void TestPagamento::closedOrderMovesNothing_data()
{
    QTest::addColumn<bool>("aqui");
    QTest::newRow("confirmada duas vezes") << true;
    QTest::newRow("fechada em outra estacao") << false;
}

void TestPagamento::closedOrderMovesNothing()
{
    QFETCH(bool, aqui);
    const int cli = cliente(*f, 0);
    const int cod = ordem(*f, cli, 60, 40);
    // Read while the order is still open, to refill the window with stale data later.
    const DadosPagamento dados = *lerDadosPagamento(cod);
    QVERIFY(frmPagamento->pagar(cod));
    if (aqui) {
        screen::retype(box(QStringLiteral("Valor Pago:")), QStringLiteral("120"));
        confirmar();
        // Once closed, pagar refuses the order.
        QVERIFY(!frmPagamento->pagar(cod));
        // A stale fill, as a list read before the closing would give.
        frmPagamento->preencher(dados);
    } else {
        // Closed directly in the database; VALORPAGO 7 is a value that must survive the confirm
        // below.
        f->exec(QStringLiteral("update OS set ABERTO = 'N', VALORPAGO = 7 where COD = ?"), {cod});
    }
    const double valorPago = os(*f, "VALORPAGO", cod).toDouble();
    const double saldoAntes = saldo(*f, cli);
    QSignalSpy confirmado(frmPagamento, &TfrmPagamento::pagamentoConfirmado);
    screen::retype(box(QStringLiteral("Valor Pago:")), QStringLiteral("300"));
    // Confirming a closed order must warn, hide the window, emit no signal and change neither the
    // balance nor VALORPAGO.
    click(QStringLiteral("Confirmar"));

    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Warning);
    QCOMPARE(shown[0].caption, QStringLiteral("Finalizar Ordem de Serviço"));
    QCOMPARE(shown[0].text, QStringLiteral("Esta Ordem de Serviço já foi finalizada!"));
    QVERIFY(!frmPagamento->isVisible());
    QCOMPARE(confirmado.size(), 0);
    QCOMPARE(saldo(*f, cli), saldoAntes);
    QCOMPARE(os(*f, "VALORPAGO", cod).toDouble(), valorPago);
}

void TestPagamento::balanceMovedElsewhereIsKept()
{
    const int cli = cliente(*f, 30);
    const int cod = ordem(*f, cli, 60, 40);
    QVERIFY(frmPagamento->pagar(cod));
    // With a balance of 30, the proposal is 70; after the 50 credit arrives, paying 70 consumes
    // only the 30 and keeps the 50.
    QCOMPARE(box(QStringLiteral("Valor Pago:"))->text(), QStringLiteral("70,00"));
    // A credit of 50 made at another station while the window is up.
    f->exec(QStringLiteral("update CLIENTES set MONETARIO = MONETARIO + 50 where COD = ?"), {cli});
    confirmar();
    QCOMPARE(saldo(*f, cli), 50.0);
}

void TestPagamento::printHook_data()
{
    QTest::addColumn<bool>("marcado");
    QTest::newRow("Imprimir Recibo marcado") << true;
    QTest::newRow("Imprimir Recibo desmarcado") << false;
}

void TestPagamento::printHook()
{
    QFETCH(bool, marcado);
    QList<int> impressas;
    QList<bool> fechadaAoImprimir;
    // The hook records each printed code and whether ABERTO was already "N" at that moment,
    // proving the order is closed before printing.
    frmPagamento->setImprimirOS([&](int codOS) {
        impressas << codOS;
        fechadaAoImprimir << (os(*f, "ABERTO", codOS).toString() == QLatin1String("N"));
    });
    const int cod = ordem(*f, cliente(*f, 0), 60, 40);
    QVERIFY(frmPagamento->pagar(cod));
    if (marcado)
        click(QStringLiteral("Imprimir Recibo"));
    confirmar();
    QCOMPARE(impressas, marcado ? QList<int>{cod} : QList<int>{});
    QCOMPARE(fechadaAoImprimir, marcado ? QList<bool>{true} : QList<bool>{});
}

void TestPagamento::printerFaultStillClosesOrder()
{
    // The hook throws, so an error dialog with the exception text comes first, followed by the
    // success message; the order still closes and the signal is still emitted.
    frmPagamento->setImprimirOS([](int) { throw std::runtime_error("impressora desligada"); });
    const int cod = ordem(*f, cliente(*f, 0), 60, 40);
    QSignalSpy confirmado(frmPagamento, &TfrmPagamento::pagamentoConfirmado);
    QVERIFY(frmPagamento->pagar(cod));
    click(QStringLiteral("Imprimir Recibo"));
    click(QStringLiteral("Confirmar"));

    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Error);
    QCOMPARE(shown[0].text, QStringLiteral("impressora desligada"));
    QCOMPARE(shown[1].text, QStringLiteral("Ordem de Serviço Finalizada com Sucesso!"));
    QCOMPARE(os(*f, "ABERTO", cod).toString(), QStringLiteral("N"));
    QCOMPARE(confirmado.size(), 1);
    QVERIFY(!frmPagamento->isVisible());
}

void TestPagamento::choicesKeepState_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("forma");
    QTest::addColumn<QString>("modopag");
    QTest::addColumn<QString>("gravada");
    // Each row maps the clicked captions to the values stored in MODOPAG and FORMA, e.g. "15 Dias"
    // to "QUIZENAL".
    QTest::newRow("15 Dias, Cartão") << u"15 Dias"_s << u"Cartão"_s << u"QUIZENAL"_s << u"CARTÃO"_s;
    QTest::newRow("30 Dias, Ticket") << u"30 Dias"_s << u"Ticket"_s << u"MENSAL"_s << u"TICKET"_s;
    QTest::newRow("À Vista, Cheque") << u"À Vista"_s << u"Cheque"_s << u"AVISTA"_s << u"CHEQUE"_s;
}

void TestPagamento::choicesKeepState()
{
    QFETCH(QString, tipo);
    QFETCH(QString, forma);
    QList<int> impressas;
    frmPagamento->setImprimirOS([&](int codOS) { impressas << codOS; });
    const int cli = cliente(*f, 0);
    const int primeira = ordem(*f, cli, 60, 40), segunda = ordem(*f, cli, 10, 0);

    QVERIFY(frmPagamento->pagar(primeira));
    // "30 Dias" and "Ticket" are clicked first and the row's buttons after, so the row's choice is
    // the final one whatever was checked before.
    click(QStringLiteral("30 Dias"));
    click(QStringLiteral("Ticket"));
    click(tipo);
    click(forma);
    click(QStringLiteral("Imprimir Recibo"));
    confirmar();
    // The second order opens with the previous choices still checked, including Imprimir Recibo,
    // so both orders are stored with the same modes and both are printed.
    QVERIFY(frmPagamento->pagar(segunda));
    QVERIFY(screen::button(frmPagamento, tipo)->isChecked());
    QVERIFY(screen::button(frmPagamento, forma)->isChecked());
    QVERIFY(screen::button(frmPagamento, QStringLiteral("Imprimir Recibo"))->isChecked());
    confirmar();

    for (int cod : {primeira, segunda}) {
        QTEST(os(*f, "MODOPAG", cod).toString(), "modopag");
        QTEST(os(*f, "FORMA", cod).toString(), "gravada");
    }
    QCOMPARE(impressas, (QList<int>{primeira, segunda}));
}

KALVEO_TEST_MAIN(TestPagamento)

#include "test_pagamento.moc"
