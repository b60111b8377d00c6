/*
 * Tests the order window's quick-entry panels. F2 on a lookup box opens a panel that adds a new
 * entry, F3 opens it to rename the chosen one, and Enter or the panel's button stores the entry.
 * init opens the database with one client's order and two brands, builds the windows and loads the
 * order with F7, so every test starts on that loaded order. cleanup deletes the windows and drains
 * the recorded dialogs before the fixture goes. The tests cover how names are stored and compared,
 * what columns refuse, the part and service panels, how Enter presses buttons, the client search
 * and the panel's close button under several skins.
 */
#include "ostestutil.h"
#include "screen.h"

#include "kalveo/orders/cadastrorapido.h"
#include "kalveo/widgets/amountedit.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/application.h"
#include "common/dialogs.h"
#include "common/skin.h"

#include <QFrame>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>

#include <memory>

using namespace ostest;

class TestCadastroRapido : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newEntry_data();
    void newEntry();
    void alreadyRegistered();
    void renameAndNameTaken();
    void existingAsStored_data();
    void existingAsStored();
    void renameOnlyAccents();
    void unfitRefused_data();
    void unfitRefused();
    void partPanel();
    void servicePanel();
    void enterOnButton_data();
    void enterOnButton();
    void enterOnDialogButton();
    void closeButton_data();
    void closeButton();
    void clientSearch();

private:
    Ui::TfrmOS *ui() { return frmOS->ui(); }
    // Finds a child of the order window by object name and type. When none matches it gives null,
    // as findChild does.
    template <typename T> T *child(const char *name) { return frmOS->findChild<T *>(QLatin1String(name)); }
    std::unique_ptr<KalveoFixture> f;
};

void TestCadastroRapido::init()
{
    f = std::make_unique<KalveoFixture>();
    f->openBanco();
    ordem(*f, cliente(*f, QStringLiteral("ANA")));
    // These two brands make the brand count start at 2. Several tests compare against that figure
    // to show that nothing was added.
    f->exec(QStringLiteral("insert into MARCAS (MARCA) values ('SONY'), ('LG')"));
    makeWindows();
    loadWithF7();
}

void TestCadastroRapido::cleanup()
{
    deleteWindows();
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestCadastroRapido::newEntry_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("next");
    // Each row names the lookup box, the edit in its panel, the table and column where the entry
    // is stored, and the object name that must have focus after storing.
    QTest::newRow("produto") << "cbProdutos"
                             << "edProduto"
                             << "PRODUTOS"
                             << "PRODUTO"
                             << "cbMarcas";
    QTest::newRow("marca") << "cbMarcas"
                           << "edMarca"
                           << "MARCAS"
                           << "MARCA"
                           << "cbModelos";
    QTest::newRow("modelo") << "cbModelos"
                            << "edModelo"
                            << "MODELOS"
                            << "MODELO"
                            << "edSerie";
    QTest::newRow("revendedor") << "cbRevendedores"
                                << "edRevendedor"
                                << "REVENDEDORES"
                                << "REVENDEDOR"
                                << "MemoDefAlegado";
    QTest::newRow("status") << "cbStatus"
                            << "edStatus"
                            << "STATUS"
                            << "STATUS"
                            << "cbPecas";
    QTest::newRow("garantia") << "cbGarantia"
                              << "edGarantias"
                              << "GARANTIA"
                              << "GARANTIA"
                              << "cbRevendedores";
}

void TestCadastroRapido::newEntry()
{
    QFETCH(QString, combo);
    QFETCH(QString, edit);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, next);
    auto *box = child<widgets::LookupBox>(qPrintable(combo));
    QTest::keyClick(box, Qt::Key_F2);
    auto *name = child<QLineEdit>(qPrintable(edit));
    QVERIFY(name->isVisible());
    // The name is typed in lower case with accents. It must be stored upper-cased with its accents
    // kept, "NOVO ÇÃO", which the select below looks for.
    typeText(name, QStringLiteral("novo ção"));
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(Dialogs::takeShown().isEmpty());
    // The table and column come from the data rows, so the query text is built with arg rather
    // than bound values.
    const qint64 cod =
        f->scalar(QStringLiteral("select COD from %1 where %2 = 'NOVO ÇÃO'").arg(table, column)).toLongLong();
    QVERIFY(cod > 0);
    // The box now holds the new entry's key and shows its stored name, so the user need not pick
    // it from the list.
    QCOMPARE(box->key(), cod);
    QCOMPARE(box->currentText(), QStringLiteral("NOVO ÇÃO"));
    QVERIFY(!name->isVisible());
    QVERIFY(name->text().isEmpty());
    // Focus moves on to the next field of the form, a different one for each box as the rows list.
    QCOMPARE(frmOS->focusWidget()->objectName(), next);
}

