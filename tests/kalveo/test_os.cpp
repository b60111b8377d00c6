/*
 * Drives the order window frmOS through keys, clicks and direct calls, against a test database
 * opened by KalveoFixture. Rows are seeded with the cliente, peca, servico, ordem and linhaPeca
 * helpers, and results are checked in both the widgets and the tables. Each dialog the window
 * shows is recorded by Dialogs: a test queues its answers beforehand and collects the shown ones
 * with takeShown, and cleanup empties that record before it is checked. Most tests build the
 * windows with makeWindows; only mainWindowButtonShowsOrders starts the whole application with a
 * login.
 */
#include "ostestutil.h"

#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/startup.h"
#include "common/dialogs.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QToolButton>

#include <memory>

using namespace ostest;

class TestOS : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mainRoad();
    void mainWindowButtonShowsOrders();
    void refusalsOnEmptyList_data();
    void refusalsOnEmptyList();
    void saveWithNothingLoaded();
    void cancelAsks_data();
    void cancelAsks();
    void loadWithoutPurchaseDate();
    void deleteOrder();
    void locate_data();
    void locate();
    void actionsStayOnLoadedOrder();
    void saveOfOrderGoneElsewhere_data();
    void saveOfOrderGoneElsewhere();
    void totalsAndDiscount();

private:
    Ui::TfrmOS *ui() { return frmOS->ui(); }
    std::unique_ptr<KalveoFixture> f;
    // Set only after startAndLogin succeeds, so cleanup knows whether to tear down the started
    // application's windows or just the ones makeWindows built.
    bool m_started = false;
};

void TestOS::init()
{
    f = std::make_unique<KalveoFixture>();
    m_started = false;
}

