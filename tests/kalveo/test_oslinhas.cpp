/*
 * Qt Test cases for the part and service lines of an open order. setUpOrder creates the part TELA
 * with a given stock and an order for ANA, and optionally an existing part line. It then opens the
 * windows and loads the order with F7. Each test drives the parts or services boxes, the Delete
 * key or context-menu actions. Results are checked in the warning dialogs, the stock, the DETPECAS
 * and DETSERVICOS rows and the grid totals. lastUnitRace adds a second database connection on its
 * own thread to compete for the last unit of stock.
 */
#include "ostestutil.h"

#include "support/testdb.h"
#include "kalveo/orders/cadastrorapido.h"
#include "kalveo/orders/estoque.h"
#include "kalveo/db/query.h"
#include "kalveo/shell/application.h"
#include "common/dialogs.h"

#include <QAction>
#include <QPushButton>
#include <QSqlQuery>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

using namespace ostest;

namespace {
// Shown when a quantity exceeds the stock or no part is chosen; the caption then is "Adicionar
// Peças a Ordem de Serviço".
const QString semEstoque =
    QStringLiteral("Não possui essa quantidade em estoque, dê entrada no estoque antes para poder dar saída!");
// Shown when a line would end at zero or below; the caption then is "Quantidade de Peças".
const QString menorQueZero = QStringLiteral("Quantidade atual de produtos não pode ser menor do que ZERO!");
} // namespace

class TestOSLinhas : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addPart_data();
    void addPart();
    void removePartGivesStockBack_data();
    void removePartGivesStockBack();
    void removeWithoutLines_data();
    void removeWithoutLines();
    void services();
    void renameModeBlocksAdding();
    void lastUnitRace();

private:
    Ui::TfrmOS *ui() { return frmOS->ui(); }
    // An open order of a client, with the part TELA (price 10) in stock.
    void setUpOrder(int stock, int line);
    std::unique_ptr<KalveoFixture> f;
    // Codes of the order and of TELA, set by setUpOrder and read by each test body.
    qint64 m_os = 0;
    qint64 m_tela = 0;
};

void TestOSLinhas::init()
{
    f = std::make_unique<KalveoFixture>();
    f->openBanco();
}

