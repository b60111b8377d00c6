// Speed of the service-order window and the client search on the data of a
// large shop: 50,000 clients with photos, 5,000 open orders, an order of 400
// lines. The real program is started and logged in on the offscreen platform.
#include "generate.h"

#include "fixture.h"

#include "kalveo/db/query.h"
#include "kalveo/db/session.h"
#include "kalveo/orders/BuscaCliente.h"
#include "kalveo/orders/OS.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/startup.h"

#include <QLineEdit>
#include <QSqlError>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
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

qint64 clientOnRow(QTableView *view)
{
    return view->model()->index(view->currentIndex().row(), 0).data().toLongLong();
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

// The median of `runs` timings of `step`, in milliseconds.
double medianMs(int runs, const std::function<void()> &step)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        times << double(t.nsecsElapsed()) / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The same query as a list's, through a bare prepared statement: every row
// fetched and every value read, nothing kept.
void bareQuery(const QString &sql, bool readValues = true)
{
    QSqlQuery q(Session::instance().db());
    q.prepare(sql);
    if (!q.exec())
        qFatal("%s", qPrintable(q.lastError().text()));
    const int fields = q.record().count();
    qint64 sink = 0;
    while (q.next())
        for (int i = 0; i < (readValues ? fields : 0); ++i)
            sink += q.value(i).isNull() ? 0 : 1;
    if (sink < 0)
        qFatal("unreachable");
}

QString figure(double ms)
{
    return QString::number(ms, 'f', ms < 10 ? 2 : 1);
}

QString megabytes(qint64 bytes)
{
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
    void clientListTransfer();
    void listsAgainstBareQuery_data();
    void listsAgainstBareQuery();
    void clientSearchTyping();
    void orderWindowShow();
    void orderWindowLocate_data();
    void orderWindowLocate();
    void orderListTransfer();
    void newOrderF6();
    void loadLargeOrder();

private:
    std::unique_ptr<KalveoFixture> f;
    benchdata::ShopSize m_size = sizeFromEnvironment();
    static benchdata::ShopSize sizeFromEnvironment()
    {
        // KALVEO_BENCH_CLIENTS=100000 measures a shop twice as large.
        benchdata::ShopSize size;
        const int clients = qEnvironmentVariableIntValue("KALVEO_BENCH_CLIENTS");
        if (clients > 0)
            size.clients = clients;
        return size;
    }
    benchdata::Shop m_shop;
};

void BenchOrders::initTestCase()
{
    f = std::make_unique<KalveoFixture>();
    m_shop = benchdata::generate(f->check(), m_size);
    QCOMPARE(m_shop.clients, m_size.clients);
    QCOMPARE(m_shop.openOrders, m_size.openOrders);
    qInfo().noquote() << QStringLiteral("shop generated in %1 s: %2 clients with %3-byte photos, %4 open and %5 "
                                        "closed orders, %6 parts, %7 services, one order of %8 + %9 lines")
                             .arg(m_shop.seconds, 0, 'f', 1)
                             .arg(m_shop.clients)
                             .arg(m_size.photoBytes)
                             .arg(m_size.openOrders)
                             .arg(m_size.closedOrders)
                             .arg(m_size.parts)
                             .arg(m_size.services)
                             .arg(m_size.bigOrderPartLines)
                             .arg(m_size.bigOrderServiceLines);
    QElapsedTimer start;
    start.start();
    QVERIFY(f->startAndLogin());
    qInfo().noquote() << QStringLiteral("program started and logged in in %1 ms").arg(start.elapsed());
    QVERIFY(frmOS && frmBuscaCliente && frmInicial);
}

void BenchOrders::cleanupTestCase()
{
    destroyKalveoWindows();
    f.reset();
}

void BenchOrders::cleanup()
{
    KALVEO_VERIFY_DIALOGS();
}

// Showing the client search: the whole client list read and shown.
void BenchOrders::clientSearchShow()
{
    frmBuscaCliente->hide();
    QBENCHMARK
    {
        frmBuscaCliente->show();
        settle();
        frmBuscaCliente->hide();
    }
    QCOMPARE(grid(frmBuscaCliente, QStringLiteral("gridClientes"))->model()->rowCount(), m_size.clients);
}

void BenchOrders::clientSearchLocate_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::newRow("nome perto do fim") << QStringLiteral("edBuscaCliente") << m_shop.late.nome << true;
    QTest::newRow("cpf") << QStringLiteral("edBuscaCpf") << m_shop.late.cpf << true;
    QTest::newRow("fone") << QStringLiteral("edBuscaFone") << m_shop.late.fone << true;
    QTest::newRow("nome sem resultado") << QStringLiteral("edBuscaCliente") << QStringLiteral("ZZZZ") << false;
}

