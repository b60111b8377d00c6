#include "clientestest.h"
#include "pictures.h"

#include "kalveo/db/session.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/validar.h"
#include "kalveo/startup.h"
#include "kalveo/system/configuracoes.h"
#include "common/dialogs.h"
#include "support/ownserver.h"

#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

using namespace clientestest;
using namespace testpictures;
using namespace Qt::StringLiterals;
using Dialogs::Answer;
using Dialogs::Kind;

namespace {
// A camera's picture at its worst for the encoders: every pixel at random.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(image.scanLine(y)), width);
    return image;
}

// The peak of the memory starts over from what the test holds now.
void resetPeakMemory()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    QVERIFY(clear.open(QIODevice::WriteOnly));
    QCOMPARE(clear.write("5"), 1);
}

// The most memory the test has held since the last reset, in bytes.
qint64 peakMemory()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

QStringList texts(const QList<Dialogs::Shown> &shown)
{
    QStringList out;
    for (const Dialogs::Shown &s : shown)
        out << (s.kind == Kind::OpenFile  ? u"file|"_s
                : s.kind == Kind::Warning ? u"warning|"_s + s.text
                                          : u"box|"_s + s.text);
    return out;
}
} // namespace

// Pictures of any size: a client's photo and the company picture are stored
// at a size that serves their frames and printouts, whatever the file's; what
// the server still cannot take is refused before anything is asked. On a
// server of the test's own, whose packet limit each case sets.
class TestPictures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void bigFileStoredReduced_data();
    void bigFileStoredReduced();
    void tooLargeForTheServer_data();
    void tooLargeForTheServer();
    void beyondAnyPicture_data();
    void beyondAnyPicture();

private:
    // A fresh shop whose server takes statements of at most `packet` bytes.
    void start(qint64 packet);
    QString file(const QString &name) const { return m_files.filePath(name); }
    void openConfig() { screen::openFromMenu(frmInicial, u"Configurações"_s, frmConfig); }
    void captureCompanyPicture(const QString &path, bool asked);
    void choosePhoto(const QString &path);
    // A client with `photo`, loaded in the client window; the client's code.
    qint64 loadClientWithPhoto(const QByteArray &photo);

    std::unique_ptr<OwnServer> m_server;
    QTemporaryDir m_files;
    std::unique_ptr<KalveoFixture> f;
    qint64 m_defaultPacket = 0;
};

void TestPictures::initTestCase()
{
    m_server = std::make_unique<OwnServer>();
    QVERIFY2(m_server->up(), qPrintable(u"the test's own server did not start\n"_s + m_server->log()));
    m_server->useForTests();
    // Larger than the server takes in one statement, as they come from cameras.
    const QImage camera = noise(6000, 4000);
    QVERIFY(camera.save(file(u"camera.jpg"_s), "JPG", 90));
    QVERIFY(noise(3000, 2000).save(file(u"camera.bmp"_s), "BMP"));
    // At the stored size already.
    QVERIFY(camera.copy(0, 0, 1024, 683).save(file(u"medio.jpg"_s), "JPG", 95));
    QVERIFY(camera.copy(0, 0, 1024, 683).save(file(u"medio.bmp"_s), "BMP"));
    QVERIFY(filled(40, 30, Qt::green).save(file(u"pequena.jpg"_s), "JPG"));
    QVERIFY(filled(40, 30, Qt::green).save(file(u"pequena.bmp"_s), "BMP"));

    // Beyond any photo or logo. A file of 1 GiB that holds a picture at its
    // start, and takes no room on the disk.
    QFile enorme(file(u"enorme.jpg"_s));
    QVERIFY(enorme.open(QIODevice::WriteOnly));
    enorme.write(encoded(filled(40, 30, Qt::green), "JPG"));
    QVERIFY(enorme.resize(qint64(1) << 30));
    enorme.close();
    struct stat onDisk = {};
    QVERIFY(::stat(QFile::encodeName(enorme.fileName()).constData(), &onDisk) == 0);
    QVERIFY2(onDisk.st_blocks * 512 < 1024 * 1024, "the 1 GiB file is not sparse here");
    // Small files whose headers state pictures beyond any photo.
    const auto write = [this](const QString &name, const QByteArray &bytes) {
        QFile out(file(name));
        return !bytes.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
    };
    const QSize huge(30000, 30000);
    QVERIFY(write(u"gigante.png"_s, blackPng(huge.width(), huge.height())));
    QVERIFY(write(u"gigante.jpg"_s, statingSize(encoded(filled(64, 64, Qt::green), "JPG"), huge)));
    // A bitmap's reader takes no more than 16,384 x 16,384 pixels.
    const QSize hugeBitmap(18000, 12000);
    QVERIFY(write(u"gigante.bmp"_s, statingSize(encoded(filled(64, 64, Qt::green), "BMP"), hugeBitmap)));
    QCOMPARE(QImageReader(file(u"gigante.png"_s)).size(), huge);
    QCOMPARE(QImageReader(file(u"gigante.jpg"_s)).size(), huge);
    QCOMPARE(QImageReader(file(u"gigante.bmp"_s)).size(), hugeBitmap);
}

