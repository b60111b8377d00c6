/*
 * Drives the credits and debits screen end to end against a test database. Each test seeds
 * CLIENTES through SQL, opens the form from the main window's menu and acts on widgets found by
 * their label text. It then checks the grid, the total box, the recorded dialogs and the rows
 * written to MOVIMENTOCREDDEB. init builds a fresh logged-in fixture for every test, and cleanup
 * tears the windows and fixture down again, so no state passes between tests. A question dialog
 * takes its reply from Dialogs' queue, so an answer is queued before each click that asks one.
 */
#include "fixture.h"
#include "screen.h"

#include "kalveo/cash/creddeb.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/startup.h"
#include "common/dialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {
// Used both to open the form from the menu and as the caption every dialog of the screen is
// expected to carry.
const QString caption = QStringLiteral("Créditos / Débitos");
// Text of the information box that follows a confirmed operation.
const QString success = QStringLiteral("Operação realizada com sucesso!");
// Client names are read from this grid column in every check.
constexpr int nameColumn = 1;

// "ANA BETO" -> {"ANA", "BETO"}
QStringList names(const char *spaced)
{
    // SkipEmptyParts makes names("") an empty list, which the data rows use for "no clients" and
    // for empty credit or debit lists.
    return QString::fromLatin1(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

// Each slot checks one behaviour of the form. The private helpers reach widgets through
// screen::field by their visible label, and read the database through the fixture.
class TestCredDeb : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lists_data();
    void lists();
    void confirm_data();
    void confirm();
    void declineChangesNothing();
    void emptyListDoesNothing();
    void locate_data();
    void locate();
    void clickIntoSearchEmptiesIt();
    void reset_data();
    void reset();
    void changeSinceListingKept();
    void raceLosesNothing();
    void logFailureLeavesBalance();

private:
    // Opens the form through frmInicial's menu entry titled caption, so the menu wiring is
    // exercised too.
    TfrmCredDeb *open();
    // DEL defaults to "N"; lists() adds rows with "S" to check that such clients stay out of both
    // lists and totals.
    void addClient(const QString &nome, double balance, const QString &del = QStringLiteral("N"));
    // Reads the stored balance straight from the table, independent of what the grid shows.
    double balance(const QString &nome);
    // Number of log rows; confirm-less paths must leave this at 0.
    int logRows() { return f->scalar(QStringLiteral("select count(*) from MOVIMENTOCREDDEB")).toInt(); }
    QWidget *box(const char *label) { return screen::field(frmCredDeb, QString::fromUtf8(label)); }
    QLineEdit *search() { return screen::field<QLineEdit>(frmCredDeb, QStringLiteral("Nome:")); }
    QLineEdit *amount() { return screen::field<QLineEdit>(frmCredDeb, QStringLiteral("Valor Pago:")); }
    QLineEdit *total() { return screen::field<QLineEdit>(frmCredDeb, QStringLiteral("Total de Créditos")); }
    QTableView *grid() { return screen::field<QTableView>(frmCredDeb, QStringLiteral("Lista de Créditos")); }
    // Types the first 8 letters of the name, the most the search box keeps, then asserts the grid
    // moved to that exact client.
    void choose(const QString &nome);
    void click(const char *text) { screen::click(frmCredDeb, QString::fromUtf8(text)); }
    bool checked(const QString &text) { return screen::button(frmCredDeb, text)->isChecked(); }

    // Recreated in init and released in cleanup, so every test starts from the fixture's own
    // database state.
    std::unique_ptr<KalveoFixture> f;
};

void TestCredDeb::init()
{
    f = std::make_unique<KalveoFixture>();
    // QVERIFY returns from init on failure, and QtTest then skips the test body.
    QVERIFY(f->startAndLogin());
}

void TestCredDeb::cleanup()
{
    // Windows go first so no form outlives the fixture. takeShown drains the dialog record before
    // the fixture is released and the dialog macro runs.
    destroyKalveoWindows();
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

TfrmCredDeb *TestCredDeb::open()
{
    return screen::openFromMenu(frmInicial, caption, frmCredDeb);
}

void TestCredDeb::addClient(const QString &nome, double value, const QString &del)
{
    // Positional parameters in column order; MONETARIO is the balance the form lists and changes.
    f->exec(QStringLiteral("insert into CLIENTES (NOME, MONETARIO, DEL) values (?, ?, ?)"), {nome, value, del});
}

double TestCredDeb::balance(const QString &nome)
{
    return f->scalar(QStringLiteral("select MONETARIO from CLIENTES where NOME = ?"), {nome}).toDouble();
}

void TestCredDeb::choose(const QString &nome)
{
    // For "JOÃO DA SILVA" this types "JOÃO DA ", which only that client starts with in confirm(),
    // since the other client is OUTRO.
    screen::retype(search(), nome.left(8));
    QCOMPARE(screen::current(grid(), nameColumn), nome);
}

// Credits hold balances of zero or more and debits the negative ones; totals use a dot for
// thousands and a comma for decimals. In the first row, 0 + 1234.5 shows as "1.234,50" and CAIO's
// -5 as "-5,00"; in the second row, 10 + 20.25 gives "30,25" and -1 + -2 gives "-3,00".
void TestCredDeb::lists_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<double>>("balances");
    QTest::addColumn<QStringList>("credits");
    QTest::addColumn<QString>("creditTotal");
    QTest::addColumn<QStringList>("debits");
    QTest::addColumn<QString>("debitTotal");
    QTest::newRow("zero among credits, adds nothing") << names("ANA BETO CAIO") << QList<double>{0, 1234.5, -5}
                                                      << names("ANA BETO") << "1.234,50" << names("CAIO") << "-5,00";
    QTest::newRow("sums of each kind") << names("ANA BETO CAIO DUDA") << QList<double>{10, 20.25, -1, -2}
                                       << names("ANA BETO") << "30,25" << names("CAIO DUDA") << "-3,00";
    QTest::newRow("no debts") << names("ANA") << QList<double>{3} << names("ANA") << "3,00" << names("") << "0,00";
    QTest::newRow("no clients") << names("") << QList<double>{} << names("") << "0,00" << names("") << "0,00";
}

void TestCredDeb::lists()
{
    QFETCH(QStringList, names);
    QFETCH(QList<double>, balances);
    for (int i = 0; i < names.size(); ++i)
        addClient(names[i], balances[i]);
    // Deleted clients with large balances of both signs: if they were counted, the second row's
    // totals would read "530,25" and "-503,00".
    addClient(QStringLiteral("APAGADO"), 500, QStringLiteral("S"));
    addClient(QStringLiteral("APAGADO2"), -500, QStringLiteral("S"));
    open();

    QTEST(screen::column(grid(), nameColumn), "credits");
    QTEST(total()->text(), "creditTotal");
    // The total box's background tells the two lists apart, one colour for credits and another for
    // debits.
    QCOMPARE(screen::background(total()), QColor(0xa6, 0xca, 0xf0));

    click("Lista de Débitos");
    QTEST(screen::column(grid(), nameColumn), "debits");
    QTEST(total()->text(), "debitTotal");
    QCOMPARE(screen::background(total()), QColor(0xff, 0x80, 0x80));

    // Switching back reads the credit list again and must give the same names and total as when
    // the form opened.
    click("Lista de Créditos");
    QTEST(screen::column(grid(), nameColumn), "credits");
    QTEST(total()->text(), "creditTotal");
}

// paid is signed: a debit logs a negative amount, for example -30 when 30 is debited. after is
// both the new balance and the logged VALORREST. inCredits says which list the client lands in
// after the reset; a balance left at exactly 0 stays in credits.
void TestCredDeb::confirm_data()
{
    QTest::addColumn<double>("before");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("after");
    QTest::addColumn<double>("paid");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("logForm");
    QTest::addColumn<bool>("inCredits");
    const QString credit = QStringLiteral("Créditar Valor"), debit = QStringLiteral("Débitar Valor");
    // Typed amounts use the screen's number format: "1.025,50" reads as 1025.5, so 10 + 1025.5 =
    // 1035.5. An empty box or a lone "-" reads as 0 and leaves the balance as it was.
    QTest::newRow("credit of 0") << 50.0 << credit << "Dinheiro"
                                 << "0" << 50.0 << 0.0 << "CRÉDITO"
                                 << "DINHEIRO" << true;
    QTest::newRow("credit by cheque") << 10.0 << credit << "Cheque"
                                      << "1.025,50" << 1035.5 << 1025.5 << "CRÉDITO"
                                      << "CHEQUE" << true;
    QTest::newRow("debit past the balance") << 20.0 << debit << "Cartão"
                                            << "30" << -10.0 << -30.0 << "DÉBITO"
                                            << "CARTÃO" << false;
    QTest::newRow("debit to zero stays a credit") << 20.0 << debit << "Dinheiro"
                                                  << "20,00" << 0.0 << -20.0 << "DÉBITO"
                                                  << "DINHEIRO" << true;
    QTest::newRow("negative credit lowers") << 20.0 << credit << "Dinheiro"
                                            << "-5" << 15.0 << -5.0 << "CRÉDITO"
                                            << "DINHEIRO" << true;
    QTest::newRow("empty box reads 0") << 7.0 << debit << "Cheque"
                                       << "" << 7.0 << 0.0 << "DÉBITO"
                                       << "CHEQUE" << true;
    QTest::newRow("lone minus reads 0") << 7.0 << credit << "Dinheiro"
                                        << "-" << 7.0 << 0.0 << "CRÉDITO"
                                        << "DINHEIRO" << true;
}

void TestCredDeb::confirm()
{
    QFETCH(double, before);
    QFETCH(QString, operation);
    QFETCH(QString, form);
    QFETCH(QString, typed);
    addClient(QStringLiteral("OUTRO"), 1);
    addClient(QStringLiteral("JOÃO DA SILVA"), before);
    open();
    // The operation and the form of payment are chosen before the client, and both must survive
    // the reset checked at the end.
    screen::click(frmCredDeb, operation);
    screen::click(frmCredDeb, form);
    choose(QStringLiteral("JOÃO DA SILVA"));
    screen::retype(amount(), typed);
    // The confirmation question reads its reply from this queue, so it has to be filled before the
    // click.
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    click("Confirmar Pagamento");

    // Exactly two boxes: the question, whose wording depends on whether the operation is a credit
    // or a debit, then the success notice.
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Question);
    QCOMPARE(shown[0].caption, caption);
    QCOMPARE(shown[0].text, operation.startsWith(QLatin1Char('C'))
                                ? QStringLiteral("Deseja Relizar o Crédito para o Cliente JOÃO DA SILVA?")
                                : QStringLiteral("Deseja Débitar do Cliente JOÃO DA SILVA?"));
    QCOMPARE(shown[1].kind, Dialogs::Kind::Information);
    QCOMPARE(shown[1].caption, caption);
    QCOMPARE(shown[1].text, success);

    QTEST(balance(QStringLiteral("JOÃO DA SILVA")), "after");
    QCOMPARE(balance(QStringLiteral("OUTRO")), 1.0);
    // Read through f->check(), so the values come from the stored rows and not from anything the
    // form holds.
    QSqlQuery q(f->check());
    // The join only returns log rows whose CODCLI matches a client's COD, so the row found is tied
    // to a stored client.
    QVERIFY(q.exec(QStringLiteral("select m.TIPO, m.FORMA, m.VALORPAGO, m.VALORREST, m.DATAPAG, m.HORAPAG, m.USUARIO "
                                  "from MOVIMENTOCREDDEB m join CLIENTES c on c.COD = m.CODCLI")));
    QVERIFY(q.next());
    QTEST(q.value(0).toString(), "kind");
    QTEST(q.value(1).toString(), "logForm");
    QTEST(q.value(2).toDouble(), "paid");
    QTEST(q.value(3).toDouble(), "after");
    // The payment date is today's; the time is only checked to be present.
    QCOMPARE(q.value(4).toDate(), QDate::currentDate());
    QVERIFY(!q.value(5).isNull());
    QCOMPARE(q.value(6).toString(), QStringLiteral("ADMIN"));
    // One confirmation writes exactly one log row.
    QVERIFY(!q.next());

    // Reset: the credit list again, amount 0; the choices stay as they were.
    QVERIFY(checked(QStringLiteral("Lista de Créditos")));
    QCOMPARE(amount()->text(), QStringLiteral("0,00"));
    QFETCH(bool, inCredits);
    // After the reset the client appears in exactly one of the two lists, according to the sign of
    // the new balance.
    QCOMPARE(screen::column(grid(), nameColumn).contains(QStringLiteral("JOÃO DA SILVA")), inCredits);
    click("Lista de Débitos");
    QCOMPARE(screen::column(grid(), nameColumn).contains(QStringLiteral("JOÃO DA SILVA")), !inCredits);
    QVERIFY(checked(operation));
    QVERIFY(checked(form));
}

