// The report windows on the shop of bench/generate.cpp (at the size run.sh
// chose; the shop's 100,000 orders spread over three years, a year about
// 33,000): "Visualizar" of the movement report and of the two log reports over
// a year, each beside its statements run bare in the same run; "Imprimir" of
// the movement report to PDF for a quarter and for the year, each in a process
// of its own, with that process's peak memory.
#include "generate.h"
#include "measure.h"
#include "program.h"

#include "fixture.h"

#include "support/memory.h"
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
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <memory>

namespace {
// Set for the process that exports one PDF: the database it reads, filled by
// the process that started it.
const char *const sharedDatabase = "KALVEO_BENCH_REPORTS_DB";

// Lets queued events run, so that a click's repaints and posted work are counted in its time.
void settle()
{
    QCoreApplication::processEvents();
}

// Selects closed orders by entry date over the range. movementVisualizar builds a
// movimento::Selecao with the same dates and fechadas set, so the bare statements match what the
// window reads; if the two differ, the grid's row count no longer equals the bare count.
void setRange(Ui::TfrmRelMovimento *ui, const QDate &ini, const QDate &fim)
{
    ui->cboDataIni->setDate(ini);
    ui->cboDataFim->setDate(fim);
    ui->rdoFechadas->setChecked(true);
    ui->rdoDataEntrada->setChecked(true);
}

// Bytes in MB with one decimal and no unit: 3,670,016 bytes gives "3.5".
QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1 << 20), 'f', 1);
}
} // namespace

class BenchReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void movementVisualizar();
    void movementPdf_data();
    void movementPdf();
    void credDeb();
    void partsEntry();

private:
    // True only in a process started by exportInChild, whose environment carries the database
    // name.
    bool exporter() const { return !m_shared.isEmpty(); }
    void exportInChild(const QString &tag);
    void exportHere(int days);
    void logReport(RelPeriodo *window, const QString &what, const QStringList &statements);

    // Read once when the object is built; empty in the process that runs the whole suite.
    const QString m_shared = qEnvironmentVariable(sharedDatabase);
    std::unique_ptr<KalveoFixture> f;
    benchdata::ShopSize m_size = benchdata::sizeFromEnvironment();
    QSqlDatabase m_bare;
    const QDate m_today = QDate::currentDate();
    // 364 days back, so the range from here to today, both ends counted, covers 365 days.
    const QDate m_yearAgo = m_today.addDays(-364);
};

void BenchReports::initTestCase()
{
    f = std::make_unique<KalveoFixture>();
    QString database = f->database();
    // A child reuses the database the parent filled. It writes that name into the program's
    // configuration before startAndLogin, so the program reads that database once started.
    if (exporter()) {
        database = m_shared;
        QSettings conf(f->programFolder() + QStringLiteral("/kalveo.conf"), QSettings::IniFormat);
        conf.setValue(QStringLiteral("database/name"), database);
        conf.sync();
    } else {
        // Only the parent generates the shop, so every child exports from the same rows.
        bench::generateShop(*f, m_size);
    }
    // The bare connection reads the same database as the program, in either process.
    m_bare = bench::bareConnection(QStringLiteral("bare"), database);
    QVERIFY(f->startAndLogin());
    QVERIFY(frmRelMovimento && frmRelCredDeb && frmRelEntradaPecas);
    report::setScripted(true);
}

void BenchReports::cleanupTestCase()
{
    bench::closeProgram(f, m_bare);
}

void BenchReports::cleanup()
{
    KALVEO_VERIFY_DIALOGS();
}

// "Visualizar" over a year of closed orders: the list and its sums.
void BenchReports::movementVisualizar()
{
    frmRelMovimento->show();
    Ui::TfrmRelMovimento *ui = frmRelMovimento->ui();
    movimento::Selecao s;
    s.ini = m_yearAgo;
    s.fim = m_today;
    s.fechadas = true;
    setRange(ui, s.ini, s.fim);
    const bench::Samples program = bench::time([ui] {
        ui->spdVisualizar->click();
        settle();
    });
    qint64 rows = 0;
    // Both statements take the same values. Only the list's count is kept, and it is checked
    // against the grid below.
    const bench::Samples bare = bench::time([&] {
        rows = bench::readAll(m_bare, movimento::listaSql(s), movimento::valores(s));
        bench::readAll(m_bare, movimento::somasSql(s), movimento::valores(s));
    });
    QCOMPARE(ui->gridLocacoes->model()->rowCount(), int(rows));
    bench::print({.operation = QStringLiteral("movement report \"Visualizar\", a year of closed orders"),
                  .rows = rows,
                  .program = program,
                  .bare = bare,
                  .note = QStringLiteral("bare: the list's and the sums' statements; plan: %1 | sums: %2")
                              .arg(bench::plan(m_bare, movimento::listaSql(s), movimento::valores(s)),
                                   bench::plan(m_bare, movimento::somasSql(s), movimento::valores(s)))});
    frmRelMovimento->hide();
}

void BenchReports::movementPdf_data()
{
    QTest::addColumn<int>("days");
    QTest::newRow("quarter") << 91;
    QTest::newRow("year") << 365;
}