void TestCadastroRapido::alreadyRegistered()
{
    const qint64 lg = f->scalar(QStringLiteral("select COD from MARCAS where MARCA = 'LG'")).toLongLong();
    QTest::keyClick(ui()->cbMarcas, Qt::Key_F2);
    QTest::keyClicks(child<QLineEdit>("edMarca"), QStringLiteral("lg"));
    // "lg" typed in lower case is found as the stored "LG", so the existence check ignores case.
    QTest::mouseClick(child<QPushButton>("btCadastraMarca"), Qt::LeftButton);
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Warning);
    QCOMPARE(shown[0].caption, QStringLiteral("Cadastro Rapido"));
    QCOMPARE(shown[0].text, QStringLiteral("Marca já Cadastrada no Banco de Dados"));
    // Instead of adding a second LG, the box selects the existing one, the panel closes and focus
    // moves on as it does after a new entry.
    QCOMPARE(ui()->cbMarcas->key(), lg);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from MARCAS")).toInt(), 2);
    QVERIFY(!child<QFrame>("PanelMarcas")->isVisible());
    QCOMPARE(frmOS->focusWidget(), ui()->cbModelos);
}

void TestCadastroRapido::renameAndNameTaken()
{
    choose(ui()->cbMarcas, QStringLiteral("SONY"));
    const qint64 sony = ui()->cbMarcas->key();
    QTest::keyClick(ui()->cbMarcas, Qt::Key_F3);
    auto *edit = child<QLineEdit>("edMarca");
    auto *button = child<QPushButton>("btCadastraMarca");
    // F3 switches the button to "Alterar" and fills the edit with the chosen name, ready to
    // rename.
    QCOMPARE(button->text(), QStringLiteral("Alterar"));
    QCOMPARE(edit->text(), QStringLiteral("SONY"));

    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("lg"));
    QTest::keyClick(edit, Qt::Key_Return);
    auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QStringLiteral("Alteração de Marca"));
    QCOMPARE(shown[0].text, QStringLiteral("Marca existente no banco de dados!"));
    QVERIFY(child<QFrame>("PanelMarcas")->isVisible());
    // After the refusal the panel stays open and the edit holds the typed name upper-cased, while
    // SONY's row is left as it was.
    QCOMPARE(edit->text(), QStringLiteral("LG"));
    QCOMPARE(f->scalar(QStringLiteral("select MARCA from MARCAS where COD = ?"), {sony}).toString(),
             QStringLiteral("SONY"));

    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("sony br"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(Dialogs::takeShown().isEmpty());
    QCOMPARE(f->scalar(QStringLiteral("select MARCA from MARCAS where COD = ?"), {sony}).toString(),
             QStringLiteral("SONY BR"));
    // The rename changes SONY's row in place: the count stays at the two brands from init, and the
    // box keeps the same key.
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from MARCAS")).toInt(), 2);
    QCOMPARE(ui()->cbMarcas->key(), sony);
    QCOMPARE(ui()->cbMarcas->currentText(), QStringLiteral("SONY BR"));
    // The panel is still in rename mode after the save.
    QCOMPARE(button->text(), QStringLiteral("Alterar"));
}

// The existence test compares the name as it would be stored: quotes are
// plain text, deleted entries count, and a name cut to the column's width is
// the entry already there.
void TestCadastroRapido::existingAsStored_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("del");
    QTest::addColumn<QString>("typed");
    QTest::newRow("quote") << "L'ORÉAL"
                           << "N"
                           << "l'oréal";
    QTest::newRow("deleted entry") << "PHILCO"
                                   << "S"
                                   << "philco";
    // The 40 lower-case letters typed are cut to the column's 30 and upper-cased, which matches
    // the 30 stored capitals.
    QTest::newRow("name beyond the width") << QString(30, QLatin1Char('A')) << "N" << QString(40, QLatin1Char('a'));
}

