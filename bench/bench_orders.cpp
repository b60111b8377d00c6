// The client search and the order window's lists on the shop of
// bench/generate.cpp (50,000 clients with photos, 2,000 open orders), beside
// what bench_shop measures: the client search shown with its list, its locate
// keystrokes, both lists read again with what they move from the server, the
// order window's locates by number and phone, and F6. The real program is
// started and logged in on the offscreen platform.
#include "generate.h"
#include "measure.h"
#include "program.h"
#include "statements.h"

#include "fixture.h"

#include "kalveo/db/query.h"
#include "kalveo/db/session.h"
#include "kalveo/orders/BuscaCliente.h"
#include "kalveo/orders/OS.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/startup.h"

#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Lets the window lay itself out and paint, as it would before the user sees it.
void settle()
{
    QCoreApplication::processEvents();
}

QLineEdit *box(QWidget *window, const QString &name)
{
    return window->findChild<QLineEdit *>(name);
}

QTableView *grid(QWidget *window, const QString &name)
{
    return window->findChild<QTableView *>(name);
}

QTableView *clientGrid()
{
    return grid(frmBuscaCliente, QStringLiteral("gridClientes"));
}

// The list back on its first row, at the top.
void toFirstRow(QTableView *view)
{
    view->setCurrentIndex(view->model()->index(0, 0));
    view->scrollToTop();
}

// The last keystroke of `text`: the box holds the text but its last
// character, which is then pressed and released (the locate runs on release).
void lastKeystroke(QLineEdit *edit, const QString &text)
{
    edit->setText(text.chopped(1));
    QTest::keyClick(edit, text.back().toLatin1());
}

void typeKey(QLineEdit *edit, QChar c)
{
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    settle();
}

qint64 clientOnRow(QTableView *view)
{
    return view->model()->index(view->currentIndex().row(), 0).data().toLongLong();
}

// The last keystroke of a whole text in a search box, from the first row to
// the row of `found` (0: nothing matches, the first row stays); no statement
// runs. `current` tells the row's key.
void lastKeystrokeRow(QLineEdit *edit, QTableView *view, const QString &text, const std::function<qint64()> &current,
                      qint64 found, const QString &where, qint64 rows)
{
    QVERIFY(edit && view);
    toFirstRow(view);
    const qint64 first = current();
    const bench::Samples program = bench::time(
        [&] {
            lastKeystroke(edit, text);
            settle();
        },
        bench::runs(), [&] { toFirstRow(view); });
    QCOMPARE(current(), found != 0 ? found : first);
    edit->clear();
    bench::print(
        {.operation =
             QStringLiteral("the last keystroke of %1 in %2").arg(QLatin1String(QTest::currentDataTag()), where),
         .rows = rows,
         .program = program,
         .note = QStringLiteral("from the first row; no statement runs")});
}

qint64 bytesSent(const QSqlDatabase &connection)
{
    QSqlQuery q = db::exec(connection, QStringLiteral("show session status like 'Bytes_sent'"));
    return q.next() ? q.value(1).toLongLong() : -1;
}

// What the server sent on the program's connection while `step` ran, less
// what a status read itself costs.
qint64 bytesFromServer(const std::function<void()> &step)
{
    const QSqlDatabase banco = Session::instance().db();
    const qint64 a = bytesSent(banco);
    const qint64 b = bytesSent(banco);
    step();
    const qint64 c = bytesSent(banco);
    return (c - b) - (b - a);
}

QString amount(qint64 bytes)
{
    if (bytes < 1024 * 1024)
        return QString::number(double(bytes) / 1024, 'f', 0) + QStringLiteral(" KB");
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

class BenchOrders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void clientSearchShow();
    void clientSearchLocate_data();
    void clientSearchLocate();
    void clientSearchTyping_data();
    void clientSearchTyping();
    void clientSearchFirstKeystroke();
    void listsReadAgain_data();
    void listsReadAgain();
    void orderWindowLocate_data();
    void orderWindowLocate();
    void newOrderF6();

private:
    std::unique_ptr<KalveoFixture> f;
    benchdata::ShopSize m_size = sizeFromEnvironment();
    static benchdata::ShopSize sizeFromEnvironment()
    {
        // KALVEO_BENCH_CLIENTS=100000 measures the client lists of a larger shop.
        benchdata::ShopSize size = benchdata::sizeFromEnvironment();
        const int clients = qEnvironmentVariableIntValue("KALVEO_BENCH_CLIENTS");
        if (clients > 0)
            size.clients = clients;
        return size;
    }
    benchdata::Shop m_shop;
    QSqlDatabase m_bare;
};

