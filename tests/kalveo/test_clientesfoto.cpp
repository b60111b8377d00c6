/*
 * Tests the client window's photo area: a picture taken from a JPG file or from a camera preview,
 * when that picture reaches FOTOCLIENTE, what happens with no camera or an undecodable stored
 * photo, and the capture-device dialog that writes Setup.ini. Each test gets a fresh fixture that
 * has logged in, with a camera factory that makes a FixedFrameCamera listing three devices and
 * giving a 64x48 red frame. Sizes tell the pictures apart: 20x10 for the seeded stored photo,
 * 40x30 for the file, 64x48 for the camera frame. Dialog answers are queued before the click that
 * shows them, and the shown dialogs are drained with Dialogs::takeShown.
 */
#include "clientestest.h"
#include "pictures.h"

#include "kalveo/clients/camera.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/application.h"
#include "kalveo/startup.h"
#include "common/dialogs.h"
#include "common/setupini.h"

#include <QComboBox>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

#include <memory>

using namespace clientestest;
using namespace testpictures;
using Dialogs::Answer;
using Dialogs::Kind;

namespace {
// Decodes the stored FOTOCLIENTE bytes as JPG so a test can tell which picture is stored by its
// size; bytes that do not decode give a null image with an invalid size.
QSize storedSize(KalveoFixture &f, qint64 cod)
{
    return QImage::fromData(
               f.scalar(QStringLiteral("select FOTOCLIENTE from CLIENTES where COD = ?"), {cod}).toByteArray(), "JPG")
        .size();
}

// The device names the test camera lists, in order; the driver tests compare the dialog's combo
// items against this exact list.
QStringList cameras()
{
    return {QStringLiteral("Cam A"), QStringLiteral("Cam B"), QStringLiteral("Cam C")};
}
} // namespace

class TestClientesFoto : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void photo_data();
    void photo();
    void previewStaysOverNewAndLoad();
    void neitherSourceDoesNothing();
    void corruptStoredPhoto();
    void noCamera_data();
    void noCamera();
    void driverWritesSetupIni();
    void driverDialogLeavesCaptureReady_data();
    void driverDialogLeavesCaptureReady();
    void newResetsStoppedPreview();

private:
    // Starts the preview in the window on a test camera that the test can reach.
    clients::FixedFrameCamera *previewOnTestCamera();
    // Answers the capture-device dialog from inside its loop: chooses `index`
    // and presses OK or Cancel; the devices listed go to `listed`.
    static void answerDriverDialog(int index, bool ok, QStringList *listed);
    // "Arquivo" and "Capturar Foto": the file dialog, answered with `file` (Cancel when empty).
    static void chooseFile(const QString &file);

    // Made in init and reset in cleanup, so no database or window state passes from one test to
    // the next.
    std::unique_ptr<KalveoFixture> f;
};

void TestClientesFoto::init()
{
    // Installed before login; the window makes its camera from this factory at its first capture,
    // so every test previews the 64x48 red frame unless it replaces the factory first.
    clients::setCameraFactory(
        [] { return std::make_unique<clients::FixedFrameCamera>(cameras(), filled(64, 48, Qt::red)); });
    f = std::make_unique<KalveoFixture>();
    QVERIFY(f->startAndLogin());
}

void TestClientesFoto::cleanup()
{
    // Windows go before the fixture they use, and the factory is emptied so no test camera
    // outlives the test.
    destroyKalveoWindows();
    f.reset();
    clients::setCameraFactory({});
    KALVEO_VERIFY_DIALOGS();
}
void TestClientesFoto::chooseFile(const QString &file)
{
    click("Arquivo");
    // The answer is queued before the click that opens the dialog; an empty name queues Cancel,
    // which newResetsStoppedPreview uses to check that only the file dialog came up.
    if (file.isEmpty())
        Dialogs::queueFileCancel();
    else
        Dialogs::queueFile(file);
    click("Capturar Foto");
    // takeShown drains the list, so exactly one dialog must have come up: an open-file dialog
    // filtered to JPG.
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Kind::OpenFile);
    QCOMPARE(shown[0].filter, QStringLiteral("JPG (*.jpg)"));
}

