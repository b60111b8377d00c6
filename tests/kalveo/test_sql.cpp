/*
 * Drives the program's SQL console window the way a user would. Tests type statements into the
 * editor, type the console password and press a button, then check the result grid, the history
 * page, the error window and the boxes recorded by Dialogs. The private helpers find widgets by
 * caption: run combines typing and clicking, and editCell edits a grid cell through F2, typed text
 * and Enter. The tests cover the password rules and the password setting, statements run line by
 * line, writing grid edits back to the table, refused edits, rows changed by another station, and
 * the console's state after logoff. Each test starts from a fresh fixture, logged in, with the
 * console opened from the main menu.
 */
#include "fixture.h"
#include "screen.h"

#include "kalveo/shell/Erros.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/shell/validar.h"
#include "kalveo/startup.h"
#include "kalveo/system/SQL.h"
#include "common/dialogs.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// The default console password; the config file holds it unless a test replaces it, and run types
// it when no other password is given.
const QString senha = QStringLiteral("tulp5827");
// Text of the information box shown after a successful CAD/ALT run.
const QString sucesso = QStringLiteral("SQL realizada com sucesso!");

// Types statements line by line, Enter between the lines.
void typeSql(QWidget *memo, const QString &sql)
{
    memo->setFocus();
    // Select-all followed by Delete clears what the editor held, so each call replaces the text
    // instead of appending to it.
    QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Delete);
    const QStringList lines = sql.split(QLatin1Char('\n'));
    // Lines are typed one by one, with Return between them and never after the last: "a\nb"
    // becomes a, Return, b. An empty line still produces its Return.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(memo, Qt::Key_Return);
        typeText(memo, lines[i]);
    }
}

// Flattens the grid's model into one string per row, with the cells' display text joined by '|'; a
// row holding ANA and 7 becomes "ANA|7".
QStringList rows(const QTableView *grid)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            cells << grid->model()->index(r, c).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
} // namespace

class TestSQL : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowAndNovo();
    void passwordRefused_data();
    void passwordRefused();
    void queryShowsRows();
    void failedQueryIsNotRecorded();
    void statementsLineByLine();
    void statementsStopAtFailure();
    void emptyMemo();
    void editWrittenByKey_data();
    void editWrittenByKey();
    void editRefused_data();
    void editRefused();
    void editOfRowChangedElsewhere();
    void logoffLocksTheConsole_data();
    void logoffLocksTheConsole();

private:
    // Opens the console through the main window's menu entry.
    void open() { screen::openFromMenu(frmInicial, QStringLiteral("SQL (Uso TAVRIN)"), frmSQL); }
    // These accessors look up their widget by caption on every call instead of keeping pointers.
    QPlainTextEdit *memo() { return screen::field<QPlainTextEdit>(frmSQL, QStringLiteral("SQL")); }
    QPlainTextEdit *history() { return screen::field<QPlainTextEdit>(frmSQL, QStringLiteral("SQL Realizadas")); }
    QLineEdit *password() { return screen::field<QLineEdit>(frmSQL, QStringLiteral("Senha:")); }
    QTableView *grid() { return screen::field<QTableView>(frmSQL, QStringLiteral("Resultado")); }
    // Types the statements and the password, then clicks `button`.
    void run(const QString &sql, const QString &button, const QString &typed = senha);
    // Changes the cell of the grid's `row` under `header` as a person does: F2, the new text, Enter.
    void editCell(int row, const QString &header, const QString &text);
    // Gives the grid column with this header. lastIndexOf picks the rightmost of two equal names,
    // so in "select COD, 'X' as NOME, NOME" it takes the real NOME. A missing header gives -1.
    int column(const QString &header) { return static_cast<int>(screen::headers(grid()).lastIndexOf(header)); }
    void addClient(const QString &nome, double monetario);

    // Recreated by init for each test and dropped in cleanup.
    std::unique_ptr<KalveoFixture> f;
};

