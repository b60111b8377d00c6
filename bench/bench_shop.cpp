// The program at the size of a shop, each figure beside its bare limit
// measured in the same run: start and login, the order window and its
// open-order list, a locate keystroke, an order of 250 lines loaded, a part
// line added, and many stations moving one part's stock and one client's
// balance at once. The real program runs on the offscreen platform.
#include "generate.h"
#include "measure.h"
#include "program.h"
#include "statements.h"

#include "fixture.h"

#include "kalveo/cash/lancamentos.h"
#include "kalveo/db/dberror.h"
#include "kalveo/db/query.h"
#include "kalveo/db/session.h"
#include "kalveo/orders/OS.h"
#include "kalveo/orders/osaberta.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/shell/validar.h"
#include "kalveo/startup.h"
#include "kalveo/widgets/lookupbox.h"
#include "kalveo/widgets/wholeedit.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

void settle()
{
    QCoreApplication::processEvents();
}

template <typename T> T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QLatin1String(name));
}

// The statements the lookups and the editor run, for the bare side of each
// figure.
const char *lookups[] = {
    "SELECT COD, MARCA FROM MARCAS WHERE DEL = 'N'", "SELECT COD, MODELO FROM MODELOS WHERE DEL = 'N'",
    "SELECT COD, PRODUTO FROM PRODUTOS WHERE DEL = 'N'", "SELECT COD, REVENDEDOR FROM REVENDEDORES WHERE DEL = 'N'",
    "SELECT COD, GARANTIA FROM GARANTIA WHERE DEL = 'N'"};
const char *ordem[] = {
    "SELECT CODPROD, CODMARCA, CODMODELO, CODSTATUS, CODGARANTIA, CODREVENDEDOR, DEFALEGADO, DEFCONSTATADO, NF, "
    "SERIE, DATACOMPRA, DESCONTO FROM OS WHERE COD = ? AND ABERTO = 'S'",
    "SELECT DETPECAS.COD, DETPECAS.CODPECA, DETPECAS.QUANT, DETPECAS.PRECOPECA, PECAS.PECA FROM DETPECAS "
    "INNER JOIN PECAS ON (DETPECAS.CODPECA = PECAS.COD) WHERE (PECAS.DEL = 'N') AND (DETPECAS.CODOS = ?) "
    "ORDER BY DETPECAS.COD",
    "SELECT DETSERVICOS.COD, DETSERVICOS.CODSERV, SERVICOS.SERVICO, SERVICOS.MAOOBRA FROM DETSERVICOS "
    "INNER JOIN SERVICOS ON (DETSERVICOS.CODSERV = SERVICOS.COD) WHERE (SERVICOS.DEL = 'N') "
    "AND (DETSERVICOS.CODOS = ?) ORDER BY DETSERVICOS.COD",
    "select count(*), coalesce(sum(DETPECAS.PRECOPECA), 0) from DETPECAS inner join PECAS on "
    "(DETPECAS.CODPECA = PECAS.COD) where PECAS.DEL = 'N' and DETPECAS.CODOS = ?",
    "select count(*), coalesce(sum(SERVICOS.MAOOBRA), 0) from DETSERVICOS inner join SERVICOS on "
    "(DETSERVICOS.CODSERV = SERVICOS.COD) where SERVICOS.DEL = 'N' and DETSERVICOS.CODOS = ?"};

// Deadlocks and lock waits that ran out: the move is tried again.
bool retriable(const db::DbError &e)
{
    return e.code() == 1213 || e.code() == 1205;
}

struct MoveCount {
    QAtomicInt retried;
    QAtomicInt failed;
};

// Runs `move` again after a deadlock, up to ten times; false when it never went through.
bool withRetry(MoveCount &count, const std::function<bool()> &move)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        try {
            return move();
        } catch (const db::DbError &e) {
            if (!retriable(e))
                throw;
            count.retried.ref();
        }
    }
    return false;
}