// "Imprimir" to a PDF through the preview: the list read again, laid out and
// written a page at a time. Each runs in a process of its own on this
// database, so that its peak is its own and no earlier step's.
void BenchReports::movementPdf()
{
    QFETCH(int, days);
    // The parent starts one child for each data row. The child runs exportHere, so its peak memory
    // holds only its own startup and this export.
    if (exporter())
        exportHere(days);
    else
        exportInChild(QString::fromLatin1(QTest::currentDataTag()));
}

void BenchReports::exportInChild(const QString &tag)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs this same executable, with the variable set to the parent's database. Its one
    // argument, "movementPdf:" and the tag, makes QtTest run only that row.
    env.insert(QString::fromLatin1(sharedDatabase), f->database());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("movementPdf:") + tag});
    QVERIFY(child.waitForStarted());
    // Waits at most ten minutes (600,000 ms) for the child's export.
    QVERIFY(child.waitForFinished(10 * 60 * 1000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    QTextStream stdoutStream(stdout);
    int rows = 0;
    // Only the child's result lines, those starting with "BENCHROW" and a tab, are passed on to
    // this process's output.
    for (const QString &line : out.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("BENCHROW\t"))) {
            stdoutStream << line << '\n';
            ++rows;
        }
    stdoutStream.flush();
    // The row passes only on a normal exit with code 0 and exactly one result line. Otherwise the
    // child's whole output and errors are shown.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && rows == 1,
             qPrintable(out + QString::fromUtf8(child.readAllStandardError())));
}

void BenchReports::exportHere(int days)
{
    frmRelMovimento->show();
    Ui::TfrmRelMovimento *ui = frmRelMovimento->ui();
    ui->spdNovo->click();
    setRange(ui, m_today.addDays(1 - days), m_today);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movimento.pdf"));
    int pages = 0;
    // The whole export runs inside the spdImprimir click below. When the preview appears, this
    // hook records the page count and presses its "Exportar PDF" button. The save dialog that
    // follows takes the path queued just before the click, so both must be set first.
    report::setPreviewHook([&](report::PreviewWindow &w) {
        pages = w.document().pageCount();
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == QLatin1String("Exportar PDF"))
                b->click();
    });
    settle();
    // Taken after settle, so pending work from the range and "Novo" is not counted as the
    // export's.
    const qint64 before = testmemory::residentBytes();
    report::queueSaveFile(path);
    QElapsedTimer t;
    t.start();
    ui->spdImprimir->click();
    // One run, converted from ns to ms: 1,500,000,000 ns gives 1500 ms.
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // This is the process's peak so far, startup included. The note also gives the rise above the
    // memory in use before the click.
    const qint64 peak = testmemory::peakBytes();
    report::takeShown();
    // Cleared so that no later preview in this process exports on its own.
    report::setPreviewHook({});
    QVERIFY(QFileInfo::exists(path));
    bench::print({.operation = QStringLiteral("movement report \"Imprimir\" to PDF, a %1 of closed orders")
                                   .arg(QLatin1String(QTest::currentDataTag())),
                  .rows = ui->gridLocacoes->model()->rowCount(),
                  .program = {{ms}},
                  .peakBytes = peak,
                  .note = QStringLiteral("a process of its own, one run; %1 pages, %2 MB file; peak %3 MB above the "
                                         "memory before the click")
                              .arg(pages)
                              .arg(megabytes(QFileInfo(path).size()), megabytes(peak - before))});
}

// "Visualizar" of a log report over a year against its statements run bare.
void BenchReports::logReport(RelPeriodo *window, const QString &what, const QStringList &statements)
{
    // statements must not be empty. The first one's row count is compared with the grid; any
    // others, such as the totals, are only timed and planned.
    window->show();
    Ui::RelPeriodo *ui = window->ui();
    ui->cboDataIni->setDate(m_yearAgo);
    ui->cboDataFim->setDate(m_today);
    const bench::Samples program = bench::time([ui] {
        ui->spdVisualizar->click();
        settle();
    });
    // The same period values are bound to every statement and to its plan.
    const db::Params range = registros::periodo(m_yearAgo, m_today);
    qint64 rows = 0;
    const bench::Samples bare = bench::time([&] {
        rows = bench::readAll(m_bare, statements.first(), range);
        for (const QString &sql : statements.mid(1))
            bench::readAll(m_bare, sql, range);
    });
    QCOMPARE(ui->grdMov->model()->rowCount(), int(rows));
    QStringList plans;
    for (const QString &sql : statements)
        plans << bench::plan(m_bare, sql, range);
    bench::print({.operation = what,
                  .rows = rows,
                  .program = program,
                  .bare = bare,
                  .note = (statements.size() == 1 ? QStringLiteral("bare: its statement; plan: %1")
                                                  : QStringLiteral("bare: its statements; plans: %1"))
                              .arg(plans.join(QStringLiteral(" | ")))});
    window->hide();
}

void BenchReports::credDeb()
{
    // The credit/debit report is measured with its list and its totals statements.
    logReport(frmRelCredDeb, QStringLiteral("credit/debit report \"Visualizar\", a year"),
              {registros::credDebSql, registros::totaisSql});
}

void BenchReports::partsEntry()
{
    // The parts-entry report is measured with its single statement.
    logReport(frmRelEntradaPecas, QStringLiteral("parts-entry report \"Visualizar\", a year"),
              {registros::entradaPecasSql});
}

KALVEO_TEST_MAIN(BenchReports)
#include "bench_reports.moc"
