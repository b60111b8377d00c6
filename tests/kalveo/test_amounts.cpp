/*
 * Checks that typed amounts and whole numbers come out the same everywhere. One table of texts,
 * built by typedTexts, is read directly by the two text readers and is also typed into the real
 * boxes of the payment, credit and order windows. Each test gets a fresh fixture from init.
 * cleanup deletes the windows, turns off scripted payment and drops the fixture, so no test sees
 * another's state. A last test loads a stored discount wider than the box can take and checks that
 * it is saved back unchanged.
 */
#include "ostestutil.h"
#include "pagamentohelpers.h"
#include "screen.h"

#include "kalveo/cash/creddeb.h"
#include "kalveo/db/formats.h"
#include "kalveo/db/session.h"
#include "kalveo/shell/application.h"
#include "common/dialogs.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
const QString quantidadeCaption = u"Quantidade de Peças"_s;
const QString menorQueZero = u"Quantidade atual de produtos não pode ser menor do que ZERO!"_s;
} // namespace

// One table of typed texts, read by the one amount rule and the one
// whole-number rule, and typed into the real boxes of the windows that move
// money and stock: what the box shows once left is what is stored.
class TestAmounts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    // Every *_data slot calls the same typedTexts, so a row added to the table is checked by the
    // readers and by every box at once.
    void reader_data() { typedTexts(); }
    void reader();
    void paymentBox_data() { typedTexts(); }
    void paymentBox();
    void creditBox_data() { typedTexts(); }
    void creditBox();
    void orderDiscount_data() { typedTexts(); }
    void orderDiscount();
    void orderQuantity_data() { typedTexts(); }
    void orderQuantity();
    void storedBeyondTheCapKept();

private:
    static void typedTexts();
    void openBanco();
    // Focus moves only within the active window, as a user's does.
    static void activate(QWidget *window)
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
    // Types into an amount box and leaves it with Tab, checking the text on the way.
    void typeAndLeave(QLineEdit *box, const QString &shownColumn);

    std::unique_ptr<KalveoFixture> f;
};

