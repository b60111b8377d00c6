/*
 * Drives the credit/debit window, the payment window, the order window's parts lines and the
 * stock-entry window through their visible controls, then reads the stored rows back from the
 * database. Each test gets a fresh fixture in init, with the database opened and the session user
 * set. cleanup deletes the windows, turns scripted payment off and discards recorded dialogs
 * before the fixture goes. A queued dialog answer must be queued before the click that raises its
 * question.
 */
#include "ostestutil.h"
#include "pagamentohelpers.h"
#include "screen.h"

#include "kalveo/cash/creddeb.h"
#include "kalveo/cash/entradapecas.h"
#include "kalveo/db/session.h"
#include "kalveo/shell/application.h"
#include "common/dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// One table of balance moves and one of stock moves, each made through every
// window that makes such a move: the same move stores the same thing,
// whichever window made it.
class TestLedger : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    // Credit, debit and payment all run over the rows of amounts(); orderLines and stockEntry run
    // over the rows of quantities().
    void credit_data() { amounts(); }
    void credit();
    void debit_data() { amounts(); }
    void debit();
    void payment_data() { amounts(); }
    void payment();
    void orderLines_data() { quantities(); }
    void orderLines();
    void stockEntry_data() { quantities(); }
    void stockEntry();

private:
    static void amounts();
    static void quantities();
    // Each client made by these tests starts here, so a debit of "-0,005" expects 10 - (-0.01) =
    // 10.01.
    static constexpr double startBalance = 10;
    static constexpr int startStock = 1000;
    // The box's text as the program sets it: typing stops at two decimals,
    // and a move takes whatever amount reaches it.
    static void setAmount(QLineEdit *box)
    {
        // Reads the current data row, so this helper only works while a test whose data has an
        // "amount" column runs.
        QFETCH(QString, amount);
        box->setText(amount);
    }
    void creditOrDebit(const QString &operation);
    void checkBalance(qint64 cli, double sign);
    std::unique_ptr<KalveoFixture> f;
};

void TestLedger::amounts()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<double>("moved");
    // Amounts are typed with a comma for decimals and dots for thousands, and half a cent rounds
    // away from zero: "1.234,565" moves 1234.57.
    QTest::newRow("0,005 rounds up") << u"0,005"_s << 0.01;
    QTest::newRow("-0,005 rounds away from zero") << u"-0,005"_s << -0.01;
    QTest::newRow("0,004 rounds to nothing") << u"0,004"_s << 0.0;
    QTest::newRow("1.234,565") << u"1.234,565"_s << 1234.57;
    QTest::newRow("whole cents as they are") << u"1.234,56"_s << 1234.56;
}

void TestLedger::quantities()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("units");
    QTest::newRow("1") << u"1"_s << 1;
    QTest::newRow("250") << u"250"_s << 250;
    QTest::newRow("leading zero") << u"07"_s << 7;
}

void TestLedger::init()
{
    f = std::make_unique<KalveoFixture>();
    f->openBanco();
    // The session user is set after the database opens and before any window is made.
    Session::instance().setUser(1, QString::fromLatin1(KalveoFixture::login));
}