void TestPictures::start(qint64 packet)
{
    f = std::make_unique<KalveoFixture>();
    if (m_defaultPacket == 0)
        m_defaultPacket = f->scalar(u"select @@global.max_allowed_packet"_s).toLongLong();
    // The program's connection, made at the start, takes the server's limit.
    f->exec(u"set global max_allowed_packet = %1"_s.arg(packet ? packet : m_defaultPacket));
    QVERIFY(f->startAndLogin());
}

void TestPictures::cleanup()
{
    destroyKalveoWindows();
    Session::instance().setCompanyPicture({});
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestPictures::captureCompanyPicture(const QString &path, bool asked)
{
    openConfig();
    Dialogs::queueFile(path);
    if (asked)
        Dialogs::queueAnswer(Answer::Ok);
    screen::click(frmConfig, u"Capturar Logotipo Empresa"_s);
}

void TestPictures::choosePhoto(const QString &path)
{
    click("Arquivo");
    Dialogs::queueFile(path);
    click("Capturar Foto");
}

qint64 TestPictures::loadClientWithPhoto(const QByteArray &photo)
{
    const qint64 cod = cliente(*f, u"ANA"_s);
    f->exec(u"update CLIENTES set FOTOCLIENTE = ? where COD = ?"_s, {photo, cod});
    open();
    load(u"ANA"_s);
    return cod;
}

void TestPictures::bigFileStoredReduced_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("client photo") << u"Clientes"_s << u"camera.jpg"_s << QByteArray("JPG");
    QTest::newRow("company picture, .jpg") << u"Configurações"_s << u"camera.jpg"_s << QByteArray("JPG");
    QTest::newRow("company picture, .bmp") << u"Configurações"_s << u"camera.bmp"_s << QByteArray("BMP");
}

