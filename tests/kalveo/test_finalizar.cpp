/*
 * Drives the order window's finalize command (F4) through the running program. Each test builds an
 * order in the database through the fixture, loads it with F7, and presses F4. F4 must then either
 * save the editor, stamp the entry moment and raise the payment window over a disabled order
 * window, or refuse with a single warning box. Each slot checks both the screen and the stored OS
 * row, reading columns through pagamento::os. Because cleanup drains the recorded boxes and
 * reports before the dialog check, every test must take the boxes it expects itself. Windows come
 * either from the full start-up with login (m_started) or from openWindows, and cleanup tears them
 * down the matching way.
 */
#include "ostestutil.h"
#include "pagamentohelpers.h"
#include "screen.h"

#include "kalveo/db/session.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/startup.h"
#include "common/dialogs.h"
#include "common/reportpreview.h"

#include <QApplication>
#include <QDateTime>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

using namespace ostest;
using namespace Qt::StringLiterals;

namespace {
// The caption that each finalize box checked here carries: the warnings and the success note
// alike.
const QString caption = u"Finalizar Ordem de Serviço"_s;
const QString jaFinalizada = u"Esta Ordem de Serviço já foi finalizada!"_s;
// Expected when no order is loaded or the list is empty, and also when the order was deleted
// before F4 was pressed.
const QString semOS =
    u"Selecione uma Ordem de Serviço em aberto, ou abra uma Ordem de Serviço clicando sobre o botão Nova O.S!"_s;
// Group box title under which the payment window's totals, discount, credit balance and paid
// amount are looked up by their labels.
const QString valores = u"Total de Valores"_s;
} // namespace

class TestFinalizar : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mainRoad_data();
    void mainRoad();
    void entryMomentKept_data();
    void entryMomentKept();
    void refusals_data();
    void refusals();
    void closingKeepsOrderLoaded_data();
    void closingKeepsOrderLoaded();
    void goneElsewhere_data();
    void goneElsewhere();
    void f4FromEveryControl_data();
    void f4FromEveryControl();

private:
    Ui::TfrmOS *ui() { return frmOS->ui(); }
    // The windows made by hand, as the start-up makes them, with a user logged in.
    void openWindows();
    // An order of the client ready to be finalized (with a service line when
    // `maoObra` is given), loaded in the windows made by hand.
    qint64 ordemCarregada(qint64 cli, double maoObra = 0);
    // F4 from a box of the editor.
    void finalizar() { QTest::keyClick(ui()->edBuscaFone, Qt::Key_F4); }
    // The payment window came up for the order over the disabled order window.
    void paymentShownFor(qint64 cod);
    // One box came: the warning of finalizing with the row's "texto"; the
    // payment window is not up and the order window takes input.
    void warned();

    std::unique_ptr<KalveoFixture> f;
    // Set only by tests that went through startAndLogin, and it decides which teardown cleanup
    // uses.
    bool m_started = false;
};

void TestFinalizar::init()
{
    f = std::make_unique<KalveoFixture>();
    m_started = false;
    // Scripted mode is on for every test, so that the payment window records each showing in
    // takeShown; cleanup turns it off again.
    TfrmPagamento::setScripted(true);
}

void TestFinalizar::cleanup()
{
    // Windows made by the full start-up go through destroyKalveoWindows, and those made by
    // openWindows go through deleteWindows.
    if (m_started)
        destroyKalveoWindows();
    else
        deleteWindows();
    TfrmPagamento::setScripted(false);
    // Recorded reports and boxes are emptied before the fixture goes, so that no leftovers reach
    // the next test.
    report::takeShown();
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestFinalizar::openWindows()
{
    f->openBanco();
    // The user is set before the windows are made, so that every window sees a logged-in session,
    // as after login.
    Session::instance().setUser(1, QString::fromLatin1(KalveoFixture::login));
    makeWindows();
    frmOS->show();
}

qint64 TestFinalizar::ordemCarregada(qint64 cli, double maoObra)
{
    const qint64 cod = ordemCompleta(*f, cli);
    // With a nonzero maoObra, a service line of that price is added before the windows open, so
    // that the load sees it. Zero adds no service.
    if (maoObra != 0)
        f->exec(u"insert into DETSERVICOS (CODOS, CODSERV) values (?, ?)"_s, {cod, servico(*f, u"LIMPEZA"_s, maoObra)});
    openWindows();
    // Loads the order into the editor, so that the caller can press F4 or type into it right away.
    loadWithF7();
    return cod;
}

void TestFinalizar::paymentShownFor(qint64 cod)
{
    QVERIFY(frmPagamento->isVisible());
    // The order window stays disabled while payment is up; closingKeepsOrderLoaded checks that it
    // comes back enabled.
    QVERIFY(!frmOS->isEnabled());
    // takeShown empties the record, so a later finalize in the same test is counted on its own.
    const QList<TfrmPagamento::Mostrado> shown = TfrmPagamento::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].codOS, int(cod));
}