// Each row gives the picture size the source yields: 40x30 for the blue file saved in photo, 64x48
// for the frame from init's test camera.
void TestClientesFoto::photo_data()
{
    QTest::addColumn<bool>("webcam");
    QTest::addColumn<QSize>("size");
    QTest::newRow("file") << false << QSize(40, 30);
    QTest::newRow("camera") << true << QSize(64, 48);
}

void TestClientesFoto::photo()
{
    QFETCH(bool, webcam);
    QFETCH(QSize, size);
    const QString file = f->programFolder() + QStringLiteral("/foto.jpg");
    QVERIFY(filled(40, 30, Qt::blue).save(file, "JPG"));
    // ANA gets a 20x10 stored photo, so a 20x10 pixmap after a reload shows the stored one came
    // back and the newly taken one was dropped.
    const qint64 cod = cliente(*f, QStringLiteral("ANA"));
    f->exec(QStringLiteral("update CLIENTES set FOTOCLIENTE = ? where COD = ?"),
            {encoded(filled(20, 10, Qt::green), "JPG"), cod});
    open();

    // Takes a picture from the row's source; the camera path needs two clicks, since "Capturar
    // Foto" only starts the preview and relabels the button "Tirar Foto", and the second click
    // takes the frame.
    const auto take = [&] {
        if (webcam) {
            click("WebCam");
            click("Capturar Foto");
            QCOMPARE(frmClientes->ui()->btCaptura->text(), QStringLiteral("Tirar Foto"));
            click("Tirar Foto");
        } else {
            chooseFile(file);
        }
        // Either way the button reads "Capturar Foto" again and the photo page, not the preview,
        // is in front.
        QCOMPARE(frmClientes->ui()->btCaptura->text(), QStringLiteral("Capturar Foto"));
        QCOMPARE(frmClientes->ui()->stackFoto->currentWidget(), frmClientes->ui()->pageFoto);
        QCOMPARE(frmClientes->ui()->FotoCliente->pixmap().size(), size);
    };

    load(QStringLiteral("ANA"));
    QCOMPARE(frmClientes->ui()->FotoCliente->pixmap().size(), QSize(20, 10));
    take();
    // Not stored before the save; New discards it.
    QCOMPARE(storedSize(*f, cod), QSize(20, 10));
    // "Novo" drops the unsaved picture and shows the fixed page; reloading ANA then shows the
    // 20x10 stored photo again.
    click("Novo");
    QCOMPARE(frmClientes->ui()->stackFoto->currentWidget(), frmClientes->ui()->pageFotoFixo);
    load(QStringLiteral("ANA"));
    QCOMPARE(frmClientes->ui()->FotoCliente->pixmap().size(), QSize(20, 10));
    take();
    // Saving shows two boxes; only now does the taken picture replace the stored one, with the
    // row's size.
    QCOMPARE(save(Answer::Ok).size(), 2);
    QCOMPARE(storedSize(*f, cod), size);

    // A new client right after viewing one with a photo gets the placeholder.
    load(QStringLiteral("ANA"));
    click("Novo");
    QTest::keyClicks(box("Nome:"), QStringLiteral("beto"));
    QCOMPARE(save(Answer::Yes).size(), 2);
    // Exact bytes, not only a size: the photo of ANA viewed just before "Novo" must not be saved
    // into BETO.
    QCOMPARE(f->scalar(QStringLiteral("select FOTOCLIENTE from CLIENTES where NOME = 'BETO'")).toByteArray(),
             TfrmClientes::placeholderJpeg());
    // The placeholder decodes as a 128x128 JPG.
    QCOMPARE(QImage::fromData(TfrmClientes::placeholderJpeg(), "JPG").size(), QSize(128, 128));
}

