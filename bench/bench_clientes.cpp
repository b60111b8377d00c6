// The client registry on the shop of bench/generate.cpp (50,000 clients, 60 %
// with a photo): "Novo" (the whole list read again) with the client search
// hidden and open, a client with a photo loaded, a changed client saved, and a
// locate keystroke in its name box; each beside its statements run bare in
// the same run.
#include "generate.h"
#include "measure.h"
#include "program.h"
#include "statements.h"

#include "fixture.h"

#include "common/dialogs.h"
#include "kalveo/clients/cadastro.h"
#include "kalveo/clients/clientes.h"
#include "kalveo/orders/BuscaCliente.h"
#include "kalveo/shell/application.h"
#include "kalveo/startup.h"
#include "kalveo/widgets/listgrid.h"
#include "ui_clientes.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {
void settle()
{
    QCoreApplication::processEvents();
}

QTableView *grid()
{
    return frmClientes->findChild<QTableView *>(QStringLiteral("gridClientes"));
}

qint64 clientOnRow()
{
    return grid()->model()->index(grid()->currentIndex().row(), 0).data().toLongLong();
}

// What Confirmar writes on a client that is not a company.
const QStringList savedColumns = {QStringLiteral("CPF"),    QStringLiteral("RG"),        QStringLiteral("PESSOA"),
                                  QStringLiteral("NOME"),   QStringLiteral("`END`"),     QStringLiteral("COMPL"),
                                  QStringLiteral("BAIRRO"), QStringLiteral("NUM"),       QStringLiteral("UF"),
                                  QStringLiteral("CIDADE"), QStringLiteral("CEP"),       QStringLiteral("FONE"),
                                  QStringLiteral("FONE2"),  QStringLiteral("EMAIL"),     QStringLiteral("EMAIL2"),
                                  QStringLiteral("OBS"),    QStringLiteral("REFERENCIA")};
} // namespace

class BenchClientes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void novo_data();
    void novo();
    void loadWithPhoto();
    void save();
    void locateKeystroke();

private:
    void bareLoad(bool forUpdate);

    std::unique_ptr<KalveoFixture> f;
    benchdata::ShopSize m_size = benchdata::sizeFromEnvironment();
    benchdata::Shop m_shop;
    QSqlDatabase m_bare;
    // The registry's list statement, and the columns of it that a client's load reads.
    QString m_listaSql;
    QString m_listColumns;
    int m_photoBytes = 0;
};