void TestPictures::bigFileStoredReduced()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    start(0);
    const qint64 fileSize = QFileInfo(file(name)).size();
    QVERIFY2(fileSize > f->scalar(u"select @@global.max_allowed_packet"_s).toLongLong(),
             qPrintable(QString::number(fileSize)));

    QByteArray stored;
    if (window == u"Clientes"_s) {
        const qint64 cod = cliente(*f, u"ANA"_s);
        open();
        load(u"ANA"_s);
        choosePhoto(file(name));
        QCOMPARE(frmClientes->ui()->stackFoto->currentWidget(), frmClientes->ui()->pageFoto);
        QCOMPARE(frmClientes->ui()->FotoCliente->pixmap().size(), QSize(1024, 682));
        QCOMPARE(texts(save(Answer::Ok)), (QStringList{u"file|"_s, u"box|Deseja Confirmar a Alteração?"_s,
                                                       u"box|Dados Atualizados com Sucesso"_s}));
        stored = f->scalar(u"select FOTOCLIENTE from CLIENTES where COD = ?"_s, {cod}).toByteArray();
    } else {
        captureCompanyPicture(file(name), true);
        QCOMPARE(texts(Dialogs::takeShown()), (QStringList{u"file|"_s, u"box|Deseja Salvar imgem de abertura?"_s,
                                                           u"box|Imagem Salva com Sucesso"_s}));
        QCOMPARE(f->scalar(u"select TIPOIMAGE from CONFIG"_s).toString(), QFileInfo(name).suffix());
        stored = f->scalar(u"select FOTOINI from CONFIG"_s).toByteArray();
        // The login window, and with it every printout, shows it from the next logoff on.
        frmInicial->menuLogoffClick();
        QCOMPARE(Session::instance().companyPicture().size(), QSize(1024, 682));
    }
    // Stored in its format, at the size that serves its frames and printouts.
    QVERIFY2(stored.size() < (format == "JPG" ? 1 : 3) * 1024 * 1024, qPrintable(QString::number(stored.size())));
    QCOMPARE(QImage::fromData(stored, format.constData()).size(), QSize(1024, 682));
    QVERIFY(!frmErros->isVisible());
}

void TestPictures::tooLargeForTheServer_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("refused");
    QTest::newRow("client photo") << u"Clientes"_s << u"medio.jpg"_s << true;
    QTest::newRow("client photo, small") << u"Clientes"_s << u"pequena.jpg"_s << false;
    QTest::newRow("company picture") << u"Configurações"_s << u"medio.bmp"_s << true;
    QTest::newRow("company picture, small") << u"Configurações"_s << u"pequena.bmp"_s << false;
}

void TestPictures::tooLargeForTheServer()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(bool, refused);
    start(256 * 1024);
    // The boxes from the file dialog on: the file dialog and the refusal, or
    // `accepted` boxes when the window goes on.
    const auto refusedOrNot = [refused](const QString &caption, int accepted) {
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), refused ? 2 : accepted);
        if (!refused)
            return;
        QCOMPARE(shown[1].kind, Kind::Warning);
        QCOMPARE(shown[1].caption, caption);
        QVERIFY2(shown[1].text.startsWith(u"A imagem tem "_s) &&
                     shown[1].text.endsWith(u"Nada foi gravado: escolha uma imagem menor."_s),
                 qPrintable(shown[1].text));
    };

    if (window == u"Clientes"_s) {
        const QByteArray before = encoded(filled(40, 30, Qt::red), "JPG");
        const qint64 cod = loadClientWithPhoto(before);
        choosePhoto(file(name));
        refusedOrNot(u"Foto do Cliente"_s, 1);
        if (QTest::currentTestFailed())
            return;
        // A refused photo is not taken: the frame keeps the one it showed.
        const QColor colour = frmClientes->ui()->FotoCliente->pixmap().toImage().pixelColor(5, 5);
        QCOMPARE(colour.red() > 150, refused);
        QCOMPARE(texts(save(Answer::Ok)),
                 (QStringList{u"box|Deseja Confirmar a Alteração?"_s, u"box|Dados Atualizados com Sucesso"_s}));
        const QByteArray stored = f->scalar(u"select FOTOCLIENTE from CLIENTES where COD = ?"_s, {cod}).toByteArray();
        QCOMPARE(stored == before, refused);
    } else {
        captureCompanyPicture(file(name), !refused);
        // Refused before the question, and nothing shown or stored.
        refusedOrNot(u"Configurações"_s, 3);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(f->scalar(u"select FOTOINI from CONFIG"_s).isNull(), refused);
        QCOMPARE(screen::field<QLabel>(frmConfig, u"Imagem da Empresa"_s)->pixmap().isNull(), refused);
    }
    QVERIFY(!frmErros->isVisible());
}