// One keystroke in a search box, from the first row to the client found.
void BenchOrders::clientSearchLocate()
{
    QFETCH(QString, boxName);
    QFETCH(QString, text);
    QFETCH(bool, found);
    frmBuscaCliente->show();
    settle();
    QLineEdit *edit = box(frmBuscaCliente, boxName);
    QTableView *view = grid(frmBuscaCliente, QStringLiteral("gridClientes"));
    QVERIFY(edit && view);
    toFirstRow(view);
    const qint64 first = clientOnRow(view);
    QBENCHMARK
    {
        toFirstRow(view);
        lastKeystroke(edit, text);
        settle();
    }
    QCOMPARE(clientOnRow(view), found ? m_shop.late.cod : first);
    edit->clear();
    frmBuscaCliente->hide();
}

// The client list's query moves names, CPFs and phones, not photos or notes.
void BenchOrders::clientListTransfer()
{
    const qint64 moved = bytesFromServer([] { frmBuscaCliente->reloadClientes(); });
    qInfo().noquote() << QStringLiteral("client list: %1 rows, %2 bytes (%3) from the server; the photos, "
                                        "references and notes it leaves there hold %4 bytes (%5)")
                             .arg(m_shop.clients)
                             .arg(moved)
                             .arg(megabytes(moved))
                             .arg(m_shop.clientBlobBytes)
                             .arg(megabytes(m_shop.clientBlobBytes));
    QVERIFY(moved > 0);
    // Less than 1% of what the photos alone would have moved.
    QVERIFY2(moved < qint64(m_size.clients) * m_size.photoBytes / 100, qPrintable(QString::number(moved)));
}

void BenchOrders::listsAgainstBareQuery_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("clientes") << QStringLiteral("clientes");
    QTest::newRow("os") << QStringLiteral("os");
}

// A list read by its window (query, rows kept, first row selected) against
// the same query through a bare prepared statement, alternated in one run.
void BenchOrders::listsAgainstBareQuery()
{
    QFETCH(QString, list);
    const bool clientes = list == QStringLiteral("clientes");
    const QString sql = clientes ? QStringLiteral("SELECT COD, NOME, CPF, FONE FROM CLIENTES WHERE DEL = 'N' ORDER BY COD")
                                 : QStringLiteral("SELECT OS.COD, CLIENTES.NOME, CLIENTES.FONE, STATUS.STATUS FROM OS "
                                                  "INNER JOIN CLIENTES ON (OS.CODCLI = CLIENTES.COD) "
                                                  "INNER JOIN STATUS ON (OS.CODSTATUS = STATUS.COD) "
                                                  "WHERE OS.ABERTO = 'S' ORDER BY OS.COD");
    const std::function<void()> program = clientes ? std::function<void()>([] { frmBuscaCliente->reloadClientes(); })
                                                   : std::function<void()>([] { frmOS->reloadList(); });
    frmOS->show();
    settle();
    // Warm both paths up.
    program();
    bareQuery(sql);
    QList<double> ours, bare, fetched;
    for (int round = 0; round < 5; ++round) {
        ours << medianMs(3, program);
        bare << medianMs(3, [&] { bareQuery(sql); });
        fetched << medianMs(3, [&] { bareQuery(sql, false); });
    }
    std::sort(ours.begin(), ours.end());
    std::sort(bare.begin(), bare.end());
    std::sort(fetched.begin(), fetched.end());
    const double a = ours[2], b = bare[2];
    qInfo().noquote() << QStringLiteral("%1 list, %2 rows: program %3 ms, bare query %4 ms (rows only fetched, no "
                                        "value read: %5 ms), ratio %6")
                             .arg(list)
                             .arg(clientes ? m_size.clients : m_size.openOrders)
                             .arg(figure(a), figure(b), figure(fetched[2]))
                             .arg(a / b, 0, 'f', 2);
    frmOS->hide();
}

// Names typed one keystroke at a time into the client search's name box,
// from the first row: every keystroke's locate timed, as a person types them.
// Once for names spread over the list, once for the last clients' names,
// where a scan from the top is slowest.
void BenchOrders::clientSearchTyping()
{
    frmBuscaCliente->show();
    settle();
    QLineEdit *edit = box(frmBuscaCliente, QStringLiteral("edBuscaCliente"));
    QTableView *view = grid(frmBuscaCliente, QStringLiteral("gridClientes"));
    QVERIFY(edit && view);
    const auto namesWhere = [](const QString &where) {
        QStringList names;
        QSqlQuery q = db::exec(QStringLiteral("SELECT NOME FROM CLIENTES WHERE DEL = 'N' AND ") + where +
                               QStringLiteral(" ORDER BY COD"));
        while (q.next())
            names << q.value(0).toString();
        return names;
    };
    const std::pair<QString, QStringList> sets[] = {
        {QStringLiteral("spread over the list"), namesWhere(QStringLiteral("COD % 997 = 0"))},
        {QStringLiteral("of the last 60 clients"),
         namesWhere(QStringLiteral("COD > (SELECT MAX(COD) - 60 FROM CLIENTES)"))}};
    frmBuscaCliente->reloadClientes();
    double first = -1;
    for (const auto &[what, names] : sets) {
        QVERIFY(!names.isEmpty());
        QList<double> times;
        for (const QString &name : names) {
            toFirstRow(view);
            edit->clear();
            for (int i = 1; i <= name.size(); ++i) {
                edit->setText(name.left(i - 1));
                QElapsedTimer t;
                t.start();
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(name.at(i - 1)), Qt::NoModifier);
                settle();
                const double ms = double(t.nsecsElapsed()) / 1e6;
                if (first < 0)
                    first = ms;
                else
                    times << ms;
            }
        }
        std::sort(times.begin(), times.end());
        const auto at = [&](double p) { return times[qMin(times.size() - 1, qsizetype(p * double(times.size())))]; };
        qInfo().noquote() << QStringLiteral("client search, %1 clients, %2 names %3 typed (%4 keystrokes): median "
                                            "%5 ms, p95 %6 ms, max %7 ms")
                                 .arg(m_size.clients)
                                 .arg(names.size())
                                 .arg(what)
                                 .arg(times.size())
                                 .arg(figure(at(0.5)), figure(at(0.95)), figure(times.last()));
    }
    qInfo().noquote() << QStringLiteral("client search: the first keystroke after the list was read %1 ms")
                             .arg(figure(first));
    edit->clear();
    frmBuscaCliente->hide();
}