void BenchClientes::initTestCase()
{
    f = std::make_unique<KalveoFixture>();
    m_shop = bench::generateShop(*f, m_size);
    QCOMPARE(m_shop.clients, m_size.clients);
    m_bare = bench::bareConnection(QStringLiteral("bare"), f->database());
    QVERIFY(f->startAndLogin());
    QVERIFY(frmClientes && frmBuscaCliente);
    frmClientes->show();
    settle();
    m_listaSql = clients::listaClientes().lastQuery();
    const qsizetype from = m_listaSql.indexOf(QLatin1String(" FROM "));
    QVERIFY(m_listaSql.startsWith(QLatin1String("SELECT ")) && from > 0);
    m_listColumns = m_listaSql.mid(7, from - 7);

    // A photo as a camera gives it: noise, so that it does not shrink below 30 KB.
    QImage photo(240, 240, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            photo.setPixel(x, y, seed >> 8);
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(photo.save(&buffer, "JPG"));
    f->exec(QStringLiteral("update CLIENTES set FOTOCLIENTE = ? where COD = ?"), {bytes, m_shop.late.cod});
    m_photoBytes = int(bytes.size());
}

void BenchClientes::cleanupTestCase()
{
    bench::closeProgram(f, m_bare);
}

void BenchClientes::cleanup()
{
    Dialogs::takeShown();
    KALVEO_VERIFY_DIALOGS();
}

void BenchClientes::novo_data()
{
    QTest::addColumn<bool>("searchOpen");
    QTest::newRow("client search hidden") << false;
    QTest::newRow("client search open") << true;
}

// "Novo": the boxes cleared, the list read again, the client search's list
// read again when it is open (a hidden one reads it when it is shown next).
void BenchClientes::novo()
{
    QFETCH(bool, searchOpen);
    frmBuscaCliente->setVisible(searchOpen);
    frmClientes->raise();
    settle();
    const bench::Samples program = bench::time([] {
        frmClientes->btNovoClick();
        settle();
    });
    QCOMPARE(grid()->model()->rowCount(), m_size.clients);
    const bench::Samples bare = bench::time([&] {
        bench::readAll(m_bare, m_listaSql);
        if (searchOpen)
            bench::readAll(m_bare, bench::buscaClientes);
    });
    bench::print({.operation = QStringLiteral("client registry \"Novo\" (the whole list read again), %1")
                                   .arg(QLatin1String(QTest::currentDataTag())),
                  .rows = m_size.clients,
                  .program = program,
                  .bare = bare,
                  .note = QStringLiteral("bare: the registry's list statement%1; plan: %2")
                              .arg(searchOpen ? QStringLiteral(" and the search's") : QString(),
                                   bench::plan(m_bare, m_listaSql))});
    frmBuscaCliente->hide();
}

// A client's row as the editor loads it, long texts and photo included.
void BenchClientes::bareLoad(bool forUpdate)
{
    bench::readAll(m_bare,
                   QStringLiteral("SELECT ") + m_listColumns +
                       QStringLiteral(", DEL, REFERENCIA, OBS, FOTOCLIENTE FROM CLIENTES WHERE COD = ?") +
                       (forUpdate ? QStringLiteral(" FOR UPDATE") : QString()),
                   QVariantList{m_shop.late.cod});
}

// The client near the end of the list loaded with his photo and notes.
void BenchClientes::loadWithPhoto()
{
    widgets::selectCod(grid(), m_shop.late.cod);
    QCOMPARE(clientOnRow(), m_shop.late.cod);
    const bench::Samples program = bench::time([] {
        frmClientes->gridClientesDblClick();
        settle();
    });
    QCOMPARE(frmClientes->loadedCod(), m_shop.late.cod);
    const bench::Samples bare = bench::time([&] { bareLoad(false); });
    bench::print(
        {.operation = QStringLiteral("a client with a %1 KB photo loaded (double-click)").arg(m_photoBytes / 1024),
         .rows = 1,
         .program = program,
         .bare = bare,
         .note = QStringLiteral("bare: the client's row read")});
}

// Confirmar on a loaded client whose second e-mail changed: the row read
// again under its lock and compared, the boxes written, then "Novo" (the list
// read again). Bare: the same statements in a transaction, and the list.
void BenchClientes::save()
{
    auto *email = frmClientes->ui()->edEmail2;
    int n = 0;
    const bench::Samples program = bench::time(
        [] {
            frmClientes->ui()->btCadCli->click();
            settle();
        },
        bench::runs(),
        [&] {
            widgets::selectCod(grid(), m_shop.late.cod);
            frmClientes->gridClientesDblClick();
            email->setText(QStringLiteral("outro%1@example.com").arg(++n));
            Dialogs::queueAnswer(Dialogs::Answer::Ok);
        });
    QCOMPARE(f->scalar(QStringLiteral("select EMAIL2 from CLIENTES where COD = ?"), {m_shop.late.cod}).toString(),
             QStringLiteral("outro%1@example.com").arg(n));
    QCOMPARE(frmClientes->loadedCod(), 0);

    QStringList sets;
    for (const QString &c : savedColumns)
        sets << c + QStringLiteral(" = ?");
    const QString update =
        QStringLiteral("UPDATE CLIENTES SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE COD = ?");
    QVariantList values;
    {
        QSqlQuery q(m_bare);
        QVERIFY(q.prepare(QStringLiteral("SELECT ") + savedColumns.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM CLIENTES WHERE COD = ?")));
        q.addBindValue(m_shop.late.cod);
        QVERIFY(q.exec() && q.next());
        for (int i = 0; i < savedColumns.size(); ++i)
            values << q.value(i);
        values << m_shop.late.cod;
    }
    const bench::Samples bare = bench::time([&] {
        QVERIFY(m_bare.transaction());
        bareLoad(true);
        bench::readAll(m_bare, update, values);
        QVERIFY(m_bare.commit());
        bench::readAll(m_bare, m_listaSql);
    });
    bench::print({.operation = QStringLiteral("a changed client saved (Confirmar, then the list read again)"),
                  .rows = m_size.clients,
                  .program = program,
                  .bare = bare,
                  .note = QStringLiteral("bare: the row read for update, the update, the commit and the list")});
}

// Keystrokes in the registry's name box: the first ten letters of twenty
// clients' names spread over the list.
void BenchClientes::locateKeystroke()
{
    frmClientes->btNovoClick();
    settle();
    auto *edit = frmClientes->findChild<QLineEdit *>(QStringLiteral("edBuscaNome"));
    const QStringList names = bench::clientNames(m_bare, 20);
    QCOMPARE(names.size(), 20);
    const bench::Samples keys = bench::keystrokes(
        names, 10,
        [&](const QString &) {
            edit->clear();
            widgets::selectRow(grid(), 0);
        },
        [&](QChar c) {
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
            settle();
        });
    QVERIFY(
        grid()->model()->index(grid()->currentIndex().row(), 1).data().toString().startsWith(names.last().left(10)));
    edit->clear();
    bench::print({.operation = QStringLiteral("a locate keystroke in the client registry (client's name)"),
                  .rows = m_size.clients,
                  .program = keys,
                  .withP95 = true,
                  .note = QStringLiteral("%1 keystrokes of 20 real names, their first ten letters; no statement runs")
                              .arg(keys.ms.size())});
}

KALVEO_TEST_MAIN(BenchClientes)
#include "bench_clientes.moc"