// Declining the question must leave the balance and the log untouched. No client is chosen because
// ANA is the only one and the form acts on the current row.
void TestCredDeb::declineChangesNothing()
{
    addClient(QStringLiteral("ANA"), 10);
    open();
    screen::retype(amount(), QStringLiteral("5"));
    Dialogs::queueAnswer(Dialogs::Answer::No);
    click("Confirmar Pagamento");
    // Only the question was shown; no success box follows a No.
    QCOMPARE(Dialogs::takeShown().size(), 1);
    QCOMPARE(balance(QStringLiteral("ANA")), 10.0);
    QCOMPARE(logRows(), 0);
    // Left with the click, the box shows what it read.
    QCOMPARE(amount()->text(), QStringLiteral("5,00"));
}

// The only client is a debtor, so the credit list opens empty and confirming has no row to act on.
void TestCredDeb::emptyListDoesNothing()
{
    addClient(QStringLiteral("DEVEDOR"), -10);
    open();
    QCOMPARE(grid()->model()->rowCount(), 0);
    screen::retype(amount(), QStringLiteral("5"));
    click("Confirmar Pagamento");
    // No answer was queued and none is needed: with an empty list no question is asked at all.
    QVERIFY(Dialogs::takeShown().isEmpty());
    QCOMPARE(balance(QStringLiteral("DEVEDOR")), -10.0);
    QCOMPARE(logRows(), 0);
}

