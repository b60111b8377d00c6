// Speed and memory of the report windows on a year of a busy shop: 40,000
// closed orders in the last 365 days (20,000 older ones, 3,000 open), 20,000
// credits and debits and 20,000 stock entries in the year. The real program
// is started and logged in on the offscreen platform; each figure is set
// against the same statements run bare on the same connection.
#include "fixture.h"

#include "support/memory.h"
#include "kalveo/db/query.h"
#include "kalveo/db/session.h"
#include "kalveo/reports/movimentos.h"
#include "kalveo/reports/registros.h"
#include "kalveo/reports/relmovimento.h"
#include "kalveo/reports/relregistros.h"
#include "kalveo/shell/application.h"
#include "kalveo/startup.h"
#include "common/reportpreview.h"
#include "ui_relmovimento.h"
#include "ui_relperiodo.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {
constexpr int yearOrders = 40000;
constexpr int olderOrders = 20000;
constexpr int openOrders = 3000;
constexpr int logRows = 20000;
constexpr int runs = 5;

// The median of `runs` runs of `step`, in milliseconds.
double medianMs(const std::function<void()> &step)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// A statement as a bare prepared query: every value of every row read once.
qint64 bare(const QString &sql, const db::Params &params)
{
    QSqlQuery q(Session::instance().db());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const db::Param &p : params)
        q.bindValue(QLatin1Char(':') + p.name, p.value);
    if (!q.exec())
        qFatal("bare query failed");
    qint64 rows = 0;
    const int fields = q.record().count();
    while (q.next()) {
        for (int i = 0; i < fields; ++i)
            q.value(i);
        ++rows;
    }
    return rows;
}

void tell(const char *what, double program, double bareMs, qint64 rows)
{
    qInfo().noquote() << QStringLiteral("%1: %2 rows, %3 ms; bare queries %4 ms; ratio %5")
                             .arg(QLatin1String(what))
                             .arg(rows)
                             .arg(program, 0, 'f', 1)
                             .arg(bareMs, 0, 'f', 1)
                             .arg(program / bareMs, 0, 'f', 2);
}

void explain(const QString &sql, const db::Params &params)
{
    QSqlQuery q = db::exec(QStringLiteral("EXPLAIN ") + sql, params);
    while (q.next())
        qInfo().noquote() << QStringLiteral("  EXPLAIN %1: type %2, key %3, rows %4")
                                 .arg(q.value(QStringLiteral("table")).toString(),
                                      q.value(QStringLiteral("type")).toString(),
                                      q.value(QStringLiteral("key")).toString(),
                                      q.value(QStringLiteral("rows")).toString());
}

void setRange(Ui::TfrmRelMovimento *ui, const QDate &ini, const QDate &fim)
{
    ui->cboDataIni->setDate(ini);
    ui->cboDataFim->setDate(fim);
    ui->rdoFechadas->setChecked(true);
    ui->rdoDataEntrada->setChecked(true);
}
} // namespace

class BenchReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void indexes();
    void movementVisualizar();
    void movementPdf_data();
    void movementPdf();
    void credDeb();
    void partsEntry();

private:
    void seed();
    void logReport(RelPeriodo *window, const char *what, const QStringList &statements);
    std::unique_ptr<KalveoFixture> f;
    QDate m_today = QDate::currentDate();
};