void TestFinalizar::warned()
{
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Warning);
    QCOMPARE(shown[0].caption, caption);
    // QTEST reads the expected text from the current data row's "texto" column, so warned works
    // only in slots whose _data defines that column.
    QTEST(shown[0].text, "texto");
    QVERIFY(!frmPagamento->isVisible());
    QVERIFY(frmOS->isEnabled());
}

void TestFinalizar::mainRoad_data()
{
    QTest::addColumn<bool>("recibo");
    // When checked, the receipt is printed on confirm and recorded in report::takeShown.
    QTest::newRow("Imprimir Recibo marcado") << true;
    QTest::newRow("Imprimir Recibo desmarcado") << false;
}

void TestFinalizar::mainRoad()
{
    QFETCH(bool, recibo);
    QVERIFY(f->startAndLogin());
    m_started = true;
    const qint64 maria = pagamento::cliente(*f, 20, u"MARIA JOSÉ DA SILVA"_s, u"3333-1000"_s);
    const qint64 cod = ordemCompleta(*f, maria);
    linhaPeca(*f, cod, peca(*f, u"TELA"_s, 100, 5), 2, 200);
    f->exec(u"insert into DETSERVICOS (CODOS, CODSERV) values (?, ?)"_s, {cod, servico(*f, u"TROCA DE TELA"_s, 50)});
    // A second open order of another client, so after finalizing the list still holds one row and
    // the cursor lands on it.
    const qint64 outra = ordem(*f, cliente(*f, u"ANTÔNIO"_s));
    QTest::mouseClick(frmInicial->findChild<QToolButton *>(u"btOS"_s), Qt::LeftButton);
    loadWithF7();
    QCOMPARE(frmOS->loadedOrderCod(), cod);
    // Typed but not saved: finalizing saves it without asking.
    QTest::keyClicks(ui()->edNF, u"777"_s);
    // The box is cleared first, so the typed text replaces what it held instead of being added to
    // it.
    ui()->edDescontos->clear();
    QTest::keyClicks(ui()->edDescontos, u"30,50"_s);

    // Taken 999 ms early because the stored time keeps only whole seconds: the truncated exit time
    // can fall just before this moment.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-999);
    QTest::keyClick(ui()->edNF, Qt::Key_F4);
    // No box: the unsaved typing is saved silently before the payment opens.
    QVERIFY(Dialogs::takeShown().isEmpty());
    QCOMPARE(pagamento::os(*f, "NF", cod).toString(), u"777"_s);
    QCOMPARE(pagamento::os(*f, "DESCONTO", cod).toDouble(), 30.5);
    QCOMPARE(pagamento::os(*f, "DATA", cod).toDate(), QDate::currentDate());
    QVERIFY(!pagamento::os(*f, "HORA", cod).isNull());

    QVERIFY(frmPagamento->isVisible());
    QVERIFY(!frmOS->isEnabled());
    const QList<TfrmPagamento::Mostrado> shown = TfrmPagamento::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, u"(MARIA J)-Info. de Pagamento"_s);
    QCOMPARE(shown[0].codOS, int(cod));
    QCOMPARE(screen::field<QLineEdit>(frmPagamento, u"Total de Peças"_s, u"Quantidade:"_s)->text(), u"1"_s);
    QCOMPARE(screen::field<QLineEdit>(frmPagamento, u"Total de Peças"_s, u"Valor a Pagar:"_s)->text(), u"200,00"_s);
    QCOMPARE(screen::field<QLineEdit>(frmPagamento, u"Total de Serviços"_s, u"Valor a Pagar:"_s)->text(), u"50,00"_s);
    // 200 of parts plus 50 of service gives 250.
    QCOMPARE(screen::field<QLineEdit>(frmPagamento, valores, u"Valor a Pagar:"_s)->text(), u"250,00"_s);
    QCOMPARE(screen::field<QLineEdit>(frmPagamento, valores, u"Desconto:"_s)->text(), u"30,50"_s);
    QCOMPARE(screen::field<QLineEdit>(frmPagamento, valores, u"Saldo Crédito:"_s)->text(), u"20,00"_s);
    // 250 - 30,50 - 20 of credit.
    QCOMPARE(screen::field<QLineEdit>(frmPagamento, valores, u"Valor Pago:"_s)->text(), u"199,50"_s);

    if (recibo)
        screen::click(frmPagamento, u"Imprimir Recibo"_s);
    screen::click(frmPagamento, u"Confirmar"_s);
    const QDateTime after = QDateTime::currentDateTime();
    const QList<Dialogs::Shown> boxes = Dialogs::takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].kind, Dialogs::Kind::Information);
    QCOMPARE(boxes[0].caption, caption);
    QCOMPARE(boxes[0].text, u"Ordem de Serviço Finalizada com Sucesso!"_s);

    // ABERTO goes from S to N only on Confirmar.
    QCOMPARE(pagamento::os(*f, "ABERTO", cod).toString(), u"N"_s);
    QCOMPARE(pagamento::os(*f, "VALORPAGO", cod).toDouble(), 199.5);
    QCOMPARE(pagamento::os(*f, "VALORPECA", cod).toDouble(), 200.0);
    QCOMPARE(pagamento::os(*f, "VALORSERV", cod).toDouble(), 50.0);
    QCOMPARE(pagamento::os(*f, "DESCONTO", cod).toDouble(), 30.5);
    QCOMPARE(pagamento::os(*f, "USUARIO", cod).toString(), u"ADMIN"_s);
    QCOMPARE(pagamento::os(*f, "DATASAIDA", cod).toDate(), QDate::currentDate());
    QCOMPARE(pagamento::saldo(*f, maria), 0.0);

    QVERIFY(!frmPagamento->isVisible());
    QVERIFY(frmOS->isEnabled());
    // After success the editor lets the order go: the number shows as zeros, and the list keeps
    // only the other client's order.
    QVERIFY(!frmOS->orderLoaded());
    QCOMPARE(ui()->lbNumeroOS->text(), u"00000000"_s);
    QCOMPARE(ui()->gridOS->model()->rowCount(), 1);
    QCOMPARE(frmOS->currentOrderCod(), outra);

    const QList<report::Document> printed = report::takeShown();
    QCOMPARE(printed.size(), recibo ? 1 : 0);
    if (!recibo)
        return;
    const report::Page &page = printed[0].pages.at(0);
    // The order number is padded with zeros to 8 digits, as fmt::orderNumber pads 42 to 00000042.
    QCOMPARE(page.find(u"pplblOS"_s)->text, u"%1"_s.arg(cod, 8, 10, QLatin1Char('0')));
    QCOMPARE(page.find(u"pplblCliente"_s)->text, u"MARIA JOSÉ DA SILVA"_s);
    QCOMPARE(page.find(u"pplblNF"_s)->text, u"777"_s);
    QCOMPARE(page.find(u"pplblValorDescontos"_s)->text, u"R$30,50"_s);
    // The receipt total is 250 − 30,50 = 219,50. The 20 of credit is not taken off here, unlike
    // Valor Pago's 199,50.
    QCOMPARE(page.find(u"pplblValorTotal"_s)->text, u"R$219,50"_s);
    QCOMPARE(page.find(u"pplblDataEntrada"_s)->text, QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    // The date and time labels are joined and parsed together, so the exit moment can be bounded
    // by before and after.
    const QDateTime saida = QDateTime::fromString(
        page.find(u"pplblDataSaida"_s)->text + page.find(u"pplblHoraSaida"_s)->text, u"dd/MM/yyyyHH:mm:ss"_s);
    QVERIFY(saida.isValid());
    QVERIFY(saida >= before && saida <= after);
}

