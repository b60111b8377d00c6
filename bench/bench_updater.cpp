// The updater applying a version whose archive holds 50 MB, from a local
// HTTP server: download, signature check, unpack, SQL and the command file,
// through its window. Bare: the same archive fetched by curl and unpacked
// by unzip, in the same run.
#include "measure.h"
#include "wizardfixture.h"

#include "support/files.h"

#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {
constexpr int archiveMegabytes = 50;

// Runs a program and waits for it while this process's HTTP server goes on serving.
bool runTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    p.start(program, arguments);
    if (!p.waitForStarted())
        return false;
    if (p.state() != QProcess::NotRunning)
        loop.exec();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << program << p.readAllStandardError();
        return false;
    }
    return true;
}
} // namespace

class BenchUpdater : public WizardTest
{
    Q_OBJECT
private slots:
    void applyVersion_data();
    void applyVersion();
    void report();

private:
    wizard::Package m_package;
    bench::Samples m_program, m_bare;
    bool m_warm = false;
};

void BenchUpdater::applyVersion_data()
{
    QTest::addColumn<bool>("warmUp");
    QTest::newRow("warm-up") << true;
    for (int i = 1; i <= bench::runs(); ++i)
        QTest::newRow(qPrintable(QStringLiteral("run %1").arg(i))) << false;
}

void BenchUpdater::applyVersion()
{
    QFETCH(bool, warmUp);
    if (m_package.entries.isEmpty()) {
        m_package = wizard::standardPackage(1001);
        QByteArray data(archiveMegabytes * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator rng(1001);
        rng.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / qsizetype(sizeof(quint32)));
        // Photos and programs compress little; stored, the archive is as large as its contents.
        testfiles::ZipEntry big = testfiles::unixFile("dados/imagens.bin", data);
        big.stored = true;
        m_package.entries << big;
    }
    publishPackage(1001, QStringLiteral("brinsel1001.zip"), m_package, 1001);
    openWindow();
    QElapsedTimer timer;
    timer.start();
    const QList<Dialogs::Shown> shown = runAnsweringYes();
    const double programMs = double(timer.nsecsElapsed()) / 1e6;
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(1).text, wizard::m5);
    QCOMPARE(installedStamp(), 1001);

    QTemporaryDir bare;
    const QString zip = bare.filePath(QStringLiteral("brinsel1001.zip"));
    const QString url =
        QStringLiteral("http://127.0.0.1:%1/Arquivos/Update/brinsel1001.zip").arg(m_http.port());
    timer.start();
    QVERIFY(runTool(QStringLiteral("curl"), {QStringLiteral("-sSf"), QStringLiteral("-o"), zip, url}));
    QVERIFY(runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), zip, QStringLiteral("-d"),
                                              bare.filePath(QStringLiteral("x"))}));
    const double bareMs = double(timer.nsecsElapsed()) / 1e6;
    QCOMPARE(QFileInfo(bare.filePath(QStringLiteral("x/dados/imagens.bin"))).size(),
             qint64(archiveMegabytes) * 1024 * 1024);
    if (warmUp)
        return;
    m_program.ms << programMs;
    m_bare.ms << bareMs;
}

void BenchUpdater::report()
{
    QVERIFY(!m_program.ms.isEmpty());
    bench::print({.operation = QStringLiteral("the updater applying a version of a %1 MB archive").arg(archiveMegabytes),
                  .rows = 1,
                  .program = m_program,
                  .bare = m_bare,
                  .note = QStringLiteral("bare: curl and unzip of the same archive")});
}

QTEST_MAIN(BenchUpdater)
#include "bench_updater.moc"
