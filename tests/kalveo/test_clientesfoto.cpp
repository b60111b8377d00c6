#include "clientestest.h"

#include "kalveo/clients/camera.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/application.h"
#include "kalveo/startup.h"
#include "common/dialogs.h"
#include "common/setupini.h"
#include "support/httpserver.h"

#include <QBuffer>
#include <QComboBox>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>

#include <memory>

using namespace clientestest;
using Dialogs::Answer;
using Dialogs::Kind;

namespace {
QImage picture(int w, int h, Qt::GlobalColor colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

QByteArray jpeg(const QImage &img)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    return bytes;
}

QSize storedSize(KalveoFixture &f, qint64 cod)
{
    return QImage::fromData(
               f.scalar(QStringLiteral("select FOTOCLIENTE from CLIENTES where COD = ?"), {cod}).toByteArray(), "JPG")
        .size();
}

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
    void lookup_data();
    void lookup();
    void refusedBeforeRequest_data();
    void refusedBeforeRequest();

private:
    void setCep(const QString &url, int timeout);
    void typeCep(const QString &digits);
    // Presses "Consultar CEP" and waits until the lookup is over.
    QList<Dialogs::Shown> consult();

    std::unique_ptr<KalveoFixture> f;
    std::unique_ptr<TestHttpServer> m_http;
};

void TestClientesFoto::init()
{
    clients::setCameraFactory(
        [] { return std::make_unique<clients::FixedFrameCamera>(cameras(), picture(64, 48, Qt::red)); });
    f = std::make_unique<KalveoFixture>();
    QVERIFY(f->startAndLogin());
    m_http = std::make_unique<TestHttpServer>();
    QVERIFY(m_http->listen());
    setCep(QStringLiteral("http://127.0.0.1:%1").arg(m_http->port()), 15);
}

void TestClientesFoto::cleanup()
{
    destroyKalveoWindows();
    m_http.reset();
    f.reset();
    clients::setCameraFactory({});
    KALVEO_VERIFY_DIALOGS();
}

void TestClientesFoto::setCep(const QString &url, int timeout)
{
    QSettings conf(f->programFolder() + QStringLiteral("/kalveo.conf"), QSettings::IniFormat);
    conf.setValue(QStringLiteral("cep/url"), url);
    conf.setValue(QStringLiteral("cep/timeout"), timeout);
}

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
    QVERIFY(picture(40, 30, Qt::blue).save(file, "JPG"));
    const qint64 cod = cliente(*f, QStringLiteral("ANA"));
    f->exec(QStringLiteral("update CLIENTES set FOTOCLIENTE = ? where COD = ?"), {jpeg(picture(20, 10, Qt::green)), cod});
    open();

    const auto take = [&] {
        if (webcam) {
            click("WebCam");
            click("Capturar Foto");
            QCOMPARE(frmClientes->ui()->btCaptura->text(), QStringLiteral("Tirar Foto"));
            click("Tirar Foto");
        } else {
            click("Arquivo");
            Dialogs::queueFile(file);
            click("Capturar Foto");
            const auto shown = Dialogs::takeShown();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, Kind::OpenFile);
            QCOMPARE(shown[0].filter, QStringLiteral("JPG (*.jpg)"));
        }
        QCOMPARE(frmClientes->ui()->btCaptura->text(), QStringLiteral("Capturar Foto"));
        QCOMPARE(frmClientes->ui()->stackFoto->currentWidget(), frmClientes->ui()->pageFoto);
        QCOMPARE(frmClientes->ui()->FotoCliente->pixmap().size(), size);
    };

    load(QStringLiteral("ANA"));
    QCOMPARE(frmClientes->ui()->FotoCliente->pixmap().size(), QSize(20, 10));
    take();
    // Not stored before the save; New discards it.
    QCOMPARE(storedSize(*f, cod), QSize(20, 10));
    click("Novo");
    QCOMPARE(frmClientes->ui()->stackFoto->currentWidget(), frmClientes->ui()->pageFotoFixo);
    load(QStringLiteral("ANA"));
    QCOMPARE(frmClientes->ui()->FotoCliente->pixmap().size(), QSize(20, 10));
    take();
    QCOMPARE(save(Answer::Ok).size(), 2);
    QCOMPARE(storedSize(*f, cod), size);

    // A new client right after viewing one with a photo gets the placeholder.
    load(QStringLiteral("ANA"));
    click("Novo");
    QTest::keyClicks(box("Nome:"), QStringLiteral("beto"));
    QCOMPARE(save(Answer::Yes).size(), 2);
    QCOMPARE(f->scalar(QStringLiteral("select FOTOCLIENTE from CLIENTES where NOME = 'BETO'")).toByteArray(),
             TfrmClientes::placeholderJpeg());
    QCOMPARE(QImage::fromData(TfrmClientes::placeholderJpeg(), "JPG").size(), QSize(128, 128));
}

