/*
 * Drives the client registry window end to end against a live database, with one Qt Test function
 * per behaviour. Each test seeds CLIENTES rows through the fixture, types into the window's boxes
 * the way a person would, queues answers for the dialogs it expects, and then checks two things:
 * the dialogs recorded in order, and the rows read back through the fixture. A fresh fixture is
 * built and logged in before every test, and windows are destroyed before it is dropped.
 * Data-driven tests pair a `_data` slot that declares columns and rows with a test that fetches
 * them. The last test follows one client from the main window through a whole service order to its
 * closing.
 */
#include "clientestest.h"

#include "kalveo/clients/cadastro.h"
#include "kalveo/db/fields.h"
#include "kalveo/db/query.h"
#include "kalveo/orders/BuscaCliente.h"
#include "kalveo/orders/OS.h"
#include "kalveo/orders/Pagamento.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/application.h"
#include "kalveo/startup.h"
#include "kalveo/widgets/lookupbox.h"
#include "common/dialogs.h"
#include "common/reportpreview.h"

#include <QRadioButton>

#include <memory>

using namespace clientestest;
using Dialogs::Answer;
using Dialogs::Kind;

namespace {
// What the order window's client search lists when it is shown.
QStringList searchNames()
{
    // The window is shown before its grid is read and hidden again afterwards, so it is back to
    // hidden for whatever the calling test does next. Column 1 holds the client's name, as the
    // comparisons against names show.
    frmBuscaCliente->show();
    const QStringList names =
        screen::column(frmBuscaCliente->findChild<QTableView *>(QStringLiteral("gridClientes")), 1);
    frmBuscaCliente->hide();
    return names;
}
} // namespace

// QtTest runs each private slot as a test function in declaration order, calling init before it
// and cleanup after it. A slot ending in `_data` supplies the rows for the slot of the same name
// without the suffix.
class TestClientes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newClient_data();
    void newClient();
    void refusals_data();
    void refusals();
    void smallTexts_data();
    void smallTexts();
    void changeKeepsOtherPair();
    void unchangedNameNotLookedUp();
    void loadSaveCyclesKeepMemos();
    void balanceMovedMeanwhileKept();
    void savesLoadedClientWhateverRow();
    void changedElsewhere_data();
    void changedElsewhere();
    void emptyListRefused();
    void listHeldByItsIndex();
    void deleteClient();
    void locate_data();
    void locate();
    void keys();
    void wholeRoad();

private:
    // Owned per test: make_unique in init replaces it, and reset in cleanup destroys it, so no
    // fixture state carries from one test function to the next.
    std::unique_ptr<KalveoFixture> f;
};

void TestClientes::init()
{
    f = std::make_unique<KalveoFixture>();
    // A failing QVERIFY in init stops the current test function before its body runs.
    QVERIFY(f->startAndLogin());
}

