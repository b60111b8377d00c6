/*
 * Exercises the links registry window through its controls: showing it, Novo, Cancelar and Sair,
 * inclusion, refused inclusions, changes and logical removal. init seeds three links straight into
 * the table, the third already marked deleted. Tests refer to ROTEADOR as COD 2, so they rely on
 * rows getting codes in insert order. Dialog answers are queued before the click that asks, and
 * the recorded dialogs are then taken and checked in order. rows() reads the whole table, deleted
 * rows included, so before/after comparisons catch any write.
 */
#include "fixture.h"
#include "screen.h"

#include "kalveo/shell/Erros.h"
#include "kalveo/shell/application.h"
#include "kalveo/startup.h"
#include "kalveo/system/links.h"
#include "common/dialogs.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {
using Kind = Dialogs::Kind;
// The caption for questions, successes and most refusals.
const QString cadastro = QStringLiteral("Cadastro");
// The caption used when a change is refused because the name or link belongs to another link.
const QString alteracao = QStringLiteral("Alteração de Cadastro");
} // namespace

class TestLinks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowAndNovo();
    void include_data();
    void include();
    void includeRefused_data();
    void includeRefused();
    void change_data();
    void change();
    void changeKeepsTheRowEdited();
    void remove_data();
    void remove();
    void changedAtAnotherStation_data();
    void changedAtAnotherStation();

private:
    QLineEdit *nome() { return screen::field<QLineEdit>(frmLinks, QStringLiteral("Nome:")); }
    QLineEdit *link() { return screen::field<QLineEdit>(frmLinks, QStringLiteral("Host/IP:")); }
    QTableView *grid() { return screen::field<QTableView>(frmLinks, QStringLiteral("Lista de Links Cadastrados")); }
    // Found by object name, because its text switches between "Incluir" and "Alterar".
    QAbstractButton *confirmar() { return frmLinks->findChild<QAbstractButton *>(QStringLiteral("btConfirmar")); }
    // Writes the row directly; DEL "S" marks a link deleted, and such a link is not listed in the
    // grid.
    void addLink(const QString &nome, const QString &tipo, const QString &host,
                 const QString &del = QStringLiteral("N"));
    void show();
    // Makes the listed row named `nome` current and clicks "Editar".
    void edit(const QString &nome);
    void fill(const QString &tipo, const QString &nomeText, const QString &linkText);
    QString rows()
    {
        return f
            ->scalar(QStringLiteral("select group_concat(concat_ws('/', NOME, TIPO, HOST, DEL) "
                                    "order by COD separator ' ; ') from LINKS"))
            .toString();
    }

    std::unique_ptr<KalveoFixture> f;
};

void TestLinks::init()
{
    f = std::make_unique<KalveoFixture>();
    QVERIFY(f->startAndLogin());
    addLink(QStringLiteral("GOOGLE"), QStringLiteral("HOST"), QStringLiteral("www.google.com"));
    addLink(QStringLiteral("ROTEADOR"), QStringLiteral("IP"), QStringLiteral("10.0.0.1"));
    // ANTIGO is stored but deleted, so only two rows are listed while its name still counts as
    // taken.
    addLink(QStringLiteral("ANTIGO"), QStringLiteral("HOST"), QStringLiteral("antigo.com.br"), QStringLiteral("S"));
}

void TestLinks::cleanup()
{
    destroyKalveoWindows();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestLinks::addLink(const QString &nomeText, const QString &tipo, const QString &host, const QString &del)
{
    f->exec(QStringLiteral("insert into LINKS (NOME, TIPO, HOST, DEL) values (?, ?, ?, ?)"),
            {nomeText, tipo, host, del});
}

void TestLinks::show()
{
    // Nothing in the program opens it.
    QVERIFY(frmLinks);
    frmLinks->show();
    frmLinks->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmLinks));
}