void TestFinalizar::entryMomentKept_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("hora");
    // Each row gives the stored entry date and time. An empty value is written as NULL: "nunca
    // salva" has a date but no time, and "sem data" has neither.
    QTest::newRow("salva antes") << u"2024-03-05"_s << u"09:07:03"_s;
    QTest::newRow("nunca salva") << u"2024-03-05"_s << QString();
    QTest::newRow("sem data") << QString() << QString();
}

// The order's entry date and time: stamped by its first save where empty, then
// kept by every later save, the finalize's included, and printed as stored.
void TestFinalizar::entryMomentKept()
{
    QFETCH(QString, data);
    QFETCH(QString, hora);
    const qint64 cod = ordemCompleta(*f, cliente(*f, u"ANA"_s));
    // Empty strings become a null QVariant, so the columns hold NULL and not an empty string.
    f->exec(u"update OS set DATA = ?, HORA = ? where COD = ?"_s,
            {data.isEmpty() ? QVariant() : QVariant(data), hora.isEmpty() ? QVariant() : QVariant(hora), cod});
    openWindows();
    loadWithF7();
    QCOMPARE(frmOS->loadedOrderCod(), cod);
    QTest::keyClicks(ui()->edNF, u"12"_s);
    const QTime before = QTime::currentTime().addMSecs(-999);
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    QTest::keyClick(ui()->edNF, Qt::Key_F11);
    // The column keeps whole seconds.
    const QTime after = QTime::currentTime().addMSecs(999);
    QCOMPARE(Dialogs::takeShown().size(), 2);
    QCOMPARE(pagamento::os(*f, "NF", cod).toString(), u"12"_s);
    const QDate entrada = pagamento::os(*f, "DATA", cod).toDate();
    const QTime horaEntrada = pagamento::os(*f, "HORA", cod).toTime();
    // A NULL date is stamped with today's date, while a stored one is kept as it is.
    QCOMPARE(entrada, data.isEmpty() ? QDate::currentDate() : QDate::fromString(data, Qt::ISODate));
    if (hora.isEmpty())
        QVERIFY(horaEntrada >= before && horaEntrada <= after);
    else
        QCOMPARE(horaEntrada, QTime::fromString(hora, Qt::ISODate));

    // A later save, and the one finalizing makes, keep them.
    loadWithF7();
    // This is appended to the "12" loaded from the row, so the stored NF becomes "123".
    QTest::keyClicks(ui()->edNF, u"3"_s);
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    QTest::keyClick(ui()->edNF, Qt::Key_F11);
    QCOMPARE(Dialogs::takeShown().size(), 2);
    loadWithF7();
    finalizar();
    paymentShownFor(cod);
    QCOMPARE(pagamento::os(*f, "NF", cod).toString(), u"123"_s);
    QCOMPARE(pagamento::os(*f, "DATA", cod).toDate(), entrada);
    QCOMPARE(pagamento::os(*f, "HORA", cod).toTime(), horaEntrada);

    screen::click(frmPagamento, u"Imprimir Recibo"_s);
    screen::click(frmPagamento, u"Confirmar"_s);
    // The single box is the success note.
    QCOMPARE(Dialogs::takeShown().size(), 1);
    QCOMPARE(pagamento::os(*f, "ABERTO", cod).toString(), u"N"_s);
    QCOMPARE(pagamento::os(*f, "DATA", cod).toDate(), entrada);
    QCOMPARE(pagamento::os(*f, "HORA", cod).toTime(), horaEntrada);
    const QList<report::Document> printed = report::takeShown();
    QCOMPARE(printed.size(), 1);
    const report::Page &page = printed[0].pages.at(0);
    // The receipt prints the stored entry moment, not the moment of finalizing.
    QCOMPARE(page.find(u"pplblDataEntrada"_s)->text, entrada.toString(u"dd/MM/yyyy"_s));
    QCOMPARE(page.find(u"pplblHoraEntrada"_s)->text, horaEntrada.toString(u"HH:mm:ss"_s));
}