// The grid lists MARIA before MARCOS, so "MAR" lands on MARIA even though MARCOS sorts first
// alphabetically. "ZZ" matches nothing and leaves row 0, PEDRO, current. "MARCOSANTONIO" is cut to
// "MARCOSAN", which only MARCOSANTONIO begins with.
void TestCredDeb::locate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("current");
    QTest::newRow("first in list order") << "MAR"
                                         << "MARIA";
    QTest::newRow("narrowing") << "MARC"
                               << "MARCOS";
    QTest::newRow("no match stays") << "ZZ"
                                    << "PEDRO";
    QTest::newRow("at most 8 letters") << "MARCOSANTONIO"
                                       << "MARCOSANTONIO";
}

void TestCredDeb::locate()
{
    for (const char *n : {"PEDRO", "MARIA", "MARCOS", "MARCOSANTONIO"})
        addClient(QString::fromLatin1(n), 0);
    open();
    // Fixes the starting row so the "no match stays" case has a known current client.
    grid()->selectRow(0);
    QFETCH(QString, typed);
    // Typed in lower case, it shows in upper case, at most 8 letters.
    screen::retype(search(), typed.toLower());
    // The data is upper case, so comparing with typed.left(8) checks both the case change and the
    // 8-letter cut.
    QCOMPARE(search()->text(), typed.left(8));
    QTEST(screen::current(grid(), nameColumn), "current");
}