void BenchReports::seed()
{
    QElapsedTimer t;
    t.start();
    const auto run = [this](const char *sql) { f->exec(QString::fromUtf8(sql)); };
    run("insert into CLIENTES (NOME, FONE) select concat('CLIENTE ', seq, ' DA SILVA SANTOS'), '3333-4444'"
        " from seq_1_to_5000");
    run("insert into PRODUTOS (PRODUTO) select concat('TELEVISOR LCD ', seq) from seq_1_to_50");
    run("insert into MARCAS (MARCA) select concat('MARCA ', seq) from seq_1_to_30");
    run("insert into MODELOS (MODELO) select concat('MODELO X-', seq) from seq_1_to_200");
    run("insert into GARANTIA (GARANTIA) values ('90 DIAS'), ('SEM GARANTIA')");
    run("insert into REVENDEDORES (REVENDEDOR) values ('LOJA')");
    if (f->scalar(QStringLiteral("select count(*) from STATUS")).toInt() == 0)
        run("insert into STATUS (STATUS) values ('PRONTO')");
    const QString orders = QStringLiteral(
        "insert into OS (CODCLI, CODPROD, CODMARCA, CODMODELO, CODGARANTIA, CODSTATUS, CODREVENDEDOR, DATA, HORA,"
        " SERIE, NF, FORMA, MODOPAG, VALORPECA, VALORSERV, DESCONTO, VALORPAGO, USUARIO, ABERTO, DATASAIDA,"
        " HORASAIDA)"
        " select 1 + seq % 5000, 1 + seq % 50, 1 + seq % 30, 1 + seq % 200, 1 + seq % 2,"
        " (select min(COD) from STATUS), 1, curdate() - interval (%1 + seq % %2) day, '10:11:12',"
        " concat('SN', seq), concat('NF', seq), 'DINHEIRO', 'A VISTA', (seq * 37 % 100000) / 100,"
        " (seq * 53 % 100000) / 100, (seq % 1000) / 100, (seq * 89 % 200000) / 100, 'ADMIN', '%3',"
        " curdate(), '17:00:00' from seq_1_to_%4");
    f->exec(orders.arg(0).arg(365).arg(QLatin1String("N")).arg(yearOrders));
    f->exec(orders.arg(366).arg(1000).arg(QLatin1String("N")).arg(olderOrders));
    f->exec(orders.arg(0).arg(365).arg(QLatin1String("S")).arg(openOrders));
    f->exec(QStringLiteral(
                "insert into MOVIMENTOCREDDEB (CODCLI, TIPO, FORMA, VALORPAGO, VALORREST, DATAPAG,"
                " HORAPAG, USUARIO)"
                " select 1 + seq % 5000, if(seq % 2, 'CRÉDITO', 'DÉBITO'), 'DINHEIRO',"
                " if(seq % 2, 1.0, -1.0) * cast(seq % 1000 as signed) / 10, 0, curdate() - interval (seq % 365) day,"
                " '09:00:00', 'ADMIN' from seq_1_to_%1")
                .arg(logRows));
    run("insert into PECAS (PECA, COD_BARRAS, PRECO) select concat('PEÇA ', seq), concat('789', seq), seq"
        " from seq_1_to_300");
    f->exec(QStringLiteral("insert into ENTRADAPECAS (CODPECA, QUANT, HORA, DATA, USUARIO)"
                           " select 1 + seq % 300, seq % 20, '09:15', curdate() - interval (seq % 365) day, 'ADMIN'"
                           " from seq_1_to_%1")
                .arg(logRows));
    run("analyze table OS, MOVIMENTOCREDDEB, ENTRADAPECAS");
    qInfo().noquote() << QStringLiteral("shop filled in %1 s").arg(double(t.elapsed()) / 1000, 0, 'f', 1);
}

void BenchReports::initTestCase()
{
    f = std::make_unique<KalveoFixture>();
    QVERIFY(f->startAndLogin());
    seed();
    QVERIFY(frmRelMovimento && frmRelCredDeb && frmRelEntradaPecas);
    report::setScripted(true);
}

void BenchReports::cleanupTestCase()
{
    destroyKalveoWindows();
    f.reset();
}

// What the server does with the reports' statements over a year.
void BenchReports::indexes()
{
    movimento::Selecao s;
    s.ini = m_today.addDays(-364);
    s.fim = m_today;
    s.fechadas = true;
    explain(movimento::listaSql(s), movimento::valores(s));
    explain(movimento::somasSql(s), movimento::valores(s));
    explain(registros::credDebSql, registros::periodo(s.ini, s.fim));
    explain(registros::totaisSql, registros::periodo(s.ini, s.fim));
    explain(registros::entradaPecasSql, registros::periodo(s.ini, s.fim));
}