void BenchOrders::initTestCase()
{
    f = std::make_unique<KalveoFixture>();
    m_shop = bench::generateShop(*f, m_size);
    QCOMPARE(m_shop.clients, m_size.clients);
    QCOMPARE(m_shop.openOrders, m_size.openOrders);
    m_bare = bench::bareConnection(QStringLiteral("bare"), f->database());
    QVERIFY(f->startAndLogin());
    QVERIFY(frmOS && frmBuscaCliente && frmInicial);
}

void BenchOrders::cleanupTestCase()
{
    bench::closeProgram(f, m_bare);
}

void BenchOrders::cleanup()
{
    KALVEO_VERIFY_DIALOGS();
}

// Showing the client search: the whole client list read and shown.
void BenchOrders::clientSearchShow()
{
    const bench::Samples program = bench::time(
        [] {
            frmBuscaCliente->show();
            settle();
        },
        bench::runs(), [] { frmBuscaCliente->hide(); });
    QCOMPARE(clientGrid()->model()->rowCount(), m_size.clients);
    frmBuscaCliente->hide();
    const bench::Samples bare = bench::time([&] { bench::readAll(m_bare, bench::buscaClientes); });
    bench::print(
        {.operation = QStringLiteral("client search shown with its list"),
         .rows = m_size.clients,
         .program = program,
         .bare = bare,
         .note =
             QStringLiteral("bare: the list's statement; plan: %1").arg(bench::plan(m_bare, bench::buscaClientes))});
}

void BenchOrders::clientSearchLocate_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::newRow("a name near the end") << QStringLiteral("edBuscaCliente") << m_shop.late.nome << true;
    QTest::newRow("a CPF") << QStringLiteral("edBuscaCpf") << m_shop.late.cpf << true;
    QTest::newRow("a phone") << QStringLiteral("edBuscaFone") << m_shop.late.fone << true;
    QTest::newRow("a name that matches nothing") << QStringLiteral("edBuscaCliente") << QStringLiteral("ZZZZ") << false;
}

// The last keystroke of a whole text in a search box, from the first row to
// the client found.
void BenchOrders::clientSearchLocate()
{
    QFETCH(QString, boxName);
    QFETCH(QString, text);
    QFETCH(bool, found);
    frmBuscaCliente->show();
    settle();
    QTableView *view = clientGrid();
    lastKeystrokeRow(
        box(frmBuscaCliente, boxName), view, text, [view] { return clientOnRow(view); }, found ? m_shop.late.cod : 0,
        QStringLiteral("the client search"), m_size.clients);
    frmBuscaCliente->hide();
}

void BenchOrders::clientSearchTyping_data()
{
    QTest::addColumn<bool>("lastClients");
    QTest::newRow("names spread over the list") << false;
    QTest::newRow("names of the last 60 clients") << true;
}

// The first ten letters of twenty clients' names typed into the client
// search's name box a keystroke at a time, from the first row, each keystroke
// timed with its repaint. The names of the last clients are where a scan from
// the top would be slowest.
void BenchOrders::clientSearchTyping()
{
    QFETCH(bool, lastClients);
    frmBuscaCliente->show();
    settle();
    QLineEdit *edit = box(frmBuscaCliente, QStringLiteral("edBuscaCliente"));
    QTableView *view = clientGrid();
    QVERIFY(edit && view);
    const qint64 from = lastClients ? f->scalar(QStringLiteral("select max(COD) - 59 from CLIENTES")).toLongLong() : 0;
    const QStringList names = bench::clientNames(m_bare, 20, from);
    QCOMPARE(names.size(), 20);
    // The index the locate builds at the first keystroke after a read is not in these figures.
    typeKey(edit, names.first().front());
    const bench::Samples keys = bench::keystrokes(
        names, 10,
        [&](const QString &) {
            edit->clear();
            toFirstRow(view);
        },
        [&](QChar c) { typeKey(edit, c); });
    QVERIFY(view->model()->index(view->currentIndex().row(), 1).data().toString().startsWith(names.last().left(10)));
    edit->clear();
    frmBuscaCliente->hide();
    bench::print({.operation = QStringLiteral("a locate keystroke in the client search (client's name), %1")
                                   .arg(QLatin1String(QTest::currentDataTag())),
                  .rows = m_size.clients,
                  .program = keys,
                  .withP95 = true,
                  .note = QStringLiteral("%1 keystrokes of 20 real names, their first ten letters; no statement runs")
                              .arg(keys.ms.size())});
}