void TestCadastroRapido::existingAsStored()
{
    QFETCH(QString, existing);
    QFETCH(QString, del);
    QFETCH(QString, typed);
    // With the two brands from init this makes three, so a count of three afterwards means no row
    // was added.
    f->exec(QStringLiteral("insert into MARCAS (MARCA, DEL) values (?, ?)"), {existing, del});
    const qint64 cod = lastId(*f, "MARCAS");
    QTest::keyClick(ui()->cbMarcas, Qt::Key_F2);
    typeText(child<QLineEdit>("edMarca"), typed);
    QTest::mouseClick(child<QPushButton>("btCadastraMarca"), Qt::LeftButton);
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Marca já Cadastrada no Banco de Dados"));
    // Even an entry marked deleted with DEL 'S' is selected rather than added again.
    QCOMPARE(ui()->cbMarcas->key(), cod);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from MARCAS")).toInt(), 3);
}

// The collation finds the entry itself in its new name; that is no collision.
void TestCadastroRapido::renameOnlyAccents()
{
    f->exec(QStringLiteral("insert into STATUS (STATUS) values ('AGUARDANDO PECA')"));
    const qint64 cod = lastId(*f, "STATUS");
    // The status list was loaded before this insert, so it is loaded again to make the new entry
    // choosable.
    frmOS->loadLookup(ui()->cbStatus);
    choose(ui()->cbStatus, QStringLiteral("AGUARDANDO PECA"));
    QTest::keyClick(ui()->cbStatus, Qt::Key_F3);
    auto *edit = child<QLineEdit>("edStatus");
    edit->clear();
    // Only the accent differs from the stored name. The collation matches the entry to itself,
    // which must not count as a collision.
    typeText(edit, QStringLiteral("AGUARDANDO PEÇA"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(Dialogs::takeShown().isEmpty());
    QCOMPARE(f->scalar(QStringLiteral("select STATUS from STATUS where COD = ?"), {cod}).toString(),
             QStringLiteral("AGUARDANDO PEÇA"));
    QCOMPARE(ui()->cbStatus->currentText(), QStringLiteral("AGUARDANDO PEÇA"));
    // The count stays at two, so the rename added no row.
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from STATUS")).toInt(), 2);
}

// What the column cannot hold is refused, naming the box, before the existence
// test and before anything is written; the panel stays open.
void TestCadastroRapido::unfitRefused_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");
    QTest::newRow("emoji in a brand") << "cbMarcas"
                                      << "Marca:"
                                      << "SONY 😀"
                                      << "MARCAS"
                                      << "O campo \"Marca\" não aceita o caractere \"😀\".";
    QTest::newRow("Cyrillic product") << "cbProdutos"
                                      << "Produto:"
                                      << "ТЕЛЕВИЗОР"
                                      << "PRODUTOS"
                                      << "O campo \"Produto\" não aceita o caractere \"Т\".";
    QTest::newRow("Greek in a description") << "cbServicos"
                                            << "Descrição:"
                                            << "SOLDA Δ"
                                            << "SERVICOS"
                                            << "O campo \"Descrição\" não aceita o caractere \"Δ\".";
}

void TestCadastroRapido::unfitRefused()
{
    QFETCH(QString, combo);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, table);
    auto *box = child<widgets::LookupBox>(qPrintable(combo));
    QTest::keyClick(box, Qt::Key_F2);
    QLineEdit *edit = screen::field<QLineEdit>(frmOS, label);
    typeText(edit, text);
    // The panel's own button, "Cadastrar".
    QTest::mouseClick(edit->parentWidget()->findChild<QPushButton *>(), Qt::LeftButton);
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Warning);
    QCOMPARE(shown[0].caption, QStringLiteral("Cadastro Rapido"));
    QTEST(shown[0].text, "message");
    // Focus returns to the edit that holds the refused text, so the user can correct it there.
    QCOMPARE(frmOS->focusWidget(), edit);
    QVERIFY(edit->isVisible());
    // Only MARCAS has rows from init, two of them. The other tables start empty, so an unchanged
    // count means nothing was written.
    const int before = table == QLatin1String("MARCAS") ? 2 : 0;
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), before);
}