void TestSQL::init()
{
    f = std::make_unique<KalveoFixture>();
    QVERIFY(f->startAndLogin());
    // Every test starts with the console already open.
    open();
}

void TestSQL::cleanup()
{
    // Windows are destroyed while the fixture still exists; the dialog check runs last.
    destroyKalveoWindows();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestSQL::run(const QString &sql, const QString &button, const QString &typed)
{
    typeSql(memo(), sql);
    // The password is entered after the statements, and the button is pressed last.
    screen::retype(password(), typed);
    screen::click(frmSQL, button);
}

void TestSQL::editCell(int row, const QString &header, const QString &text)
{
    const QModelIndex index = grid()->model()->index(row, column(header));
    // An unknown header gives column -1 and an invalid index, so the test fails here instead of
    // editing some other cell.
    QVERIFY(index.isValid());
    grid()->setFocus();
    grid()->setCurrentIndex(index);
    // F2 asks the grid to start editing; when the console refuses, no line edit receives focus.
    QTest::keyClick(grid(), Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!editor)
        return; // refused: told in a box
    screen::retype(editor, text);
    // Enter commits the editor's text to the grid.
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid takes the text once the editor has seen the key.
    QTRY_VERIFY(!grid()->findChild<QLineEdit *>() || !grid()->findChild<QLineEdit *>()->isVisible());
}

void TestSQL::addClient(const QString &nome, double monetario)
{
    // Inserts through the fixture's own connection, bypassing the window, with both values bound
    // to placeholders.
    f->exec(QStringLiteral("insert into CLIENTES (NOME, MONETARIO) values (?, ?)"), {nome, monetario});
}

void TestSQL::windowAndNovo()
{
    QCOMPARE(frmSQL->windowTitle(), QStringLiteral("SQL"));
    // Unlike the about and skin windows, the console is not kept on top.
    QVERIFY(!(frmSQL->windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(frmSQL->size(), QSize(633, 575));
    QVERIFY((frmSQL->geometry().center() - frmInicial->geometry().center()).manhattanLength() <= 1);
    auto *pages = frmSQL->findChild<QTabWidget *>();
    QCOMPARE(pages->tabText(0), QStringLiteral("SQL"));
    QCOMPARE(pages->tabText(1), QStringLiteral("SQL Realizadas"));
    QCOMPARE(password()->echoMode(), QLineEdit::Password);
    QCOMPARE(screen::button(frmSQL, QStringLiteral("Novo"))->toolTip(), QStringLiteral("Nova Operação"));
    // Focus starts in the statement editor.
    QCOMPARE(QApplication::focusWidget(), memo());

    addClient(QStringLiteral("ANA"), 0);
    run(QStringLiteral("select NOME from CLIENTES"), QStringLiteral("Consulta"));
    // A single-column result gives one cell per row, with no separator.
    QCOMPARE(rows(grid()), QStringList{QStringLiteral("ANA")});
    // The password stays for the next run.
    run(QStringLiteral("select COD from CLIENTES"), QStringLiteral("Consulta"), senha);
    QCOMPARE(password()->text(), senha);
    // The password is typed as it is, not in upper case.
    QTest::keyClick(password(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(password(), QStringLiteral("ab"));
    QCOMPARE(password()->text(), QStringLiteral("ab"));

    // The history page is made current first, so that the check below shows Novo returning to the
    // first page.
    pages->setCurrentIndex(1);
    screen::click(frmSQL, QStringLiteral("Novo"));
    QVERIFY(password()->text().isEmpty());
    QVERIFY(memo()->toPlainText().isEmpty());
    QCOMPARE(grid()->model()->rowCount(), 0);
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), memo());
    // Both statements run above, one entry per line, in the order they ran.
    const QString kept = QStringLiteral("select NOME from CLIENTES\nselect COD from CLIENTES");
    QCOMPARE(history()->toPlainText(), kept);

    // Closing and showing again starts anew; the history stays until the program ends.
    screen::retype(memo(), QStringLiteral("select 1"));
    // Sair hides the window; the memo text typed just before must not survive reopening.
    screen::click(frmSQL, QStringLiteral("Sair"));
    QVERIFY(!frmSQL->isVisible());
    open();
    QVERIFY(memo()->toPlainText().isEmpty());
    QCOMPARE(history()->toPlainText(), kept);
    // Logoff leaves it open.
    for (QAction *a : frmInicial->findChildren<QAction *>())
        if (a->text() == QLatin1String("Logoff"))
            a->trigger();
    // Logoff triggered from the main menu leaves the console visible.
    QVERIFY(frmSQL->isVisible());
}

void TestSQL::passwordRefused_data()
{
    // setting is the value written to console/password in kalveo.conf, empty to keep the default;
    // typed is the password entered; runs says whether the insert must go through.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("runs");
    // Matching is exact: one different digit, a change of case or a trailing blank is refused, and
    // a setting replaces the default entirely instead of adding a second password.
    QTest::newRow("wrong, Consulta") << QString() << QStringLiteral("tulp5828") << QStringLiteral("Consulta") << false;
    QTest::newRow("wrong case, Consulta")
        << QString() << QStringLiteral("TULP5827") << QStringLiteral("Consulta") << false;
    QTest::newRow("wrong case, CAD/ALT") << QString() << QStringLiteral("Tulp5827") << QStringLiteral("CAD/ALT")
                                         << false;
    QTest::newRow("empty") << QString() << QString() << QStringLiteral("CAD/ALT") << false;
    QTest::newRow("with a blank") << QString() << QStringLiteral("tulp5827 ") << QStringLiteral("Consulta") << false;
    QTest::newRow("default") << QString() << senha << QStringLiteral("Consulta") << true;
    QTest::newRow("setting replaces the default")
        << QStringLiteral("Outra#99") << senha << QStringLiteral("Consulta") << false;
    QTest::newRow("the setting's") << QStringLiteral("Outra#99") << QStringLiteral("Outra#99")
                                   << QStringLiteral("CAD/ALT") << true;
}

void TestSQL::passwordRefused()
{
    QFETCH(QString, setting);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(bool, runs);
    const QString conf = f->programFolder() + QStringLiteral("/kalveo.conf");
    // Precondition: the config file in the program folder holds the default password.
    QCOMPARE(QSettings(conf, QSettings::IniFormat).value(QStringLiteral("console/password")).toString(), senha);
    // Written after the program has started and the console is open, so the console must read the
    // setting after this point for the cases below to hold.
    if (!setting.isEmpty())
        QSettings(conf, QSettings::IniFormat).setValue(QStringLiteral("console/password"), setting);

    // A result on the grid before.
    addClient(QStringLiteral("ANA"), 0);
    // Uses whichever password is valid now, so the grid and the history hold a known result before
    // the attempt under test.
    run(QStringLiteral("select NOME from CLIENTES"), QStringLiteral("Consulta"), setting.isEmpty() ? senha : setting);
    QCOMPARE(grid()->model()->rowCount(), 1);
    const QString before = history()->toPlainText();

    // The attempt under test: an insert of status X, with the button and password given by the
    // row.
    run(QStringLiteral("insert into STATUS (STATUS) values ('X')"), button, typed);
    const auto shown = Dialogs::takeShown();
    const int statuses = f->scalar(QStringLiteral("select count(*) from STATUS where STATUS = 'X'")).toInt();
    // For an accepted run, only the inserted row and a changed history are checked.
    if (runs) {
        QCOMPARE(statuses, 1);
        QVERIFY(history()->toPlainText() != before);
        return;
    }
    // A refusal shows exactly one information box captioned SQL and changes nothing: no row is
    // inserted, the history and the grid keep the earlier result, and the error window stays
    // hidden.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Information);
    QCOMPARE(shown[0].caption, QStringLiteral("SQL"));
    QCOMPARE(shown[0].text, QStringLiteral("Senha Inválida!"));
    QCOMPARE(statuses, 0);
    QCOMPARE(history()->toPlainText(), before);
    QCOMPARE(rows(grid()), QStringList{QStringLiteral("ANA")});
    QVERIFY(!frmErros->isVisible());
}

void TestSQL::queryShowsRows()
{
    // Amounts 12.5 and -3; ordering by name puts ANA first.
    addClient(QStringLiteral("BIA"), 12.5);
    addClient(QStringLiteral("ANA"), -3);
    const QString sql =
        QStringLiteral("select NOME, MONETARIO as SALDO_ATUAL_DO_CLIENTE_EM_REAIS\nfrom CLIENTES\norder by NOME");
    run(sql, QStringLiteral("Consulta"));
    QCOMPARE(memo()->toPlainText(), sql);
    QCOMPARE(screen::headers(grid()),
             (QStringList{QStringLiteral("NOME"), QStringLiteral("SALDO_ATUAL_DO_CLIENTE_EM_REAIS")}));
    // Amounts show with a comma as decimal separator and no forced decimals: 12.5 shows as 12,5
    // and -3 shows as -3.
    QCOMPARE(rows(grid()), (QStringList{QStringLiteral("ANA|-3"), QStringLiteral("BIA|12,5")}));
    // No column narrower than its name.
    for (int c = 0; c < grid()->model()->columnCount(); ++c)
        QVERIFY(grid()->columnWidth(c) >
                grid()->horizontalHeader()->fontMetrics().horizontalAdvance(screen::headers(grid())[c]));
    // The whole text is one entry.
    QCOMPARE(history()->toPlainText(), sql);
    // Three blocks, because a Consulta run records the statement whole, with its two line breaks;
    // CAD/ALT below records each line separately.
    QCOMPARE(history()->document()->blockCount(), 3);
    QVERIFY(Dialogs::takeShown().isEmpty());

    // A statement without rows leaves the grid empty.
    run(QStringLiteral("update CLIENTES set FONE = '1'"), QStringLiteral("Consulta"));
    // Consulta also runs statements without a result set; both clients now have FONE '1'.
    QCOMPARE(grid()->model()->rowCount(), 0);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from CLIENTES where FONE = '1'")).toInt(), 2);
}

void TestSQL::failedQueryIsNotRecorded()
{
    addClient(QStringLiteral("ANA"), 0);
    // A good query first, so the failing one must be seen to clear the grid's earlier rows.
    run(QStringLiteral("select NOME from CLIENTES"), QStringLiteral("Consulta"));
    run(QStringLiteral("select NOME from CLIENTE_NENHUM"), QStringLiteral("Consulta"));
    // The database's error goes to the error window, and the message names the missing table.
    QVERIFY(frmErros->isVisible());
    QVERIFY2(frmErros->message().contains(QLatin1String("CLIENTE_NENHUM"), Qt::CaseInsensitive),
             qPrintable(frmErros->message()));
    QCOMPARE(grid()->model()->rowCount(), 0);
    // Only the successful statement is recorded.
    QCOMPARE(history()->toPlainText(), QStringLiteral("select NOME from CLIENTES"));
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestSQL::statementsLineByLine()
{
    // Neither the blank line between the inserts nor the empty line after the final newline leaves
    // a history entry or clears the grid.
    run(QStringLiteral("insert into STATUS (STATUS) values ('UM')\n\n"
                       "insert into STATUS (STATUS) values ('DOIS')\n"
                       "select STATUS from STATUS where STATUS in ('UM', 'DOIS') order by COD\n"),
        QStringLiteral("CAD/ALT"));
    const auto shown = Dialogs::takeShown();
    // One success box for the whole batch, not one per line.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Information);
    QCOMPARE(shown[0].caption, QStringLiteral("SQL"));
    QCOMPARE(shown[0].text, sucesso);
    // The last line's rows are on the grid; each line is an entry of its own.
    QCOMPARE(rows(grid()), (QStringList{QStringLiteral("UM"), QStringLiteral("DOIS")}));
    QCOMPARE(history()->toPlainText(),
             QStringLiteral("insert into STATUS (STATUS) values ('UM')\n"
                            "insert into STATUS (STATUS) values ('DOIS')\n"
                            "select STATUS from STATUS where STATUS in ('UM', 'DOIS') order by COD"));
    QVERIFY(!frmErros->isVisible());
}

void TestSQL::statementsStopAtFailure()
{
    // The second line names a column STATUS does not have, so the first insert stays and the third
    // never runs.
    run(QStringLiteral("insert into STATUS (STATUS) values ('UM')\n"
                       "insert into STATUS (NADA) values ('DOIS')\n"
                       "insert into STATUS (STATUS) values ('TRES')"),
        QStringLiteral("CAD/ALT"));
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from STATUS where STATUS = 'UM'")).toInt(), 1);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from STATUS where STATUS = 'TRES'")).toInt(), 0);
    // History holds the lines up to and including the failing one, whereas a failed Consulta
    // records nothing.
    QCOMPARE(history()->toPlainText(), QStringLiteral("insert into STATUS (STATUS) values ('UM')\n"
                                                      "insert into STATUS (NADA) values ('DOIS')"));
    // The server's refusal is told in the error window; no success box.
    QVERIFY(frmErros->isVisible());
    QVERIFY2(frmErros->message().contains(QLatin1String("NADA")), qPrintable(frmErros->message()));
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestSQL::emptyMemo()
{
    // An empty editor with CAD/ALT still reports success and records nothing.
    run(QString(), QStringLiteral("CAD/ALT"));
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, sucesso);
    QVERIFY(history()->toPlainText().isEmpty());
    QVERIFY(!frmErros->isVisible());
}

void TestSQL::editWrittenByKey_data()
{
    // sql is the query run; header is the grid column edited; typed is the text entered; column is
    // the SQL name used to read the value back; stored is the expected value for the edited
    // client, invalid for NULL; shown is the grid's text after the edit.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("text") << QStringLiteral("select * from CLIENTES order by NOME") << QStringLiteral("NOME")
                          << QStringLiteral("ANA D'ÁVILA") << QStringLiteral("NOME")
                          << QVariant(QStringLiteral("ANA D'ÁVILA")) << QStringLiteral("ANA D'ÁVILA");
    // "1.234,5" uses a dot to group thousands and a comma for decimals; it is stored as 1234.5 and
    // shown as 1234,5, without grouping.
    QTest::newRow("amount with a comma") << QStringLiteral("select COD, MONETARIO from clientes order by NOME")
                                         << QStringLiteral("MONETARIO") << QStringLiteral("1.234,5")
                                         << QStringLiteral("MONETARIO") << QVariant(1234.5) << QStringLiteral("1234,5");
    // The edit must map the alias TELEFONE back to column FONE of CLIENTES through the table alias
    // c.
    QTest::newRow("alias of the table, renamed column")
        << QStringLiteral("select c.FONE as TELEFONE, c.COD as CHAVE from CLIENTES c where c.NOME like 'A%'")
        << QStringLiteral("TELEFONE") << QStringLiteral("99") << QStringLiteral("FONE")
        << QVariant(QStringLiteral("99")) << QStringLiteral("99");
    // SPX is cut to SP, both in the table and on the grid.
    QTest::newRow("cut to the column") << QStringLiteral("select COD, UF from CLIENTES order by NOME")
                                       << QStringLiteral("UF") << QStringLiteral("SPX") << QStringLiteral("UF")
                                       << QVariant(QStringLiteral("SP")) << QStringLiteral("SP");
    // Clearing an amount stores NULL and leaves the cell empty.
    QTest::newRow("emptied amount") << QStringLiteral("select COD, LIMITECREDITO from CLIENTES order by NOME")
                                    << QStringLiteral("LIMITECREDITO") << QString() << QStringLiteral("LIMITECREDITO")
                                    << QVariant() << QString();
    // The query's table must be found while skipping "from OS" inside the block comment and the
    // line comment, and with the table and alias in backquotes.
    QTest::newRow("a comment and a quoted name")
        << QStringLiteral("select COD, NOME /* from OS */ from `clientes` as `c` -- from OS\norder by NOME")
        << QStringLiteral("NOME") << QStringLiteral("ANITA") << QStringLiteral("NOME")
        << QVariant(QStringLiteral("ANITA")) << QStringLiteral("ANITA");
    // END is written with backquotes in the read-back query, hence the column value `END`.
    QTest::newRow("reserved word as column")
        << QStringLiteral("select COD, `END` from CLIENTES order by NOME") << QStringLiteral("END")
        << QStringLiteral("RUA A") << QStringLiteral("`END`") << QVariant(QStringLiteral("RUA A"))
        << QStringLiteral("RUA A");
}

void TestSQL::editWrittenByKey()
{
    QFETCH(QString, sql);
    QFETCH(QString, header);
    QFETCH(QString, typed);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    addClient(QStringLiteral("ANA"), 10);
    addClient(QStringLiteral("BIA"), 20);
    // Every client gets the same values, so the check on BIA below proves that no column of the
    // other row changed; each query puts ANA in row 0.
    f->exec(QStringLiteral("update CLIENTES set LIMITECREDITO = 5, FONE = '1', UF = 'RJ'"));
    run(sql, QStringLiteral("Consulta"));
    editCell(0, header, typed);
    QVERIFY(Dialogs::takeShown().isEmpty());
    QVERIFY(!frmErros->isVisible());
    // The grid's cell shows the edited value as expected, e.g. 1234,5 for the amount.
    QCOMPARE(grid()->model()->index(0, this->column(header)).data().toString(), shown);
    const QString select = QStringLiteral("select %1 from CLIENTES where NOME = ?").arg(column);
    // When the edit renamed ANA, the row is looked up by its new name (ANA D'ÁVILA, ANITA);
    // otherwise it is looked up by ANA.
    const QVariant ana = f->scalar(
        select, {stored.isValid() && column == QLatin1String("NOME") ? stored.toString() : QStringLiteral("ANA")});
    // An invalid expected value means the column must now be NULL.
    if (stored.isValid())
        QCOMPARE(ana.toString(), stored.toString());
    else
        QVERIFY(ana.isNull());
    // The other row kept its value.
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from CLIENTES where NOME = 'BIA' and MONETARIO = 20 and "
                                      "LIMITECREDITO = 5 and FONE = '1' and UF = 'RJ' and `END` is null"))
                 .toInt(),
             1);
}