// `stations` threads, each on a connection of its own, run `work(station,
// connection)`; returns the wall time in milliseconds.
double concurrently(int stations, const QString &database, const std::function<void(int, const QSqlDatabase &)> &work)
{
    QList<QThread *> threads;
    QAtomicInt errors;
    for (int i = 0; i < stations; ++i) {
        threads << QThread::create([i, database, &work, &errors] {
            const QString name = QStringLiteral("estacao-%1").arg(i);
            try {
                QSqlDatabase connection = bench::bareConnection(name, database);
                work(i, connection);
            } catch (const std::exception &e) {
                qWarning("station %d: %s", i, e.what());
                errors.ref();
            }
            QSqlDatabase::database(name, false).close();
        });
    }
    QElapsedTimer timer;
    timer.start();
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    for (int i = 0; i < stations; ++i)
        QSqlDatabase::removeDatabase(QStringLiteral("estacao-%1").arg(i));
    if (errors.loadRelaxed() != 0)
        throw std::runtime_error("a station stopped on an error");
    return ms;
}

QString thousands(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

} // namespace

class BenchShop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void startAndLogin();
    void orderWindowShow();
    void orderWindowLocate();
    void loadLargeOrder();
    void addPartLine();
    void concurrentStock();
    void concurrentBalance();

private:
    void bare(const QString &sql, const QVariantList &binds = {}) { bench::readAll(m_bare, sql, binds); }

    std::unique_ptr<KalveoFixture> f;
    benchdata::ShopSize m_size = benchdata::sizeFromEnvironment();
    benchdata::Shop m_shop;
    QSqlDatabase m_bare;
    int m_movesPerStation = 1000;
};

void BenchShop::initTestCase()
{
    f = std::make_unique<KalveoFixture>();
    m_shop = bench::generateShop(*f, m_size);
    QCOMPARE(m_shop.clients, m_size.clients);
    QCOMPARE(m_shop.openOrders, m_size.openOrders);
    m_bare = bench::bareConnection(QStringLiteral("bare"), f->database());
    if (m_size.name == QLatin1String("small"))
        m_movesPerStation = 100;
    QVERIFY(f->startAndLogin());
}

void BenchShop::cleanupTestCase()
{
    bench::closeProgram(f, m_bare);
}

void BenchShop::cleanup()
{
    KALVEO_VERIFY_DIALOGS();
}

// The program started as main() does, to the login window shown; then the
// login typed and Enter pressed, to the main window enabled. The bare login
// is a connection opened and the user's row read; the program's also checks
// the password against its hash, which is slow on purpose.
void BenchShop::startAndLogin()
{
    bench::Samples start, login, bareLogin;
    for (int i = 0; i <= bench::runs(); ++i) {
        destroyKalveoWindows();
        Session::instance().db().close();
        QElapsedTimer timer;
        timer.start();
        QVERIFY(startKalveo());
        settle();
        QVERIFY(frmSplash->isVisible());
        const double started = double(timer.nsecsElapsed()) / 1e6;
        auto *senha = child<QLineEdit>(frmSplash, "edValidarSenha");
        QTest::keyClicks(child<QLineEdit>(frmSplash, "edValidarLogin"), QString::fromLatin1(KalveoFixture::login));
        QTest::keyClicks(senha, QString::fromLatin1(KalveoFixture::password));
        timer.start();
        QTest::keyClick(senha, Qt::Key_Return);
        settle();
        const double loggedIn = double(timer.nsecsElapsed()) / 1e6;
        QVERIFY(frmInicial->isEnabled() && !frmSplash->isVisible());
        timer.start();
        {
            QSqlDatabase c = bench::bareConnection(QStringLiteral("bare-login"), f->database());
            bench::readAll(c, QStringLiteral("SELECT COD, NOME, SENHA FROM SENHAS WHERE LOGIN = ? AND DEL = 'N'"),
                           {QString::fromLatin1(KalveoFixture::login)});
            c.close();
        }
        const double bareMs = double(timer.nsecsElapsed()) / 1e6;
        QSqlDatabase::removeDatabase(QStringLiteral("bare-login"));
        if (i == 0)
            continue; // the warm-up
        start.ms << started;
        login.ms << loggedIn;
        bareLogin.ms << bareMs;
    }
    bench::print({.operation = QStringLiteral("start to the login window shown"), .program = start});
    bench::print({.operation = QStringLiteral("login to the main window enabled"),
                  .rows = 1,
                  .program = login,
                  .bare = bareLogin,
                  .note = QStringLiteral("the password hash is slow on purpose")});
}