// Showing the order window from the main window: the open-order list and the
// lookup lists read again.
void BenchOrders::orderWindowShow()
{
    auto *button = frmInicial->findChild<QToolButton *>(QStringLiteral("btOS"));
    QVERIFY(button);
    frmOS->hide();
    QBENCHMARK
    {
        frmOS->hide();
        button->click();
        settle();
    }
    QCOMPARE(grid(frmOS, QStringLiteral("gridOS"))->model()->rowCount(), m_size.openOrders);
}

void BenchOrders::orderWindowLocate_data()
{
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::newRow("numero da ultima") << QStringLiteral("edBuscaOS") << QString::number(m_shop.lastOpenOrder) << true;
    QTest::newRow("nome perto do fim") << QStringLiteral("edBuscaNomeCli") << m_shop.late.nome << true;
    QTest::newRow("fone") << QStringLiteral("edBuscaFone") << m_shop.late.fone << true;
    QTest::newRow("nome sem resultado") << QStringLiteral("edBuscaNomeCli") << QStringLiteral("ZZZZ") << false;
}

// One keystroke in a search box of the order window, from the first row.
void BenchOrders::orderWindowLocate()
{
    QFETCH(QString, boxName);
    QFETCH(QString, text);
    QFETCH(bool, found);
    frmOS->show();
    settle();
    QVERIFY(!frmOS->orderLoaded());
    QLineEdit *edit = box(frmOS, boxName);
    QTableView *view = grid(frmOS, QStringLiteral("gridOS"));
    QVERIFY(edit && view);
    toFirstRow(view);
    const qint64 first = frmOS->currentOrderCod();
    QBENCHMARK
    {
        toFirstRow(view);
        lastKeystroke(edit, text);
        settle();
    }
    QCOMPARE(frmOS->currentOrderCod(), found ? m_shop.lastOpenOrder : first);
    edit->clear();
}

// The open-order list's query, for comparison with the client list's.
void BenchOrders::orderListTransfer()
{
    const qint64 moved = bytesFromServer([] { frmOS->reloadList(); });
    qInfo().noquote() << QStringLiteral("open-order list: %1 rows, %2 bytes (%3) from the server")
                             .arg(m_shop.openOrders)
                             .arg(moved)
                             .arg(megabytes(moved));
    QVERIFY(moved > 0);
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
    QBENCHMARK
    {
        frmBuscaCliente->hide();
        QTest::keyClick(edit, Qt::Key_F6);
        settle();
    }
    QVERIFY(frmBuscaCliente->isVisible());
    QCOMPARE(grid(frmBuscaCliente, QStringLiteral("gridClientes"))->model()->rowCount(), m_size.clients);
    frmBuscaCliente->hide();
}

// F7 on the order with 200 part lines and 200 service lines: the editor, both
// line grids and the totals.
void BenchOrders::loadLargeOrder()
{
    frmOS->show();
    settle();
    QVERIFY(frmOS->selectOrder(m_shop.bigOrder));
    QLineEdit *edit = box(frmOS, QStringLiteral("edBuscaOS"));
    QVERIFY(edit);
    edit->clear();
    QBENCHMARK
    {
        QTest::keyClick(edit, Qt::Key_F7);
        settle();
    }
    QCOMPARE(frmOS->loadedOrderCod(), m_shop.bigOrder);
    QCOMPARE(frmOS->partLineCount(), m_size.bigOrderPartLines);
    QCOMPARE(frmOS->serviceLineCount(), m_size.bigOrderServiceLines);
    QVERIFY(frmOS->totalPecas() > 0 && frmOS->totalServicos() > 0);
    frmOS->LimparTudo();
    frmOS->hide();
}

KALVEO_TEST_MAIN(BenchOrders)
#include "bench_orders.moc"