void TestClientes::cleanup()
{
    // Windows go first, while the fixture still exists; the dialog check runs last, so a dialog
    // raised while the windows close is also counted against this test.
    destroyKalveoWindows();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestClientes::newClient_data()
{
    // The first pair is CPF and RG for a natural person, and CNPJ and IE for a company; `number`
    // is typed into CPF or CNPJ.
    QTest::addColumn<bool>("juridica");
    QTest::addColumn<QString>("number"); // typed into the first pair's box
    QTest::addColumn<QString>("stored");
    QTest::newRow("Fisica") << false << QStringLiteral("12345678901") << QStringLiteral("123.456.789-01");
    QTest::newRow("Jurídica") << true << QStringLiteral("12345678000199") << QStringLiteral("12.345.678/0001-99");
    // An empty `number` leaves the mask untouched, so what gets stored is the mask's literal
    // characters with spaces in the digit places.
    QTest::newRow("Fisica, CPF untouched") << false << QString() << QStringLiteral("   .   .   -  ");
    QTest::newRow("Jurídica, CNPJ untouched") << true << QString() << QStringLiteral("  .   .   /    -  ");
}

void TestClientes::newClient()
{
    QFETCH(bool, juridica);
    QFETCH(QString, number);
    QFETCH(QString, stored);
    // One existing client makes the status count start at 1 and gives the list a second name to
    // sort against.
    cliente(*f, QStringLiteral("ZECA"));
    open();
    QCOMPARE(status(), QStringLiteral("Clientes Cadastrados: 1"));
    QCOMPARE(frmClientes->ui()->btCadCli->text(), QStringLiteral("Confirmar Inclusão"));
    if (juridica)
        click("Jurídica");
    QVERIFY(screen::field(frmClientes, QStringLiteral("Buscar Cliente"),
                          juridica ? QStringLiteral("CNPJ:") : QStringLiteral("CPF:"))
                ->isVisible());
    // `box` returns the editing box beside a label. The pair that does not match the chosen person
    // type must be hidden.
    QWidget *first = box(juridica ? "CNPJ:" : "CPF:");
    QVERIFY(first->isVisible());
    QVERIFY(!box(juridica ? "CPF:" : "CNPJ:")->isVisible());
    first->setFocus();
    // Home puts the cursor at the mask's first place, so the digits fill the mask from the start;
    // Return must then move focus to the pair's second box.
    QTest::keyClick(first, Qt::Key_Home);
    QTest::keyClicks(first, number);
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), box(juridica ? "IE:" : "RG:"));
    // Typed in lower case on purpose: the name and address are expected back in upper case, and
    // the e-mail in lower case.
    QTest::keyClicks(box("Nome:"), QStringLiteral("maria da silva"));
    typeText(box("End:"), QStringLiteral("rua são joão"));
    QTest::keyClicks(box("Email:"), QStringLiteral("Maria@Exemplo.COM"));
    // OBS is filled over two lines separated by Return, which is how the stored memo comes to hold
    // two line ends.
    typeText(box("OBS:"), QStringLiteral("cliente antigo"));
    QTest::keyClick(box("OBS:"), Qt::Key_Return);
    typeText(box("OBS:"), QStringLiteral("sempre paga"));

    // `save` queues Yes for the question and returns every dialog shown during the save, in order:
    // the inclusion question, then the plain success message.
    const auto shown = save(Answer::Yes);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].kind, Kind::Question);
    QCOMPARE(shown[0].caption, QStringLiteral("Cadastro de Cliente"));
    QCOMPARE(shown[0].text, QStringLiteral("Deseja Confirmar a Inclusão?"));
    QCOMPARE(shown[1].kind, Kind::Plain);
    QCOMPARE(shown[1].text, QStringLiteral("Cadastro Realizado com Sucesso"));

    QSqlQuery q(f->check());
    // The `NOME <> 'ZECA'` filter picks out the row just saved. Indexes 1–4 are CPF, RG, CNPJ and
    // IE, which is why the checks below swap 1↔3 and 2↔4 by person type.
    QVERIFY(q.exec(QStringLiteral("select PESSOA, CPF, RG, CNPJ, IE, NOME, `END`, EMAIL, EMAIL2, CEP, FONE, FONE2, "
                                  "OBS, REFERENCIA, FOTOCLIENTE, MONETARIO, DEL from CLIENTES where NOME <> 'ZECA'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), juridica ? QStringLiteral("JURIDICA") : QStringLiteral("FISICA"));
    // The other type's pair is left unset.
    QCOMPARE(q.value(juridica ? 3 : 1).toString(), stored);
    // The second box of the typed pair is stored as an empty string, while both boxes of the other
    // pair stay NULL.
    QCOMPARE(q.value(juridica ? 4 : 2).toString(), QString());
    QVERIFY(q.value(juridica ? 1 : 3).isNull());
    QVERIFY(q.value(juridica ? 2 : 4).isNull());
    QCOMPARE(q.value(5).toString(), QStringLiteral("MARIA DA SILVA"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("RUA SÃO JOÃO"));
    QCOMPARE(q.value(7).toString(), QStringLiteral("maria@exemplo.com"));
    QCOMPARE(q.value(8).toString(), QString());
    // Untouched masked boxes store their empty masks.
    QCOMPARE(q.value(9).toString(), QStringLiteral("     -   "));
    QCOMPARE(q.value(10).toString(), QStringLiteral("    -    "));
    QCOMPARE(q.value(11).toString(), QStringLiteral("    -    "));
    QCOMPARE(q.value(12).toByteArray(), QByteArray("cliente antigo\r\nsempre paga\r\n"));
    QCOMPARE(q.value(13).toByteArray(), QByteArray());
    // With no photo chosen, FOTOCLIENTE receives the window's placeholder JPEG; the balance starts
    // at 0 and the deleted flag at "N".
    QCOMPARE(q.value(14).toByteArray(), TfrmClientes::placeholderJpeg());
    QCOMPARE(q.value(15).toDouble(), 0.0);
    QCOMPARE(q.value(16).toString(), QStringLiteral("N"));

    // New ran: empty editor, the list read again, the client search too.
    QCOMPARE(frmClientes->modoCadastro(), QStringLiteral("INCLUIR"));
    QCOMPARE(edit("Nome:")->text(), QString());
    QCOMPARE(status(), QStringLiteral("Clientes Cadastrados: 2"));
    // The registry's grid sorts by name, so MARIA comes before ZECA. The client search below lists
    // ZECA first instead, so the two lists do not share an order.
    QCOMPARE(screen::column(grid(), 1), (QStringList{QStringLiteral("MARIA DA SILVA"), QStringLiteral("ZECA")}));
    // The columns of a fixed layout show it whole.
    for (const char *header : {"Cpf", "Cnpj", "Cep", "Fone", "Fone 2"}) {
        const int c = int(screen::headers(grid()).indexOf(QLatin1String(header)));
        QVERIFY2(grid()->columnWidth(c) >= static_cast<QAbstractItemView *>(grid())->sizeHintForColumn(c), header);
    }
    QCOMPARE(searchNames(), (QStringList{QStringLiteral("ZECA"), QStringLiteral("MARIA DA SILVA")}));

    // Loaded again, the type and its boxes come back.
    load(QStringLiteral("MARIA DA SILVA"));
    QCOMPARE(frmClientes->ui()->rbJuridica->isChecked(), juridica);
    QCOMPARE(box(juridica ? "CNPJ:" : "CPF:")->isVisible(), true);
    QCOMPARE(qobject_cast<widgets::MaskEdit *>(box(juridica ? "CNPJ:" : "CPF:"))->storedText(), stored);
    QCOMPARE(qobject_cast<QPlainTextEdit *>(box("OBS:"))->toPlainText(), QStringLiteral("cliente antigo\nsempre paga"));
    QCOMPARE(frmClientes->ui()->btCadCli->text(), QStringLiteral("Confirmar Alteração"));
}

void TestClientes::refusals_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("text");
    // Three refusals: an empty name, a name held only by a row marked deleted, and a live name
    // typed in a different case. Each must block the save.
    QTest::newRow("empty name") << QString() << QStringLiteral("Preencher o campo NOME!");
    QTest::newRow("name of a deleted client")
        << QStringLiteral("apagado") << QStringLiteral("NOME existente no banco de dados!");
    QTest::newRow("name of a live one, other case")
        << QStringLiteral("Vivo") << QStringLiteral("NOME existente no banco de dados!");
}

void TestClientes::refusals()
{
    QFETCH(QString, nome);
    // The extra arguments seed the row as a natural person with DEL = 'S', so APAGADO exists only
    // as a deleted client.
    cliente(*f, QStringLiteral("APAGADO"), QStringLiteral("FISICA"), QStringLiteral("S"));
    cliente(*f, QStringLiteral("VIVO"));
    open();
    QTest::keyClicks(box("Nome:"), nome);
    // `saveRefused` returns the dialogs of a save that stops before its question; here that is a
    // single warning and no row.
    const auto shown = saveRefused();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Kind::Warning);
    QCOMPARE(shown[0].caption, QStringLiteral("Cadastro"));
    QTEST(shown[0].text, "text");
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from CLIENTES")).toInt(), 2);
    // Nothing changed in the editor; a No to the question writes nothing either.
    QCOMPARE(edit("Nome:")->text(), nome.toUpper());
    // With a name that is free, the save reaches its question. Answering No shows only that
    // question, writes no row, and leaves the window in inclusion.
    screen::retype(box("Nome:"), QStringLiteral("NOVO"));
    QCOMPARE(save(Answer::No).size(), 1);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from CLIENTES")).toInt(), 2);
    QCOMPARE(frmClientes->modoCadastro(), QStringLiteral("INCLUIR"));
}

void TestClientes::smallTexts_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // `refusal` holds the exact warning text.
    QTest::addColumn<QString>("refusal"); // empty: saved
    // The value of MySQL `length()`, which counts bytes: "ANA µ" gives 5, one byte per character,
    // which shows that the column stores µ as a single byte.
    QTest::addColumn<int>("bytes");       // the stored value's size
    // An empty refusal marks a row expected to save.
    const QString saved;
    // Upper case as the shop's code page makes it: a letter whose upper case
    // the column cannot hold stays as typed.
    QTest::newRow("µ kept") << "Nome:"
                            << "NOME" << QStringLiteral("ana µ") << QStringLiteral("ANA µ") << saved << 5;
    QTest::newRow("ß kept") << "End:"
                            << "END" << QStringLiteral("rua straße 5") << QStringLiteral("RUA STRAßE 5") << saved << 12;
    QTest::newRow("ÿ and œ to their upper case")
        << "Bairro:"
        << "BAIRRO" << QStringLiteral("ÿœ") << QStringLiteral("ŸŒ") << saved << 2;
    QTest::newRow("Ÿ to lower case") << "Email:"
                                     << "EMAIL" << QStringLiteral("ŸES@X.COM") << QStringLiteral("ÿes@x.com") << saved
                                     << 9;
    // α has no place in the column's character set, so the save is refused by naming the field and
    // the character, and 0 rows are written.
    QTest::newRow("Greek refused as typed") << "Cidade:"
                                            << "CIDADE" << QStringLiteral("atenas α") << QStringLiteral("ATENAS α")
                                            << QStringLiteral("O campo \"Cidade\" não aceita o caractere \"α\".") << 0;
    // A memo counts what was typed; the line end added after the last line
    // takes two of the column's 65,535 places.
    QTest::newRow("memo one beyond") << "OBS:"
                                     << "OBS" << QString(65534, u'A') << QString(65534, u'A')
                                     << QStringLiteral("O campo \"OBS\" aceita no máximo 65.533 caracteres (cada "
                                                       "quebra de linha conta dois); o texto tem 65.534.")
                                     << 0;
    QTest::newRow("memo of 65,536") << "Refer.:"
                                    << "REFERENCIA" << QString(65536, u'B') << QString(65536, u'B')
                                    << QStringLiteral("O campo \"Refer.\" aceita no máximo 65.533 caracteres (cada "
                                                      "quebra de linha conta dois); o texto tem 65.536.")
                                    << 0;
    // 65,533 characters plus the final CRLF is exactly 65,535 bytes, the largest memo accepted.
    QTest::newRow("memo at its most") << "OBS:"
                                      << "OBS" << QString(65533, u'C') << QString(65533, u'C') << saved << 65535;
}

