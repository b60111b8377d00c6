/*
 * Tests the support chat window against a local HTTP server that serves the chat page. init points
 * the program's chat_url setting at that server and starts and logs in the program before each
 * test. open() reaches the window through the main window's menu. run and result drive scripts in
 * the loaded page, waiting up to ten seconds for the callback. The tests cover how a configured
 * address becomes the page's URL, a fresh load at every showing, the window's size and browser
 * settings, and that the page can neither close the window, leave web addresses nor open windows
 * of its own.
 */
#include "fixture.h"
#include "screen.h"
#include "support/httpserver.h"

#include "kalveo/db/connection.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/startup.h"
#include "kalveo/system/atendimentoOnline.h"
#include "common/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace {
const QString chatPath = QStringLiteral("/livezila/livezilla.php");
const QString openItem = QStringLiteral("Atendimento Online (Chat TAVRIN)");
} // namespace

class TestAtendimento : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void chatPage_data();
    void chatPage();
    void defaultIsMakersServer();
    void loadedAtEveryShowing();
    void resizeRule_data();
    void resizeRule();
    void pageCannotCloseWindow();
    void staysOnWebAddresses_data();
    void staysOnWebAddresses();
    void serverNotHttpIsTold();

private:
    void setChatUrl(const QString &url);
    TfrmAtendimentoOnline *open();
    // Runs a script in the page and waits until it has run.
    void run(const QString &script);
    // Runs a script in the page and returns its value once it has run.
    QVariant result(const QString &script);
    QWebEngineView *view() { return frmAtendimentoOnline->WebBrowser(); }

    QTemporaryDir m_home;
    std::unique_ptr<KalveoFixture> f;
    std::unique_ptr<TestHttpServer> m_server;
};

void TestAtendimento::initTestCase()
{
    // Whatever the browser keeps, it keeps in the test's folder.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("cache"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
}

void TestAtendimento::init()
{
    f = std::make_unique<KalveoFixture>();
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_server->listen());
    m_server->setFile(chatPath, "<html><head><title>Suporte TAVRIN</title></head><body>Bem-vindo</body></html>",
                      "text/html; charset=utf-8");
    // The server listens on a new port for each test, so the address is written again before
    // start-up reads it.
    setChatUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->port()));
    QVERIFY(f->startAndLogin());
}