void TestFinalizar::refusals_data()
{
    // falta names what is missing. "lista" creates no order, "carga" leaves an order in the list
    // unloaded, and a COD… name zeroes that key column of the order.
    QTest::addColumn<QString>("falta");
    QTest::addColumn<QString>("texto");
    QTest::newRow("lista vazia") << u"lista"_s << semOS;
    // The checks read the editor: with nothing loaded they stop at the product.
    QTest::newRow("nada carregado") << u"carga"_s << u"Produto não selecionado"_s;
    QTest::newRow("produto") << u"CODPROD"_s << u"Produto não selecionado"_s;
    QTest::newRow("marca") << u"CODMARCA"_s << u"Marca não selecionada"_s;
    QTest::newRow("modelo") << u"CODMODELO"_s << u"Modelo não selecionado"_s;
    QTest::newRow("garantia") << u"CODGARANTIA"_s << u"Garantia não selecionada"_s;
    QTest::newRow("revendedor") << u"CODREVENDEDOR"_s << u"Revendedor(a) não selecionado(a)"_s;
}

void TestFinalizar::refusals()
{
    QFETCH(QString, falta);
    qint64 cod = 0;
    if (falta != QLatin1String("lista")) {
        cod = ordemCompleta(*f, cliente(*f, u"ANA"_s));
        // The column name comes only from the data rows above and is spliced into the statement.
        if (falta.startsWith(QLatin1String("COD")))
            f->exec(u"update OS set %1 = 0 where COD = ?"_s.arg(falta), {cod});
    }
    openWindows();
    // Only the COD rows load the order; "carga" leaves it in the list, so the checks find the
    // editor empty.
    if (falta.startsWith(QLatin1String("COD")))
        QTest::keyClick(ui()->gridOS, Qt::Key_F7);
    // Whatever the load state was, a refusal must leave it unchanged.
    const bool loaded = frmOS->orderLoaded();

    finalizar();
    warned();
    // A failed QVERIFY inside warned returns only from warned, so the test stops here itself.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(TfrmPagamento::takeShown().isEmpty());
    QCOMPARE(frmOS->orderLoaded(), loaded);
    if (cod)
        QVERIFY(pagamento::os(*f, "HORA", cod).isNull());
}