// What a person types into the registry's boxes, what the box shows, what
// is refused in whose words, and what the database holds.
void TestClientes::smallTexts()
{
    QFETCH(QString, label);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, refusal);
    QFETCH(int, bytes);
    open();
    QWidget *target = box(label.toUtf8().constData());
    // A name is required before anything saves, so rows that test other boxes fill the name first.
    if (label != QStringLiteral("Nome:"))
        QTest::keyClicks(box("Nome:"), QStringLiteral("cliente"));
    if (auto *memo = qobject_cast<QPlainTextEdit *>(target))
        memo->setPlainText(typed); // pasted
    else
        typeText(target, typed);
    const QString boxText = qobject_cast<QPlainTextEdit *>(target)
                                ? qobject_cast<QPlainTextEdit *>(target)->toPlainText()
                                : qobject_cast<QLineEdit *>(target)->text();
    QCOMPARE(boxText, shown);

    if (!refusal.isEmpty()) {
        const auto told = saveRefused();
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0].kind, Kind::Warning);
        QCOMPARE(told[0].text, refusal);
        // A refusal puts focus back on the box it names and leaves the table empty.
        QCOMPARE(QApplication::focusWidget(), target);
        QCOMPARE(f->scalar(QStringLiteral("select count(*) from CLIENTES")).toInt(), 0);
        return;
    }
    // `constLast` is the message after the question, which confirms the row was written.
    QCOMPARE(save(Answer::Yes).constLast().text, QStringLiteral("Cadastro Realizado com Sucesso"));
    // A memo's stored lines end with "\r\n", read back as "\n".
    QCOMPARE(db::memoText(f->scalar(QStringLiteral("select `%1` from CLIENTES").arg(column))).remove(u'\n'), shown);
    // For the memo rows this byte count includes the stored CRLF, e.g. 65,533 + 2 = 65,535.
    QCOMPARE(f->scalar(QStringLiteral("select length(`%1`) from CLIENTES").arg(column)).toInt(), bytes);
}