void TestAtendimento::cleanup()
{
    destroyKalveoWindows();
    m_server.reset();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

void TestAtendimento::setChatUrl(const QString &url)
{
    QSettings conf(f->programFolder() + QStringLiteral("/kalveo.conf"), QSettings::IniFormat);
    // No sync is called: QSettings writes the change when conf is destroyed at the end of this
    // function, before the program reads the file.
    conf.setValue(QStringLiteral("support/chat_url"), url);
}

TfrmAtendimentoOnline *TestAtendimento::open()
{
    return screen::openFromMenu(frmInicial, openItem, frmAtendimentoOnline);
}

void TestAtendimento::run(const QString &script)
{
    bool done = false;
    // The callback only marks that the script has finished; the script's value is ignored.
    view()->page()->runJavaScript(script, [&done](const QVariant &) { done = true; });
    // QTRY_VERIFY keeps processing events while it waits, which the runJavaScript callback needs
    // in order to be delivered.
    QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
}

QVariant TestAtendimento::result(const QString &script)
{
    bool done = false;
    QVariant value;
    view()->page()->runJavaScript(script, [&done, &value](const QVariant &v) {
        value = v;
        done = true;
    });
    // No answer gives an invalid value, which no caller takes for the one it waits for.
    if (!QTest::qWaitFor([&done] { return done; }, 10000))
        return {};
    return value;
}

void TestAtendimento::chatPage_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("page");
    QTest::newRow("historical default") << QStringLiteral("http://www.tavrin.com.br")
                                        << QStringLiteral("http://www.tavrin.com.br/livezila/livezilla.php");
    QTest::newRow("bare host") << QStringLiteral("suporte.example.com")
                               << QStringLiteral("http://suporte.example.com/livezila/livezilla.php");
    QTest::newRow("https with port and slash")
        << QStringLiteral(" https://10.0.0.5:8443/ ") << QStringLiteral("https://10.0.0.5:8443/livezila/livezilla.php");
    // The file and ftp schemes, and an empty setting, give an empty URL, so no page is loaded.
    QTest::newRow("local file") << QStringLiteral("file:///etc") << QString();
    QTest::newRow("other scheme") << QStringLiteral("ftp://tavrin.com.br") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestAtendimento::chatPage()
{
    QFETCH(QString, server);
    QFETCH(QString, page);
    QCOMPARE(TfrmAtendimentoOnline::chatPage(server).toString(), page);
}

void TestAtendimento::defaultIsMakersServer()
{
    // Once the key is removed, the value read comes from the program's default.
    QSettings(f->programFolder() + QStringLiteral("/kalveo.conf"), QSettings::IniFormat)
        .remove(QStringLiteral("support/chat_url"));
    QCOMPARE(db::openKalveoSettings()->value(db::settingkey::supportChatUrl).toString(),
             QStringLiteral("http://www.tavrin.com.br"));
}

void TestAtendimento::loadedAtEveryShowing()
{
    open();
    QCOMPARE(frmAtendimentoOnline->windowTitle(), QStringLiteral("Atendimento Online (Chat)"));
    QVERIFY(frmAtendimentoOnline->windowFlags() & Qt::WindowStaysOnTopHint);
    // 579 x 590 is the outer size, frame included. resizeRule uses the same figure as its start-up
    // row.
    QCOMPARE(frmAtendimentoOnline->frameGeometry().size(), QSize(579, 590));
    // The window is centred on the main window, allowing one pixel for rounding.
    QVERIFY((frmAtendimentoOnline->geometry().center() - frmInicial->geometry().center()).manhattanLength() <= 1);
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Suporte TAVRIN"), 20000);
    QCOMPARE(view()->url().path(), chatPath);
    // The count of requests shows that the page came from the server and not from a cache. The
    // second count, after reopening, must be 2.
    QCOMPARE(m_server->requests().count(chatPath), 1);

    // Nothing of the page reaches local files or plugins.
    QWebEngineSettings *s = view()->page()->settings();
    QVERIFY(!s->testAttribute(QWebEngineSettings::PluginsEnabled));
    QVERIFY(!s->testAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls));
    QVERIFY(!s->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows));
    // An off-the-record profile keeps no cache or cookies on disk between showings.
    QVERIFY(view()->page()->profile()->isOffTheRecord());
    // The browser's own menu, in Portuguese.
    QCOMPARE(view()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList menu;
    for (QAction *a : view()->actions())
        menu << a->text();
    QCOMPARE(menu, (QStringList{QStringLiteral("Recortar"), QStringLiteral("Copiar"), QStringLiteral("Colar"),
                                QStringLiteral("Selecionar tudo"), QStringLiteral("Recarregar")}));

    // The server's content changes between showings. The new title and a second request prove that
    // the page is fetched again each time the window is shown.
    frmAtendimentoOnline->close();
    m_server->setFile(chatPath, "<html><head><title>Atendente</title></head><body>Olá</body></html>",
                      "text/html; charset=utf-8");
    open();
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Atendente"), 20000);
    QCOMPARE(m_server->requests().count(chatPath), 2);
}

void TestAtendimento::resizeRule_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("browser");
    // In every row the browser is the window less 10 pixels wide and 35 pixels high. For example,
    // 300 x 200 gives 290 x 165, and 900 x 700 gives 890 x 665.
    QTest::newRow("300 x 200") << QSize(300, 200) << QSize(290, 165);
    QTest::newRow("start-up size") << QSize(579, 590) << QSize(569, 555);
    QTest::newRow("larger") << QSize(900, 700) << QSize(890, 665);
}

void TestAtendimento::resizeRule()
{
    QFETCH(QSize, window);
    QFETCH(QSize, browser);
    open();
    // The size a user drags to is the outer one, frame included.
    const QSize frame = frmAtendimentoOnline->frameGeometry().size() - frmAtendimentoOnline->size();
    // resize sets the inner size, so the frame is taken off first, which makes the outer size land
    // exactly on the row's figure.
    frmAtendimentoOnline->resize(window - frame);
    // Lets the window lay out its browser before the geometry is read.
    QCoreApplication::processEvents();
    QCOMPARE(frmAtendimentoOnline->frameGeometry().size(), window);
    QCOMPARE(view()->geometry(), QRect(QPoint(0, 0), browser));
}