void TestAmounts::typedTexts()
{
    QTest::addColumn<QString>("typed");
    // What an amount box holds while typing, and once left with and without thousands points.
    QTest::addColumn<QString>("whileTyped");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("shownPlain");
    QTest::addColumn<double>("amount");
    // The rules on the text itself: no value where it is no amount or whole number.
    QTest::addColumn<QVariant>("read");
    QTest::addColumn<QVariant>("whole");
    // An invalid QVariant in read or whole marks a text for which that reader must give no value
    // at all.
    const QVariant none;
    QTest::newRow("1.234,56") << u"1.234,56"_s << u"1.234,56"_s << u"1.234,56"_s << u"1234,56"_s << 1234.56
                              << QVariant(1234.56) << none;
    // A point followed by two digits is still read as a thousands point, so "12.50" is 1250 and
    // shows as "1.250,00".
    QTest::newRow("12.50") << u"12.50"_s << u"12.50"_s << u"1.250,00"_s << u"1250,00"_s << 1250.0 << QVariant(1250.0)
                           << none;
    QTest::newRow("1.000") << u"1.000"_s << u"1.000"_s << u"1.000,00"_s << u"1000,00"_s << 1000.0 << QVariant(1000.0)
                           << none;
    // The reader refuses "1,2,3" outright, while the box, having dropped the extra comma, stores
    // 1,23.
    QTest::newRow("1,2,3") << u"1,2,3"_s << u"1,23"_s << u"1,23"_s << u"1,23"_s << 1.23 << none << none;
    QTest::newRow("1.2") << u"1.2"_s << u"1.2"_s << u"12,00"_s << u"12,00"_s << 12.0 << QVariant(12.0) << none;
    QTest::newRow("1,5") << u"1,5"_s << u"1,5"_s << u"1,50"_s << u"1,50"_s << 1.5 << QVariant(1.5) << none;
    // The reader keeps all three decimals, 1.239, while the box has already cut the text to two
    // decimals and stores 1.23.
    QTest::newRow("three decimals") << u"1,239"_s << u"1,23"_s << u"1,23"_s << u"1,23"_s << 1.23 << QVariant(1.239)
                                    << none;
    QTest::newRow("-") << u"-"_s << u"-"_s << u"0,00"_s << u"0,00"_s << 0.0 << QVariant(0.0) << none;
    QTest::newRow("empty") << QString() << QString() << u"0,00"_s << u"0,00"_s << 0.0 << QVariant(0.0) << none;
    QTest::newRow("-0,01") << u"-0,01"_s << u"-0,01"_s << u"-0,01"_s << u"-0,01"_s << -0.01 << QVariant(-0.01) << none;
    // The box takes only the first 12 of the 23 digits, so it stores 123456789012. The reader
    // takes the whole 23-digit number as a double.
    QTest::newRow("23 digits") << u"12345678901234567890123"_s << u"123456789012"_s << u"123.456.789.012,00"_s
                               << u"123456789012,00"_s << 123456789012.0 << QVariant(12345678901234567890123.0) << none;
    // The box drops the letters and keeps "12", while the reader refuses the text.
    QTest::newRow("letters") << u"1a2b"_s << u"12"_s << u"12,00"_s << u"12,00"_s << 12.0 << none << none;
    // Only these last two rows are whole numbers; every other row has no value in the whole
    // column.
    QTest::newRow("whole") << u"7"_s << u"7"_s << u"7,00"_s << u"7,00"_s << 7.0 << QVariant(7.0) << QVariant(7);
    QTest::newRow("negative whole") << u"-3"_s << u"-3"_s << u"-3,00"_s << u"-3,00"_s << -3.0 << QVariant(-3.0)
                                    << QVariant(-3);
}

void TestAmounts::init()
{
    f = std::make_unique<KalveoFixture>();
}

void TestAmounts::cleanup()
{
    delete frmCredDeb;
    frmCredDeb = nullptr;
    ostest::deleteWindows();
    // paymentBox turns scripted payment on, and it would stay on for later tests unless it is
    // turned off here.
    TfrmPagamento::setScripted(false);
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestAmounts::openBanco()
{
    f->openBanco();
    Session::instance().setUser(1, QString::fromLatin1(KalveoFixture::login));
}

void TestAmounts::typeAndLeave(QLineEdit *box, const QString &shownColumn)
{
    QFETCH(QString, typed);
    screen::retype(box, typed);
    // The text is checked before Tab to see what typing let through. After Tab the box rewrites
    // it, and shownColumn chooses whether the expected text has thousands points or not.
    QTEST(box->text(), "whileTyped");
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
    // The expected column is named by the caller, so one helper serves boxes that format with and
    // without thousands points.
    QTEST(box->text(), shownColumn.toLatin1().constData());
}

void TestAmounts::reader()
{
    QFETCH(QString, typed);
    QFETCH(QVariant, read);
    QFETCH(QVariant, whole);
    // Both readers run on every row. has_value must match whether the row holds a value, so a
    // reader that gives a value where the table has none also fails.
    const std::optional<double> amount = fmt::readAmount(typed);
    QCOMPARE(amount.has_value(), read.isValid());
    if (amount)
        QCOMPARE(*amount, read.toDouble());
    const std::optional<int> n = fmt::readWhole(typed);
    QCOMPARE(n.has_value(), whole.isValid());
    if (n)
        QCOMPARE(*n, whole.toInt());
}

// Balance 0, total 100: the paid amount is what the box shows.
void TestAmounts::paymentBox()
{
    openBanco();
    TfrmPagamento::setScripted(true);
    frmPagamento = new TfrmPagamento;
    const int cli = pagamento::cliente(*f, 0);
    // The order's lines are 60 and 40, which makes the total of 100.
    const int cod = pagamento::ordem(*f, cli, 60, 40);
    QVERIFY(frmPagamento->pagar(cod));
    activate(frmPagamento);
    // This box is checked against shownPlain, the form without thousands points, unlike the other
    // boxes.
    typeAndLeave(screen::field<QLineEdit>(frmPagamento, u"Total de Valores"_s, u"Valor Pago:"_s), u"shownPlain"_s);
    screen::click(frmPagamento, u"Confirmar"_s);

    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, u"Ordem de Serviço Finalizada com Sucesso!"_s);
    QFETCH(double, amount);
    QCOMPARE(pagamento::os(*f, "VALORPAGO", cod).toDouble(), amount);
    QCOMPARE(pagamento::os(*f, "DESCONTO", cod).toDouble(), 0.0);
    // The balance becomes the amount paid less the total of 100. Paying 1234.56 leaves 1134.56,
    // and paying 0 leaves -100.
    QCOMPARE(pagamento::saldo(*f, cli), amount - 100);
}