void TestFinalizar::closingKeepsOrderLoaded_data()
{
    QTest::addColumn<QString>("como");
    // Every way of closing the payment window without confirming must end the same way.
    QTest::newRow("Cancelar") << u"Cancelar"_s;
    QTest::newRow("Esc") << u"Esc"_s;
    QTest::newRow("fechar a janela") << u"fechar"_s;
}

// Closing the payment window without confirming, in every way: the order
// stays open and loaded, nothing is paid and no balance moves.
void TestFinalizar::closingKeepsOrderLoaded()
{
    QFETCH(QString, como);
    // A client with 30 of credit, which must still be 30 after the window closes.
    const qint64 cli = pagamento::cliente(*f, 30);
    const qint64 cod = ordemCarregada(cli, 50);
    // Exactly one fechada signal is expected, whichever way the window is closed.
    QSignalSpy fechada(frmPagamento, &TfrmPagamento::fechada);
    QTest::keyClicks(ui()->edNF, u"12"_s);
    finalizar();
    paymentShownFor(cod);
    QLineEdit *pago = screen::field<QLineEdit>(frmPagamento, valores, u"Valor Pago:"_s);
    // A paid amount typed but never confirmed, which must not reach VALORPAGO.
    screen::retype(pago, u"500"_s);

    if (como == QLatin1String("Cancelar"))
        screen::click(frmPagamento, como);
    else if (como == QLatin1String("Esc"))
        QTest::keyClick(pago, Qt::Key_Escape);
    else
        frmPagamento->close();

    QVERIFY(!frmPagamento->isVisible());
    QCOMPARE(fechada.size(), 1);
    QVERIFY(frmOS->isEnabled());
    QCOMPARE(frmOS->loadedOrderCod(), cod);
    // The button text and the disabled list show that the editor is still editing the loaded
    // order.
    QCOMPARE(ui()->btConfirmar->text(), u"(F11) Confirmar Alteração"_s);
    QVERIFY(!ui()->gridOS->isEnabled());
    QCOMPARE(ui()->edNF->text(), u"12"_s);
    // NF was saved by the finalize before the payment opened, so it is stored while the order
    // stays open.
    QCOMPARE(pagamento::os(*f, "NF", cod).toString(), u"12"_s);
    QCOMPARE(pagamento::os(*f, "ABERTO", cod).toString(), u"S"_s);
    QVERIFY(pagamento::os(*f, "VALORPAGO", cod).isNull());
    QVERIFY(pagamento::os(*f, "OPERACAO", cod).isNull());
    QCOMPARE(pagamento::saldo(*f, cli), 30.0);
    QVERIFY(Dialogs::takeShown().isEmpty());

    // Finalizing again opens the payment again; the window's reset clears the discount typed there.
    finalizar();
    paymentShownFor(cod);
    QLineEdit *desconto = screen::field<QLineEdit>(frmPagamento, valores, u"Desconto:"_s);
    screen::retype(desconto, u"10"_s);
    screen::click(frmPagamento, u"Cancelar"_s);
    QVERIFY(frmOS->isEnabled());
    // Cancel alone leaves the typed 10. The reset comes only when the order is let go with F12,
    // after its question is answered Yes.
    QCOMPARE(desconto->text(), u"10"_s);
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    QTest::keyClick(ui()->edNF, Qt::Key_F12);
    QCOMPARE(Dialogs::takeShown().size(), 1);
    QVERIFY(!frmOS->orderLoaded());
    QCOMPARE(desconto->text(), u"0,00"_s);
}