void TestLedger::cleanup()
{
    delete frmCredDeb;
    // The window pointers are nulled so that no later test sees a deleted window.
    frmCredDeb = nullptr;
    delete frmEntradaPecas;
    frmEntradaPecas = nullptr;
    ostest::deleteWindows();
    // Scripted payment is reset here because payment() turns it on.
    TfrmPagamento::setScripted(false);
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestLedger::checkBalance(qint64 cli, double sign)
{
    QFETCH(double, moved);
    // For a debit, sign is -1, so moving 1234.56 leaves 10 - 1234.56 = -1224.56.
    QCOMPARE(pagamento::saldo(*f, cli), startBalance + sign * moved);
}

void TestLedger::creditOrDebit(const QString &operation)
{
    // ANA is created with startBalance, and her code is kept for the balance check.
    const int ana = pagamento::cliente(*f, startBalance, u"ANA"_s);
    frmCredDeb = new TfrmCredDeb;
    frmCredDeb->show();
    screen::click(frmCredDeb, operation);
    setAmount(screen::field<QLineEdit>(frmCredDeb, u"Valor Pago:"_s));
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    screen::click(frmCredDeb, u"Confirmar Pagamento"_s);
    // The one Yes answers the confirmation question; two dialogs are recorded in all.
    QCOMPARE(Dialogs::takeShown().size(), 2);

    // The sign comes from the button clicked: credit raises the balance and debit lowers it.
    const double sign = operation == u"Créditar Valor"_s ? 1 : -1;
    checkBalance(ana, sign);
    // The log holds the amount moved and the balance it left.
    QSqlQuery q(f->check());
    QVERIFY(q.exec(u"select VALORPAGO, VALORREST from MOVIMENTOCREDDEB"_s));
    QVERIFY(q.next());
    QFETCH(double, moved);
    // The log stores the amount signed, so a debit of 1234.56 is stored as -1234.56.
    QCOMPARE(q.value(0).toDouble(), sign * moved);
    QCOMPARE(q.value(1).toDouble(), pagamento::saldo(*f, ana));
    // Exactly one log row is written per move.
    QVERIFY(!q.next());
}

void TestLedger::credit()
{
    creditOrDebit(u"Créditar Valor"_s);
}

void TestLedger::debit()
{
    creditOrDebit(u"Débitar Valor"_s);
}

// An order without lines: what is paid moves the balance whole.
void TestLedger::payment()
{
    // Scripting is turned on before the payment window is built.
    TfrmPagamento::setScripted(true);
    frmPagamento = new TfrmPagamento;
    const int cli = pagamento::cliente(*f, startBalance);
    const int cod = pagamento::ordem(*f, cli, 0, 0);
    QVERIFY(frmPagamento->pagar(cod));
    setAmount(screen::field<QLineEdit>(frmPagamento, u"Total de Valores"_s, u"Valor Pago:"_s));
    screen::click(frmPagamento, u"Confirmar"_s);
    // Only one dialog appears, and no answer is queued for it.
    QCOMPARE(Dialogs::takeShown().size(), 1);
    // Paying in full closes the order: ABERTO becomes "N".
    QCOMPARE(pagamento::os(*f, "ABERTO", cod).toString(), u"N"_s);
    checkBalance(cli, 1);
}

// Units put on an order leave the stock; the line removed brings them back.
void TestLedger::orderLines()
{
    // The part TELA is created with startStock units, so typing "250" expects 750 left.
    const qint64 tela = ostest::peca(*f, u"TELA"_s, 10, startStock);
    ostest::ordem(*f, ostest::cliente(*f, u"ANA"_s));
    ostest::makeWindows();
    ostest::loadWithF7();
    auto *parts = screen::field<QComboBox>(frmOS, u"Peça:"_s);
    parts->setCurrentIndex(parts->findText(u"TELA"_s));
    QFETCH(QString, typed);
    QFETCH(int, units);
    QLineEdit *quant = screen::field<QLineEdit>(frmOS, u"Quant."_s);
    // Return in the quantity box adds the line without any dialog.
    screen::retype(quant, typed);
    QTest::keyClick(quant, Qt::Key_Return);
    QVERIFY(Dialogs::takeShown().isEmpty());
    QCOMPARE(ostest::estoque(*f, tela), startStock - units);
    // The order line holds the units typed, parsed as a number, so "07" gives 7.
    QCOMPARE(f->scalar(u"select QUANT from DETPECAS"_s).toInt(), units);

    // Delete on the parts grid removes the line, and its units go back to stock.
    QTest::keyClick(screen::field<QTableView>(frmOS, u"Peças da O.S"_s), Qt::Key_Delete);
    QVERIFY(Dialogs::takeShown().isEmpty());
    QCOMPARE(ostest::estoque(*f, tela), startStock);
}

// Units entered raise the stock; the log holds the number moved.
void TestLedger::stockEntry()
{
    const qint64 tela = ostest::peca(*f, u"TELA"_s, 10, startStock);
    frmEntradaPecas = new TfrmEntradaPecas;
    frmEntradaPecas->show();
    QFETCH(QString, typed);
    QFETCH(int, units);
    screen::retype(screen::field<QLineEdit>(frmEntradaPecas, u"Quantidade:"_s), typed);
    Dialogs::queueAnswer(Dialogs::Answer::Ok);
    screen::click(frmEntradaPecas, u"Confirmar"_s);
    // One Ok answers the window's question; two dialogs are recorded in all.
    QCOMPARE(Dialogs::takeShown().size(), 2);
    QCOMPARE(ostest::estoque(*f, tela), startStock + units);
    // Compared as text, so QUANT must be the plain number: "07" is stored as "7".
    QCOMPARE(f->scalar(u"select QUANT from ENTRADAPECAS"_s).toString(), QString::number(units));
}

KALVEO_TEST_MAIN(TestLedger)
#include "test_ledger.moc"