// The order window shown from the main window: the open-order list and the
// lookup lists read.
void BenchShop::orderWindowShow()
{
    auto *button = child<QToolButton>(frmInicial, "btOS");
    QVERIFY(button);
    const bench::Samples program = bench::time(
        [&] {
            button->click();
            settle();
        },
        bench::runs(), [] { frmOS->hide(); });
    QCOMPARE(child<QTableView>(frmOS, "gridOS")->model()->rowCount(), m_size.openOrders);
    const bench::Samples bareList = bench::time([&] {
        bare(bench::listaOS);
        for (const char *sql : lookups)
            bare(QLatin1String(sql));
    });
    bench::print({.operation = QStringLiteral("order window shown with its open-order list"),
                  .rows = m_size.openOrders,
                  .program = program,
                  .bare = bareList,
                  .note = QStringLiteral("bare: the list's and the five lookups' statements; plan: %1")
                              .arg(bench::plan(m_bare, bench::listaOS))});
}

// Keystrokes in the order window's name box: the first ten letters of
// twenty clients' names from the list, each keystroke timed on its own.
void BenchShop::orderWindowLocate()
{
    frmOS->show();
    settle();
    auto *edit = child<QLineEdit>(frmOS, "edBuscaNomeCli");
    auto *grid = child<QTableView>(frmOS, "gridOS");
    QVERIFY(edit && grid);
    QStringList names;
    {
        QSqlQuery q = db::exec(m_bare, bench::listaOS);
        int row = 0;
        const int step = qMax(1, m_size.openOrders / 20);
        while (q.next() && names.size() < 20)
            if (row++ % step == step / 2)
                names << q.value(1).toString();
    }
    QCOMPARE(names.size(), 20);
    bench::Samples keys;
    QElapsedTimer timer;
    for (const QString &name : std::as_const(names)) {
        edit->clear();
        for (const QChar c : name.left(10)) {
            timer.start();
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
            settle();
            keys.ms << double(timer.nsecsElapsed()) / 1e6;
        }
        const QModelIndex current = grid->currentIndex();
        QVERIFY(grid->model()->index(current.row(), 1).data().toString().startsWith(name.left(10)));
    }
    edit->clear();
    bench::print({.operation = QStringLiteral("a locate keystroke in the order window (client's name)"),
                  .rows = m_size.openOrders,
                  .program = keys,
                  .withP95 = true,
                  .note = QStringLiteral("%1 keystrokes").arg(keys.ms.size())});
}

// F7 on the order with 200 part and 50 service lines: the editor, both line
// grids and the totals; bare: its five statements.
void BenchShop::loadLargeOrder()
{
    frmOS->show();
    settle();
    auto *edit = child<QLineEdit>(frmOS, "edBuscaOS");
    const bench::Samples program = bench::time(
        [&] {
            QTest::keyClick(edit, Qt::Key_F7);
            settle();
        },
        bench::runs(),
        [&] {
            frmOS->LimparTudo();
            QVERIFY(frmOS->selectOrder(m_shop.bigOrder));
            edit->clear();
        });
    QCOMPARE(frmOS->loadedOrderCod(), m_shop.bigOrder);
    QCOMPARE(frmOS->partLineCount(), m_size.bigOrderPartLines);
    QCOMPARE(frmOS->serviceLineCount(), m_size.bigOrderServiceLines);
    const bench::Samples bareOrder = bench::time([&] {
        for (const char *sql : ordem)
            bare(QLatin1String(sql), {m_shop.bigOrder});
    });
    bench::print({.operation = QStringLiteral("an order of %1 part and %2 service lines loaded (F7)")
                                   .arg(m_size.bigOrderPartLines)
                                   .arg(m_size.bigOrderServiceLines),
                  .rows = m_size.bigOrderPartLines + m_size.bigOrderServiceLines,
                  .program = program,
                  .bare = bareOrder});
}

