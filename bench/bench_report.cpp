// Speed and memory of the report layer on a list shaped like a year of a busy
// shop's movement report: A4 landscape, a header with the logo, the title, the
// two dates and the caption strip, one framed line of 11 columns per order, the
// totals at the foot of every page.
#include "support/memory.h"
#include "common/report.h"
#include "common/reportpaint.h"
#include "common/reporttable.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <malloc.h>
#include <vector>

namespace {
constexpr double margin = 6.35;
constexpr double tableWidth = 297 - 2 * margin;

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
    const QString money = QStringLiteral("R$ #,##0.00");
    const report::ColumnTable table({{QStringLiteral("Nº O.S"), QStringLiteral("COD"), QStringLiteral("00000000"), 2.6},
                                     {QStringLiteral("Cliente"), QStringLiteral("NOME"), {}, 18.5},
                                     {QStringLiteral("Produto"), QStringLiteral("PRODUTO"), {}, 67.7},
                                     {QStringLiteral("Marca"), QStringLiteral("MARCA"), {}, 107.7},
                                     {QStringLiteral("Modelo"), QStringLiteral("MODELO"), {}, 137.8},
                                     {QStringLiteral("Valor Peças"), QStringLiteral("VALORPECA"), money, 165.1},
                                     {QStringLiteral("Valor Serv."), QStringLiteral("VALORSERV"), money, 184.4},
                                     {QStringLiteral("Desconto"), QStringLiteral("DESCONTO"), money, 201.9},
                                     {QStringLiteral("Valor Total"), QStringLiteral("ValorTotal"), money, 217.5},
                                     {QStringLiteral("Valor Pago"), QStringLiteral("VALORPAGO"), money, 235.5},
                                     {QStringLiteral("Funcionário"), QStringLiteral("USUARIO"), {}, 253.2}},
                                    tableWidth);
    const report::Font bold8{QStringLiteral("Verdana"), 8, true};
    const report::Font bold10{QStringLiteral("Verdana"), 10, true};
    report::Report r;
    r.title = QStringLiteral("Relatório Movimentação");
    r.page = report::paper(QPageSize::A4, QPageLayout::Landscape, margin);
    r.header.height = 32.5;
    QImage logo(400, 150, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    r.header.picture(QStringLiteral("ppimgLogo"), {0, 0, 64.6, 23.5}, logo);
    r.header.caption(100, 2, QStringLiteral("Relatório Movimentação"), {QStringLiteral("Verdana"), 14, true});
    r.header.text(QStringLiteral("ppDataIni"), 100, 12, QStringLiteral("01/01/2024"), bold10);
    r.header.text(QStringLiteral("ppDataFim"), 140, 12, QStringLiteral("31/12/2024"), bold10);
    table.captionStrip(r.header, 26.5);
    r.footer.height = 14.6;
    const char *captions[] = {"Soma Valor Serviços:", "Soma Valor Produtos:", "Soma Valor Descontos:",
                              "Soma Valor Total:", "Soma Valor Pago:"};
    for (int i = 0; i < 5; ++i) {
        r.footer.caption(i * 56.8, 3, QString::fromUtf8(captions[i]), bold8);
        r.footer.text(QStringLiteral("soma%1").arg(i), i * 56.8, 7, QStringLiteral("R$ 1.234.567,89"),
                      {QStringLiteral("Verdana"), 8, false});
    }
    table.feed(r, static_cast<qsizetype>(rows.size()),
               [&rows](qsizetype row, const QString &field) { return value(rows.at(row), field); });
    return r;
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