// The first keystroke after the list was read again: the locate builds its
// index of the names then.
void BenchOrders::clientSearchFirstKeystroke()
{
    frmBuscaCliente->show();
    settle();
    QLineEdit *edit = box(frmBuscaCliente, QStringLiteral("edBuscaCliente"));
    const QChar first = m_shop.late.nome.front();
    const bench::Samples program = bench::time([&] { typeKey(edit, first); }, bench::runs(),
                                               [&] {
                                                   edit->clear();
                                                   frmBuscaCliente->reloadClientes();
                                                   settle();
                                               });
    edit->clear();
    frmBuscaCliente->hide();
    bench::print(
        {.operation = QStringLiteral("the first locate keystroke in the client search after its list was read"),
         .rows = m_size.clients,
         .program = program,
         .note = QStringLiteral("builds the locate's index of the names")});
}

void BenchOrders::listsReadAgain_data()
{
    QTest::addColumn<bool>("clientes");
    QTest::newRow("the client search's list") << true;
    QTest::newRow("the order window's open-order list") << false;
}

// A list read again by its window (query, rows kept, the current row kept)
// against its statement run bare; with what the list moves from the server.
void BenchOrders::listsReadAgain()
{
    QFETCH(bool, clientes);
    const QString &sql = clientes ? bench::buscaClientes : bench::listaOS;
    const std::function<void()> read = clientes ? std::function<void()>([] { frmBuscaCliente->reloadClientes(); })
                                                : std::function<void()>([] { frmOS->reloadList(); });
    frmOS->show();
    settle();
    const bench::Samples program = bench::time(read);
    const bench::Samples bare = bench::time([&] { bench::readAll(m_bare, sql); });
    const qint64 moved = bytesFromServer(read);
    QVERIFY(moved > 0);
    QString note = QStringLiteral("bare: the list's statement; %1 from the server").arg(amount(moved));
    if (clientes) {
        // Names, CPFs and phones, not the photos or the notes: less than 1 % of the photos alone.
        QVERIFY2(moved < qint64(m_size.clients) * m_size.photoBytes / 100, qPrintable(QString::number(moved)));
        note += QStringLiteral(" (the photos, references and notes it leaves there: %1)")
                    .arg(amount(m_shop.clientBlobBytes));
    }
    frmOS->hide();
    bench::print({.operation = QStringLiteral("%1 read again").arg(QLatin1String(QTest::currentDataTag())),
                  .rows = clientes ? m_size.clients : m_size.openOrders,
                  .program = program,
                  .bare = bare,
                  .note = note});
}

void BenchOrders::orderWindowLocate_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::newRow("the last order's number")
        << QStringLiteral("edBuscaOS") << QString::number(m_shop.lastOpenOrder) << true;
    QTest::newRow("a phone") << QStringLiteral("edBuscaFone") << m_shop.late.fone << true;
    QTest::newRow("a name that matches nothing") << QStringLiteral("edBuscaNomeCli") << QStringLiteral("ZZZZ") << false;
}

// The last keystroke of a whole text in a search box of the order window,
// from the first row (bench_shop types clients' names there).
void BenchOrders::orderWindowLocate()
{
    QFETCH(QString, boxName);
    QFETCH(QString, text);
    QFETCH(bool, found);
    frmOS->show();
    settle();
    QVERIFY(!frmOS->orderLoaded());
    lastKeystrokeRow(
        box(frmOS, boxName), grid(frmOS, QStringLiteral("gridOS")), text, [] { return frmOS->currentOrderCod(); },
        found ? m_shop.lastOpenOrder : 0, QStringLiteral("the order window"), m_size.openOrders);
    frmOS->hide();
}

// F6 in the order window, as a new order starts: the client search shown
// (its list read) and the order editor reset (the open-order list read).
void BenchOrders::newOrderF6()
{
    frmOS->show();
    settle();
    QLineEdit *edit = box(frmOS, QStringLiteral("edBuscaOS"));
    QVERIFY(edit);
    edit->clear();
    const bench::Samples program = bench::time(
        [&] {
            QTest::keyClick(edit, Qt::Key_F6);
            settle();
        },
        bench::runs(), [] { frmBuscaCliente->hide(); });
    QVERIFY(frmBuscaCliente->isVisible());
    QCOMPARE(clientGrid()->model()->rowCount(), m_size.clients);
    frmBuscaCliente->hide();
    frmOS->hide();
    const bench::Samples bare = bench::time([&] {
        bench::readAll(m_bare, bench::buscaClientes);
        bench::readAll(m_bare, bench::listaOS);
    });
    bench::print({.operation = QStringLiteral("F6 in the order window (the client search shown, the order list read)"),
                  .rows = m_size.clients + m_size.openOrders,
                  .program = program,
                  .bare = bare,
                  .note = QStringLiteral("bare: both lists' statements")});
}

KALVEO_TEST_MAIN(BenchOrders)
#include "bench_orders.moc"