void TestOS::cleanup()
{
    if (m_started)
        destroyKalveoWindows();
    else
        deleteWindows();
    // Empties the dialog record so the check after the fixture is reset starts from nothing left
    // over by this test.
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestOS::mainRoad()
{
    f->openBanco();
    const qint64 maria = cliente(*f, QStringLiteral("MARIA JOSÉ"), QStringLiteral("3333-1000"));
    cliente(*f, QStringLiteral("ANTÔNIO"));
    const qint64 tela = peca(*f, QStringLiteral("TELA"), 100, 5);
    servico(*f, QStringLiteral("TROCA DE TELA"), 50);
    f->exec(QStringLiteral("insert into PRODUTOS (PRODUTO) values ('TELEVISOR')"));
    makeWindows();
    frmOS->show();

    // F6 opens the client search. The order is created only once its question is answered Yes.
    QTest::keyClick(ui()->gridOS, Qt::Key_F6);
    QVERIFY(frmBuscaCliente->isVisible());
    QLineEdit *busca = frmBuscaCliente->findChild<QLineEdit *>(QStringLiteral("edBuscaCliente"));
    QTest::keyClicks(busca, QStringLiteral("mar"));
    // The search box upper-cases what is typed.
    QCOMPARE(busca->text(), QStringLiteral("MAR"));
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    QTest::keyClick(busca, Qt::Key_Return);
    auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Question);
    QCOMPARE(shown[0].caption, QStringLiteral("Ordem de Serviço"));
    QCOMPARE(shown[0].text, QStringLiteral("Deseja Abrir O.S em Nome de MARIA JOSÉ"));
    QVERIFY(!frmBuscaCliente->isVisible());

    const qint64 os = f->scalar(QStringLiteral("select max(COD) from OS")).toLongLong();
    QCOMPARE(f->scalar(QStringLiteral("select CODCLI from OS where COD = ?"), {os}).toLongLong(), maria);
    QCOMPARE(frmOS->loadedOrderCod(), os);
    // The order number is shown zero-padded to eight digits, e.g. order 1 is shown as "00000001".
    QCOMPARE(ui()->lbNumeroOS->text(), QStringLiteral("%1").arg(os, 8, 10, QLatin1Char('0')));
    QCOMPARE(ui()->btConfirmar->text(), QStringLiteral("(F11) Confirmar Alteração"));
    // While an order is loaded its edit groups are enabled and the list is locked.
    QVERIFY(ui()->gbProdutos->isEnabled() && ui()->gbPecas->isEnabled() && !ui()->gridOS->isEnabled());
    QCOMPARE(frmOS->focusWidget(), ui()->cbProdutos);

    choose(ui()->cbProdutos, QStringLiteral("TELEVISOR"));
    QTest::keyClicks(ui()->edSerie, QStringLiteral("sn-12"));
    QTest::keyClicks(ui()->edNF, QStringLiteral("777"));
    typeText(ui()->MemoDefAlegado, QStringLiteral("não liga"));
    ui()->DataCompra->setDate(QDate(2023, 4, 5));

    choose(ui()->cbPecas, QStringLiteral("TELA"));
    // The part costs 100 and 5 are in stock. Adding 2 leaves 3 in stock and puts a line of 2 × 100
    // = R$ 200,00.
    addPart(2);
    QCOMPARE(estoque(*f, tela), 3);
    QCOMPARE(ui()->gridPecas->model()->rowCount(), 1);
    QCOMPARE(ui()->gridPecas->model()->index(0, 2).data().toString(), QStringLiteral("R$ 200,00"));
    choose(ui()->cbServicos, QStringLiteral("TROCA DE TELA"));
    QTest::keyClick(ui()->cbServicos, Qt::Key_Return);
    QCOMPARE(ui()->gridServico->model()->rowCount(), 1);
    QCOMPARE(ui()->edSomaValorPecas->text(), QStringLiteral("200,00"));
    QCOMPARE(ui()->edSomaValorServicos->text(), QStringLiteral("50,00"));
    QCOMPARE(ui()->edSomaPecaServ->text(), QStringLiteral("250,00"));
    ui()->edDescontos->clear();
    QTest::keyClicks(ui()->edDescontos, QStringLiteral("30,50"));
    // 200,00 of parts plus 50,00 of service is 250,00; less the 30,50 discount gives 219,50.
    QCOMPARE(ui()->edValorTotal->text(), QStringLiteral("219,50"));
    QCOMPARE(frmOS->valorFinal(), 219.5);

    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    // F11 asks for confirmation, then reports success, hence two recorded dialogs.
    QTest::keyClick(ui()->edSerie, Qt::Key_F11);
    shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, QStringLiteral("Deseja Confirmar Alteração?"));
    QCOMPARE(shown[1].kind, Dialogs::Kind::Information);
    QCOMPARE(shown[1].caption, QStringLiteral("Ordem de Serviços"));
    QCOMPARE(shown[1].text, QStringLiteral("Ordem de Serviço Salva com Sucesso!"));

    QSqlQuery q(f->check());
    QVERIFY(q.exec(QStringLiteral("select CODPROD, SERIE, NF, DEFALEGADO, DATACOMPRA, DESCONTO, DATA, HORA, CODMARCA "
                                  "from OS where COD = %1")
                       .arg(os)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), f->scalar(QStringLiteral("select COD from PRODUTOS")).toLongLong());
    // The serial number typed as "sn-12" is stored upper-cased.
    QCOMPARE(q.value(1).toString(), QStringLiteral("SN-12"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("777"));
    // Long texts are stored as Windows-1252, like every other text of the database.
    QCOMPARE(q.value(3).toByteArray(), QByteArray("n\xE3o liga"));
    QCOMPARE(q.value(4).toDate(), QDate(2023, 4, 5));
    QCOMPARE(q.value(5).toDouble(), 30.5);
    // The save stamps the order with today's date and an hour, and stores 0 as the brand, since
    // none was chosen.
    QCOMPARE(q.value(6).toDate(), QDate::currentDate());
    QVERIFY(!q.value(7).isNull());
    QCOMPARE(q.value(8).toInt(), 0);
    // After a save the window drops the order: the number is shown as zeros, the button goes back
    // to inclusion, and the groups are disabled.
    QCOMPARE(ui()->lbNumeroOS->text(), QStringLiteral("00000000"));
    QCOMPARE(ui()->btConfirmar->text(), QStringLiteral("(F11) Confirmar Inclusão"));
    QVERIFY(!ui()->gbProdutos->isEnabled());
    QCOMPARE(ui()->edValorTotal->text(), QStringLiteral("0,00"));
}