// "Visualizar" over a year of closed orders: the list and its sums.
void BenchReports::movementVisualizar()
{
    frmRelMovimento->show();
    Ui::TfrmRelMovimento *ui = frmRelMovimento->ui();
    movimento::Selecao s;
    s.ini = m_today.addDays(-364);
    s.fim = m_today;
    s.fechadas = true;
    setRange(ui, s.ini, s.fim);
    const double program = medianMs([ui] { ui->spdVisualizar->click(); });
    qint64 rows = 0;
    const double bareMs = medianMs([&] {
        rows = bare(movimento::listaSql(s), movimento::valores(s));
        bare(movimento::somasSql(s), movimento::valores(s));
    });
    QCOMPARE(ui->gridLocacoes->model()->rowCount(), int(rows));
    tell("movement Visualizar, a year", program, bareMs, rows);
}

void BenchReports::movementPdf_data()
{
    QTest::addColumn<int>("days");
    QTest::newRow("quarter") << 91;
    QTest::newRow("year") << 365;
}

// "Imprimir" to a PDF through the preview: the list read, laid out and written
// a page at a time; the peak is the whole program's. Run each tag in a process
// of its own ("movementPdf:year") for a peak that no earlier step left behind.
void BenchReports::movementPdf()
{
    QFETCH(int, days);
    frmRelMovimento->show();
    Ui::TfrmRelMovimento *ui = frmRelMovimento->ui();
    ui->spdNovo->click();
    setRange(ui, m_today.addDays(1 - days), m_today);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movimento.pdf"));
    int pages = 0;
    report::setPreviewHook([&](report::PreviewWindow &w) {
        pages = w.document().pageCount();
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Exportar PDF"))
                b->click();
    });
    testmemory::resetPeak();
    const qint64 before = testmemory::residentBytes();
    report::queueSaveFile(path);
    QElapsedTimer t;
    t.start();
    ui->spdImprimir->click();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const qint64 peak = testmemory::peakBytes();
    report::takeShown();
    report::setPreviewHook({});
    QVERIFY(QFileInfo::exists(path));
    qInfo().noquote() << QStringLiteral("movement report of a %1 to PDF: %2 orders, %3 pages, %4 MB, %5 s; "
                                        "program peak %6 MB, %7 MB above the memory before")
                             .arg(QLatin1String(QTest::currentDataTag()))
                             .arg(ui->gridLocacoes->model()->rowCount())
                             .arg(pages)
                             .arg(double(QFileInfo(path).size()) / (1 << 20), 0, 'f', 1)
                             .arg(ms / 1000, 0, 'f', 2)
                             .arg(double(peak) / (1 << 20), 0, 'f', 0)
                             .arg(double(peak - before) / (1 << 20), 0, 'f', 1);
}

// "Visualizar" of a log report over a year against its statements run bare.
void BenchReports::logReport(RelPeriodo *window, const char *what, const QStringList &statements)
{
    window->show();
    Ui::RelPeriodo *ui = window->ui();
    const QDate ini = m_today.addDays(-364);
    ui->cboDataIni->setDate(ini);
    ui->cboDataFim->setDate(m_today);
    const double program = medianMs([ui] { ui->spdVisualizar->click(); });
    qint64 rows = 0;
    const double bareMs = medianMs([&] {
        rows = bare(statements.first(), registros::periodo(ini, m_today));
        for (const QString &sql : statements.mid(1))
            bare(sql, registros::periodo(ini, m_today));
    });
    QCOMPARE(ui->grdMov->model()->rowCount(), int(rows));
    tell(what, program, bareMs, rows);
}

void BenchReports::credDeb()
{
    logReport(frmRelCredDeb, "credit/debit Visualizar, a year", {registros::credDebSql, registros::totaisSql});
}

void BenchReports::partsEntry()
{
    logReport(frmRelEntradaPecas, "parts-entry Visualizar, a year", {registros::entradaPecasSql});
}

KALVEO_TEST_MAIN(BenchReports)
#include "bench_reports.moc"