void TestLinks::edit(const QString &nomeText)
{
    // Column 1 of the grid holds the names; a name that is not listed gives -1, and the check
    // fails.
    const int row = static_cast<int>(screen::column(grid(), 1).indexOf(nomeText));
    QVERIFY(row >= 0);
    grid()->setCurrentIndex(grid()->model()->index(row, 1));
    screen::click(frmLinks, QStringLiteral("Editar"));
}

void TestLinks::fill(const QString &tipo, const QString &nomeText, const QString &linkText)
{
    // An empty type leaves the option buttons as they are; otherwise the type is the option's
    // text.
    if (!tipo.isEmpty())
        screen::click(frmLinks, tipo);
    screen::retype(nome(), nomeText);
    screen::retype(link(), linkText);
}

void TestLinks::windowAndNovo()
{
    // Before show() the window already exists but is hidden.
    QVERIFY(!frmLinks->isVisible());
    show();
    QCOMPARE(frmLinks->windowTitle(), QStringLiteral("Cadastro de Links"));
    QCOMPARE(frmLinks->size(), QSize(475, 443));
    QVERIFY(frmLinks->windowFlags() & Qt::WindowStaysOnTopHint);
    // The window is centred on the screen's available area.
    QCOMPARE(frmLinks->geometry().center(), frmLinks->screen()->availableGeometry().center());
    QCOMPARE(confirmar()->text(), QStringLiteral("Incluir"));
    QCOMPARE(grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    QCOMPARE(grid()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Host / IP"));
    // The deleted ANTIGO is not listed.
    QCOMPARE(screen::column(grid(), 1), (QStringList{QStringLiteral("GOOGLE"), QStringLiteral("ROTEADOR")}));
    QCOMPARE(screen::column(grid(), 2), (QStringList{QStringLiteral("www.google.com"), QStringLiteral("10.0.0.1")}));

    // Double-click is "Editar"; "Novo" empties the boxes, the option stays.
    screen::doubleClick(grid(), grid()->model()->index(1, 1));
    QCOMPARE(confirmar()->text(), QStringLiteral("Alterar"));
    QVERIFY(screen::button(frmLinks, QStringLiteral("IP"))->isChecked());
    QCOMPARE(nome()->text(), QStringLiteral("ROTEADOR"));
    QCOMPARE(link()->text(), QStringLiteral("10.0.0.1"));
    screen::click(frmLinks, QStringLiteral("Novo"));
    QCOMPARE(confirmar()->text(), QStringLiteral("Incluir"));
    QVERIFY(nome()->text().isEmpty());
    QVERIFY(link()->text().isEmpty());
    QVERIFY(screen::button(frmLinks, QStringLiteral("IP"))->isChecked());

    // "Cancelar" does nothing; "Sair" closes.
    fill({}, QStringLiteral("X"), QStringLiteral("y"));
    screen::click(frmLinks, QStringLiteral("Cancelar"));
    // The typed text is still in the box after Cancelar.
    QCOMPARE(nome()->text(), QStringLiteral("X"));
    screen::click(frmLinks, QStringLiteral("Sair"));
    QVERIFY(!frmLinks->isVisible());
    // None of these steps shows a dialog.
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestLinks::include_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("typedLink");
    QTest::addColumn<QString>("stored");
    // The expected last row: the name is upper-cased, the host lower-cased, and DEL is "N".
    QTest::newRow("host, letter case") << QStringLiteral("Host") << QStringLiteral("Suporte")
                                       << QStringLiteral("Suporte.Tavrin.COM")
                                       << QStringLiteral("SUPORTE/HOST/suporte.tavrin.com/N");
    // The quote and the accented letter are kept, and the name is only upper-cased.
    QTest::newRow("ip, a quote in the name")
        << QStringLiteral("IP") << QStringLiteral("caixa d'água") << QStringLiteral("192.168.0.9")
        << QStringLiteral("CAIXA D'ÁGUA/IP/192.168.0.9/N");
}

void TestLinks::include()
{
    QFETCH(QString, tipo);
    QFETCH(QString, typedName);
    QFETCH(QString, typedLink);
    QFETCH(QString, stored);
    show();
    const QString before = rows();
    fill(tipo, typedName, typedLink);
    // Answering No stores nothing and keeps the boxes filled.
    Dialogs::queueAnswer(Dialogs::Answer::No);
    screen::click(frmLinks, QStringLiteral("Incluir"));
    QCOMPARE(rows(), before);
    // Section 0 of stored is the name, for example "SUPORTE", so the box already shows the
    // upper-cased text.
    QCOMPARE(nome()->text(), stored.section(QLatin1Char('/'), 0, 0));

    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    screen::click(frmLinks, QStringLiteral("Incluir"));
    // The new link is appended as the last row by code.
    QCOMPARE(rows(), before + QStringLiteral(" ; ") + stored);
    const auto shown = Dialogs::takeShown();
    // Two questions, one per click, then the success message.
    QCOMPARE(shown.size(), 3);
    for (int i : {0, 1}) {
        QCOMPARE(shown[i].kind, Kind::Question);
        QCOMPARE(shown[i].caption, cadastro);
        QCOMPARE(shown[i].text, QStringLiteral("Deseja Confirmar a Inclusão?"));
    }
    QCOMPARE(shown[2].kind, Kind::Information);
    QCOMPARE(shown[2].caption, cadastro);
    QCOMPARE(shown[2].text, QStringLiteral("Cadastro Realizado com Sucesso!"));
    QVERIFY(screen::column(grid(), 1).contains(stored.section(QLatin1Char('/'), 0, 0)));
    // After a successful inclusion both boxes are emptied.
    QVERIFY(nome()->text().isEmpty());
    QVERIFY(link()->text().isEmpty());
}

void TestLinks::includeRefused_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("typedLink");
    QTest::addColumn<QString>("told");
    // Each refusal shows one warning, before any question.
    QTest::newRow("no type") << QString() << QStringLiteral("NOVO") << QStringLiteral("novo.com")
                             << QStringLiteral("Escolha um Tipo de Link!");
    QTest::newRow("no name") << QStringLiteral("Host") << QString() << QStringLiteral("novo.com")
                             << QStringLiteral("Campo NOME não pode ser Vazio!");
    QTest::newRow("no link") << QStringLiteral("Host") << QStringLiteral("NOVO") << QString()
                             << QStringLiteral("Campo HOST/IP não pode ser Vazio!");
    // The name check ignores letter case: "google" clashes with GOOGLE.
    QTest::newRow("name taken") << QStringLiteral("IP") << QStringLiteral("google") << QStringLiteral("8.8.8.8")
                                << QStringLiteral("NOME existente no banco de dados!");
    // A deleted link's name still counts as taken.
    QTest::newRow("name of a deleted link")
        << QStringLiteral("Host") << QStringLiteral("antigo") << QStringLiteral("novo.com")
        << QStringLiteral("NOME existente no banco de dados!");
    QTest::newRow("link taken") << QStringLiteral("IP") << QStringLiteral("OUTRO") << QStringLiteral("10.0.0.1")
                                << QStringLiteral("LINK existente no banco de dados!");
    // With a 50-letter name seeded, 51 letters gets the taken-name warning and no row is stored.
    QTest::newRow("name too long for its column, not cut into a taken one")
        << QStringLiteral("Host") << QStringLiteral("A").repeated(51) << QStringLiteral("novo.com")
        << QStringLiteral("NOME existente no banco de dados!");
}

void TestLinks::includeRefused()
{
    QFETCH(QString, tipo);
    QFETCH(QString, typedName);
    QFETCH(QString, typedLink);
    QFETCH(QString, told);
    // This 50-letter link is seeded for every row, but only the last row uses it.
    addLink(QStringLiteral("A").repeated(50), QStringLiteral("HOST"), QStringLiteral("a.com"));
    show();
    const QString before = rows();
    fill(tipo, typedName, typedLink);
    // No answer is queued, because a refused inclusion asks nothing.
    screen::click(frmLinks, QStringLiteral("Incluir"));
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Kind::Warning);
    QCOMPARE(shown[0].caption, cadastro);
    QCOMPARE(shown[0].text, told);
    QCOMPARE(rows(), before);
}

