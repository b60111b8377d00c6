/*
 * Drives the parts-entry window frmEntradaPecas through its labelled boxes and buttons with Qt
 * Test, checking the dialogs shown, the PECAS stock and the ENTRADAPECAS log rows. init gives each
 * test its own KalveoFixture, started and logged in, and cleanup tears down windows, drains
 * recorded dialogs and drops the fixture. A test seeds parts with addPart, opens the window from
 * the main menu, fills quantity, date and time, and queues an answer for the confirmation question
 * before clicking Confirmar. It then calls Dialogs::takeShown, which returns the recorded dialogs
 * and empties the record, and reads the database back through the fixture.
 */
#include "fixture.h"
#include "screen.h"

#include "kalveo/cash/entradapecas.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/startup.h"
#include "common/dialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {
// Text of the plain dialog that follows an accepted question when the entry is stored.
const QString success = QStringLiteral("Entrada da Peça Realizada com Sucesso!");
const QString question = QStringLiteral("Deseja Confirmar a Inclusão?");
// Model column indexes in the grid: partColumn holds the part name and stockColumn its stock, used
// with screen::current and model()->index.
constexpr int partColumn = 1, stockColumn = 2;

// Current date shifted by days and formatted as the Data box shows it, e.g. today(1) is tomorrow
// for the refused future-date row and today(-1) is yesterday.
QString today(int days = 0)
{
    return QDate::currentDate().addDays(days).toString(QStringLiteral("dd/MM/yyyy"));
}
} // namespace

class TestEntradaPecas : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void entry_data();
    void entry();
    void refused_data();
    void refused();
    void stockBeyondColumn_data();
    void stockBeyondColumn();
    void declineAndCancelChangeNothing();
    void emptyListDoesNothing();
    void noMatchEntersCurrentPart();
    void incompleteBoxKeepsFocus();
    void halfTypedRefused_data();
    void halfTypedRefused();
    void raceLosesNothing();
    void logFailureLeavesStock();

private:
    void open();
    void addPart(const QString &peca, int quant);
    int stock(const QString &peca);
    // Counts every log row, not just one part's, so tests that expect 0 or a fixed number rely on
    // the log starting with no rows.
    int logRows() { return f->scalar(QStringLiteral("select count(*) from ENTRADAPECAS")).toInt(); }
    // Finds a line edit by the text of its label; the label is taken as UTF-8.
    QLineEdit *box(const char *label) { return screen::field<QLineEdit>(frmEntradaPecas, QString::fromUtf8(label)); }
    QTableView *grid() { return screen::field<QTableView>(frmEntradaPecas, QStringLiteral("Lista de Peças")); }
    // Types into a patterned box: its separators are not typed, ">" moves on one place.
    void typeMasked(QLineEdit *edit, const QString &keys);
    void fill(const QString &quant, const QString &date, const QString &time);
    void confirm() { screen::click(frmEntradaPecas, QStringLiteral("Confirmar")); }

    // Owned here; recreated in init and released in cleanup, so no test sees another's fixture
    // object.
    std::unique_ptr<KalveoFixture> f;
};

void TestEntradaPecas::init()
{
    f = std::make_unique<KalveoFixture>();
    // A failed start or login fails the test in init, before its body runs.
    QVERIFY(f->startAndLogin());
}