void TestClientesFoto::previewStaysOverNewAndLoad()
{
    const qint64 cod = cliente(*f, QStringLiteral("ANA"));
    f->exec(QStringLiteral("update CLIENTES set FOTOCLIENTE = ? where COD = ?"),
            {jpeg(picture(20, 10, Qt::green)), cod});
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
    const QByteArray stored("\xff\xd8 cortada");
    f->exec(QStringLiteral("update CLIENTES set FOTOCLIENTE = ?, CIDADE = 'LINS' where COD = ?"), {stored, cod});
    open();
    load(QStringLiteral("ANA"));
    QVERIFY(frmErros->isVisible());
    QVERIFY2(frmErros->message().contains(QStringLiteral("JPEG")), qPrintable(frmErros->message()));
    frmErros->close();
    // The rest of the client came in, the placeholder is shown.
    QCOMPARE(edit("Cidade:")->text(), QStringLiteral("LINS"));
    QCOMPARE(frmClientes->ui()->stackFoto->currentWidget(), frmClientes->ui()->pageFotoFixo);
    screen::retype(box("Bairro:"), QStringLiteral("CENTRO"));
    QCOMPARE(save(Answer::Ok).size(), 2);
    QCOMPARE(f->scalar(QStringLiteral("select BAIRRO from CLIENTES where COD = ?"), {cod}).toString(),
             QStringLiteral("CENTRO"));
    QCOMPARE(f->scalar(QStringLiteral("select FOTOCLIENTE from CLIENTES where COD = ?"), {cod}).toByteArray(),
             stored);
}

void TestClientesFoto::noCamera_data()
{
    QTest::addColumn<bool>("system");
    QTest::newRow("test camera with no device") << false;
    QTest::newRow("this machine's cameras") << true;
}

void TestClientesFoto::noCamera()
{
    QFETCH(bool, system);
    if (system && !QMediaDevices::videoInputs().isEmpty())
        QSKIP("this machine has a camera");
    if (system)
        clients::setCameraFactory({});
    else
        clients::setCameraFactory(
            [] { return std::make_unique<clients::FixedFrameCamera>(QStringList{}, QImage()); });
    destroyKalveoWindows();
    QVERIFY(f->startAndLogin());
    open();
    click("WebCam");
    click("Capturar Foto");
    auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Kind::Warning);
    QCOMPARE(shown[0].text, QStringLiteral("Nenhuma câmera foi encontrada neste computador."));
    QCOMPARE(frmClientes->ui()->btCaptura->text(), QStringLiteral("Capturar Foto"));
    click("Selecionar Driver");
    shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, QStringLiteral("Nenhuma câmera foi encontrada neste computador."));
}

void TestClientesFoto::driverWritesSetupIni()
{
    const QString path = f->programFolder() + QStringLiteral("/Setup.ini");
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray before = in.readAll();
    in.close();
    const QString server = common::readSetupIni(path).server;
    QVERIFY(!server.isEmpty());
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::Append));
        out.write("\r\n; fim\r\n");
    }
    open();

    // The dialog: the devices listed; the answer given from inside its loop.
    const auto answer = [](int index, bool ok, QStringList *listed) {
        QTimer::singleShot(0, [=] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Captrue Driver"));
            auto *list = dialog->findChild<QComboBox *>();
            for (int i = 0; i < list->count(); ++i)
                *listed << list->itemText(i);
            list->setCurrentIndex(index);
            screen::button(dialog, ok ? QStringLiteral("OK") : QStringLiteral("Cancel"))->click();
        });
    };
    QStringList listed;
    answer(2, true, &listed);
    click("Selecionar Driver");
    QCOMPARE(listed, cameras());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    QVERIFY2(text.startsWith(before.trimmed()), text.constData());
    QVERIFY2(text.endsWith("; fim\r\n[Setup]\r\nVCAP=2\r\n"), text.constData());
    QCOMPARE(common::readSetupIni(path).server, server);

    // A second choice replaces the key; Cancel writes nothing.
    answer(1, true, &listed);
    click("Selecionar Driver");
    answer(0, false, &listed);
    click("Selecionar Driver");
    QFile again(path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QVERIFY2(again.readAll().endsWith("; fim\r\n[Setup]\r\nVCAP=1\r\n"), text.constData());

    // The capture uses the device chosen.
    click("WebCam");
    click("Capturar Foto");
    QCOMPARE(frmClientes->ui()->btCaptura->text(), QStringLiteral("Tirar Foto"));
}

void TestClientesFoto::typeCep(const QString &digits)
{
    QLineEdit *cep = edit("Cep:");
    cep->setFocus();
    QTest::keyClick(cep, Qt::Key_Home);
    QTest::keyClicks(cep, digits);
}

QList<Dialogs::Shown> TestClientesFoto::consult()
{
    QAbstractButton *b = screen::button(frmClientes, QStringLiteral("Consultar CEP"));
    screen::click(b);
    // The window goes on meanwhile; a second press cannot start another lookup.
    if (!b->isEnabled())
        screen::click(b);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(b->isEnabled(), 20000); }();
    return Dialogs::takeShown();
}