void TestClientes::changeKeepsOtherPair()
{
    // The seeded natural-person row carries CPF 111.222.333-44 and RG "RG 1", as the query at the
    // end reads back.
    const qint64 cod = cliente(*f, QStringLiteral("ANA"));
    open();
    load(QStringLiteral("ANA"));
    click("Jurídica");
    // Switching the type to company shows CNPJ and IE and hides CPF and RG.
    QVERIFY(box("CNPJ:")->isVisible() && box("IE:")->isVisible());
    // The hidden boxes keep their text.
    QCOMPARE(qobject_cast<widgets::MaskEdit *>(box("CPF:"))->storedText(), QStringLiteral("111.222.333-44"));
    QVERIFY(!box("CPF:")->isVisible() && !box("RG:")->isVisible());
    box("CNPJ:")->setFocus();
    QTest::keyClick(box("CNPJ:"), Qt::Key_Home);
    QTest::keyClicks(box("CNPJ:"), QStringLiteral("11222333000144"));
    QTest::keyClicks(box("IE:"), QStringLiteral("ie-9"));
    // An alteration asks with a Confirm dialog answered by Ok, while an inclusion asks with a
    // Question answered by Yes.
    const auto shown = save(Answer::Ok);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].kind, Kind::Confirm);
    QCOMPARE(shown[0].text, QStringLiteral("Deseja Confirmar a Alteração?"));
    QCOMPARE(shown[1].kind, Kind::Plain);
    QCOMPARE(shown[1].text, QStringLiteral("Dados Atualizados com Sucesso"));
    QSqlQuery q(f->check());
    QVERIFY(q.exec(QStringLiteral("select PESSOA, CPF, RG, CNPJ, IE from CLIENTES where COD = %1").arg(cod)));
    QVERIFY(q.next());
    // After the save both pairs are present in the row: the old CPF and RG stay, next to the new
    // CNPJ and IE, and "ie-9" is stored in upper case.
    QCOMPARE(q.value(0).toString(), QStringLiteral("JURIDICA"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("111.222.333-44"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("RG 1"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("11.222.333/0001-44"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("IE-9"));
    QCOMPARE(frmClientes->modoCadastro(), QStringLiteral("INCLUIR"));
}

void TestClientes::unchangedNameNotLookedUp()
{
    cliente(*f, QStringLiteral("JOSÉ"));
    // Two rows with the same name, plus a third that differs only by an accent.
    const qint64 second = cliente(*f, QStringLiteral("JOSÉ"));
    cliente(*f, QStringLiteral("JOSE"));
    open();
    // The second of the two rows named alike.
    pick(second);
    click("Editar");
    screen::retype(box("End:"), QStringLiteral("RUA B"));
    // A name left unchanged is not checked for duplicates; otherwise the other JOSÉ row would
    // refuse this save.
    QCOMPARE(save(Answer::Ok).size(), 2);
    QCOMPARE(f->scalar(QStringLiteral("select `END` from CLIENTES where COD = ?"), {second}).toString(),
             QStringLiteral("RUA B"));

    // A changed name is looked up, as the column compares: "JOSE" is taken.
    pick(second);
    click("Editar");
    screen::retype(box("Nome:"), QStringLiteral("JOSE"));
    const auto shown = saveRefused();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QStringLiteral("Alteração de Cadastro"));
    QCOMPARE(shown[0].text, QStringLiteral("NOME existente no banco de dados!"));
    // After the refusal the window stays in alteration, so the typed change can still be
    // corrected.
    QCOMPARE(frmClientes->modoCadastro(), QStringLiteral("ALTERAR"));
}

void TestClientes::loadSaveCyclesKeepMemos()
{
    const qint64 cod = cliente(*f, QStringLiteral("ANA"));
    // Memos are seeded as raw bytes, including CRLF line ends and a single non-ASCII byte.
    f->exec(QStringLiteral("update CLIENTES set OBS = ?, REFERENCIA = ? where COD = ?"),
            {QByteArray("uma linha\r\n"),
             QByteArray("perto da pra\xe7"
                        "a\r\nao lado\r\n"),
             cod});
    open();
    // Three load-and-save rounds; a change to line ends or to a character's encoding would build
    // up and show in the byte comparison below.
    for (int i = 0; i < 3; ++i) {
        load(QStringLiteral("ANA"));
        QCOMPARE(save(Answer::Ok).size(), 2);
    }
    QCOMPARE(f->scalar(QStringLiteral("select OBS from CLIENTES where COD = ?"), {cod}).toByteArray(),
             QByteArray("uma linha\r\n"));
    QCOMPARE(f->scalar(QStringLiteral("select REFERENCIA from CLIENTES where COD = ?"), {cod}).toByteArray(),
             QByteArray("perto da pra\xe7"
                        "a\r\nao lado\r\n"));
}

void TestClientes::balanceMovedMeanwhileKept()
{
    const qint64 cod = cliente(*f, QStringLiteral("ANA"));
    open();
    load(QStringLiteral("ANA"));
    // A payment at another station while the client is open here.
    f->exec(QStringLiteral("update CLIENTES set MONETARIO = MONETARIO + 75.5, LIMITECREDITO = 9 where COD = ?"), {cod});
    screen::retype(box("Cidade:"), QStringLiteral("LINS"));
    // The save succeeds; it neither reports a conflict nor writes back the loaded 0 balance, which
    // shows that these columns are left out of both the update and the change check.
    QCOMPARE(save(Answer::Ok).size(), 2);
    QCOMPARE(f->scalar(QStringLiteral("select MONETARIO from CLIENTES where COD = ?"), {cod}).toDouble(), 75.5);
    QCOMPARE(f->scalar(QStringLiteral("select LIMITECREDITO from CLIENTES where COD = ?"), {cod}).toDouble(), 9.0);
    QCOMPARE(f->scalar(QStringLiteral("select CIDADE from CLIENTES where COD = ?"), {cod}).toString(),
             QStringLiteral("LINS"));
}

void TestClientes::savesLoadedClientWhateverRow()
{
    const qint64 ana = cliente(*f, QStringLiteral("ANA"));
    const qint64 beto = cliente(*f, QStringLiteral("BETO"));
    open();
    // ANA is loaded, and ANA's code is what the save must use.
    load(QStringLiteral("ANA"));
    // The list moves on to another client before the save.
    screen::retype(screen::field<QLineEdit>(frmClientes, QStringLiteral("Buscar Cliente"), QStringLiteral("Nome:")),
                   QStringLiteral("BE"));
    // Searching "BE" moves the grid's current row to BETO while ANA stays loaded in the editor.
    QCOMPARE(screen::current(grid(), 1), QStringLiteral("BETO"));
    screen::retype(box("Bairro:"), QStringLiteral("CENTRO"));
    QCOMPARE(save(Answer::Ok).size(), 2);
    QCOMPARE(f->scalar(QStringLiteral("select BAIRRO from CLIENTES where COD = ?"), {ana}).toString(),
             QStringLiteral("CENTRO"));
    // BETO keeps his NULL district and his name, so the grid's current row played no part in the
    // save.
    QVERIFY(f->scalar(QStringLiteral("select BAIRRO from CLIENTES where COD = ?"), {beto}).isNull());
    QCOMPARE(f->scalar(QStringLiteral("select NOME from CLIENTES where COD = ?"), {beto}).toString(),
             QStringLiteral("BETO"));
}

void TestClientes::changedElsewhere_data()
{
    QTest::addColumn<bool>("deleting");
    // A SET clause spliced into an UPDATE against the loaded row, so each row exercises a
    // different column the conflict check watches.
    QTest::addColumn<QString>("elsewhere"); // what another station does meanwhile
    QTest::addColumn<QString>("warning");
    const QString del = QStringLiteral("DEL = 'S'");
    const QString fone = QStringLiteral("FONE = '5555-1234'");
    const QString obs = QStringLiteral("OBS = 'nova nota'");
    // Only a substring of the warning is compared; the rows cover saving and deleting against a
    // deletion and against changed data.
    QTest::newRow("save, deleted") << false << del << "excluído em outra estação";
    QTest::newRow("delete, deleted") << true << del << "excluído em outra estação";
    QTest::newRow("save, phone changed") << false << fone << "alterado em outra estação";
    QTest::newRow("save, remark changed") << false << obs << "alterado em outra estação";
    QTest::newRow("delete, phone changed") << true << fone << "alterado em outra estação";
}

void TestClientes::changedElsewhere()
{
    QFETCH(bool, deleting);
    QFETCH(QString, elsewhere);
    QFETCH(QString, warning);
    const qint64 cod = cliente(*f, QStringLiteral("ANA"));
    open();
    load(QStringLiteral("ANA"));
    screen::retype(box("Cidade:"), QStringLiteral("LINS"));
    // FONE, OBS and DEL joined with '|' give a single value to compare before and after.
    const auto stored = [&] {
        return f->scalar(QStringLiteral("select concat_ws('|', FONE, OBS, DEL) from CLIENTES where COD = ?"), {cod})
            .toString();
    };
    const QString before = stored();
    f->exec(QStringLiteral("update CLIENTES set %1 where COD = ?").arg(elsewhere), {cod});
    const QString after = stored();
    // Guards the setup: if the update had left these columns unchanged, the test would prove
    // nothing.
    QVERIFY(before != after);
    // The Ok answers the confirmation; the second dialog shown must be the conflict warning.
    Dialogs::queueAnswer(Answer::Ok);
    screen::click(deleting ? screen::button(frmClientes, QStringLiteral("Excluir")) : frmClientes->ui()->btCadCli);
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].kind, Kind::Warning);
    QVERIFY2(shown[1].text.contains(warning), qPrintable(shown[1].text));
    // Nothing written over what the other station did.
    QVERIFY(f->scalar(QStringLiteral("select CIDADE from CLIENTES where COD = ?"), {cod}).isNull());
    QCOMPARE(stored(), after);
    // A deletion elsewhere drops the client from the list, so the count falls to 0.
    const bool gone = elsewhere.startsWith(QLatin1String("DEL"));
    QCOMPARE(status(), gone ? QStringLiteral("Clientes Cadastrados: 0") : QStringLiteral("Clientes Cadastrados: 1"));
    if (!gone) {
        // What was typed stays in the editor; the list shows the other station's change.
        QCOMPARE(frmClientes->modoCadastro(), QStringLiteral("ALTERAR"));
        QCOMPARE(edit("Cidade:")->text(), QStringLiteral("LINS"));
        // Only the delete path is checked for a reread list: column 14 then shows the phone the
        // other station wrote.
        if (deleting)
            QCOMPARE(screen::column(grid(), 14), QStringList{QStringLiteral("5555-1234")});
    }
}

