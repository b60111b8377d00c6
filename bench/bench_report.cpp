// Speed and memory of the report layer on the printed movement list of a year
// of a busy shop, without the database: the rows are made here, the report is
// the program's own.
#include "support/memory.h"
#include "common/report.h"
#include "common/reportpaint.h"
#include "common/reporttable.h"
#include "kalveo/reports/rptmovimento.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <malloc.h>
#include <vector>

namespace {
// One order of the list, as a report window holds its rows.
struct Order {
    int cod;
    QString nome, produto, marca, modelo, usuario;
    double valorPeca, valorServ, desconto, valorPago;
};

std::vector<Order> orders(int count)
{
    std::vector<Order> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.push_back({i + 1, QStringLiteral("CLIENTE NÚMERO %1 DA SILVA SANTOS").arg(i),
                       QStringLiteral("TELEVISOR LCD %1").arg(i % 50), QStringLiteral("MARCA %1").arg(i % 30),
                       QStringLiteral("MODELO X-%1").arg(i % 200), QStringLiteral("ADMIN"), (i * 37 % 100000) / 100.0,
                       (i * 53 % 100000) / 100.0, (i % 1000) / 100.0, (i * 89 % 200000) / 100.0});
    return out;
}

QVariant value(const Order &o, const QString &field)
{
    if (field == QLatin1String("COD"))
        return o.cod;
    if (field == QLatin1String("NOME"))
        return o.nome;
    if (field == QLatin1String("PRODUTO"))
        return o.produto;
    if (field == QLatin1String("MARCA"))
        return o.marca;
    if (field == QLatin1String("MODELO"))
        return o.modelo;
    if (field == QLatin1String("VALORPECA"))
        return o.valorPeca;
    if (field == QLatin1String("VALORSERV"))
        return o.valorServ;
    if (field == QLatin1String("DESCONTO"))
        return o.desconto;
    if (field == QLatin1String("ValorTotal"))
        return o.valorPeca + o.valorServ - o.desconto;
    if (field == QLatin1String("VALORPAGO"))
        return o.valorPago;
    return o.usuario;
}

report::Report movementReport(const std::vector<Order> &rows)
{
    QImage logo(400, 150, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const QString sum = QStringLiteral("R$ 1.234.567,89");
    return rptMovimentoLayout({logo, QDate(2024, 1, 1), QDate(2024, 12, 31), {sum, sum, sum, sum, sum}},
                              static_cast<qsizetype>(rows.size()),
                              [&rows](qsizetype row, const QString &field) { return value(rows.at(row), field); });
}

qint64 heapInUse()
{
    return static_cast<qint64>(mallinfo2().uordblks);
}

QString mib(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}
} // namespace

class BenchReport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void movementToPdf_data();
    void movementToPdf();
    void previewLastPage();
    void layoutYear();
    void movementToCsv();

private:
    struct Figures {
        int rows = 0;
        int pages = 0;
        qint64 pdfBytes = 0;
        qint64 rowsBytes = 0;
        qint64 peak = 0;
        qint64 growth = 0;
    };
    QMap<QByteArray, Figures> m_figures;
};

// Fonts and glyphs are loaded once for the program: not by the first export measured.
void BenchReport::initTestCase()
{
    QTemporaryDir dir;
    QVERIFY(report::writePdf(report::Paged(movementReport(orders(100))), dir.filePath(QStringLiteral("a.pdf"))));
}

void BenchReport::cleanupTestCase()
{
    for (auto it = m_figures.cbegin(); it != m_figures.cend(); ++it)
        qInfo().noquote() << QStringLiteral("%1 (%2 rows, %3 pages, %4 of PDF): peak memory %5; the rows hold %6, "
                                            "the export adds %7")
                                 .arg(QString::fromLatin1(it.key()))
                                 .arg(it->rows)
                                 .arg(it->pages)
                                 .arg(mib(it->pdfBytes), mib(it->peak), mib(it->rowsBytes), mib(it->growth));
}

void BenchReport::movementToPdf_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("quarter") << 10000;
    QTest::newRow("year") << 40000;
}

// Laid out and written to PDF a page at a time. The peak is the whole
// program's, the list's rows included; the rows' own memory and what the
// export adds to the memory in use before it are told apart.
void BenchReport::movementToPdf()
{
    QFETCH(int, rows);
    const qint64 heapBefore = heapInUse();
    const std::vector<Order> data = orders(rows);
    Figures &f = m_figures[QTest::currentDataTag()];
    f.rowsBytes = heapInUse() - heapBefore;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movimento.pdf"));
    QBENCHMARK
    {
        testmemory::resetPeak();
        const qint64 before = testmemory::residentBytes();
        const report::Paged doc(movementReport(data));
        QVERIFY(report::writePdf(doc, path));
        f.peak = std::max(f.peak, testmemory::peakBytes());
        f.growth = std::max(f.growth, testmemory::peakBytes() - before);
        f.pages = doc.pageCount();
    }
    f.rows = rows;
    f.pdfBytes = QFileInfo(path).size();
}

// What the preview does for "Última" on the year: find the page breaks and lay
// out and draw the last page on the screen.
void BenchReport::previewLastPage()
{
    const std::vector<Order> data = orders(40000);
    QBENCHMARK
    {
        const report::Paged doc(movementReport(data));
        QVERIFY(!report::renderPage(doc, doc.pageCount() - 1, 96).isNull());
    }
}

// Every page of the year laid out, none drawn.
void BenchReport::layoutYear()
{
    const std::vector<Order> data = orders(40000);
    QBENCHMARK
    {
        const report::Paged doc(movementReport(data));
        for (int i = 0; i < doc.pageCount(); ++i)
            doc.page(i);
    }
}

void BenchReport::movementToCsv()
{
    const std::vector<Order> data = orders(40000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movimento.csv"));
    QBENCHMARK
    {
        QVERIFY(report::writeCsv(movementReport(data).sheet, path));
    }
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchReport bench;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_report.moc"