// Neither "Novo" nor loading a client stops a running preview; the frame taken afterwards (64x48)
// replaces ANA's 20x10 photo on screen.
void TestClientesFoto::previewStaysOverNewAndLoad()
{
    const qint64 cod = cliente(*f, QStringLiteral("ANA"));
    f->exec(QStringLiteral("update CLIENTES set FOTOCLIENTE = ? where COD = ?"),
            {encoded(filled(20, 10, Qt::green), "JPG"), cod});
    open();
    click("WebCam");
    click("Capturar Foto");
    // The preview keeps running, in front, until the photo is taken.
    const auto previewInFront = [] {
        return frmClientes->ui()->stackFoto->currentWidget() == frmClientes->ui()->VideoCap &&
               frmClientes->ui()->btCaptura->text() == QStringLiteral("Tirar Foto");
    };
    click("Novo");
    QVERIFY(previewInFront());
    load(QStringLiteral("ANA"));
    QVERIFY(previewInFront());
    click("Tirar Foto");
    QCOMPARE(frmClientes->ui()->stackFoto->currentWidget(), frmClientes->ui()->pageFoto);
    QCOMPARE(frmClientes->ui()->FotoCliente->pixmap().size(), QSize(64, 48));
}

// With neither "WebCam" nor "Arquivo" chosen, the capture button does nothing: no preview, no
// dialog.
void TestClientesFoto::neitherSourceDoesNothing()
{
    open();
    click("Capturar Foto");
    QCOMPARE(frmClientes->ui()->btCaptura->text(), QStringLiteral("Capturar Foto"));
    QCOMPARE(frmClientes->ui()->stackFoto->currentWidget(), frmClientes->ui()->pageFotoFixo);
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestClientesFoto::corruptStoredPhoto()
{
    const qint64 cod = cliente(*f, QStringLiteral("ANA"));
    // Bytes that do not decode as a whole JPG, stored together with a city so the test can check
    // the rest of the row still loads.
    const QByteArray stored("\xff\xd8 cortada");
    f->exec(QStringLiteral("update CLIENTES set FOTOCLIENTE = ?, CIDADE = 'LINS' where COD = ?"), {stored, cod});
    open();
    load(QStringLiteral("ANA"));
    // Loading reports the bad JPEG in the error window; it is closed before the rest is checked.
    QVERIFY(frmErros->isVisible());
    QVERIFY2(frmErros->message().contains(QStringLiteral("JPEG")), qPrintable(frmErros->message()));
    frmErros->close();
    // The rest of the client came in, the placeholder is shown.
    QCOMPARE(edit("Cidade:")->text(), QStringLiteral("LINS"));
    QCOMPARE(frmClientes->ui()->stackFoto->currentWidget(), frmClientes->ui()->pageFotoFixo);
    // Saving a change to another field leaves FOTOCLIENTE byte for byte as stored: the placeholder
    // on screen is not written over it.
    screen::retype(box("Bairro:"), QStringLiteral("CENTRO"));
    QCOMPARE(save(Answer::Ok).size(), 2);
    QCOMPARE(f->scalar(QStringLiteral("select BAIRRO from CLIENTES where COD = ?"), {cod}).toString(),
             QStringLiteral("CENTRO"));
    QCOMPARE(f->scalar(QStringLiteral("select FOTOCLIENTE from CLIENTES where COD = ?"), {cod}).toByteArray(), stored);
}

// Two ways to have no camera: a test camera that lists no devices, or the machine's own devices
// with the factory emptied.
void TestClientesFoto::noCamera_data()
{
    QTest::addColumn<bool>("system");
    QTest::newRow("test camera with no device") << false;
    QTest::newRow("this machine's cameras") << true;
}

void TestClientesFoto::noCamera()
{
    QFETCH(bool, system);
    // The system row only means something on a machine with no video input, so it is skipped
    // otherwise.
    if (system && !QMediaDevices::videoInputs().isEmpty())
        QSKIP("this machine has a camera");
    if (system)
        clients::setCameraFactory({});
    else
        clients::setCameraFactory([] { return std::make_unique<clients::FixedFrameCamera>(QStringList{}, QImage()); });
    destroyKalveoWindows();
    QVERIFY(f->startAndLogin());
    open();
    click("WebCam");
    // With no device, capturing warns once and the button keeps "Capturar Foto", so no preview
    // started.
    click("Capturar Foto");
    auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Kind::Warning);
    QCOMPARE(shown[0].text, QStringLiteral("Nenhuma câmera foi encontrada neste computador."));
    QCOMPARE(frmClientes->ui()->btCaptura->text(), QStringLiteral("Capturar Foto"));
    // The driver button gives the same warning instead of opening the device dialog.
    click("Selecionar Driver");
    shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Nenhuma câmera foi encontrada neste computador."));
}