void TestClientes::emptyListRefused()
{
    open();
    QCOMPARE(status(), QStringLiteral("Clientes Cadastrados: 0"));
    // On an empty list, Editar and Excluir each warn straight away, with no answer queued, and the
    // window stays in inclusion.
    for (const char *caption : {"Editar", "Excluir"}) {
        click(caption);
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Kind::Warning);
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("Não há cliente na lista")), qPrintable(shown[0].text));
    }
    QCOMPARE(frmClientes->modoCadastro(), QStringLiteral("INCLUIR"));
}

// The registry's list is read from IX_CLIENTES_LISTA alone: the index begins
// with the list's order and holds every column the list reads, so that a
// column added to the list without the index shows here, not as a slow "Novo".
void TestClientes::listHeldByItsIndex()
{
    QStringList indexed;
    // The index's columns are read in index order and put in upper case, so the comparisons do not
    // depend on how the schema spells them.
    db::forEachRow(f->check(),
                   QStringLiteral("select COLUMN_NAME from information_schema.STATISTICS where TABLE_SCHEMA = "
                                  "database() and TABLE_NAME = 'clientes' and INDEX_NAME = 'IX_CLIENTES_LISTA' "
                                  "order by SEQ_IN_INDEX"),
                   {}, [&](const QSqlQuery &q) { indexed << q.value(0).toString().toUpper(); });
    // The list's order, NOME then COD, plus the DEL filter must lead the index; each field the
    // list reads must appear somewhere in it.
    QCOMPARE(indexed.mid(0, 3), (QStringList{QStringLiteral("NOME"), QStringLiteral("COD"), QStringLiteral("DEL")}));
    for (const QString &field : clients::camposLista())
        QVERIFY2(indexed.contains(field), qPrintable(field));
}

