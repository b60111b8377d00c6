// Speed of the client registry on the data of a large shop: 50,000 clients,
// each with a 30 KB photo and notes. The real program is started and logged
// in on the offscreen platform.
#include "generate.h"

#include "fixture.h"

#include "kalveo/clients/cadastro.h"
#include "kalveo/clients/clientes.h"
#include "kalveo/orders/BuscaCliente.h"
#include "kalveo/shell/application.h"
#include "kalveo/startup.h"
#include "kalveo/widgets/listgrid.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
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
} // namespace

class BenchClientes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void novo_data();
    void novo();
    void loadWithPhoto();
    void locateKeystroke();

private:
    std::unique_ptr<KalveoFixture> f;
    benchdata::ShopSize m_size;
    benchdata::Shop m_shop;
};

void BenchClientes::initTestCase()
{
    f = std::make_unique<KalveoFixture>();
    m_shop = benchdata::generate(f->check(), m_size);
    QCOMPARE(m_shop.clients, m_size.clients);
    QVERIFY(f->startAndLogin());
    QVERIFY(frmClientes && frmBuscaCliente);
    frmClientes->show();
    settle();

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
    qInfo().noquote() << QStringLiteral("the loaded client's photo: %1 bytes").arg(bytes.size());
    // Where the time of "Novo" goes.
    QElapsedTimer t;
    t.start();
    QSqlQuery q = clients::listaClientes();
    const qint64 query = t.restart();
    widgets::RowModel model({{.field = QStringLiteral("COD")}});
    model.load(q);
    qInfo().noquote() << QStringLiteral("registry list: query %1 ms, rows taken %2 ms").arg(query).arg(t.elapsed());
}

void BenchClientes::cleanupTestCase()
{
    destroyKalveoWindows();
    f.reset();
}

void BenchClientes::novo_data()
{
    QTest::addColumn<bool>("searchOpen");
    QTest::newRow("client search hidden") << false;
    QTest::newRow("client search open") << true;
}

// "Novo": the list read again, the status count, the client search's list read
// again (a hidden search reads it when it is shown next).
void BenchClientes::novo()
{
    QFETCH(bool, searchOpen);
    frmBuscaCliente->setVisible(searchOpen);
    frmClientes->raise();
    settle();
    QBENCHMARK
    {
        frmClientes->btNovoClick();
        settle();
    }
    QCOMPARE(grid()->model()->rowCount(), m_size.clients);
    frmBuscaCliente->hide();
}

// Loading the client near the end of the list, with his 30 KB photo and notes.
void BenchClientes::loadWithPhoto()
{

    widgets::selectCod(grid(), m_shop.late.cod);
    QCOMPARE(clientOnRow(), m_shop.late.cod);
    QBENCHMARK
    {
        frmClientes->gridClientesDblClick();
        settle();
    }
    QCOMPARE(frmClientes->loadedCod(), m_shop.late.cod);
}

// The last keystroke of the name locate, from the first row to the client found.
void BenchClientes::locateKeystroke()
{
    auto *edit = frmClientes->findChild<QLineEdit *>(QStringLiteral("edBuscaNome"));
    const QString text = m_shop.late.nome;
    QBENCHMARK
    {
        widgets::selectRow(grid(), 0);
        edit->setText(text.chopped(1));
        QTest::keyClick(edit, text.back().toLatin1());
        settle();
    }
    QCOMPARE(clientOnRow(), m_shop.late.cod);
}

KALVEO_TEST_MAIN(BenchClientes)
#include "bench_clientes.moc"