// Must be called before the click that opens the dialog: the zero-delay timer only fires once an
// event loop runs, here the modal dialog's own, and the click does not return until the dialog
// closes.
void TestClientesFoto::answerDriverDialog(int index, bool ok, QStringList *listed)
{
    QTimer::singleShot(0, [=] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Captrue Driver"));
        auto *list = dialog->findChild<QComboBox *>();
        // Items are appended to `listed` without clearing it, so a caller that reuses the list
        // compares only after the first call.
        for (int i = 0; i < list->count(); ++i)
            *listed << list->itemText(i);
        list->setCurrentIndex(index);
        screen::button(dialog, ok ? QStringLiteral("OK") : QStringLiteral("Cancel"))->click();
    });
}

// Replaces init's factory with one that records the camera it makes, then starts a preview; the
// returned pointer is null if the clicks made no camera.
clients::FixedFrameCamera *TestClientesFoto::previewOnTestCamera()
{
    // The factory lambda is copied when stored, so it writes through a shared pointer that this
    // function still holds after the clicks.
    auto made = std::make_shared<clients::FixedFrameCamera *>(nullptr);
    clients::setCameraFactory([made] {
        auto camera = std::make_unique<clients::FixedFrameCamera>(cameras(), filled(64, 48, Qt::red));
        *made = camera.get();
        return camera;
    });
    // The window makes its camera at its first use, after this.
    open();
    click("WebCam");
    click("Capturar Foto");
    return *made;
}

void TestClientesFoto::driverWritesSetupIni()
{
    // Keeps the file's text and its server value so the test can check that choosing a device
    // leaves both in place.
    const QString path = f->programFolder() + QStringLiteral("/Setup.ini");
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray before = in.readAll();
    in.close();
    const QString server = common::readSetupIni(path).server;
    QVERIFY(!server.isEmpty());
    {
        // A comment line is appended first, so the check below can show the key is written after
        // all existing text.
        QFile out(path);
        QVERIFY(out.open(QIODevice::Append));
        out.write("\r\n; fim\r\n");
    }
    open();

    QStringList listed;
    answerDriverDialog(2, true, &listed);
    click("Selecionar Driver");
    // The dialog listed the test camera's three devices, in order.
    QCOMPARE(listed, cameras());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // Trimmed because the appended text begins with a line break: the old content must stay as a
    // prefix whether or not it ended with one.
    QVERIFY2(text.startsWith(before.trimmed()), text.constData());
    // Choosing index 2 with OK writes VCAP=2 under a [Setup] header after the comment line, and
    // the server value still reads back the same.
    QVERIFY2(text.endsWith("; fim\r\n[Setup]\r\nVCAP=2\r\n"), text.constData());
    QCOMPARE(common::readSetupIni(path).server, server);

    // A second choice replaces the key; Cancel writes nothing.
    answerDriverDialog(1, true, &listed);
    click("Selecionar Driver");
    // Choosing 1 with OK replaces the key; Cancel on 0 afterwards must leave VCAP=1.
    answerDriverDialog(0, false, &listed);
    click("Selecionar Driver");
    QFile again(path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QVERIFY2(again.readAll().endsWith("; fim\r\n[Setup]\r\nVCAP=1\r\n"), text.constData());

    // The capture uses the device chosen.
    click("WebCam");
    click("Capturar Foto");
    QCOMPARE(frmClientes->ui()->btCaptura->text(), QStringLiteral("Tirar Foto"));
}

// OK on index 2 makes the next preview start device 2; Cancel leaves the default device 0.
void TestClientesFoto::driverDialogLeavesCaptureReady_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("device"); // the one "WebCam" previews afterwards
    QTest::newRow("OK on another device") << true << 2;
    QTest::newRow("Cancel") << false << 0;
}