void TestSQL::editRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("header");
    // told is the part of the reason that every refusal box must contain.
    QTest::addColumn<QString>("told");
    QTest::newRow("join") << QStringLiteral("select * from CLIENTES c join OS o on o.CODCLI = c.COD")
                          << QStringLiteral("NOME") << QStringLiteral("juntam colunas");
    QTest::newRow("join, key of the other table")
        << QStringLiteral("select o.COD, c.NOME from CLIENTES c join OS o on o.CODCLI = c.COD")
        << QStringLiteral("NOME") << QStringLiteral("juntam colunas");
    QTest::newRow("first table not the key's")
        << QStringLiteral("select c.NOME, c.COD from OS o, CLIENTES c where o.CODCLI = c.COD") << QStringLiteral("NOME")
        << QStringLiteral("juntam colunas");
    // Without the COD column, the grid row cannot be matched to a table row.
    QTest::newRow("no key") << QStringLiteral("select NOME from CLIENTES") << QStringLiteral("NOME")
                            << QStringLiteral("chave COD");
    QTest::newRow("key of another name") << QStringLiteral("select CODCLI as COD, NF from OS") << QStringLiteral("NF")
                                         << QStringLiteral("chave COD");
    QTest::newRow("calculated column") << QStringLiteral("select COD, upper(NOME) as NOME from CLIENTES")
                                       << QStringLiteral("NOME") << QStringLiteral("não mostra uma coluna");
    // The refusal names the key even though a real COD follows the constant one.
    QTest::newRow("a calculated key before the key") << QStringLiteral("select 1 as COD, COD, NOME from CLIENTES")
                                                     << QStringLiteral("NOME") << QStringLiteral("chave COD");
    QTest::newRow("a calculated column before the column")
        << QStringLiteral("select COD, 'X' as NOME, NOME from CLIENTES") << QStringLiteral("NOME")
        << QStringLiteral("não mostra uma coluna");
    // Editing the key column itself is refused.
    QTest::newRow("the key itself") << QStringLiteral("select COD, NOME from CLIENTES") << QStringLiteral("COD")
                                    << QStringLiteral("chave");
    QTest::newRow("derived table") << QStringLiteral("select * from (select COD, NOME from CLIENTES) x")
                                   << QStringLiteral("NOME") << QStringLiteral("não vêm de uma tabela");
    QTest::newRow("no table") << QStringLiteral("select 1 as COD, 'A' as NOME") << QStringLiteral("NOME")
                              << QStringLiteral("não vêm de uma tabela");
}