void TestClientes::deleteClient()
{
    cliente(*f, QStringLiteral("ANA"));
    const qint64 beto = cliente(*f, QStringLiteral("BETO"));
    open();
    QCOMPARE(searchNames(), (QStringList{QStringLiteral("ANA"), QStringLiteral("BETO")}));
    // A changed name reaches the client search too.
    load(QStringLiteral("BETO"));
    screen::retype(box("Nome:"), QStringLiteral("BETO LIMA"));
    // After a rename and save, the client search reflects the new name.
    QCOMPARE(save(Answer::Ok).size(), 2);
    QCOMPARE(searchNames(), (QStringList{QStringLiteral("ANA"), QStringLiteral("BETO LIMA")}));
    pick(beto);
    // Cancel leaves it.
    Dialogs::queueAnswer(Answer::Cancel);
    click("Excluir");
    auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Kind::Confirm);
    QCOMPARE(shown[0].text, QStringLiteral("Deseja Realmente Excluir o(a) Cliente BETO LIMA?"));
    QCOMPARE(f->scalar(QStringLiteral("select DEL from CLIENTES where COD = ?"), {beto}).toString(),
             QStringLiteral("N"));

    // With Ok, the row is only marked DEL = 'S' and is not removed; the grid, the count and the
    // search all drop it.
    Dialogs::queueAnswer(Answer::Ok);
    click("Excluir");
    shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].kind, Kind::Plain);
    QCOMPARE(shown[1].text, QStringLiteral("Deletado com Sucesso"));
    QCOMPARE(f->scalar(QStringLiteral("select DEL from CLIENTES where COD = ?"), {beto}).toString(),
             QStringLiteral("S"));
    QCOMPARE(screen::column(grid(), 1), QStringList{QStringLiteral("ANA")});
    QCOMPARE(status(), QStringLiteral("Clientes Cadastrados: 1"));
    QCOMPARE(searchNames(), QStringList{QStringLiteral("ANA")});

    // Its name still blocks a new client.
    QTest::keyClicks(box("Nome:"), QStringLiteral("beto lima"));
    shown = saveRefused();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("NOME existente no banco de dados!"));
}

