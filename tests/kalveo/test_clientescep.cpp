/*
 * Tests the client window's postal-code lookup against a TestHttpServer on the local machine. init
 * logs in, starts the server and writes its address and a timeout into kalveo.conf. Each test then
 * sets how the server answers, opens the window, types a code, and presses Consultar CEP through
 * consult(). It checks the address boxes, the warnings taken from Dialogs and the requests the
 * server recorded. The fixture and server are made fresh for every test function and row.
 */
#include "clientestest.h"

#include "kalveo/shell/application.h"
#include "kalveo/startup.h"
#include "common/dialogs.h"
#include "support/httpserver.h"

#include <QSettings>

#include <memory>

using namespace clientestest;
using Dialogs::Answer;
using Dialogs::Kind;

namespace {
// The path every lookup posts to; the server replies and the recorded requests are keyed by it.
const QString cepPath = QStringLiteral("/web_cep.php?");

// The reply is declared iso-8859-1 and has a raw non-ASCII byte in the city, so the expected SÃO
// PAULO only matches if the window decodes the reply by that declaration.
QByteArray paulista()
{
    return "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<webservicecep><resultado>1</resultado><uf>SP</uf>"
           "<cidade>S\xe3o Paulo</cidade><bairro>Bela Vista</bairro><tipo_logradouro>Avenida</tipo_logradouro>"
           "<logradouro>Paulista</logradouro></webservicecep>";
}

// Reads the boxes in the order End, Bairro, Cidade, UF, the same order as every expected
// QStringList compared against it.
QStringList addressShown()
{
    QStringList out;
    for (const char *l : {"End:", "Bairro:", "Cidade:", "UF:"})
        out << edit(l)->text();
    return out;
}
} // namespace

// The postal-code lookup of the client window, against a local web service.
class TestClientesCep : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lookup_data();
    void lookup();
    void refusedBeforeRequest_data();
    void refusedBeforeRequest();
    void lateReplyFillsNothing_data();
    void lateReplyFillsNothing();
    void redirectNotFollowed_data();
    void redirectNotFollowed();

private:
    // Writes the lookup's URL and timeout into the program folder's kalveo.conf; tests that change
    // them do so before open().
    void setCep(const QString &url, int timeout);
    void typeCep(const QString &digits);
    // Presses "Consultar CEP" and waits until the lookup is over.
    QList<Dialogs::Shown> consult();

    // Both are set up in init and reset in cleanup, so no held request or reply outlives its test
    // row.
    std::unique_ptr<KalveoFixture> f;
    std::unique_ptr<TestHttpServer> m_http;
};

// The server listens on a port it picks itself, and the lookup is pointed at that port on
// 127.0.0.1.
void TestClientesCep::init()
{
    f = std::make_unique<KalveoFixture>();
    QVERIFY(f->startAndLogin());
    m_http = std::make_unique<TestHttpServer>();
    QVERIFY(m_http->listen());
    setCep(QStringLiteral("http://127.0.0.1:%1").arg(m_http->port()), 15);
}