void TestSQL::editRefused()
{
    QFETCH(QString, sql);
    QFETCH(QString, header);
    QFETCH(QString, told);
    addClient(QStringLiteral("ANA"), 10);
    // Only one client exists, so this gives its code; the single OS row below makes every join
    // return one row.
    const int cod = f->scalar(QStringLiteral("select COD from CLIENTES")).toInt();
    f->exec(QStringLiteral("insert into OS (CODCLI, CODSTATUS, NF) values (?, 1, 'TELA')"), {cod});
    // A snapshot of every column the queries read, from the one client and the one OS row, to show
    // afterwards that nothing was written.
    const QString before =
        f->scalar(QStringLiteral("select concat_ws('|', c.COD, c.NOME, o.COD, o.CODCLI, o.NF) from CLIENTES c, "
                                 "OS o"))
            .toString();
    run(sql, QStringLiteral("Consulta"));
    // Each query returns exactly one row, so row 0 is the one edited.
    QCOMPARE(grid()->model()->rowCount(), 1);
    // F2 is refused here, so editCell returns without typing anything.
    editCell(0, header, QStringLiteral("MUDOU"));
    // Double-clicking tells the same.
    const QModelIndex index = grid()->model()->index(0, column(header));
    screen::doubleClick(grid(), index);
    const auto shown = Dialogs::takeShown();
    // One box for F2 and one for the double-click, both information boxes captioned SQL that
    // contain the expected reason.
    QCOMPARE(shown.size(), 2);
    for (const auto &s : shown) {
        QCOMPARE(s.kind, Dialogs::Kind::Information);
        QCOMPARE(s.caption, QStringLiteral("SQL"));
        QVERIFY2(s.text.contains(told), qPrintable(s.text));
    }
    // Neither attempt left an editor open.
    QVERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    QCOMPARE(f->scalar(QStringLiteral("select concat_ws('|', c.COD, c.NOME, o.COD, o.CODCLI, o.NF) from "
                                      "CLIENTES c, OS o"))
                 .toString(),
             before);
}