void TestAmounts::creditBox()
{
    openBanco();
    const qint64 ana = ostest::cliente(*f, u"ANA"_s);
    frmCredDeb = new TfrmCredDeb;
    frmCredDeb->show();
    activate(frmCredDeb);
    QCOMPARE(screen::current(screen::field<QTableView>(frmCredDeb, u"Lista de Créditos"_s), 1), u"ANA"_s);
    typeAndLeave(screen::field<QLineEdit>(frmCredDeb, u"Valor Pago:"_s), u"shown"_s);
    // The queued Yes answers the confirmation question. The two boxes counted below are that
    // question and one more.
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    screen::click(frmCredDeb, u"Confirmar Pagamento"_s);

    QCOMPARE(Dialogs::takeShown().size(), 2);
    QFETCH(double, amount);
    // The balance ends equal to the amount paid, so the client starts from a balance of zero.
    QCOMPARE(pagamento::saldo(*f, ana), amount);
    QCOMPARE(f->scalar(u"select VALORPAGO from MOVIMENTOCREDDEB where CODCLI = ?"_s, {ana}).toDouble(), amount);
}

// The discount is stored as shown, and a later save leaves it as it was.
void TestAmounts::orderDiscount()
{
    const qint64 cod = ostest::ordem(*f, ostest::cliente(*f, u"ANA"_s));
    openBanco();
    ostest::makeWindows();
    ostest::loadWithF7();
    activate(frmOS);
    QLineEdit *desconto = screen::field<QLineEdit>(frmOS, u"Desconto:"_s);
    typeAndLeave(desconto, u"shown"_s);
    QFETCH(double, amount);
    // With no lines on the order, the final value is minus the discount: a discount of 1250 shows
    // as fmt::amount(-1250).
    QCOMPARE(screen::field<QLineEdit>(frmOS, u"Valor Final:"_s)->text(), fmt::amount(-amount));

    // The order is saved twice, and each pass reloads it with F7. A discount that drifted on
    // reload and save would fail on the second pass.
    for (int save = 0; save < 2; ++save) {
        Dialogs::queueAnswer(Dialogs::Answer::Yes);
        QTest::keyClick(frmOS->ui()->edNF, Qt::Key_F11);
        // The F11 save asks a question that the queued Yes answers, then shows one more box, two
        // in all.
        QCOMPARE(Dialogs::takeShown().size(), 2);
        QCOMPARE(pagamento::os(*f, "DESCONTO", cod).toDouble(), amount);
        QTest::keyClick(frmOS->ui()->gridOS, Qt::Key_F7);
        QTEST(desconto->text(), "shown");
    }
}