void TestOSLinhas::cleanup()
{
    deleteWindows();
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

// The stock given is the stock left, not reduced by the seeded line: with stock 1 and a line of 4,
// deleting the line brings the stock to 5. A line of n units is priced n * 10, e.g. 3 units at 30.
void TestOSLinhas::setUpOrder(int stock, int line)
{
    m_tela = peca(*f, QStringLiteral("TELA"), 10, stock);
    m_os = ordem(*f, cliente(*f, QStringLiteral("ANA")));
    if (line > 0)
        linhaPeca(*f, m_os, m_tela, line, line * 10.0);
    makeWindows();
    loadWithF7();
    QCOMPARE(frmOS->loadedOrderCod(), m_os);
}

void TestOSLinhas::addPart_data()
{
    // chosen says whether TELA is picked in cbPecas; n is the typed quantity, where a negative
    // value gives units back to stock.
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<int>("stock");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("stockAfter");
    QTest::addColumn<int>("lineAfter");
    QTest::addColumn<QString>("message");
    QTest::newRow("todo o estoque") << true << 5 << 0 << 5 << 0 << 5 << QString();
    QTest::newRow("mais que o estoque") << true << 5 << 0 << 6 << 5 << 0 << semEstoque;
    QTest::newRow("zero sem linha") << true << 5 << 0 << 0 << 5 << 0 << menorQueZero;
    QTest::newRow("negativo sem linha") << true << 5 << 0 << -1 << 5 << 0 << menorQueZero;
    QTest::newRow("devolve até uma") << true << 5 << 3 << -2 << 7 << 1 << QString();
    QTest::newRow("devolve tudo") << true << 5 << 3 << -3 << 5 << 3 << menorQueZero;
    // Adding 2 to an existing line of 3 sums into that row (5 units, price 50) and takes 2 from
    // stock, leaving 3.
    QTest::newRow("soma na linha") << true << 5 << 3 << 2 << 3 << 5 << QString();
    QTest::newRow("nenhuma peça") << false << 5 << 0 << 1 << 5 << 0 << semEstoque;
}

void TestOSLinhas::addPart()
{
    QFETCH(bool, chosen);
    QFETCH(int, stock);
    QFETCH(int, line);
    QFETCH(int, n);
    QFETCH(int, stockAfter);
    QFETCH(int, lineAfter);
    QFETCH(QString, message);
    setUpOrder(stock, line);
    if (chosen)
        choose(ui()->cbPecas, QStringLiteral("TELA"));
    ostest::addPart(n);

    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE(shown[0].kind, Dialogs::Kind::Warning);
        QCOMPARE(shown[0].text, message);
        QCOMPARE(shown[0].caption, message == semEstoque ? QStringLiteral("Adicionar Peças a Ordem de Serviço")
                                                         : QStringLiteral("Quantidade de Peças"));
    }
    // After a stock refusal the focus returns to the quantity box.
    if (message == semEstoque)
        QCOMPARE(frmOS->focusWidget(), ui()->edQuantPecas);
    QCOMPARE(estoque(*f, m_tela), stockAfter);
    // At most one DETPECAS row ever exists, because adding to a part already on the order updates
    // its line.
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from DETPECAS")).toInt(), lineAfter > 0 ? 1 : 0);
    if (lineAfter > 0) {
        QCOMPARE(f->scalar(QStringLiteral("select QUANT from DETPECAS")).toInt(), lineAfter);
        QCOMPARE(f->scalar(QStringLiteral("select PRECOPECA from DETPECAS")).toDouble(), lineAfter * 10.0);
        // The first grid column shows the line's quantity.
        QCOMPARE(ui()->gridPecas->model()->index(0, 0).data().toString(), QString::number(lineAfter));
    }
    QCOMPARE(frmOS->totalPecas(), lineAfter * 10.0);
    // The typed quantity stays in the box after both an addition and a refusal.
    QCOMPARE(ui()->edQuantPecas->text(), QString::number(n));
}

void TestOSLinhas::removePartGivesStockBack_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("tecla Delete") << false;
    QTest::newRow("menu Delete") << true;
}

void TestOSLinhas::removePartGivesStockBack()
{
    QFETCH(bool, byMenu);
    // Stock 1 with a seeded line of 4 (price 40); removing the line must return all 4 units.
    setUpOrder(1, 4);
    QCOMPARE(frmOS->totalPecas(), 40.0);
    if (byMenu)
        frmOS->findChild<QAction *>(QStringLiteral("menuDeletePecas"))->trigger();
    else
        QTest::keyClick(ui()->gridPecas, Qt::Key_Delete);
    QVERIFY(Dialogs::takeShown().isEmpty());
    QCOMPARE(estoque(*f, m_tela), 5);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from DETPECAS")).toInt(), 0);
    QCOMPARE(ui()->gridPecas->model()->rowCount(), 0);
    // Totals use a comma as the decimal separator.
    QCOMPARE(ui()->edSomaValorPecas->text(), QStringLiteral("0,00"));
}

void TestOSLinhas::removeWithoutLines_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("peças") << "gridPecas"
                           << "Deletar Peças"
                           << "Não existe peças a deletar!";
    QTest::newRow("serviços") << "gridServico"
                              << "Deletar Serviços"
                              << "Não existe serviços a deletar!";
}

void TestOSLinhas::removeWithoutLines()
{
    QFETCH(QString, grid);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    setUpOrder(5, 0);
    QTest::keyClick(frmOS->findChild<QTableView *>(grid), Qt::Key_Delete);
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Warning);
    QCOMPARE(shown[0].caption, caption);
    QCOMPARE(shown[0].text, text);
}