void TestClientes::locate_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("juridica");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    // `typed` goes into the search box for `label`; `found` is the name that must be the grid's
    // current row afterwards.
    QTest::newRow("code") << "Código:" << false << "3"
                          << "CAIO";
    QTest::newRow("name, any case") << "Nome:" << false << "be"
                                    << "BETO";
    // "bex" matches nothing, so the current row stays on BETO, where "be" had already placed it.
    QTest::newRow("name, none matches: stays") << "Nome:" << false << "bex"
                                               << "BETO";
    // Number searches match from the start: "222" finds BETO's CPF. The CNPJ box is visible only
    // after Jurídica is chosen.
    QTest::newRow("CPF") << "CPF:" << false << "222"
                         << "BETO";
    QTest::newRow("CNPJ") << "CNPJ:" << true << "33"
                          << "CAIO";
}

void TestClientes::locate()
{
    QFETCH(QString, label);
    QFETCH(bool, juridica);
    QFETCH(QString, typed);
    QFETCH(QString, found);
    // Listed by name: CAIO (code 3) comes after BETO (code 1).
    f->exec(QStringLiteral("insert into CLIENTES (COD, NOME, CPF, CNPJ) values (1, 'BETO', '222', '11'), "
                           "(2, 'ANA', '111', '22'), (3, 'CAIO', '333', '33')"));
    open();
    QCOMPARE(screen::column(grid(), 1),
             (QStringList{QStringLiteral("ANA"), QStringLiteral("BETO"), QStringLiteral("CAIO")}));
    if (juridica)
        click("Jurídica");
    QLineEdit *busca = screen::field<QLineEdit>(frmClientes, QStringLiteral("Buscar Cliente"), label);
    QVERIFY(busca->isVisible());
    busca->setFocus();
    QTest::keyClicks(busca, typed);
    QTEST(screen::current(grid(), 1), "found");
}

void TestClientes::keys()
{
    open();
    QLineEdit *cep = edit("Cep:");
    cep->setFocus();
    QTest::keyClick(cep, Qt::Key_Home);
    // The mask takes digits only and skips over its literals: "a1b2-3.4x5" leaves "12345-".
    QTest::keyClicks(cep, QStringLiteral("a1b2-3.4x5"));
    QCOMPARE(cep->text(), QStringLiteral("12345-"));
    // Backspace removes the 5, and the hyphen literal stays.
    QTest::keyClick(cep, Qt::Key_Backspace);
    QCOMPARE(cep->text(), QStringLiteral("1234-"));
    // Short of its first five places, Enter does not move on: the box's input error.
    QTest::keyClick(cep, Qt::Key_Return);
    // The input error goes to the error window, which must be closed before focus can be checked;
    // focus stays in Cep.
    QCOMPARE(frmErros->message(), widgets::MaskEdit::inputError());
    closeErrorWindow();
    QCOMPARE(QApplication::focusWidget(), cep);
    // With the five digits complete, Enter moves on to Fone.
    QTest::keyClicks(cep, QStringLiteral("5"));
    QTest::keyClick(cep, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), box("Fone:"));
    // The Enter chain, box by box.
    const char *chain[] = {"CPF:",    "RG:",     "Nome:", "End:", "Núm:", "Comp.",
                           "Bairro:", "Cidade:", "UF:",   "Cep:", "Fone:"};
    // Stops one short of the end, so each Enter is checked against the next box; the last box's
    // own Enter is not exercised here.
    for (size_t i = 0; i + 1 < std::size(chain); ++i) {
        QWidget *b = box(chain[i]);
        b->setFocus();
        // Index 0 is CPF and index 9 is Cep, both masked; an incomplete mask would hold the focus,
        // as shown above, so they are filled first.
        if (i == 0 || i == 9) // masked boxes: the key goes in with the box complete
            qobject_cast<widgets::MaskEdit *>(b)->setStoredText(i == 0 ? QStringLiteral("111.222.333-44")
                                                                       : QStringLiteral("12345-678"));
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), box(chain[i + 1]));
    }
    // Tab leaves a memo instead of going into it.
    box("Refer.:")->setFocus();
    // Tab inserts no tab character into the memo and moves focus to OBS.
    QTest::keyClick(box("Refer.:"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), box("OBS:"));
    QCOMPARE(qobject_cast<QPlainTextEdit *>(box("Refer.:"))->toPlainText(), QString());
    // Upper case typed, lower case in the e-mail boxes, UF two letters.
    QTest::keyClicks(box("UF:"), QStringLiteral("spx"));
    QCOMPARE(edit("UF:")->text(), QStringLiteral("SP"));
    QTest::keyClicks(box("Email2:"), QStringLiteral("A@B.COM"));
    QCOMPARE(edit("Email2:")->text(), QStringLiteral("a@b.com"));
}