void TestSQL::editOfRowChangedElsewhere()
{
    addClient(QStringLiteral("ANA"), 10);
    addClient(QStringLiteral("BIA"), 20);
    run(QStringLiteral("select COD, NOME from CLIENTES order by NOME"), QStringLiteral("Consulta"));
    // Another station renames the first and deletes the second meanwhile.
    f->exec(QStringLiteral("update CLIENTES set NOME = 'ANA MARIA' where NOME = 'ANA'"));
    f->exec(QStringLiteral("delete from CLIENTES where NOME = 'BIA'"));

    // Row 0 is ANA, renamed since the query ran; row 1 is BIA, deleted since.
    editCell(0, QStringLiteral("NOME"), QStringLiteral("ANA PAULA"));
    editCell(1, QStringLiteral("NOME"), QStringLiteral("BEATRIZ"));
    const auto shown = Dialogs::takeShown();
    // A warning that another station changed the row comes first, then a box saying the row no
    // longer exists; the second box's kind is not checked.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Warning);
    QVERIFY2(shown[0].text.contains(QStringLiteral("outra estação")), qPrintable(shown[0].text));
    QVERIFY2(shown[1].text.contains(QStringLiteral("não existe mais")), qPrintable(shown[1].text));
    // Neither edit reached the table: only the other station's rename is left.
    QCOMPARE(f->scalar(QStringLiteral("select group_concat(NOME) from CLIENTES")).toString(),
             QStringLiteral("ANA MARIA"));
    // The grid shows what the row holds now.
    QCOMPARE(grid()->model()->index(0, 1).data().toString(), QStringLiteral("ANA MARIA"));

    // Written over what the grid shows now.
    editCell(0, QStringLiteral("NOME"), QStringLiteral("ANA PAULA"));
    // The grid now matches the table, so the same edit goes through without any box.
    QVERIFY(Dialogs::takeShown().isEmpty());
    QCOMPARE(f->scalar(QStringLiteral("select group_concat(NOME) from CLIENTES")).toString(),
             QStringLiteral("ANA PAULA"));
}