void TestClientesFoto::lookup_data()
{
    QTest::addColumn<int>("status"); // 0: never answers
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("boxes"); // End, Bairro, Cidade, UF afterwards
    QTest::addColumn<bool>("fails");
    const QStringList old{QStringLiteral("RUA VELHA"), QStringLiteral("BAIRRO VELHO"), QStringLiteral("CIDADE VELHA"),
                          QStringLiteral("XX")};
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<webservicecep><resultado>1</resultado>"
                            "<uf>SP</uf><cidade>S\xe3o Paulo</cidade>";
    QTest::newRow("full reply") << 200
                                << head + "<bairro>Bela Vista</bairro><tipo_logradouro>Avenida</tipo_logradouro>"
                                          "<logradouro>Paulista \xc1gua</logradouro></webservicecep>"
                                << QStringList{QStringLiteral("AVENIDA PAULISTA ÁGUA"), QStringLiteral("BELA VISTA"),
                                               QStringLiteral("SÃO PAULO"), QStringLiteral("SP")}
                                << false;
    QTest::newRow("empty bairro") << 200
                                  << head + "<bairro></bairro><tipo_logradouro>Rua</tipo_logradouro>"
                                            "<logradouro>Um</logradouro></webservicecep>"
                                  << QStringList{QStringLiteral("RUA UM"), old[1], old[2], old[3]} << true;
    QTest::newRow("not XML") << 200 << QByteArray("<html><body>erro") << old << true;
    QTest::newRow("HTTP error") << 500 << head + "</webservicecep>" << old << true;
    QTest::newRow("never answers") << 0 << QByteArray() << old << true;
}

void TestClientesFoto::lookup()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, boxes);
    QFETCH(bool, fails);
    const QString path = QStringLiteral("/web_cep.php?");
    if (status == 0) {
        m_http->setSilent(path);
        setCep(QStringLiteral("http://127.0.0.1:%1").arg(m_http->port()), 1);
    } else {
        m_http->setPostReply(path, status, reply);
    }
    open();
    const char *labels[] = {"End:", "Bairro:", "Cidade:", "UF:"};
    const QStringList old{QStringLiteral("RUA VELHA"), QStringLiteral("BAIRRO VELHO"), QStringLiteral("CIDADE VELHA"),
                          QStringLiteral("XX")};
    for (int i = 0; i < 4; ++i)
        QTest::keyClicks(box(labels[i]), old[i]);
    QTest::keyClicks(box("Núm:"), QStringLiteral("12"));
    typeCep(QStringLiteral("01310100"));

    const auto shown = consult();
    QStringList now;
    for (const char *l : labels)
        now << edit(l)->text();
    QCOMPARE(now, boxes);
    QCOMPARE(edit("Núm:")->text(), QStringLiteral("12"));
    QCOMPARE(edit("Cep:")->text(), QStringLiteral("01310-100"));
    QCOMPARE(shown.size(), fails ? 1 : 0);
    if (fails) {
        QCOMPARE(shown[0].kind, Kind::Warning);
        QCOMPARE(shown[0].caption, QStringLiteral("Consulta CEP"));
        QCOMPARE(shown[0].text, QStringLiteral("CEP incorreto, ou problema ao consultar na internet"));
    }
    // The request, byte for byte.
    QCOMPARE(m_http->requests(), QStringList{path});
    const TestHttpServer::Request r = m_http->lastRequest();
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.body, QByteArray("&cep=01310100&&formato=xml&"));
    QCOMPARE(r.headers.value("user-agent"), QByteArray("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2"));
    QCOMPARE(r.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(r.headers.value("accept"), QByteArray("text/html, */*"));
}

void TestClientesFoto::refusedBeforeRequest_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    QTest::newRow("six digits") << true << "123456" << "12345-600" << "CEP deve ter 8 digitos. (Apenas numeros)";
    QTest::newRow("empty") << true << "" << "00000-000" << "CEP não pode ser vazio.";
    QTest::newRow("below 01000000") << true << "00999999" << "00999-999" << "CEP inválido !";
    QTest::newRow("offline") << false << "01310100" << "01310-100" << "Este computador não está conectado a Internet";
}

void TestClientesFoto::refusedBeforeRequest()
{
    QFETCH(bool, online);
    QFETCH(QString, typed);
    m_http->setPostReply(QStringLiteral("/web_cep.php?"), 200, "<x/>");
    if (!online)
        setCep(QStringLiteral("http://sem-rede.invalid"), 15);
    open();
    typeCep(typed);
    const auto shown = consult();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Kind::Warning);
    QCOMPARE(shown[0].caption, QStringLiteral("Consulta CEP"));
    QTEST(shown[0].text, "message");
    QTEST(edit("Cep:")->text(), "box");
    QVERIFY(m_http->requests().isEmpty());
}

KALVEO_TEST_MAIN(TestClientesFoto)
#include "test_clientesfoto.moc"