void TestAtendimento::pageCannotCloseWindow()
{
    open();
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Suporte TAVRIN"), 20000);
    // The spy proves that the page did ask to close, so the window still being shown afterwards
    // means the request was refused.
    QSignalSpy asked(view()->page(), &QWebEnginePage::windowCloseRequested);
    run(QStringLiteral("window.close();"));
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 10000);
    // One more pass of events, so a close handled late would already have hidden the window before
    // it is checked.
    QCoreApplication::processEvents();
    QVERIFY(frmAtendimentoOnline->isVisible());
    QCOMPARE(view()->title(), QStringLiteral("Suporte TAVRIN"));
}

void TestAtendimento::staysOnWebAddresses_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("followed");
    QTest::newRow("local file") << QStringLiteral("file:///etc/hostname") << false;
    // Only another page of the same server, reached in place, is followed. A file address and both
    // kinds of popup are refused.
    QTest::newRow("another page of the server") << QStringLiteral("/outra") << true;
    QTest::newRow("window of its own") << QStringLiteral("popup") << false;
    QTest::newRow("window of its own, clicked") << QStringLiteral("clicked popup") << false;
}

void TestAtendimento::staysOnWebAddresses()
{
    QFETCH(QString, target);
    QFETCH(bool, followed);
    m_server->setFile(QStringLiteral("/outra"), "<html><head><title>Outra</title></head></html>", "text/html");
    m_server->setFile(QStringLiteral("/marcador"), "<html><head><title>Marcador</title></head></html>", "text/html");
    // A click passes the browser's own popup blocking: the window asked for reaches the support window.
    m_server->setFile(chatPath,
                      "<html><head><title>Suporte TAVRIN</title></head><body>"
                      "<button id='abrir' onclick=\"window.aberta = window.open('/outra', '_blank')\">Abrir</button>"
                      "</body></html>",
                      "text/html; charset=utf-8");
    open();
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Suporte TAVRIN"), 20000);
    // The top-level windows are counted after the page has loaded, so any window opened for a
    // popup would raise the count at the end.
    const auto windows = QApplication::topLevelWidgets().size();
    if (target == QLatin1String("popup")) {
        run(QStringLiteral("window.open('/outra', '_blank');"));
    } else if (target == QLatin1String("clicked popup")) {
        run(QStringLiteral("document.getElementById('abrir').focus();"));
        QTest::keyClick(view()->focusProxy(), Qt::Key_Space);
        // The window the page asked for is closed as soon as the support window refuses it.
        QTRY_VERIFY_WITH_TIMEOUT(result(QStringLiteral("!!window.aberta && window.aberta.closed")).toBool(), 10000);
    } else {
        run(QStringLiteral("location.href = '%1';").arg(target));
    }
    if (followed) {
        QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Outra"), 20000);
        return;
    }
    // Steps are taken in order: once the next one, to a marker page, is shown, the refused one has been decided.
    run(QStringLiteral("location.href = '/marcador';"));
    QTRY_COMPARE_WITH_TIMEOUT(view()->title(), QStringLiteral("Marcador"), 20000);
    const QWebEngineHistory *history = view()->history();
    // The history holds only the chat page and the marker page, so the refused step left no entry
    // behind.
    QCOMPARE(history->count(), 2);
    QCOMPARE(history->itemAt(0).url().path(), chatPath);
    QCOMPARE(history->itemAt(1).url().path(), QStringLiteral("/marcador"));
    // The server never received a request for /outra, so the refused page was not even fetched.
    QVERIFY(!m_server->requests().contains(QStringLiteral("/outra")));
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
}

void TestAtendimento::serverNotHttpIsTold()
{
    setChatUrl(QStringLiteral("file:///etc"));
    // The menu action is triggered directly rather than through open(), since no window is
    // expected to appear.
    frmInicial->findChild<QAction *>(QStringLiteral("menuAtendimentoOnline"))->trigger();
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Warning);
    QVERIFY(shown[0].text.contains(QLatin1String("chat_url")));
    // The address is refused before any load, so the local server sees no request.
    QVERIFY(m_server->requests().isEmpty());
}

KALVEO_TEST_MAIN(TestAtendimento)
#include "test_atendimento.moc"
