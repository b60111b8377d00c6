#include "wizardfixture.h"

#include "support/files.h"
#include "support/memory.h"

#include <QDir>
#include <QRandomGenerator>

using namespace testfiles;
using namespace wizard;

namespace {
constexpr qint64 mib = 1024 * 1024;

bool emptyFolder(const QString &path)
{
    return QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}
} // namespace

// What the run does to the program folder: the files of the product it keeps,
// where and how much it downloads.
class TestWizardFiles : public WizardTest
{
    Q_OBJECT
private slots:
    void archiveNames_data();
    void archiveNames();
    void endlessDownload_data();
    void endlessDownload();
    void bigArchive();
};

void TestWizardFiles::archiveNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("the program") << QStringLiteral("Brinsel.exe");
    QTest::newRow("the database server") << QStringLiteral("Setup.ini");
    QTest::newRow("the settings") << QStringLiteral("zandrix.conf");
}

// The archive's name on the server only picks the URL: the files of that name
// in the program folder stay as they were.
void TestWizardFiles::archiveNames()
{
    QFETCH(QString, name);
    publishPackage(1001, name, standardPackage(1001), 1001);
    openWindow();
    const QByteArray setup = readFile(programFile(QStringLiteral("Setup.ini")));
    const QByteArray conf = readFile(programFile(QStringLiteral("zandrix.conf")));

    const QList<Dialogs::Shown> shown = runAnsweringYes();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].text, m5);
    QCOMPARE(m_http.requests().value(0), QStringLiteral("/Arquivos/Update/") + name);
    QCOMPARE(readFile(programFile(QStringLiteral("Setup.ini"))), setup);
    QCOMPARE(readFile(programFile(QStringLiteral("zandrix.conf"))), conf);
    QCOMPARE(program(), productScript("1001"));
    QCOMPARE(readFile(programFile(QStringLiteral("Brinsel.old"))), m_originalProgram);
    QCOMPARE(installedStamp(), 1001);
    QVERIFY(emptyFolder(programFile(QStringLiteral("UpdateTMP"))));
}

void TestWizardFiles::endlessDownload_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("disk");
    QTest::newRow("size limit of zandrix.conf") << 32 * mib << qint64(0);
    QTest::newRow("free space of the disk") << qint64(0) << 4 * mib;
}

// A body that never ends stops at the limit with a message; the program's
// memory stays small all along, and nothing of the version is applied.
void TestWizardFiles::endlessDownload()
{
    QFETCH(qint64, limit);
    QFETCH(qint64, disk);
    if (disk > 0 && !moveToSmallDisk(disk))
        QSKIP("no tmpfs can be mounted here");
    if (limit > 0)
        setConf(QStringLiteral("web/max_download_bytes"), limit);
    publish(1001);
    m_http.setEndlessFile(QStringLiteral("/Arquivos/Update/brinsel1001.zip"));
    openWindow();

    testmemory::resetPeak();
    const qint64 before = testmemory::residentBytes();
    const QList<Dialogs::Shown> shown = runAnsweringYes();
    const qint64 grown = testmemory::peakBytes() - before;

    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].kind, Dialogs::Kind::Error);
    QVERIFY2(shown[1].text.contains(QStringLiteral("passa do limite")), qPrintable(shown[1].text));
    QVERIFY2(grown < 16 * mib, qPrintable(QStringLiteral("grew by %1 bytes").arg(grown)));
    QVERIFY(m_window->isVisible());
    checkNothingApplied();
    QVERIFY(emptyFolder(programFile(QStringLiteral("UpdateTMP"))));
}

// A large archive goes to disk as it comes and is checked from there: the
// program never holds it twice.
void TestWizardFiles::bigArchive()
{
    const qint64 size = 50 * mib;
    {
        QByteArray data(size, Qt::Uninitialized);
        QRandomGenerator random(7);
        random.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
        Package package = standardPackage(1001);
        ZipEntry big = unixFile("grande.bin", data);
        big.stored = true;
        package.entries.append(big);
        publishPackage(1001, QStringLiteral("brinsel1001.zip"), package, 1001);
    }
    openWindow();

    testmemory::resetPeak();
    const qint64 before = testmemory::residentBytes();
    const QList<Dialogs::Shown> shown = runAnsweringYes();
    const qint64 grown = testmemory::peakBytes() - before;

    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].text, m5);
    QCOMPARE(installedStamp(), 1001);
    QVERIFY2(grown < size * 5 / 4, qPrintable(QStringLiteral("grew by %1 bytes").arg(grown)));
}

QTEST_MAIN(TestWizardFiles)
#include "test_wizard_files.moc"