// Windows go first, then the server and the fixture; the dialog check runs last, on whatever the
// test left untaken.
void TestClientesCep::cleanup()
{
    destroyKalveoWindows();
    m_http.reset();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestClientesCep::setCep(const QString &url, int timeout)
{
    // QSettings writes the values to the file when conf goes out of scope at the end of the
    // method.
    QSettings conf(f->programFolder() + QStringLiteral("/kalveo.conf"), QSettings::IniFormat);
    conf.setValue(QStringLiteral("cep/url"), url);
    conf.setValue(QStringLiteral("cep/timeout"), timeout);
}
// Typing starts at Home, so the digits overwrite the mask from its first position: 01310100 shows
// as 01310-100.
void TestClientesCep::typeCep(const QString &digits)
{
    QLineEdit *cep = edit("Cep:");
    cep->setFocus();
    QTest::keyClick(cep, Qt::Key_Home);
    QTest::keyClicks(cep, digits);
}

// The second click happens only if the button went disabled, which shows a lookup is running; that
// click must not start another request.
QList<Dialogs::Shown> TestClientesCep::consult()
{
    QAbstractButton *b = screen::button(frmClientes, QStringLiteral("Consultar CEP"));
    screen::click(b);
    // The window goes on meanwhile; a second press cannot start another lookup.
    if (!b->isEnabled())
        screen::click(b);
    // QTRY_VERIFY returns void on failure, so it is wrapped in a void lambda inside this method,
    // which returns a list. The wait ends when the button comes back enabled, up to 20 s.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(b->isEnabled(), 20000); }();
    return Dialogs::takeShown();
}

void TestClientesCep::lookup_data()
{
    // When status is 0, the server is made silent and the timeout is cut to 1, so the lookup gives
    // up well inside consult's wait.
    QTest::addColumn<int>("status"); // 0: never answers
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("boxes"); // End, Bairro, Cidade, UF afterwards
    QTest::addColumn<bool>("fails");
    const QStringList old{QStringLiteral("RUA VELHA"), QStringLiteral("BAIRRO VELHO"), QStringLiteral("CIDADE VELHA"),
                          QStringLiteral("XX")};
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<webservicecep><resultado>1</resultado>"
                            "<uf>SP</uf><cidade>S\xe3o Paulo</cidade>";
    // The street joins tipo_logradouro and logradouro, uppercased: Avenida + Paulista Água gives
    // AVENIDA PAULISTA ÁGUA.
    QTest::newRow("full reply") << 200
                                << head + "<bairro>Bela Vista</bairro><tipo_logradouro>Avenida</tipo_logradouro>"
                                          "<logradouro>Paulista \xc1gua</logradouro></webservicecep>"
                                << QStringList{QStringLiteral("AVENIDA PAULISTA ÁGUA"), QStringLiteral("BELA VISTA"),
                                               QStringLiteral("SÃO PAULO"), QStringLiteral("SP")}
                                << false;
    // End is already filled with RUA UM, yet the warning is shown and the other three keep their
    // typed values; the empty bairro stops the filling partway.
    QTest::newRow("empty bairro") << 200
                                  << head + "<bairro></bairro><tipo_logradouro>Rua</tipo_logradouro>"
                                            "<logradouro>Um</logradouro></webservicecep>"
                                  << QStringList{QStringLiteral("RUA UM"), old[1], old[2], old[3]} << true;
    QTest::newRow("not XML") << 200 << QByteArray("<html><body>erro") << old << true;
    QTest::newRow("HTTP error") << 500 << head + "</webservicecep>" << old << true;
    QTest::newRow("never answers") << 0 << QByteArray() << old << true;
}

void TestClientesCep::lookup()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, boxes);
    QFETCH(bool, fails);
    const QString path = QStringLiteral("/web_cep.php?");
    // setSilent makes the server take the request and never answer it.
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
    // The old values are typed in first, so the test can tell which boxes a reply overwrote.
    for (int i = 0; i < 4; ++i)
        QTest::keyClicks(box(labels[i]), old[i]);
    // Núm is not part of the reply; it must come through the lookup unchanged.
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
    // Every row, failing or not, must have sent exactly this POST.
    const TestHttpServer::Request r = m_http->lastRequest();
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.body, QByteArray("&cep=01310100&&formato=xml&"));
    QCOMPARE(r.headers.value("user-agent"), QByteArray("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2"));
    QCOMPARE(r.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QCOMPARE(r.headers.value("accept"), QByteArray("text/html, */*"));
}

void TestClientesCep::refusedBeforeRequest_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    // The box starts as 00000-000, as the empty row shows. Six digits typed from Home leave the
    // last two zeros, giving 12345-600, which is still refused.
    QTest::newRow("six digits") << true << "123456"
                                << "12345-600"
                                << "CEP deve ter 8 digitos. (Apenas numeros)";
    QTest::newRow("empty") << true << ""
                           << "00000-000"
                           << "CEP não pode ser vazio.";
    // 00999999 is a full eight digits but falls below 01000000.
    QTest::newRow("below 01000000") << true << "00999999"
                                    << "00999-999"
                                    << "CEP inválido !";
    // .invalid is a reserved top-level name that never resolves. The lookup is refused without any
    // request reaching the local server.
    QTest::newRow("offline") << false << "01310100"
                             << "01310-100"
                             << "Este computador não está conectado a Internet";
}

void TestClientesCep::refusedBeforeRequest()
{
    QFETCH(bool, online);
    QFETCH(QString, typed);
    // A reply is ready, so a request that slipped through would be answered and recorded; the last
    // check requires none.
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

void TestClientesCep::lateReplyFillsNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("address"); // End, Bairro, Cidade, UF once the lookup is ended
    const QStringList empty{QString(), QString(), QString(), QString()};
    QTest::newRow("Novo") << "novo" << empty;
    QTest::newRow("another client loaded") << "carregar"
                                           << QStringList{QStringLiteral("RUA DA BIA"), QStringLiteral("JARDIM"),
                                                          QStringLiteral("RIO"), QStringLiteral("RJ")};
    QTest::newRow("window closed") << "fechar" << empty;
    QTest::newRow("another code typed") << "cep" << empty;
}

