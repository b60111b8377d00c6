#include "wizardfixture.h"

#include "support/files.h"
#include "support/memory.h"

#include <QDir>
#include <QRandomGenerator>

using namespace testfiles;
using namespace wizard;

namespace {
constexpr qint64 mib = 1024 * 1024;

// Packages that leave the product without a program if the run is careless.
enum class Kind {
    Good,           // copies a new program and a data file
    ParentEntry,    // holds an entry "../fora.txt"
    NoCommandFile,  // no update.txt
    NoProgramLine,  // carries a program that update.txt does not copy
    ProgramMissing, // update.txt copies a program the archive lacks
    DataOnly,       // only a data file
    Huge,           // unpacks to far more than it weighs
};

Package package(Kind kind, int version)
{
    Package p = standardPackage(version);
    const QByteArray data = "dados" + QByteArray::number(version) + ".txt";
    const auto drop = [&p](const QByteArray &name) {
        p.entries.removeIf([&name](const ZipEntry &e) { return e.name == name; });
    };
    switch (kind) {
    case Kind::Good:
        break;
    case Kind::ParentEntry:
        p.entries.append(unixFile("../fora.txt", "fora"));
        break;
    case Kind::NoCommandFile:
        drop("update.txt");
        break;
    case Kind::NoProgramLine:
        p.entries[0] = unixFile("update.txt", copyLines({data}));
        break;
    case Kind::ProgramMissing:
        drop("Brinsel.exe");
        break;
    case Kind::DataOnly:
        drop("Brinsel.exe");
        p.entries[0] = unixFile("update.txt", copyLines({data}));
        break;
    case Kind::Huge:
        p.entries.append(unixFile("grande.bin", QByteArray(8 * mib, '\0')));
        break;
    }
    return p;
}

bool emptyFolder(const QString &path)
{
    return QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}
} // namespace

Q_DECLARE_METATYPE(QList<Kind>)

// What the run does to the program folder: the files of the product it keeps,
// where and how much it downloads.
class TestWizardFiles : public WizardTest
{
    Q_OBJECT
private slots:
    void programKept_data();
    void programKept();
    void archiveNames_data();
    void archiveNames();
    void endlessDownload_data();
    void endlessDownload();
    void bigArchive();
};

void TestWizardFiles::programKept_data()
{
    QTest::addColumn<QList<Kind>>("versions"); // 1001, 1002, ...
    QTest::addColumn<bool>("killedBefore");    // an earlier run killed after moving the program aside
    QTest::addColumn<qint64>("disk");          // the program folder on a disk this small
    QTest::addColumn<QByteArray>("program");   // the program in the end, as its tag
    QTest::addColumn<int>("stamp");
    QTest::addColumn<bool>("success");
    using L = QList<Kind>;
    QTest::newRow("a ../ entry") << L{Kind::ParentEntry} << false << qint64(0) << QByteArray("original") << 1000
                                 << false;
    QTest::newRow("no update.txt") << L{Kind::NoCommandFile} << false << qint64(0) << QByteArray("original") << 1000
                                   << false;
    QTest::newRow("command file without the program")
        << L{Kind::NoProgramLine} << false << qint64(0) << QByteArray("original") << 1001 << true;
    QTest::newRow("program missing from the archive")
        << L{Kind::ProgramMissing} << false << qint64(0) << QByteArray("original") << 1001 << true;
    QTest::newRow("data-only second version")
        << L{Kind::Good, Kind::DataOnly} << false << qint64(0) << QByteArray("1001") << 1002 << true;
    QTest::newRow("second version fails")
        << L{Kind::Good, Kind::NoCommandFile} << false << qint64(0) << QByteArray("1001") << 1001 << false;
    QTest::newRow("disk full") << L{Kind::Huge} << false << 2 * mib << QByteArray("original") << 1000 << false;
    QTest::newRow("killed after moving the program aside, then a new start")
        << L{Kind::Good} << true << qint64(0) << QByteArray("1001") << 1001 << true;
}

// Whatever a version does, the product ends with the newest good program,
// and no success is told for a version that failed.
void TestWizardFiles::programKept()
{
    QFETCH(QList<Kind>, versions);
    QFETCH(bool, killedBefore);
    QFETCH(qint64, disk);
    QFETCH(QByteArray, program);
    QFETCH(int, stamp);
    QFETCH(bool, success);
    if (disk > 0 && !moveToSmallDisk(disk))
        QSKIP("no tmpfs can be mounted here");
    for (int i = 0; i < versions.size(); ++i)
        publishPackage(1001 + i, QStringLiteral("brinsel%1.zip").arg(1001 + i), package(versions[i], 1001 + i),
                       1001 + i);
    if (killedBefore) {
        // What a run killed while unpacking leaves on disk.
        QVERIFY(QFile::rename(programFile(QStringLiteral("Brinsel.exe")), programFile(QStringLiteral("Brinsel.old"))));
        QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("Update")));
        QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("UpdateTMP")));
        QVERIFY(writeZip(programFile(QStringLiteral("UpdateTMP/versao1001.zip")), {unixFile("update.txt", "copy")}));
        QFile partial(programFile(QStringLiteral("Update/Brinsel.exe.zandrix-part")));
        QVERIFY(partial.open(QIODevice::WriteOnly));
    }
    openWindow();
    QCOMPARE(this->program(), m_originalProgram);

    const QList<Dialogs::Shown> shown = runAnsweringYes();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, m4);
    if (success) {
        QCOMPARE(shown[1].text, m5);
    } else {
        QCOMPARE(shown[1].kind, Dialogs::Kind::Error);
        QVERIFY(m_window->isVisible());
    }
    QCOMPARE(this->program(), productScript(program));
    QVERIFY(QFileInfo(programFile(QStringLiteral("Brinsel.exe"))).isExecutable());
    QCOMPARE(installedStamp(), stamp);
    QVERIFY(!QFile::exists(programFile(QStringLiteral("fora.txt"))));
}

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

    QList<Dialogs::Shown> shown;
    const qint64 grown = testmemory::peakGrowth([&] { shown = runAnsweringYes(); });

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

    QList<Dialogs::Shown> shown;
    const qint64 grown = testmemory::peakGrowth([&] { shown = runAnsweringYes(); });

    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].text, m5);
    QCOMPARE(installedStamp(), 1001);
    QVERIFY2(grown < size * 5 / 4, qPrintable(QStringLiteral("grew by %1 bytes").arg(grown)));
}

QTEST_MAIN(TestWizardFiles)
#include "test_wizard_files.moc"