void TestCadastroRapido::partPanel()
{
    QTest::keyClick(ui()->cbPecas, Qt::Key_F2);
    auto *preco = child<widgets::AmountEdit>("edPrecoPeca");
    auto *compra = child<widgets::AmountEdit>("edPrecoCompraPeca");
    QVERIFY(preco->text().isEmpty());
    typeText(child<QLineEdit>("edPeca"), QStringLiteral("bateria"));
    // "1.250,90" is read with its thousands point, so 1250.9 is what must be stored.
    QTest::keyClicks(preco, QStringLiteral("1.250,90"));
    QTest::keyClicks(compra, QStringLiteral("800"));
    // Enter moves to "Cadastrar" only; the next Enter presses it, once.
    compra->setFocus();
    // The first Enter only moves focus from the purchase price to the button; no part is stored
    // yet.
    screen::windowKey(frmOS, Qt::Key_Return);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from PECAS")).toInt(), 0);
    QCOMPARE(frmOS->focusWidget(), child<QPushButton>("btCadastraPeca"));
    screen::windowKey(frmOS, Qt::Key_Return);
    QVERIFY(Dialogs::takeShown().isEmpty());
    QSqlQuery q(f->check());
    QVERIFY(q.exec(QStringLiteral("select COD, PRECO, PRECOCOMPRA, QUANT from PECAS where PECA = 'BATERIA'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toDouble(), 1250.9);
    QCOMPARE(q.value(2).toDouble(), 800.0);
    // A part added through the panel starts with a quantity of 0.
    QCOMPARE(q.value(3).toInt(), 0);
    QCOMPARE(ui()->cbPecas->key(), q.value(0).toLongLong());
    // After storing, the box holds the new part and focus moves to the quantity, ready for the
    // order line.
    QCOMPARE(frmOS->focusWidget(), ui()->edQuantPecas);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from PECAS")).toInt(), 1);
    // A new part has no stock: the quantity's Enter warns and adds nothing.
    QTest::keyClicks(ui()->edQuantPecas, QStringLiteral("1"));
    screen::windowKey(frmOS, Qt::Key_Return);
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Warning);
    // With no stock, a quantity of 1 is refused with a warning and no order line is written.
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from DETPECAS")).toInt(), 0);

    // F3 fills the prices; a rename keeping the name changes them.
    QTest::keyClick(ui()->cbPecas, Qt::Key_F3);
    QCOMPARE(child<QLineEdit>("edPeca")->text(), QStringLiteral("BATERIA"));
    QCOMPARE(preco->text(), QStringLiteral("1.250,90"));
    preco->clear();
    // The name stays BATERIA, so the save counts as a rename of the same row: only the price
    // changes to 99.5, and the count stays at 1.
    QTest::keyClicks(preco, QStringLiteral("99,5"));
    QTest::mouseClick(child<QPushButton>("btCadastraPeca"), Qt::LeftButton);
    QVERIFY(Dialogs::takeShown().isEmpty());
    QCOMPARE(f->scalar(QStringLiteral("select PRECO from PECAS")).toDouble(), 99.5);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from PECAS")).toInt(), 1);
}

void TestCadastroRapido::servicePanel()
{
    QTest::keyClick(ui()->cbServicos, Qt::Key_F2);
    typeText(child<QLineEdit>("edServico"), QStringLiteral("solda"));
    typeText(child<QLineEdit>("edDescServico"), QStringLiteral("solda fria"));
    QTest::keyClicks(child<QLineEdit>("edPrecoServico"), QStringLiteral("40"));
    auto *custo = child<QLineEdit>("edPrecoCustoServico");
    QTest::keyClicks(custo, QStringLiteral("10"));
    custo->setFocus();
    // Registered on the press; the release, in the services box, adds nothing.
    screen::windowKey(frmOS, Qt::Key_Return);
    QSqlQuery q(f->check());
    QVERIFY(q.exec(QStringLiteral("select DESCRICAO, MAOOBRA, MAOOBRACUSTO from SERVICOS where SERVICO = 'SOLDA'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("SOLDA FRIA"));
    QCOMPARE(q.value(1).toDouble(), 40.0);
    QCOMPARE(q.value(2).toDouble(), 10.0);
    // The new service is stored but not selected in the box, whose key is 0, so no line is added
    // to the order.
    QCOMPARE(ui()->cbServicos->key(), 0);
    QCOMPARE(frmOS->focusWidget(), ui()->cbServicos);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from DETSERVICOS")).toInt(), 0);
    // Chosen, Enter adds it to the order.
    choose(ui()->cbServicos, QStringLiteral("SOLDA"));
    // Once the service is chosen, an Enter in the box adds it to the order as one line.
    screen::windowKey(frmOS, Qt::Key_Return);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from DETSERVICOS")).toInt(), 1);
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestCadastroRapido::enterOnButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<bool>("pressed");
    // Only a plain Enter, from either the main key or the keypad, presses the button. A repeated
    // key or one held with Ctrl does not.
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << true;
    QTest::newRow("the keypad's Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << true;
    QTest::newRow("a held Enter repeating") << int(Qt::Key_Return) << int(Qt::NoModifier) << true << false;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << false;
}

// Enter on a focused push button presses it, once, as Space does.
void TestCadastroRapido::enterOnButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, autoRepeat);
    QTest::keyClick(ui()->cbMarcas, Qt::Key_F2);
    typeText(child<QLineEdit>("edMarca"), QStringLiteral("philco"));
    auto *button = child<QPushButton>("btCadastraMarca");
    button->setFocus();
    QSignalSpy clicked(button, &QPushButton::clicked);
    // The event is built by hand so that its auto-repeat flag can be set. Only the press is sent,
    // so the button must act on the press alone.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat);
    QApplication::sendEvent(button, &press);
    QFETCH(bool, pressed);
    QCOMPARE(clicked.size(), pressed ? 1 : 0);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from MARCAS where MARCA = 'PHILCO'")).toInt(), pressed ? 1 : 0);
    QVERIFY(Dialogs::takeShown().isEmpty());
    // A press stores PHILCO and closes the panel. Without a press nothing is stored and the panel
    // stays open.
    QCOMPARE(child<QFrame>("PanelMarcas")->isVisible(), !pressed);
}

// In the dialogs too: a button that takes Enter itself is pressed once, and
// one that does not (the payment's) is pressed as well.
void TestCadastroRapido::enterOnDialogButton()
{
    // A dialog of its own on the stack, destroyed when the test ends.
    TfrmErros erros;
    erros.show();
    auto *ok = erros.findChild<QPushButton *>(QStringLiteral("btOkErro"));
    ok->setFocus();
    QSignalSpy okClicked(ok, &QPushButton::clicked);
    screen::windowKey(&erros, Qt::Key_Return);
    // The click count must be exactly one, so a button that handles Enter itself and also gets the
    // window's Enter would fail.
    QCOMPARE(okClicked.size(), 1);
    QVERIFY(!erros.isVisible());

    frmPagamento->show();
    auto *cancelar = frmPagamento->findChild<QPushButton *>(QStringLiteral("btCancelarPag"));
    cancelar->setFocus();
    QSignalSpy cancelClicked(cancelar, &QPushButton::clicked);
    screen::windowKey(frmPagamento, Qt::Key_Return);
    QCOMPARE(cancelClicked.size(), 1);
    // Cancelling hides the payment window.
    QVERIFY(!frmPagamento->isVisible());
}

void TestCadastroRapido::clientSearch()
{
    // The window made in init() listed no clients but ANA; the list is re-read on showing.
    cliente(*f, QStringLiteral("BRUNO"), QStringLiteral("1111"), QStringLiteral("222"));
    cliente(*f, QStringLiteral("beatriz"), QStringLiteral("3333"), QStringLiteral("444"));
    QTest::keyClick(ui()->edNF, Qt::Key_F6);
    QVERIFY(!frmOS->orderLoaded());
    QVERIFY(frmBuscaCliente->isVisible());
    auto *grid = frmBuscaCliente->findChild<QTableView *>(QStringLiteral("gridClientes"));
    auto *nome = frmBuscaCliente->findChild<QLineEdit *>(QStringLiteral("edBuscaCliente"));
    auto *cpf = frmBuscaCliente->findChild<QLineEdit *>(QStringLiteral("edBuscaCpf"));
    // Three rows: ANA from init and the two clients added here, so the list was read again when
    // the window was shown.
    QCOMPARE(grid->model()->rowCount(), 3);
    QTest::keyClicks(nome, QStringLiteral("BE"));
    // Typing "BE" moves the current row to "beatriz", stored in lower case, so the name search
    // ignores case.
    QCOMPARE(grid->model()->index(grid->currentIndex().row(), 1).data().toString(), QStringLiteral("beatriz"));
    QTest::keyClicks(nome, QStringLiteral("X"));
    // "BEX" matches no client, and the current row stays where it was.
    QCOMPARE(grid->model()->index(grid->currentIndex().row(), 1).data().toString(), QStringLiteral("beatriz"));
    QTest::keyClicks(cpf, QStringLiteral("22"));
    // The second search box matches BRUNO, created with 222, and not beatriz, created with 444.
    QCOMPARE(grid->model()->index(grid->currentIndex().row(), 1).data().toString(), QStringLiteral("BRUNO"));

    // No keeps everything as it was.
    Dialogs::queueAnswer(Dialogs::Answer::No);
    QTest::keyClick(cpf, Qt::Key_Return);
    auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Deseja Abrir O.S em Nome de BRUNO"));
    // Still only the order from init, and the search window stays open after No.
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from OS")).toInt(), 1);
    QVERIFY(frmBuscaCliente->isVisible());

    // Double-click asks the same; two confirmations give two orders.
    for (int i = 0; i < 2; ++i) {
        frmBuscaCliente->show();
        Dialogs::queueAnswer(Dialogs::Answer::Yes);
        // The handler is called directly instead of through a mouse double-click on the grid.
        frmBuscaCliente->gridClientesDblClick();
        QCOMPARE(Dialogs::takeShown().size(), 1);
    }
    // Each Yes opened a new order for BRUNO: open, with status 1 and no hour. The order window
    // then loads the newer of the two.
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from OS where CODCLI = (select COD from CLIENTES where "
                                      "NOME = 'BRUNO') and ABERTO = 'S' and CODSTATUS = 1 and HORA is null"))
                 .toInt(),
             2);
    QCOMPARE(frmOS->loadedOrderCod(), f->scalar(QStringLiteral("select max(COD) from OS")).toLongLong());

    frmBuscaCliente->show();
    // F9 in the name box hides the search window, and btNovo is disabled afterwards.
    QTest::keyClick(nome, Qt::Key_F9);
    QVERIFY(!frmBuscaCliente->isVisible());
    QVERIFY(!frmBuscaCliente->findChild<QPushButton *>(QStringLiteral("btNovo"))->isEnabled());
}

void TestCadastroRapido::closeButton_data()
{
    QTest::addColumn<QString>("skin");
    QTest::newRow("plain style") << QString();
    const QStringList skins = common::skinNames();
    // The rows cover no style sheet at all, the first skin and the skin in the middle of the list.
    QTest::newRow("first skin") << skins.first();
    QTest::newRow("a middle skin") << skins.at(skins.size() / 2);
}

// The panel's close button shows its cross in every skin, and closes the
// panel by click or Enter.
void TestCadastroRapido::closeButton()
{
    QFETCH(QString, skin);
    qApp->setStyleSheet(common::skinStyleSheet(skin));
    // The guard restores the plain style even when a check fails and leaves early, so later tests
    // run without a skin.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    QTest::keyClick(ui()->cbProdutos, Qt::Key_F2);
    auto *panel = child<QFrame>("PanelProdutos");
    QVERIFY(panel->isVisible());
    auto *close = qobject_cast<QToolButton *>(screen::button(panel, QStringLiteral("Fechar Janela")));
    QVERIFY(close);
    QCOMPARE(close->size(), QSize(18, 18));
    QCOMPARE(close->toolTip(), QStringLiteral("Fechar Janela"));
    // Its middle holds a mark that stands out of the button's face.
    const QImage face = close->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The face colour is sampled three rows from the top at mid-width, outside the middle area
    // scanned below.
    const QColor ground = face.pixelColor(face.width() / 2, 3);
    int marked = 0;
    // The scan covers the middle half in each direction. On an 18 by 18 image, x and y run from 4
    // to 12, which is 81 pixels. A pixel counts when its grey differs from the face colour by more
    // than 80.
    for (int y = face.height() / 4; y < face.height() * 3 / 4; ++y)
        for (int x = face.width() / 4; x < face.width() * 3 / 4; ++x)
            marked += std::abs(qGray(face.pixel(x, y)) - qGray(ground.rgb())) > 80;
    // The number of marked pixels is printed when the check fails.
    QVERIFY2(marked >= 8, qPrintable(QString::number(marked)));
    screen::click(close);
    QVERIFY(!panel->isVisible());

    QTest::keyClick(ui()->cbProdutos, Qt::Key_F2);
    close->setFocus();
    // Enter on the focused close button closes the panel just as the click did.
    screen::windowKey(frmOS, Qt::Key_Return);
    QVERIFY(!panel->isVisible());
}

KALVEO_TEST_MAIN(TestCadastroRapido)
#include "test_cadastrorapido.moc"