void TestFinalizar::goneElsewhere_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("pagamentoAberto");
    QTest::addColumn<QString>("texto");
    const QString fechar = u"update OS set ABERTO = 'N' where COD = ?"_s;
    const QString excluir = u"delete from OS where COD = ?"_s;
    // Before F4, a closed order gives jaFinalizada and a deleted one gives semOS. With the payment
    // open, both give jaFinalizada.
    QTest::newRow("fechada antes do F4") << fechar << false << jaFinalizada;
    QTest::newRow("excluída antes do F4") << excluir << false << semOS;
    QTest::newRow("fechada com o pagamento aberto") << fechar << true << jaFinalizada;
    QTest::newRow("excluída com o pagamento aberto") << excluir << true << jaFinalizada;
}

// Another station closes or deletes the loaded order: nothing is written into
// it, and the order window lets it go.
void TestFinalizar::goneElsewhere()
{
    QFETCH(QString, sql);
    QFETCH(bool, pagamentoAberto);
    const qint64 cod = ordemCarregada(cliente(*f, u"ANA"_s));
    QTest::keyClicks(ui()->edNF, u"12"_s);
    if (pagamentoAberto) {
        finalizar();
        paymentShownFor(cod);
        // The change comes after the payment window opened and before Confirmar, as another
        // station's change would.
        f->exec(sql, {cod});
        screen::click(frmPagamento, u"Confirmar"_s);
    } else {
        f->exec(sql, {cod});
        finalizar();
        QVERIFY(TfrmPagamento::takeShown().isEmpty());
        // Refused before its save: the typed "12" never reached the row.
        QVERIFY(pagamento::os(*f, "NF", cod).isNull());
    }
    warned();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!frmOS->orderLoaded());
    // The list is empty because the only order is no longer open.
    QCOMPARE(ui()->gridOS->model()->rowCount(), 0);
}

void TestFinalizar::f4FromEveryControl_data()
{
    QTest::addColumn<QString>("controle");
    // Each row names a control by its object name, except the button, which is clicked by its
    // caption.
    QTest::newRow("botão") << u"btFinalizar"_s;
    QTest::newRow("caixa de produto") << u"cbProdutos"_s;
    QTest::newRow("número de série") << u"edSerie"_s;
    QTest::newRow("data de compra") << u"DataCompra"_s;
    QTest::newRow("defeito alegado") << u"MemoDefAlegado"_s;
    QTest::newRow("quantidade de peças") << u"edQuantPecas"_s;
    QTest::newRow("desconto") << u"edDescontos"_s;
}

void TestFinalizar::f4FromEveryControl()
{
    QFETCH(QString, controle);
    const qint64 cod = ordemCarregada(cliente(*f, u"ANA"_s));
    if (controle == QLatin1String("btFinalizar")) {
        screen::click(frmOS, u"(F4) Finalizar O.S"_s);
    } else {
        auto *w = frmOS->findChild<QWidget *>(controle);
        QVERIFY(w);
        // Focus goes to the control, so the key event passes through it before the window sees it.
        w->setFocus();
        // A list opened by the press would take the release away from the window.
        QTest::keyPress(w, Qt::Key_F4);
        // A QComboBox opens its list on F4 by default, so the window must take the key before any
        // popup appears.
        QVERIFY(!QApplication::activePopupWidget());
        QTest::keyRelease(w, Qt::Key_F4);
    }
    paymentShownFor(cod);
    // Closed before cleanup, so the payment window is not left up.
    screen::click(frmPagamento, u"Cancelar"_s);
}

KALVEO_TEST_MAIN(TestFinalizar)
#include "test_finalizar.moc"