// A part typed into the loaded large order with its quantity and Enter: the
// stock moved and the line written in one transaction, the lines and the
// total read again. Bare: the same statements on a bare connection.
void BenchShop::addPartLine()
{
    QCOMPARE(frmOS->loadedOrderCod(), m_shop.bigOrder);
    const qint64 firstPart = f->scalar(QStringLiteral("select min(COD) from PECAS")).toLongLong();
    f->exec(QStringLiteral("update PECAS set QUANT = 1000000"));
    frmOS->loadLookup(child<widgets::LookupBox>(frmOS, "cbPecas"));
    auto *quant = child<widgets::WholeEdit>(frmOS, "edQuantPecas");
    auto *pecas = child<widgets::LookupBox>(frmOS, "cbPecas");
    // Parts the large order does not hold yet: every Enter adds a line.
    qint64 next = firstPart + m_size.bigOrderPartLines;
    const int before = frmOS->partLineCount();
    const bench::Samples program = bench::time(
        [&] {
            QTest::keyClick(quant, Qt::Key_Return);
            settle();
        },
        bench::runs(),
        [&] {
            pecas->setKey(next++);
            quant->setNumber(1);
        });
    QCOMPARE(frmOS->partLineCount(), before + bench::runs() + 1);
    const qint64 order = m_shop.bigOrder;
    const bench::Samples bareAdd = bench::time([&] {
        const qint64 part = next++;
        QVERIFY(m_bare.transaction());
        bare(QStringLiteral("SELECT ABERTO FROM OS WHERE COD = ? FOR UPDATE"), {order});
        bare(QStringLiteral("SELECT DEL FROM PECAS WHERE COD = ? FOR UPDATE"), {part});
        bare(QStringLiteral("UPDATE PECAS SET QUANT = QUANT - ? WHERE COD = ? AND QUANT >= ?"), {1, part, 1});
        bare(QStringLiteral("INSERT INTO DETPECAS (CODOS, CODPECA, QUANT, PRECOPECA) VALUES (?, ?, ?, ?)"),
             {order, part, 1, 10.0});
        QVERIFY(m_bare.commit());
        bare(QLatin1String(ordem[1]), {order});
        bare(QLatin1String(ordem[3]), {order});
    });
    bench::print({.operation = QStringLiteral("a part line added to that order (stock move and transaction)"),
                  .rows = frmOS->partLineCount(),
                  .program = program,
                  .bare = bareAdd});
    frmOS->LimparTudo();
    frmOS->hide();
}

// Eight stations add and remove lines of one part on orders of their own
// through the order window's line functions, each move a transaction under
// the order's row lock. Bare: as many relative updates of that part's stock
// alone. The stock at the end must equal the sum of the moves.
void BenchShop::concurrentStock()
{
    const int stations = 8;
    const qint64 part = f->scalar(QStringLiteral("select min(COD) from PECAS")).toLongLong();
    f->exec(QStringLiteral("update PECAS set QUANT = 1000000 where COD = ?"), {part});
    QList<qint64> orders;
    {
        QSqlQuery q = db::exec(m_bare,
                               QStringLiteral("select COD from OS where ABERTO = 'S' and COD <> :B "
                                              "order by COD limit 8"),
                               {{"B", m_shop.bigOrder}});
        while (q.next())
            orders << q.value(0).toLongLong();
    }
    QCOMPARE(orders.size(), stations);
    const qint64 stockBefore = f->scalar(QStringLiteral("select QUANT from PECAS where COD = ?"), {part}).toLongLong();
    MoveCount count;
    QAtomicInt net; // units taken, less units given back, as the moves that went through tell
    const int pairs = m_movesPerStation / 2;
    const double ms = concurrently(stations, f->database(), [&](int station, const QSqlDatabase &c) {
        const qint64 os = orders.at(station);
        for (int k = 0; k < pairs; ++k) {
            const int n = 1 + k % 3;
            qint64 line = 0;
            const bool added = withRetry(count, [&] {
                if (orders::adicionarPeca(c, {os, part, n, 1.0, 0}) != orders::Resultado::Feito)
                    return false;
                line = db::scalar(c, QStringLiteral("select max(COD) from DETPECAS where CODOS = :O"), {{"O", os}})
                           .toLongLong();
                return true;
            });
            if (!added) {
                count.failed.ref();
                continue;
            }
            net.fetchAndAddRelaxed(n);
            if (withRetry(count, [&] { return orders::retirarPeca(c, os, line) == orders::Resultado::Feito; }))
                net.fetchAndAddRelaxed(-n);
            else
                count.failed.ref();
        }
    });
    const qint64 stockAfter = f->scalar(QStringLiteral("select QUANT from PECAS where COD = ?"), {part}).toLongLong();
    const qint64 lost = qAbs(stockBefore - net.loadRelaxed() - stockAfter);

    const double bareMs = concurrently(stations, f->database(), [&](int, const QSqlDatabase &c) {
        for (int k = 0; k < pairs; ++k) {
            const int n = 1 + k % 3;
            bench::readAll(c, QStringLiteral("UPDATE PECAS SET QUANT = QUANT - ? WHERE COD = ?"), {n, part});
            bench::readAll(c, QStringLiteral("UPDATE PECAS SET QUANT = QUANT + ? WHERE COD = ?"), {n, part});
        }
    });
    bench::print({.operation = QStringLiteral("%1 stations × %2 stock moves on one part (a line added and removed)")
                                   .arg(stations)
                                   .arg(thousands(2 * pairs)),
                  .rows = qint64(stations) * 2 * pairs,
                  .program = {{ms}},
                  .bare = {{bareMs}},
                  .note = QStringLiteral("deadlocks retried %1, failed moves %2, units lost %3")
                              .arg(count.retried.loadRelaxed())
                              .arg(count.failed.loadRelaxed())
                              .arg(lost)});
    QCOMPARE(lost, 0);
    QCOMPARE(count.failed.loadRelaxed(), 0);
}