// A lookup belongs to the client and code it was asked for: whatever replaces
// them ends it, and its answer never reaches the editor.
void TestClientesCep::lateReplyFillsNothing()
{
    QFETCH(QString, action);
    QFETCH(QStringList, address);
    // cliente returns the new client's COD, which is then used to give her a full stored address.
    const qint64 bia = cliente(*f, QStringLiteral("BIA"));
    f->exec(QStringLiteral("update CLIENTES set END = 'RUA DA BIA', BAIRRO = 'JARDIM', CIDADE = 'RIO', UF = 'RJ', "
                           "CEP = '20040-020' where COD = ?"),
            {bia});
    m_http->setPostReply(cepPath, 200, paulista());
    // hold keeps each request on this path open without answering; heldOpen counts those waiting.
    m_http->hold(cepPath);
    open();
    typeCep(QStringLiteral("01310100"));
    QAbstractButton *consulta = screen::button(frmClientes, QStringLiteral("Consultar CEP"));
    screen::click(consulta);
    // The request has reached the server, and the button stays disabled while it waits.
    QTRY_COMPARE(m_http->heldOpen(), 1);
    QVERIFY(!consulta->isEnabled());

    if (action == QLatin1String("novo")) {
        click("Novo");
    } else if (action == QLatin1String("carregar")) {
        load(QStringLiteral("BIA"));
    } else if (action == QLatin1String("fechar")) {
        click("Sair");
        QVERIFY(!frmClientes->isVisible());
    } else {
        typeCep(QStringLiteral("20040020"));
    }
    // The request is ended, and the window can look up again at once.
    QTRY_COMPARE(m_http->heldOpen(), 0);
    QVERIFY(consulta->isEnabled());
    // The held reply is let go only now, so any late answer would arrive after the action.
    m_http->release();
    // Closing hid the window, so it is reopened before its boxes are read.
    if (action == QLatin1String("fechar"))
        open();
    QCOMPARE(addressShown(), address);
    // Saving the loaded client must store her own address, untouched by the abandoned lookup.
    if (action == QLatin1String("carregar")) {
        QCOMPARE(save(Answer::Ok).size(), 2);
        QCOMPARE(f->scalar(QStringLiteral("select concat_ws('|', `END`, BAIRRO, CIDADE, UF, CEP) from CLIENTES "
                                          "where COD = ?"),
                           {bia})
                     .toString(),
                 QStringLiteral("RUA DA BIA|JARDIM|RIO|RJ|20040-020"));
    }

    // A new lookup asks for the code the box holds and fills the boxes.
    m_http->hold(cepPath, false);
    typeCep(QStringLiteral("20040020"));
    QVERIFY(consult().isEmpty());
    QCOMPARE(m_http->lastRequest().body, QByteArray("&cep=20040020&&formato=xml&"));
    QCOMPARE(addressShown(), (QStringList{QStringLiteral("AVENIDA PAULISTA"), QStringLiteral("BELA VISTA"),
                                          QStringLiteral("SÃO PAULO"), QStringLiteral("SP")}));
    // Two requests in all: the abandoned one and this one.
    QCOMPARE(m_http->requests().size(), 2);
}

void TestClientesCep::redirectNotFollowed_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("method"); // how the other host would be asked
    // A client that follows a redirect re-asks with GET after 301 or 302 and keeps POST after 307
    // or 308. The other host serves the reply either way, so a followed redirect would fill the
    // boxes.
    QTest::newRow("301") << 301 << QByteArray("GET");
    QTest::newRow("302") << 302 << QByteArray("GET");
    QTest::newRow("307") << 307 << QByteArray("POST");
    QTest::newRow("308") << 308 << QByteArray("POST");
}

// A redirect is an answer that is not the reply: nothing is asked of the host
// it names, and nothing is filled.
void TestClientesCep::redirectNotFollowed()
{
    QFETCH(int, status);
    QFETCH(QByteArray, method);
    TestHttpServer other;
    QVERIFY(other.listen());
    if (method == "GET")
        other.setFile(cepPath, paulista(), "text/xml");
    else
        other.setPostReply(cepPath, 200, paulista());
    // The redirect names the other server, on its own port.
    m_http->setRedirect(cepPath, status, "http://127.0.0.1:" + QByteArray::number(other.port()) + "/web_cep.php?");
    open();
    QTest::keyClicks(box("End:"), QStringLiteral("RUA VELHA"));
    typeCep(QStringLiteral("01310100"));
    const auto shown = consult();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Kind::Warning);
    QCOMPARE(shown[0].caption, QStringLiteral("Consulta CEP"));
    QCOMPARE(shown[0].text, QStringLiteral("CEP incorreto, ou problema ao consultar na internet"));
    // End keeps its typed value; the other three were never typed into, so they stay empty.
    QCOMPARE(addressShown(), (QStringList{QStringLiteral("RUA VELHA"), QString(), QString(), QString()}));
    QCOMPARE(m_http->requests(), QStringList{cepPath});
    QVERIFY(other.requests().isEmpty());
}

KALVEO_TEST_MAIN(TestClientesCep)
#include "test_clientescep.moc"