void TestLinks::change_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("typedLink");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("stored"); // ROTEADOR's row afterwards
    // ROTEADOR's row as init leaves it.
    const QString unchanged = QStringLiteral("ROTEADOR/IP/10.0.0.1/N");
    QTest::newRow("all three") << QStringLiteral("Host") << QStringLiteral("modem") << QStringLiteral("modem.lan")
                               << cadastro << QStringLiteral("Cadastro Alterado com Sucesso!")
                               << QStringLiteral("MODEM/HOST/modem.lan/N");
    // ROTEADOR's own name and link do not clash with itself, and the change is accepted.
    QTest::newRow("same name and link") << QStringLiteral("IP") << QStringLiteral("roteador")
                                        << QStringLiteral("10.0.0.1") << cadastro
                                        << QStringLiteral("Cadastro Alterado com Sucesso!") << unchanged;
    // An empty type keeps the IP option that Editar loaded.
    QTest::newRow("name of another") << QString() << QStringLiteral("google") << QStringLiteral("10.0.0.1") << alteracao
                                     << QStringLiteral("NOME existente no banco de dados!") << unchanged;
    QTest::newRow("link of another") << QString() << QStringLiteral("ROTEADOR") << QStringLiteral("www.google.com")
                                     << alteracao << QStringLiteral("HOST/IP existente no banco de dados!")
                                     << unchanged;
    // An empty name is refused under the "Cadastro" caption, not the change caption.
    QTest::newRow("empty name") << QString() << QString() << QStringLiteral("10.0.0.1") << cadastro
                                << QStringLiteral("Campo NOME não pode ser Vazio!") << unchanged;
}