void TestOSLinhas::services()
{
    servico(*f, QStringLiteral("LIMPEZA"), 25);
    setUpOrder(5, 0);
    // Nothing chosen: nothing is added.
    QTest::keyClick(ui()->cbServicos, Qt::Key_Return);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from DETSERVICOS")).toInt(), 0);
    choose(ui()->cbServicos, QStringLiteral("LIMPEZA"));
    // Each Return adds a separate line of 25, so three presses give three rows and "75,00".
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(ui()->cbServicos, Qt::Key_Return);
    QCOMPARE(ui()->gridServico->model()->rowCount(), 3);
    QCOMPARE(ui()->edSomaValorServicos->text(), QStringLiteral("75,00"));
    QVERIFY(ui()->gridServico->editTriggers() == QAbstractItemView::NoEditTriggers);

    ui()->gridServico->setCurrentIndex(ui()->gridServico->model()->index(1, 0));
    // Column 0 of the services grid holds the line's DETSERVICOS COD, which the delete is checked
    // against.
    const qint64 second = ui()->gridServico->model()->index(1, 0).data().toLongLong();
    frmOS->findChild<QAction *>(QStringLiteral("menuDeleteServicos"))->trigger();
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from DETSERVICOS where COD = ?"), {second}).toInt(), 0);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from DETSERVICOS")).toInt(), 2);
    QCOMPARE(ui()->edSomaValorServicos->text(), QStringLiteral("50,00"));
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestOSLinhas::renameModeBlocksAdding()
{
    setUpOrder(5, 0);
    choose(ui()->cbPecas, QStringLiteral("TELA"));
    // F3 switches the parts box into rename mode, shown by btCadastraPeca reading "Alterar"; while
    // in that mode, adding a part changes no stock and writes no line.
    QTest::keyClick(ui()->cbPecas, Qt::Key_F3);
    QCOMPARE(frmOS->findChild<QPushButton *>(QStringLiteral("btCadastraPeca"))->text(), QStringLiteral("Alterar"));
    ostest::addPart(1);
    QCOMPARE(estoque(*f, m_tela), 5);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from DETPECAS")).toInt(), 0);
    // The focus entering the parts box ends the rename.
    QApplication::setActiveWindow(frmOS);
    ui()->cbPecas->setFocus();
    QCOMPARE(frmOS->findChild<QPushButton *>(QStringLiteral("btCadastraPeca"))->text(), QStringLiteral("Cadastrar"));
    ostest::addPart(1);
    QCOMPARE(estoque(*f, m_tela), 4);
}

// Two stations take the last unit at once: one gets it, the other is told
// there is no stock, and the stock never goes below zero.
void TestOSLinhas::lastUnitRace()
{
    setUpOrder(1, 0);
    choose(ui()->cbPecas, QStringLiteral("TELA"));
    // The other thread clones this connection under its own name, so it acts as a separate session
    // on the same database.
    const QString source = f->check().connectionName();
    std::atomic<bool> taken{false};
    bool otherGotIt = false;
    bool waited = false;
    std::thread other([&] {
        {
            QSqlDatabase d = QSqlDatabase::cloneDatabase(source, QStringLiteral("outra-estacao"));
            if (d.open()) {
                // Inside a transaction, takeStock's change and row lock are held until the commit
                // below.
                QSqlQuery(QStringLiteral("start transaction"), d);
                otherGotIt = orders::takeStock(d, m_tela, 1);
                // Set only after the unit is taken, so this thread's addPart starts after the
                // other station already holds the last unit.
                taken = true;
                // Holds the row until this station waits for it too.
                waited = testdb::waitUntilAnotherWaits(d, testdb::Lock::Row);
                // The commit frees the row, and this station's blocked update then sees a stock of
                // 0.
                QSqlQuery(QStringLiteral("commit"), d);
            }
            // Set again so the waiting loop below also ends when the clone fails to open.
            taken = true;
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outra-estacao"));
    });
    // Spins, yielding, until the other thread has taken the unit or has given up.
    while (!taken)
        QThread::yieldCurrentThread();
    ostest::addPart(1);
    other.join();
    QVERIFY(otherGotIt);
    QVERIFY(waited);
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, semEstoque);
    // The stock ends at 0, not -1, and no DETPECAS row exists, since the other station took stock
    // without adding a line.
    QCOMPARE(estoque(*f, m_tela), 0);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from DETPECAS")).toInt(), 0);
}

KALVEO_TEST_MAIN(TestOSLinhas)
#include "test_oslinhas.moc"