// A file or a picture beyond any photo or logo is refused before it is read
// or decoded: the memory stays where it was, nothing is asked and nothing
// changes.
void TestPictures::beyondAnyPicture_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    const QString tooLarge = u"O arquivo \"enorme.jpg\" tem mais de 100 MB, o máximo que o programa aceita numa "
                             "imagem. Nada foi gravado: escolha uma imagem menor."_s;
    const QString tooManyPixels = u"A imagem do arquivo \"%1\" tem %2 pixels, mais que os 200 megapixels "
                                  "que o programa aceita numa imagem. Nada foi gravado: escolha uma imagem menor."_s;
    QTest::newRow("client photo, a file of 1 GiB") << u"Clientes"_s << u"enorme.jpg"_s << tooLarge;
    QTest::newRow("company picture, a file of 1 GiB") << u"Configurações"_s << u"enorme.jpg"_s << tooLarge;
    QTest::newRow("client photo, PNG of 30,000 x 30,000")
        << u"Clientes"_s << u"gigante.png"_s << tooManyPixels.arg(u"gigante.png"_s, u"30.000 × 30.000"_s);
    QTest::newRow("client photo, JPEG of 30,000 x 30,000")
        << u"Clientes"_s << u"gigante.jpg"_s << tooManyPixels.arg(u"gigante.jpg"_s, u"30.000 × 30.000"_s);
    QTest::newRow("company picture, JPEG of 30,000 x 30,000")
        << u"Configurações"_s << u"gigante.jpg"_s << tooManyPixels.arg(u"gigante.jpg"_s, u"30.000 × 30.000"_s);
    QTest::newRow("company picture, BMP of 18,000 x 12,000")
        << u"Configurações"_s << u"gigante.bmp"_s << tooManyPixels.arg(u"gigante.bmp"_s, u"18.000 × 12.000"_s);
}

void TestPictures::beyondAnyPicture()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    start(0);
    const auto refused = [&](const QString &caption) {
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(texts(shown), (QStringList{u"file|"_s, u"warning|"_s + refusal}));
        QCOMPARE(shown[1].caption, caption);
    };

    qint64 peak = 0;
    if (window == u"Clientes"_s) {
        const QByteArray before = encoded(filled(40, 30, Qt::red), "JPG");
        const qint64 cod = loadClientWithPhoto(before);
        resetPeakMemory();
        peak = peakMemory();
        choosePhoto(file(name));
        refused(u"Foto do Cliente"_s);
        if (QTest::currentTestFailed())
            return;
        // The frame keeps the photo it showed, and a save keeps the stored one.
        QVERIFY(frmClientes->ui()->FotoCliente->pixmap().toImage().pixelColor(5, 5).red() > 150);
        QCOMPARE(texts(save(Answer::Ok)),
                 (QStringList{u"box|Deseja Confirmar a Alteração?"_s, u"box|Dados Atualizados com Sucesso"_s}));
        QCOMPARE(f->scalar(u"select FOTOCLIENTE from CLIENTES where COD = ?"_s, {cod}).toByteArray(), before);
    } else {
        openConfig();
        resetPeakMemory();
        peak = peakMemory();
        Dialogs::queueFile(file(name));
        screen::click(frmConfig, u"Capturar Logotipo Empresa"_s);
        refused(u"Configurações"_s);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(f->scalar(u"select FOTOINI from CONFIG"_s).isNull());
        QVERIFY(f->scalar(u"select TIPOIMAGE from CONFIG"_s).isNull());
        QVERIFY(screen::field<QLabel>(frmConfig, u"Imagem da Empresa"_s)->pixmap().isNull());
    }
    QVERIFY(!frmErros->isVisible());
    // Neither the file nor the picture was held in memory.
    QVERIFY(peak > 0);
    QVERIFY2(peakMemory() - peak < 32 * 1024 * 1024, qPrintable(QString::number(peakMemory() - peak)));
}

KALVEO_TEST_MAIN(TestPictures)
#include "test_pictures.moc"