void TestOS::mainWindowButtonShowsOrders()
{
    QVERIFY(f->startAndLogin());
    m_started = true;
    QVERIFY(frmOS && frmBuscaCliente);
    QToolButton *bt = frmInicial->findChild<QToolButton *>(QStringLiteral("btOS"));
    QTest::mouseClick(bt, Qt::LeftButton);
    QVERIFY(frmOS->isVisible());
    // The width and title are checked as the start button shows the window.
    QCOMPARE(frmOS->width(), 831);
    QCOMPARE(frmOS->windowTitle(), QStringLiteral("Abertura / Fechamento / Localização de O.S"));
}

void TestOS::refusalsOnEmptyList_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("F7") << int(Qt::Key_F7);
    QTest::newRow("F8") << int(Qt::Key_F8);
    // A key of 0 stands for the double-click, which is made by calling the grid's handler
    // directly, with no key.
    QTest::newRow("double-click") << 0;
}

void TestOS::refusalsOnEmptyList()
{
    QFETCH(int, key);
    f->openBanco();
    makeWindows();
    frmOS->show();
    if (key)
        QTest::keyClick(ui()->edBuscaNomeCli, Qt::Key(key));
    else
        frmOS->gridOSDblClick();
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Information);
    QCOMPARE(shown[0].caption, QStringLiteral("Ordem de Serviços"));
    QCOMPARE(shown[0].text, QStringLiteral("Não existe nenhuma O.S aberta, para abrir clique no botão NOVA!"));
    QVERIFY(!frmOS->orderLoaded());
}

void TestOS::saveWithNothingLoaded()
{
    f->openBanco();
    ordem(*f, cliente(*f, QStringLiteral("ANA")));
    makeWindows();
    frmOS->show();
    // One order is listed but none is loaded, so F11 only explains what to do.
    QTest::keyClick(ui()->edBuscaFone, Qt::Key_F11);
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Information);
    QCOMPARE(shown[0].text,
             QStringLiteral("Selecione uma ordem de serviço aberta na lista, ou abra uma ordem de serviço nova!"));
    QCOMPARE(frmOS->focusWidget(), ui()->btNovo);
    // HORA is only set by a save, as mainRoad shows, so its staying null proves nothing was
    // written.
    QVERIFY(f->scalar(QStringLiteral("select HORA from OS")).isNull());
}

void TestOS::cancelAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Sim limpa") << true;
    QTest::newRow("Não mantém") << false;
}

void TestOS::cancelAsks()
{
    QFETCH(bool, yes);
    f->openBanco();
    ordem(*f, cliente(*f, QStringLiteral("ANA")));
    makeWindows();
    loadWithF7();
    QTest::keyClicks(ui()->edNF, QStringLiteral("12"));
    Dialogs::queueAnswer(yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    QTest::keyClick(ui()->edNF, Qt::Key_F12);
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QStringLiteral("Ordem de Serviço"));
    QCOMPARE(shown[0].text, QStringLiteral("Deseja Realmente Cancelar Operação?"));
    // Yes clears the window and drops the order, while No keeps it loaded with the typed NF.
    QCOMPARE(frmOS->orderLoaded(), !yes);
    QCOMPARE(ui()->edNF->text(), yes ? QString() : QStringLiteral("12"));
}

void TestOS::loadWithoutPurchaseDate()
{
    f->openBanco();
    const qint64 os = ordem(*f, cliente(*f, QStringLiteral("ANA")));
    makeWindows();
    loadWithF7();
    // An order stored without a purchase date is shown with today's date, which the save then
    // stores.
    QCOMPARE(ui()->DataCompra->date(), QDate::currentDate());
    QCOMPARE(ui()->edSomaValorPecas->text(), QStringLiteral("0,00"));
    QCOMPARE(ui()->edSomaValorServicos->text(), QStringLiteral("0,00"));
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    QTest::mouseClick(ui()->btConfirmar, Qt::LeftButton);
    Dialogs::takeShown();
    QCOMPARE(f->scalar(QStringLiteral("select DATACOMPRA from OS where COD = ?"), {os}).toDate(), QDate::currentDate());
    // With no product chosen, the save stores 0 as the product.
    QCOMPARE(f->scalar(QStringLiteral("select CODPROD from OS where COD = ?"), {os}).toInt(), 0);
}