void TestLinks::change()
{
    QFETCH(QString, tipo);
    QFETCH(QString, typedName);
    QFETCH(QString, typedLink);
    QFETCH(QString, caption);
    QFETCH(QString, told);
    QFETCH(QString, stored);
    show();
    edit(QStringLiteral("ROTEADOR"));
    QCOMPARE(confirmar()->text(), QStringLiteral("Alterar"));
    fill(tipo, typedName, typedLink);

    // The question comes first; No changes nothing.
    Dialogs::queueAnswer(Dialogs::Answer::No);
    screen::click(frmLinks, QStringLiteral("Alterar"));
    auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Kind::Question);
    QCOMPARE(shown[0].caption, cadastro);
    QCOMPARE(shown[0].text, QStringLiteral("Deseja Confirmar a Alteração?"));

    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    screen::click(frmLinks, QStringLiteral("Alterar"));
    shown = Dialogs::takeShown();
    // A change asks first and checks afterwards, so each outcome is the question plus one result
    // dialog.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].caption, caption);
    QCOMPARE(shown[1].text, told);
    QCOMPARE(
        f->scalar(QStringLiteral("select concat_ws('/', NOME, TIPO, HOST, DEL) from LINKS where COD = 2")).toString(),
        stored);
    // The outcome is read from the message: success returns the button to "Incluir", and a refusal
    // keeps "Alterar".
    const bool done = told.startsWith(QLatin1String("Cadastro Alterado"));
    QCOMPARE(shown[1].kind, done ? Kind::Information : Kind::Warning);
    QCOMPARE(confirmar()->text(), done ? QStringLiteral("Incluir") : QStringLiteral("Alterar"));
    // A change never adds or removes rows.
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from LINKS")).toInt(), 3);
}

void TestLinks::changeKeepsTheRowEdited()
{
    show();
    edit(QStringLiteral("ROTEADOR"));
    screen::retype(nome(), QStringLiteral("MODEM"));
    // The grid moves on before the change is confirmed.
    grid()->setCurrentIndex(grid()->model()->index(0, 1));
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    screen::click(frmLinks, QStringLiteral("Alterar"));
    Dialogs::takeShown();
    // The change lands on ROTEADOR, the row Editar loaded, not on GOOGLE, the grid's current row.
    QCOMPARE(rows(),
             QStringLiteral("GOOGLE/HOST/www.google.com/N ; MODEM/IP/10.0.0.1/N ; ANTIGO/HOST/antigo.com.br/S"));
}