// Clicking into the search box empties it without moving the grid. Typing still searches, and
// focus coming back empties the box again.
void TestCredDeb::clickIntoSearchEmptiesIt()
{
    for (const char *n : {"ANA", "BIA"})
        addClient(QString::fromLatin1(n), 0);
    open();
    screen::retype(search(), QStringLiteral("BI"));
    QCOMPARE(screen::current(grid(), nameColumn), QStringLiteral("BIA"));
    QTest::mouseClick(search(), Qt::LeftButton);
    QCOMPARE(search()->text(), QString());
    QCOMPARE(screen::current(grid(), nameColumn), QStringLiteral("BIA"));
    // "an" moves the grid from BIA to ANA; the box is then emptied by the focus round trip that
    // follows, while ANA stays current.
    QTest::keyClicks(search(), QStringLiteral("an"));
    grid()->setFocus();
    search()->setFocus();
    QCOMPARE(search()->text(), QString());
    QCOMPARE(screen::current(grid(), nameColumn), QStringLiteral("ANA"));
}

// Both buttons must reset the form in exactly the same way.
void TestCredDeb::reset_data()
{
    QTest::addColumn<QString>("buttonText");
    QTest::newRow("Novo") << "Novo";
    QTest::newRow("Cancelar Operação") << "Cancelar Operação";
}