void TestOS::deleteOrder()
{
    f->openBanco();
    const qint64 tela = peca(*f, QStringLiteral("TELA"), 10, 1);
    const qint64 srv = servico(*f, QStringLiteral("LIMPEZA"), 20);
    const qint64 os = ordem(*f, cliente(*f, QStringLiteral("ANA")));
    linhaPeca(*f, os, tela, 4, 40);
    f->exec(QStringLiteral("insert into DETSERVICOS (CODOS, CODSERV) values (?, ?)"), {os, srv});
    makeWindows();
    frmOS->show();

    // Answering No to the delete question must leave the order in place.
    Dialogs::queueAnswer(Dialogs::Answer::No);
    QTest::keyClick(ui()->gridOS, Qt::Key_F8);
    auto shown = Dialogs::takeShown();
    QCOMPARE(shown[0].text, QStringLiteral("Deseja Confirmar Exclusão da O.S: %1").arg(os, 8, 10, QLatin1Char('0')));
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from OS")).toInt(), 1);

    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    QTest::keyClick(ui()->gridOS, Qt::Key_F8);
    shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].kind, Dialogs::Kind::Information);
    QCOMPARE(shown[1].text, QStringLiteral("Ordem de Serviço Deletada com Sucesso!"));
    // The delete removes the order together with its part and service lines.
    for (const char *table : {"OS", "DETPECAS", "DETSERVICOS"})
        QCOMPARE(f->scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(), 0);
    // The part's stock, set to 1 by peca, is still 1 after the delete.
    QCOMPARE(estoque(*f, tela), 1);
    QCOMPARE(ui()->gridOS->model()->rowCount(), 0);
}

void TestOS::locate_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("nome, início e caixa") << "edBuscaNomeCli"
                                          << "be"
                                          << "BEATRIZ";
    QTest::newRow("nome sem achar fica") << "edBuscaNomeCli"
                                         << "bz"
                                         << "BRUNO";
    QTest::newRow("fone") << "edBuscaFone"
                          << "98"
                          << "ANA";
    QTest::newRow("número") << "edBuscaOS"
                            << "3"
                            << "BEATRIZ";
    QTest::newRow("não número fica") << "edBuscaOS"
                                     << "x"
                                     << "BRUNO";
}

void TestOS::locate()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    f->openBanco();
    ordem(*f, cliente(*f, QStringLiteral("ANA"), QStringLiteral("9876")));
    ordem(*f, cliente(*f, QStringLiteral("BRUNO"), QStringLiteral("1234")));
    ordem(*f, cliente(*f, QStringLiteral("BEATRIZ"), QStringLiteral("5555")));
    makeWindows();
    frmOS->show();
    // "BR" first puts the list on BRUNO, so each row checks whether the second search moves the
    // list or leaves it there.
    QTest::keyClicks(ui()->edBuscaNomeCli, QStringLiteral("BR"));
    QLineEdit *edit = frmOS->findChild<QLineEdit *>(box);
    edit->clear();
    // The name search matches the start of the name in any case: "be" finds BEATRIZ. A search that
    // finds nothing, such as "bz", or a number search given a non-number, leaves the list on
    // BRUNO.
    QTest::keyClicks(edit, typed);
    // Column 1 of the list's current row holds the client's name.
    const QModelIndex current = ui()->gridOS->currentIndex();
    QCOMPARE(ui()->gridOS->model()->index(current.row(), 1).data().toString(), name);
}

void TestOS::actionsStayOnLoadedOrder()
{
    f->openBanco();
    const qint64 ana = ordem(*f, cliente(*f, QStringLiteral("ANA")));
    const qint64 bruno = ordem(*f, cliente(*f, QStringLiteral("BRUNO")));
    makeWindows();
    loadWithF7();
    QCOMPARE(frmOS->loadedOrderCod(), ana);
    QTest::keyClicks(ui()->edBuscaNomeCli, QStringLiteral("BRU"));
    // Moving the list to BRUNO's row does not change which order is loaded, so F11 below writes
    // into ANA's order only.
    QCOMPARE(ui()->gridOS->currentIndex().row(), 1);
    QCOMPARE(frmOS->currentOrderCod(), ana);
    QTest::keyClicks(ui()->edNF, QStringLiteral("55"));
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    QTest::keyClick(ui()->edNF, Qt::Key_F11);
    Dialogs::takeShown();
    QCOMPARE(f->scalar(QStringLiteral("select NF from OS where COD = ?"), {ana}).toString(), QStringLiteral("55"));
    QVERIFY(f->scalar(QStringLiteral("select NF from OS where COD = ?"), {bruno}).isNull());
}