void TestLinks::remove_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestLinks::remove()
{
    QFETCH(bool, ok);
    show();
    const QString before = rows();
    // Row 1 of the grid is ROTEADOR.
    grid()->setCurrentIndex(grid()->model()->index(1, 1));
    Dialogs::queueAnswer(ok ? Dialogs::Answer::Ok : Dialogs::Answer::Cancel);
    screen::click(frmLinks, QStringLiteral("Excluir"));
    const auto shown = Dialogs::takeShown();
    // Excluir asks with a Confirm dialog, answered with Ok or Cancel.
    QCOMPARE(shown[0].kind, Kind::Confirm);
    QCOMPARE(shown[0].text, QStringLiteral("Deseja Realmente Excluir o Link ROTEADOR?"));
    if (!ok) {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(rows(), before);
        return;
    }
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].kind, Kind::Plain);
    QCOMPARE(shown[1].text, QStringLiteral("Deletado com Sucesso"));
    // Removal only marks DEL "S"; the row stays in the table.
    QCOMPARE(rows(),
             QStringLiteral("GOOGLE/HOST/www.google.com/N ; ROTEADOR/IP/10.0.0.1/S ; ANTIGO/HOST/antigo.com.br/S"));
    // The grid is read again and no longer lists ROTEADOR.
    QCOMPARE(screen::column(grid(), 1), QStringList{QStringLiteral("GOOGLE")});
}

void TestLinks::changedAtAnotherStation_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("elsewhere");
    // Each statement alters or deletes ROTEADOR after the window has loaded it, as another station
    // would.
    QTest::newRow("changed, then Alterar")
        << QStringLiteral("Alterar") << QStringLiteral("update LINKS set HOST = '10.0.0.254' where COD = 2");
    QTest::newRow("deleted, then Alterar")
        << QStringLiteral("Alterar") << QStringLiteral("update LINKS set DEL = 'S' where COD = 2");
    QTest::newRow("renamed, then Excluir")
        << QStringLiteral("Excluir") << QStringLiteral("update LINKS set NOME = 'MODEM' where COD = 2");
    QTest::newRow("deleted, then Excluir")
        << QStringLiteral("Excluir") << QStringLiteral("delete from LINKS where COD = 2");
}

void TestLinks::changedAtAnotherStation()
{
    QFETCH(QString, button);
    QFETCH(QString, elsewhere);
    show();
    edit(QStringLiteral("ROTEADOR"));
    screen::retype(link(), QStringLiteral("10.0.0.2"));
    f->exec(elsewhere);
    // Taken after the outside change, so an equal table afterwards means the window wrote nothing.
    const QString before = rows();
    // Alterar's question is answered Yes, and Excluir's confirmation Ok.
    Dialogs::queueAnswer(button == QLatin1String("Alterar") ? Dialogs::Answer::Yes : Dialogs::Answer::Ok);
    screen::click(frmLinks, button);
    const auto shown = Dialogs::takeShown();
    // The question or confirmation comes first, then a warning that mentions another station.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].kind, Kind::Warning);
    QVERIFY2(shown[1].text.contains(QStringLiteral("outra estação")), qPrintable(shown[1].text));
    QCOMPARE(rows(), before);
    // The list was read again.
    QCOMPARE(
        screen::column(grid(), 2).join(QLatin1Char(',')),
        f->scalar(QStringLiteral("select group_concat(HOST order by NOME) from LINKS where DEL = 'N'")).toString());
    // The clash is reported only as a warning; the errors window stays hidden.
    QVERIFY(!frmErros->isVisible());
}

KALVEO_TEST_MAIN(TestLinks)
#include "test_links.moc"