// The dialog ends the preview; afterwards the button and the photo area work
// for both sources, as before any preview.
void TestClientesFoto::driverDialogLeavesCaptureReady()
{
    QFETCH(bool, ok);
    QFETCH(int, device);
    const QString file = f->programFolder() + QStringLiteral("/foto.jpg");
    QVERIFY(filled(40, 30, Qt::blue).save(file, "JPG"));
    // A preview runs on the recorded test camera before the dialog opens.
    clients::FixedFrameCamera *camera = previewOnTestCamera();
    QVERIFY(camera && camera->running());
    QCOMPARE(frmClientes->ui()->btCaptura->text(), QStringLiteral("Tirar Foto"));

    QStringList listed;
    answerDriverDialog(2, ok, &listed);
    click("Selecionar Driver");
    QCOMPARE(listed, cameras());
    // Whether OK or Cancel, the dialog stopped that camera, reset the button and showed the photo
    // page without any warning.
    QVERIFY(!camera->running());
    QCOMPARE(frmClientes->ui()->btCaptura->text(), QStringLiteral("Capturar Foto"));
    QCOMPARE(frmClientes->ui()->stackFoto->currentWidget(), frmClientes->ui()->pageFoto);
    QVERIFY(Dialogs::takeShown().isEmpty());

    // The file source works right after the dialog.
    chooseFile(file);
    QCOMPARE(frmClientes->ui()->FotoCliente->pixmap().size(), QSize(40, 30));

    // The same camera object restarts, on the device the row expects.
    click("WebCam");
    click("Capturar Foto");
    QVERIFY(camera->running());
    QCOMPARE(camera->startedIndex(), device);
    QCOMPARE(frmClientes->ui()->stackFoto->currentWidget(), frmClientes->ui()->VideoCap);
    click("Tirar Foto");
    QCOMPARE(frmClientes->ui()->btCaptura->text(), QStringLiteral("Capturar Foto"));
    QCOMPARE(frmClientes->ui()->FotoCliente->pixmap().size(), QSize(64, 48));
    QVERIFY(Dialogs::takeShown().isEmpty());
}

// A preview that stopped by itself (the device went away) leaves "Tirar Foto"
// behind; "Novo" brings back a capture that works.
void TestClientesFoto::newResetsStoppedPreview()
{
    // Stopping the camera from the test stands for the device going away; the button still reads
    // "Tirar Foto" until "Novo".
    clients::FixedFrameCamera *camera = previewOnTestCamera();
    QVERIFY(camera);
    camera->stop();
    QCOMPARE(frmClientes->ui()->btCaptura->text(), QStringLiteral("Tirar Foto"));
    click("Novo");
    QCOMPARE(frmClientes->ui()->btCaptura->text(), QStringLiteral("Capturar Foto"));
    QCOMPARE(frmClientes->ui()->stackFoto->currentWidget(), frmClientes->ui()->pageFotoFixo);
    // Cancel on the file dialog: chooseFile still checks that "Capturar Foto" opened exactly the
    // JPG file dialog, so capture works again.
    chooseFile({});
}

KALVEO_TEST_MAIN(TestClientesFoto)
#include "test_clientesfoto.moc"