// F11 never writes into an order another station closed or deleted meanwhile.
void TestOS::saveOfOrderGoneElsewhere_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("message");
    QTest::newRow("closed") << false << QStringLiteral("Esta Ordem de Serviço já foi finalizada!");
    QTest::newRow("deleted") << true
                             << QStringLiteral("Selecione uma Ordem de Serviço em aberto, ou abra uma Ordem de "
                                               "Serviço clicando sobre o botão Nova O.S!");
}

void TestOS::saveOfOrderGoneElsewhere()
{
    QFETCH(bool, deleted);
    QFETCH(QString, message);
    f->openBanco();
    const qint64 os = ordem(*f, cliente(*f, QStringLiteral("ANA")));
    // These values let a closed order be checked later for not being overwritten by the window's
    // save.
    f->exec(QStringLiteral("update OS set NF = 'PAGA', DESCONTO = 5 where COD = ?"), {os});
    makeWindows();
    loadWithF7();
    QCOMPARE(frmOS->loadedOrderCod(), os);
    if (deleted)
        f->exec(QStringLiteral("delete from OS where COD = ?"), {os});
    else
        f->exec(QStringLiteral("update OS set ABERTO = 'N' where COD = ?"), {os});
    ui()->edNF->clear();
    QTest::keyClicks(ui()->edNF, QStringLiteral("OUTRA"));
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    QTest::keyClick(ui()->edNF, Qt::Key_F11);
    const auto shown = Dialogs::takeShown();
    // The F11 question comes first and the warning second, and the window drops the order.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].kind, Dialogs::Kind::Warning);
    QCOMPARE(shown[1].text, message);
    QVERIFY(!frmOS->orderLoaded());
    if (!deleted) {
        QCOMPARE(f->scalar(QStringLiteral("select NF from OS where COD = ?"), {os}).toString(), QStringLiteral("PAGA"));
        QCOMPARE(f->scalar(QStringLiteral("select DESCONTO from OS where COD = ?"), {os}).toDouble(), 5.0);
    }
}

void TestOS::totalsAndDiscount()
{
    f->openBanco();
    const qint64 tela = peca(*f, QStringLiteral("TELA"), 1000, 0);
    const qint64 srv = servico(*f, QStringLiteral("AJUSTE"), 234.5);
    const qint64 os = ordem(*f, cliente(*f, QStringLiteral("ANA")));
    // The discount is larger than the whole bill, to show that the total may go below zero.
    f->exec(QStringLiteral("update OS set DESCONTO = 2000 where COD = ?"), {os});
    linhaPeca(*f, os, tela, 1, 1000);
    for (int i = 0; i < 3; ++i)
        f->exec(QStringLiteral("insert into DETSERVICOS (CODOS, CODSERV) values (?, ?)"), {os, srv});
    // A line of a deleted catalogue entry is neither listed nor summed.
    const qint64 old = servico(*f, QStringLiteral("VELHO"), 99);
    f->exec(QStringLiteral("insert into DETSERVICOS (CODOS, CODSERV) values (?, ?)"), {os, old});
    // VELHO is marked deleted after its line was added, so loading must leave that line out.
    f->exec(QStringLiteral("update SERVICOS set DEL = 'S' where COD = ?"), {old});
    makeWindows();
    loadWithF7();
    QCOMPARE(ui()->gridServico->model()->rowCount(), 3);
    QCOMPARE(ui()->edSomaValorPecas->text(), QStringLiteral("1.000,00"));
    // Parts are 1 × 1000 = 1.000,00 and services 3 × 234,50 = 703,50, for 1.703,50 in all. Less
    // the 2.000,00 discount, the total is -296,50, not clamped at zero.
    QCOMPARE(ui()->edSomaValorServicos->text(), QStringLiteral("703,50"));
    QCOMPARE(ui()->edSomaPecaServ->text(), QStringLiteral("1.703,50"));
    QCOMPARE(ui()->edDescontos->text(), QStringLiteral("2.000,00"));
    QCOMPARE(ui()->edValorTotal->text(), QStringLiteral("-296,50"));
    QCOMPARE(frmOS->totalServicos(), 703.5);
}

KALVEO_TEST_MAIN(TestOS)
#include "test_os.moc"