// The reset empties the search box, puts the amount back to 0,00 and returns to the credit list
// with its total. The operation and payment choices made before are kept, and no dialog is shown.
void TestCredDeb::reset()
{
    addClient(QStringLiteral("ANA"), 5);
    addClient(QStringLiteral("BIA"), -5);
    open();
    click("Débitar Valor");
    click("Cartão");
    click("Lista de Débitos");
    screen::retype(search(), QStringLiteral("BI"));
    screen::retype(amount(), QStringLiteral("12,34"));
    QFETCH(QString, buttonText);
    screen::click(frmCredDeb, buttonText);
    QVERIFY(Dialogs::takeShown().isEmpty());
    QCOMPARE(search()->text(), QString());
    QCOMPARE(amount()->text(), QStringLiteral("0,00"));
    QVERIFY(checked(QStringLiteral("Lista de Créditos")));
    // BIA is a debtor, so the credit list holds only ANA, and the total is 5,00.
    QCOMPARE(screen::column(grid(), nameColumn), QStringList{QStringLiteral("ANA")});
    QCOMPARE(total()->text(), QStringLiteral("5,00"));
    QVERIFY(checked(QStringLiteral("Débitar Valor")));
    QVERIFY(checked(QStringLiteral("Cartão")));
}

// The form applies the amount to the stored balance, not to the one it listed: 100 − 30 + 10 = 80,
// in both the balance and the logged VALORREST.
void TestCredDeb::changeSinceListingKept()
{
    addClient(QStringLiteral("ANA"), 100);
    open();
    // A payment on another station after the list was read.
    f->exec(QStringLiteral("update CLIENTES set MONETARIO = MONETARIO - 30 where NOME = 'ANA'"));
    screen::retype(amount(), QStringLiteral("10"));
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    click("Confirmar Pagamento");
    QCOMPARE(Dialogs::takeShown().size(), 2);
    QCOMPARE(balance(QStringLiteral("ANA")), 80.0);
    QCOMPARE(f->scalar(QStringLiteral("select VALORREST from MOVIMENTOCREDDEB")).toDouble(), 80.0);
}

// The helper on another connection adds 1 to ANA over and over while the form confirms 15 credits
// of 100. race returns how many of those updates ran, so no increment from either side may be
// lost.
void TestCredDeb::raceLosesNothing()
{
    addClient(QStringLiteral("ANA"), 0);
    open();
    constexpr int operations = 15;
    const int others = screen::race(
        f->database(),
        [](QSqlDatabase &d) {
            QSqlQuery q(d);
            // A failed increment stops the run at once, since an update that silently did not run
            // would make the final balance differ from the returned count.
            if (!q.exec(QStringLiteral("update CLIENTES set MONETARIO = MONETARIO + 1 where NOME = 'ANA'")))
                qFatal("%s", qPrintable(q.lastError().text()));
        },
        [&] {
            for (int i = 0; i < operations; ++i) {
                screen::retype(amount(), QStringLiteral("100"));
                Dialogs::queueAnswer(Dialogs::Answer::Yes);
                click("Confirmar Pagamento");
            }
        });
    // Every operation shows its question and its success box.
    QCOMPARE(Dialogs::takeShown().size(), 2 * operations);
    QCOMPARE(balance(QStringLiteral("ANA")), 100.0 * operations + others);
    QCOMPARE(logRows(), operations);
    // Each log row holds the balance its own operation left.
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from MOVIMENTOCREDDEB where VALORREST < 100 * COD")).toInt(), 0);
}

// A trigger refuses every log insert. The balance update and the log row stand or fall together,
// so neither is written, and the server's message reaches the error window.
void TestCredDeb::logFailureLeavesBalance()
{
    addClient(QStringLiteral("ANA"), 10);
    f->exec(QStringLiteral("create trigger falha_log before insert on MOVIMENTOCREDDEB for each row "
                           "signal sqlstate '45000' set message_text = 'log recusado'"));
    open();
    screen::retype(amount(), QStringLiteral("5"));
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    click("Confirmar Pagamento");
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1); // the question; no success box
    QVERIFY(frmErros->isVisible());
    QVERIFY2(frmErros->message().contains(QStringLiteral("log recusado")), qPrintable(frmErros->message()));
    QCOMPARE(balance(QStringLiteral("ANA")), 10.0);
    QCOMPARE(logRows(), 0);
    // Not reset; left with the click, the box shows what it read.
    QCOMPARE(amount()->text(), QStringLiteral("5,00"));
}

// Builds the test program's main with the application and fixture setup that KALVEO_TEST_MAIN
// provides.
KALVEO_TEST_MAIN(TestCredDeb)
#include "test_creddeb.moc"