void TestEntradaPecas::cleanup()
{
    // Windows go first, then the dialog record is drained so leftovers from a test that stopped
    // early are not counted later; the fixture is released before the final dialog check.
    destroyKalveoWindows();
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestEntradaPecas::open()
{
    screen::openFromMenu(frmInicial, QStringLiteral("Entrada de Peças"), frmEntradaPecas);
}

void TestEntradaPecas::addPart(const QString &peca, int quant)
{
    f->exec(QStringLiteral("insert into PECAS (PECA, QUANT) values (?, ?)"), {peca, quant});
}

int TestEntradaPecas::stock(const QString &peca)
{
    return f->scalar(QStringLiteral("select QUANT from PECAS where PECA = ?"), {peca}).toInt();
}

void TestEntradaPecas::typeMasked(QLineEdit *edit, const QString &keys)
{
    // Select-all and Delete clear the box, and Home puts the cursor on the first place of the
    // pattern before typing.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_Home);
    // Digits are typed, ">" steps over one place and leaves it blank, and anything else, such as
    // "/" or ":", is skipped because the pattern supplies it. For example, ">>032024" skips the
    // two day places and gives "__/03/2024".
    for (QChar c : keys) {
        if (c == QLatin1Char('>'))
            QTest::keyClick(edit, Qt::Key_Right);
        else if (c.isDigit())
            QTest::keyClicks(edit, QString(c));
    }
}

// Quantity has no pattern and is retyped plainly; date and time go through the pattern.
void TestEntradaPecas::fill(const QString &quant, const QString &date, const QString &time)
{
    screen::retype(box("Quantidade:"), quant);
    typeMasked(box("Data:"), date);
    typeMasked(box("Hora:"), time);
}

// "stock" is CAPACITOR's expected stock, 10 plus the quantity: "negative lowers" gives 10 + (-3) =
// 7. "time as typed" expects 99:99 to be logged unchanged, so the time is not checked as a clock
// value.
void TestEntradaPecas::entry_data()
{
    QTest::addColumn<QString>("quant");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("stock");
    QTest::addColumn<QDate>("logDate");
    QTest::newRow("today") << "5" << today() << "14:30" << 15 << QDate::currentDate();
    QTest::newRow("years back") << "12"
                                << "01/01/2015"
                                << "08:05" << 22 << QDate(2015, 1, 1);
    QTest::newRow("negative lowers") << "-3" << today(-1) << "23:59" << 7 << QDate::currentDate().addDays(-1);
    QTest::newRow("zero still logged") << "0" << today() << "00:00" << 10 << QDate::currentDate();
    QTest::newRow("time as typed") << "1" << today() << "99:99" << 11 << QDate::currentDate();
}

void TestEntradaPecas::entry()
{
    addPart(QStringLiteral("ANTENA"), 3);
    addPart(QStringLiteral("CAPACITOR"), 10);
    open();
    // Searching "cap" makes CAPACITOR the current row, which is the part the entry goes to; ANTENA
    // must stay at 3.
    screen::retype(box("Localizar:"), QStringLiteral("cap"));
    QCOMPARE(screen::current(grid(), partColumn), QStringLiteral("CAPACITOR"));
    QFETCH(QString, quant);
    QFETCH(QString, date);
    QFETCH(QString, time);
    fill(quant, date, time);
    // Shows that the pattern kept every typed digit of the date.
    QCOMPARE(box("Data:")->text(), date);
    // Queued before the click because the question is asked inside it; Ok lets the entry go on.
    Dialogs::queueAnswer(Dialogs::Answer::Ok);
    confirm();

    const auto shown = Dialogs::takeShown();
    // An accepted entry shows exactly two dialogs: the question, then the success message.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Confirm);
    QCOMPARE(shown[0].text, question);
    QCOMPARE(shown[1].kind, Dialogs::Kind::Plain);
    QCOMPARE(shown[1].text, success);
    QTEST(stock(QStringLiteral("CAPACITOR")), "stock");
    QCOMPARE(stock(QStringLiteral("ANTENA")), 3);
    // Read through the fixture's check connection, joining the log to the part by its code.
    QSqlQuery q(f->check());
    QVERIFY(q.exec(QStringLiteral("select e.QUANT, e.HORA, e.DATA, e.USUARIO from ENTRADAPECAS e "
                                  "join PECAS p on p.COD = e.CODPECA where p.PECA = 'CAPACITOR'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), quant);
    QCOMPARE(q.value(1).toString(), time);
    QTEST(q.value(2).toDate(), "logDate");
    QCOMPARE(q.value(3).toString(), QStringLiteral("ADMIN"));
    // Exactly one log row for the part.
    QVERIFY(!q.next());

    // Reset: the list read again, empty quantity, the current date.
    const int row = screen::column(grid(), partColumn).indexOf(QStringLiteral("CAPACITOR"));
    // The reread grid shows the new stock for the row found by name.
    QTEST(grid()->model()->index(row, stockColumn).data().toInt(), "stock");
    QCOMPARE(box("Quantidade:")->text(), QString());
    QCOMPARE(box("Data:")->text(), today());
    // The time is refilled with the current time; only its length is compared because the minute
    // may have moved.
    QCOMPARE(box("Hora:")->text().size(), 5);
}

// Each row fails a check before the question is asked, and most messages quote the box text as
// shown.
void TestEntradaPecas::refused_data()
{
    QTest::addColumn<QString>("quant");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty quantity") << "" << today() << "Por favor inserir uma quantidade para o produto!";
    QTest::newRow("tomorrow") << "5" << today(1) << "A data de entrada deve ser Igual ou Menor do que a data Atual!";
    QTest::newRow("31/02") << "5"
                           << "31/02/2024"
                           << "'31/02/2024' não é uma data válida!";
    QTest::newRow("blank day") << "5"
                               << ">>032024"
                               << "'__/03/2024' não é uma data válida!";
    QTest::newRow("decimal quantity") << "2,5" << today() << "'2,5' não é um número inteiro válido!";
    QTest::newRow("letters") << "dez" << today() << "'dez' não é um número inteiro válido!";
    QTest::newRow("blanks") << "  " << today() << "'  ' não é um número inteiro válido!";
}

void TestEntradaPecas::refused()
{
    addPart(QStringLiteral("ANTENA"), 3);
    open();
    QFETCH(QString, quant);
    QFETCH(QString, date);
    fill(quant, date, QStringLiteral("10:00"));
    // displayText keeps the pattern's blanks while text() drops them, so the check after refusal
    // compares what the user sees.
    const QString dateShown = box("Data:")->displayText();
    confirm();
    const auto shown = Dialogs::takeShown();
    // One plain dialog only: the refusal comes before any question.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Plain);
    QTEST(shown[0].text, "message");
    QCOMPARE(stock(QStringLiteral("ANTENA")), 3);
    QCOMPARE(logRows(), 0);
    // The typed values stay in place for correction.
    QCOMPARE(box("Quantidade:")->text(), quant);
    QCOMPARE(box("Data:")->displayText(), dateShown);
}

// A stock the column cannot hold is refused, naming the box, with nothing
// written: before the question on the stock listed, after it on the stock
// that another station stored meanwhile.
void TestEntradaPecas::stockBeyondColumn_data()
{
    // listed is the stock when the window opens and storedMeanwhile the stock written after it
    // opened. For "above the top", 2147483000 + 1000 = 2147484000 is past 2147483647 and is
    // refused before asking. For "stored meanwhile", 5 + 100 passes, but 2147483600 + 100 does
    // not, so the refusal follows the question.
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("storedMeanwhile");
    QTest::addColumn<QString>("quant");
    QTest::addColumn<bool>("asked");
    QTest::newRow("above the top") << 2147483000 << 2147483000 << "1000" << false;
    QTest::newRow("below the bottom") << -2147483000 << -2147483000 << "-1000" << false;
    QTest::newRow("stored meanwhile") << 5 << 2147483600 << "100" << true;
}

void TestEntradaPecas::stockBeyondColumn()
{
    QFETCH(int, listed);
    QFETCH(int, storedMeanwhile);
    QFETCH(QString, quant);
    QFETCH(bool, asked);
    addPart(QStringLiteral("ANTENA"), listed);
    open();
    // Updates every PECAS row; ANTENA is the only one.
    f->exec(QStringLiteral("update PECAS set QUANT = ?"), {storedMeanwhile});
    fill(quant, today(), QStringLiteral("10:00"));
    if (asked)
        Dialogs::queueAnswer(Dialogs::Answer::Ok);
    confirm();
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), asked ? 2 : 1);
    QCOMPARE(shown.constLast().kind, Dialogs::Kind::Plain);
    QCOMPARE(shown.constLast().text, QStringLiteral("A quantidade digitada em \"Quantidade\" levaria o estoque da "
                                                    "peça além do limite do banco de dados!"));
    QCOMPARE(stock(QStringLiteral("ANTENA")), storedMeanwhile);
    QCOMPARE(logRows(), 0);
    QCOMPARE(box("Quantidade:")->text(), quant);
    // The focus goes back to the quantity box named in the message.
    QCOMPARE(frmEntradaPecas->focusWidget(), box("Quantidade:"));
}

void TestEntradaPecas::declineAndCancelChangeNothing()
{
    addPart(QStringLiteral("ANTENA"), 3);
    open();
    fill(QStringLiteral("4"), QStringLiteral("01/02/2020"), QStringLiteral("09:15"));
    // Cancel on the question shows only that question; the Cancelar button then shows nothing, and
    // all three boxes keep their values.
    Dialogs::queueAnswer(Dialogs::Answer::Cancel);
    confirm();
    QCOMPARE(Dialogs::takeShown().size(), 1);
    screen::click(frmEntradaPecas, QStringLiteral("Cancelar"));
    QVERIFY(Dialogs::takeShown().isEmpty());
    QCOMPARE(stock(QStringLiteral("ANTENA")), 3);
    QCOMPARE(logRows(), 0);
    QCOMPARE(box("Quantidade:")->text(), QStringLiteral("4"));
    QCOMPARE(box("Data:")->text(), QStringLiteral("01/02/2020"));
    QCOMPARE(box("Hora:")->text(), QStringLiteral("09:15"));
}

void TestEntradaPecas::emptyListDoesNothing()
{
    // With no parts there is no current row: Confirmar shows no dialog and writes nothing.
    open();
    screen::retype(box("Quantidade:"), QStringLiteral("4"));
    confirm();
    QVERIFY(Dialogs::takeShown().isEmpty());
    QCOMPARE(logRows(), 0);
}

void TestEntradaPecas::noMatchEntersCurrentPart()
{
    for (const char *p : {"ANTENA", "BATERIA", "CABO"})
        addPart(QString::fromLatin1(p), 1);
    open();
    screen::retype(box("Localizar:"), QStringLiteral("ba"));
    // The search box upper-cases what is typed.
    QCOMPARE(box("Localizar:")->text(), QStringLiteral("BA"));
    // Appending XYZ leaves no match, yet BATERIA stays current and receives the entry, 1 + 2 = 3.
    QTest::keyClicks(box("Localizar:"), QStringLiteral("XYZ"));
    QCOMPARE(screen::current(grid(), partColumn), QStringLiteral("BATERIA"));
    screen::retype(box("Quantidade:"), QStringLiteral("2"));
    Dialogs::queueAnswer(Dialogs::Answer::Ok);
    confirm();
    QCOMPARE(Dialogs::takeShown().size(), 2);
    QCOMPARE(stock(QStringLiteral("BATERIA")), 3);
    QCOMPARE(stock(QStringLiteral("ANTENA")), 1);
}

// Leaving a changed time box with a required place open is an input error
// for the error window; the focus comes back and Esc abandons the change.
void TestEntradaPecas::incompleteBoxKeepsFocus()
{
    addPart(QStringLiteral("ANTENA"), 3);
    open();
    QLineEdit *hora = box("Hora:");
    // The time the window put in the box, which Esc must bring back.
    const QString now = hora->text();
    // Typing "1" leaves the other required time places blank.
    typeMasked(hora, QStringLiteral("1"));
    QTest::keyClick(hora, Qt::Key_Tab);
    // Lets the focus-out handling run so the error window can appear.
    QCoreApplication::processEvents();
    // The input error goes to the frmErros window, not to the Dialogs record.
    QVERIFY(Dialogs::takeShown().isEmpty());
    QVERIFY(frmErros->isVisible());
    QCOMPARE(frmErros->message(), QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
    QCOMPARE(frmEntradaPecas->focusWidget(), hora);
    frmErros->close();
    frmEntradaPecas->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmEntradaPecas));
    QVERIFY(hora->hasFocus());
    // Esc restores the earlier time, after which Tab leaves the box with no error.
    QTest::keyClick(hora, Qt::Key_Escape);
    QCOMPARE(hora->text(), now);
    QTest::keyClick(hora, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QVERIFY(Dialogs::takeShown().isEmpty());
    QVERIFY(!hora->hasFocus());
}

void TestEntradaPecas::halfTypedRefused_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("tabFirst"); // Tab and OK on the error before the click
    QTest::newRow("date without its year, the click in the same turn") << "Data:"
                                                                       << "0102" << false;
    QTest::newRow("time short, the click in the same turn") << "Hora:"
                                                            << "1" << false;
    QTest::newRow("time short, Tab, OK on the error, then the click") << "Hora:"
                                                                      << "1" << true;
}

// "Confirmar" refuses a date or time box half typed, whatever the focus did
// before: the box's input error once, nothing asked or written, the focus in
// the box; Esc abandons the change and the entry goes on.
void TestEntradaPecas::halfTypedRefused()
{
    QFETCH(QString, label);
    QFETCH(QString, typed);
    QFETCH(bool, tabFirst);
    addPart(QStringLiteral("ANTENA"), 3);
    open();
    screen::retype(box("Quantidade:"), QStringLiteral("2"));
    // box takes a C string, so the label is converted back from the data column.
    QLineEdit *half = box(label.toUtf8().constData());
    typeMasked(half, typed);
    // Closes the error window and waits until the form is active again so the later focus checks
    // see its own focus.
    const auto closeError = [] {
        frmErros->close();
        frmEntradaPecas->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frmEntradaPecas));
    };
    if (tabFirst) {
        QTest::keyClick(half, Qt::Key_Tab);
        QTRY_VERIFY(frmErros->isVisible());
        closeError();
        QVERIFY(half->hasFocus());
    }
    confirm();
    QCoreApplication::processEvents();
    QVERIFY(Dialogs::takeShown().isEmpty());
    QVERIFY(frmErros->isVisible());
    QCOMPARE(frmErros->message(), QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
    // With tabFirst the Tab raises one error and the click another, giving 2; otherwise the click
    // raises it once.
    QCOMPARE(f->errorsShown(), tabFirst ? 2 : 1);
    QCOMPARE(frmEntradaPecas->focusWidget(), half);
    QCOMPARE(stock(QStringLiteral("ANTENA")), 3);
    QCOMPARE(logRows(), 0);

    closeError();
    // Esc abandons the half-typed value; the same entry is then accepted, 3 + 2 = 5, with one log
    // row.
    QTest::keyClick(half, Qt::Key_Escape);
    Dialogs::queueAnswer(Dialogs::Answer::Ok);
    confirm();
    QCOMPARE(Dialogs::takeShown().size(), 2);
    QCOMPARE(stock(QStringLiteral("ANTENA")), 5);
    QCOMPARE(logRows(), 1);
}