// The console stays open at logoff, but whoever sits down next must know the password.
void TestSQL::logoffLocksTheConsole_data()
{
    // Both buttons must ask for the password again after logoff.
    QTest::addColumn<QString>("button");
    QTest::newRow("Consulta") << QStringLiteral("Consulta");
    QTest::newRow("CAD/ALT") << QStringLiteral("CAD/ALT");
}

void TestSQL::logoffLocksTheConsole()
{
    QFETCH(QString, button);
    addClient(QStringLiteral("ANA"), 7);
    // A result and a history entry exist before the logoff.
    run(QStringLiteral("select NOME, MONETARIO from CLIENTES"), QStringLiteral("Consulta"));
    QCOMPARE(rows(grid()), QStringList{QStringLiteral("ANA|7")});
    const QString history0 = history()->toPlainText();

    // Logoff is triggered through the main window's menu action, found by its text.
    for (QAction *a : frmInicial->findChildren<QAction *>())
        if (a->text() == QLatin1String("Logoff"))
            a->trigger();
    // The login screen comes back, while the console stays visible with its password cleared and
    // its grid emptied.
    QVERIFY(frmSplash->isVisible());
    QVERIFY(frmSQL->isVisible());
    QVERIFY(password()->text().isEmpty());
    QCOMPARE(grid()->model()->rowCount(), 0);
    // What was typed and what was run stay.
    QCOMPARE(memo()->toPlainText(), QStringLiteral("select NOME, MONETARIO from CLIENTES"));
    QCOMPARE(history()->toPlainText(), history0);

    // The next person logs in and presses the button without the password.
    QTest::keyClicks(frmSplash->findChild<QLineEdit *>(QStringLiteral("edValidarLogin")),
                     QString::fromLatin1(KalveoFixture::login));
    auto *senhaLogin = frmSplash->findChild<QLineEdit *>(QStringLiteral("edValidarSenha"));
    QTest::keyClicks(senhaLogin, QString::fromLatin1(KalveoFixture::password));
    // Return in the password field submits the login.
    QTest::keyClick(senhaLogin, Qt::Key_Return);
    QVERIFY(frmInicial->isEnabled());
    QVERIFY(!frmSplash->isVisible());
    // Only the statement is typed; the password field, emptied at logoff, stays empty.
    typeSql(memo(), QStringLiteral("update CLIENTES set MONETARIO = 0"));
    screen::click(frmSQL, button);
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Senha Inválida!"));
    // The amount is still 7, so the update never ran; the grid and the history are unchanged as
    // well.
    QCOMPARE(f->scalar(QStringLiteral("select MONETARIO from CLIENTES")).toDouble(), 7.0);
    QCOMPARE(grid()->model()->rowCount(), 0);
    QCOMPARE(history()->toPlainText(), history0);
}

KALVEO_TEST_MAIN(TestSQL)
#include "test_sql.moc"