// Eight stations credit and debit one client through the credit/debit
// function. The balance at the end must equal the sum of the moves, and every
// move must have its log row.
void BenchShop::concurrentBalance()
{
    const int stations = 8;
    const qint64 client = m_shop.late.cod;
    auto balance = [&] {
        return f->scalar(QStringLiteral("select MONETARIO from CLIENTES where COD = ?"), {client}).toDouble();
    };
    auto logRows = [&] {
        return f->scalar(QStringLiteral("select count(*) from MOVIMENTOCREDDEB where CODCLI = ?"), {client})
            .toLongLong();
    };
    const double before = balance();
    const qint64 rowsBefore = logRows();
    MoveCount count;
    QAtomicInt cents; // the sum of the moves that went through
    QAtomicInt done;
    const double ms = concurrently(stations, f->database(), [&](int, const QSqlDatabase &c) {
        for (int k = 0; k < m_movesPerStation; ++k) {
            const bool credito = k % 2 == 0;
            const int valueCents = 25 * (1 + k % 7);
            if (withRetry(count, [&] {
                    cash::lancarCredDeb(c, client, credito, valueCents / 100.0, QStringLiteral("DINHEIRO"),
                                        QStringLiteral("ADMIN"));
                    return true;
                })) {
                cents.fetchAndAddRelaxed(credito ? valueCents : -valueCents);
                done.ref();
            } else {
                count.failed.ref();
            }
        }
    });
    const qint64 lostCents = qRound64(qAbs((before + cents.loadRelaxed() / 100.0 - balance()) * 100));
    const qint64 lostRows = qAbs(rowsBefore + done.loadRelaxed() - logRows());

    const double bareMs = concurrently(stations, f->database(), [&](int, const QSqlDatabase &c) {
        for (int k = 0; k < m_movesPerStation; ++k)
            bench::readAll(c, QStringLiteral("UPDATE CLIENTES SET MONETARIO = MONETARIO + ? WHERE COD = ?"),
                           {k % 2 == 0 ? 0.25 : -0.25, client});
    });
    bench::print({.operation = QStringLiteral("%1 stations × %2 balance moves on one client (credit/debit)")
                                   .arg(stations)
                                   .arg(thousands(m_movesPerStation)),
                  .rows = qint64(stations) * m_movesPerStation,
                  .program = {{ms}},
                  .bare = {{bareMs}},
                  .note = QStringLiteral("deadlocks retried %1, failed moves %2, cents lost %3, log rows lost %4")
                              .arg(count.retried.loadRelaxed())
                              .arg(count.failed.loadRelaxed())
                              .arg(lostCents)
                              .arg(lostRows)});
    QCOMPARE(lostCents, 0);
    QCOMPARE(lostRows, 0);
    QCOMPARE(count.failed.loadRelaxed(), 0);
}

KALVEO_TEST_MAIN(BenchShop)
#include "bench_shop.moc"