void TestEntradaPecas::raceLosesNothing()
{
    addPart(QStringLiteral("ANTENA"), 10000);
    open();
    constexpr int entries = 15;
    // Runs the decrement against the database alongside the entries; the return value is
    // subtracted below as the count of decrements that ran.
    const int taken = screen::race(
        f->database(),
        [](QSqlDatabase &d) {
            QSqlQuery q(d);
            // A failed decrement aborts the run, so it can never be counted without having
            // happened.
            if (!q.exec(QStringLiteral("update PECAS set QUANT = QUANT - 1 where PECA = 'ANTENA'")))
                qFatal("%s", qPrintable(q.lastError().text()));
        },
        [&] {
            for (int i = 0; i < entries; ++i) {
                screen::retype(box("Quantidade:"), QStringLiteral("10"));
                Dialogs::queueAnswer(Dialogs::Answer::Ok);
                confirm();
            }
        });
    QCOMPARE(Dialogs::takeShown().size(), 2 * entries);
    // No update is lost: 10000 + 10 × 15 - taken.
    QCOMPARE(stock(QStringLiteral("ANTENA")), 10000 + 10 * entries - taken);
    QCOMPARE(logRows(), entries);
}

void TestEntradaPecas::logFailureLeavesStock()
{
    addPart(QStringLiteral("ANTENA"), 3);
    // The trigger makes every log insert fail with the message "log recusado".
    f->exec(QStringLiteral("create trigger falha_log before insert on ENTRADAPECAS for each row "
                           "signal sqlstate '45000' set message_text = 'log recusado'"));
    open();
    screen::retype(box("Quantidade:"), QStringLiteral("5"));
    Dialogs::queueAnswer(Dialogs::Answer::Ok);
    confirm();
    // Stock stays at 3 although the question was accepted, so a failed log insert leaves no stock
    // change behind.
    QCOMPARE(Dialogs::takeShown().size(), 1); // the question; no success box
    QVERIFY(frmErros->isVisible());
    // The error window carries the database's message text.
    QVERIFY2(frmErros->message().contains(QStringLiteral("log recusado")), qPrintable(frmErros->message()));
    QCOMPARE(stock(QStringLiteral("ANTENA")), 3);
    QCOMPARE(logRows(), 0);
    // The quantity stays typed for another try.
    QCOMPARE(box("Quantidade:")->text(), QStringLiteral("5"));
}

// The moc output is included because a Q_OBJECT class is defined in this .cpp.
KALVEO_TEST_MAIN(TestEntradaPecas)
#include "test_entradapecas.moc"