void TestClientes::wholeRoad()
{
    // The main window's client button, as a person starting a fresh shop.
    screen::click(screen::button(frmInicial, QStringLiteral("Cadastrar Clientes")));
    QVERIFY(frmClientes->isVisible());
    QTest::keyClicks(box("Nome:"), QStringLiteral("primeiro cliente"));
    QCOMPARE(save(Answer::Yes).size(), 2);
    click("Sair");
    QVERIFY(!frmClientes->isVisible());

    screen::click(screen::button(frmInicial, QStringLiteral("Ordem de Serviço")));
    QVERIFY(frmOS->isVisible());
    // F6 in the order window opens the client search, which already lists the client saved a
    // moment ago.
    QTest::keyClick(frmOS, Qt::Key_F6);
    QVERIFY(frmBuscaCliente->isVisible());
    QCOMPARE(screen::column(frmBuscaCliente->findChild<QTableView *>(QStringLiteral("gridClientes")), 1),
             QStringList{QStringLiteral("PRIMEIRO CLIENTE")});

    // "Novo(a) Cliente" opens the registry; a client added there is listed at once.
    QAbstractButton *novo = screen::button(frmBuscaCliente, QStringLiteral("Novo(a) Cliente"));
    QVERIFY(novo->isEnabled());
    // "Novo(a) Cliente" opens the registry from the search, and after Sair the search grid
    // includes the new client.
    screen::click(novo);
    QVERIFY(frmClientes->isVisible());
    QTest::keyClicks(box("Nome:"), QStringLiteral("segundo"));
    QCOMPARE(save(Answer::Yes).size(), 2);
    click("Sair");
    QCOMPARE(screen::column(frmBuscaCliente->findChild<QTableView *>(QStringLiteral("gridClientes")), 1),
             (QStringList{QStringLiteral("PRIMEIRO CLIENTE"), QStringLiteral("SEGUNDO")}));

    Dialogs::queueAnswer(Answer::Yes);
    // The double click acts on the grid's current row, the first client. Yes opens an order for
    // that client, and the window loads the newest order code.
    frmBuscaCliente->gridClientesDblClick();
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Deseja Abrir O.S em Nome de PRIMEIRO CLIENTE"));
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from OS join CLIENTES on CLIENTES.COD = OS.CODCLI where "
                                      "NOME = 'PRIMEIRO CLIENTE' and ABERTO = 'S'"))
                 .toInt(),
             1);
    const qint64 os = f->scalar(QStringLiteral("select max(COD) from OS")).toLongLong();
    QCOMPARE(frmOS->loadedOrderCod(), os);

    // A new shop has no products, brands, models, warranties or resellers:
    // each one is registered from its box with F2.
    const struct {
        const char *box, *name, *typed;
    } entries[] = {{"cbProdutos", "edProduto", "televisor"},
                   {"cbMarcas", "edMarca", "semp"},
                   {"cbModelos", "edModelo", "tl-32"},
                   {"cbGarantia", "edGarantias", "90 dias"},
                   {"cbRevendedores", "edRevendedor", "loja centro"}};
    for (const auto &e : entries) {
        QTest::keyClick(frmOS->findChild<widgets::LookupBox *>(QLatin1String(e.box)), Qt::Key_F2);
        auto *name = frmOS->findChild<QLineEdit *>(QLatin1String(e.name));
        QTest::keyClicks(name, QLatin1String(e.typed));
        QTest::keyClick(name, Qt::Key_Return);
    }
    QVERIFY(Dialogs::takeShown().isEmpty());
    Dialogs::queueAnswer(Answer::Yes);
    // F11 with Yes shows two dialogs and leaves the order with a product code above 0.
    QTest::keyClick(frmOS, Qt::Key_F11);
    QCOMPARE(Dialogs::takeShown().size(), 2);
    QVERIFY(f->scalar(QStringLiteral("select CODPROD from OS where COD = ?"), {os}).toLongLong() > 0);

    // Printed with F10, then loaded again and closed with F4 and the payment window.
    QTest::keyClick(frmOS, Qt::Key_F10);
    QVERIFY(Dialogs::takeShown().isEmpty());
    const QList<report::Document> printed = report::takeShown();
    QCOMPARE(printed.size(), 1);
    QCOMPARE(printed[0].pages.at(0).find(QStringLiteral("pplblCliente"))->text, QStringLiteral("PRIMEIRO CLIENTE"));
    QCOMPARE(printed[0].pages.at(0).find(QStringLiteral("pplblProduto"))->text, QStringLiteral("TELEVISOR"));
    // F7 reloads the same order. F4 opens the payment window without a dialog, and Confirmar there
    // shows one success message and sets ABERTO to "N".
    QTest::keyClick(frmOS, Qt::Key_F7);
    QCOMPARE(frmOS->loadedOrderCod(), os);
    QTest::keyClick(frmOS, Qt::Key_F4);
    QVERIFY(Dialogs::takeShown().isEmpty());
    QVERIFY(frmPagamento->isVisible());
    screen::click(frmPagamento, QStringLiteral("Confirmar"));
    const auto closed = Dialogs::takeShown();
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed[0].text, QStringLiteral("Ordem de Serviço Finalizada com Sucesso!"));
    QCOMPARE(f->scalar(QStringLiteral("select ABERTO from OS where COD = ?"), {os}).toString(), QStringLiteral("N"));
}

// The generated meta-object code included below is what lets QtTest find the private slots of a
// class declared with Q_OBJECT in this source file.
KALVEO_TEST_MAIN(TestClientes)
#include "test_clientes.moc"