// The quantity box takes whole numbers only: any other text is told, and no
// stock moves for it.
void TestAmounts::orderQuantity()
{
    const qint64 tela = ostest::peca(*f, u"TELA"_s, 10, 100);
    ostest::ordem(*f, ostest::cliente(*f, u"ANA"_s));
    openBanco();
    ostest::makeWindows();
    ostest::loadWithF7();
    activate(frmOS);
    ostest::choose(frmOS->ui()->cbPecas, u"TELA"_s);
    QFETCH(QString, typed);
    QLineEdit *quant = screen::field<QLineEdit>(frmOS, u"Quant."_s);
    screen::retype(quant, typed);
    QTest::keyClick(quant, Qt::Key_Return);

    QFETCH(QVariant, whole);
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    // Only a positive whole number takes stock. Zero, negatives and texts with no whole value take
    // none: "-3" gives taken 0, so the stock stays at 100.
    const int taken = whole.toInt() > 0 ? whole.toInt() : 0;
    QCOMPARE(ostest::estoque(*f, tela), 100 - taken);
    // The quantity box keeps the typed text as it is, letters included, whether or not the text is
    // accepted.
    QCOMPARE(quant->text(), typed);
    if (taken > 0) {
        QVERIFY(shown.isEmpty());
        QCOMPARE(f->scalar(u"select QUANT from DETPECAS"_s).toInt(), taken);
        return;
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Warning);
    QCOMPARE(shown[0].caption, quantidadeCaption);
    // Texts that read as a whole number but are not positive, and the empty text, get the
    // below-zero warning. Any other text is quoted back in the not-a-whole-number warning, for
    // example '1a2b'.
    const bool readable = whole.isValid() || typed.isEmpty();
    QCOMPARE(shown[0].text, readable ? menorQueZero : u"'%1' não é um número inteiro válido!"_s.arg(typed));
    // Focus stays on the quantity box after the warning.
    QCOMPARE(frmOS->focusWidget(), quant);
    QCOMPARE(f->scalar(u"select count(*) from DETPECAS"_s).toInt(), 0);
}

// An amount beyond the box's cap, stored by an older program, is shown as it
// is and saved again unchanged.
void TestAmounts::storedBeyondTheCapKept()
{
    const qint64 cod = ostest::ordem(*f, ostest::cliente(*f, u"ANA"_s));
    // 1e23 is far beyond the 12 digits the box lets a user type, as the 23-digit row shows.
    f->exec(u"update OS set DESCONTO = 1e23 where COD = ?"_s, {cod});
    openBanco();
    ostest::makeWindows();
    ostest::loadWithF7();
    activate(frmOS);
    QLineEdit *desconto = screen::field<QLineEdit>(frmOS, u"Desconto:"_s);
    // This is the double nearest to 1e23 written out digit by digit. The box shows the stored
    // value in full rather than cutting it to its typing limit.
    QCOMPARE(desconto->text(), u"99.999.999.999.999.991.611.392,00"_s);
    // It may not grow longer.
    desconto->setFocus();
    QTest::keyClick(desconto, Qt::Key_End);
    // End followed by three Lefts puts the cursor just before ",00", so the 5 would land in the
    // whole part and lengthen the number. The text must stay the same.
    QTest::keyClick(desconto, Qt::Key_Left);
    QTest::keyClick(desconto, Qt::Key_Left);
    QTest::keyClick(desconto, Qt::Key_Left);
    QTest::keyClicks(desconto, u"5"_s);
    QCOMPARE(desconto->text(), u"99.999.999.999.999.991.611.392,00"_s);
    QTest::keyClick(desconto, Qt::Key_Tab);
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    QTest::keyClick(frmOS->ui()->edNF, Qt::Key_F11);
    QCOMPARE(Dialogs::takeShown().size(), 2);
    // The save writes back exactly the double that was loaded.
    QCOMPARE(pagamento::os(*f, "DESCONTO", cod).toDouble(), 1e23);
}

KALVEO_TEST_MAIN(TestAmounts)
#include "test_amounts.moc"
