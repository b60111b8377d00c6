/*
 * Qt Test suite for the program's start-up and its main window's entry points. After a login it
 * compares every top-level window's class against a fixed creation order and checks that only the
 * main window is visible. It then uses each menu item or toolbar button by what the user sees, and
 * checks that the one window it should raise comes up un-minimized, with no other window or
 * dialog. A last test shows some windows and uses Sistema > Logoff, then checks which windows
 * close and which stay. init builds a fresh KalveoFixture and a local HTTP server whose address is
 * written into kalveo.conf, and cleanup tears down windows, server and fixture in that order.
 */
#include "fixture.h"
#include "screen.h"
#include "support/httpserver.h"

#include "kalveo/clients/busca.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/shell/validar.h"
#include "kalveo/startup.h"
#include "kalveo/system/configuracoes.h"
#include "kalveo/system/usuarios.h"
#include "common/dialogs.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// The menu item at `path` ("Sistema > Sobre") or the toolbar button whose hint
// is `path`, as the user finds them.
QObject *item(const QString &path)
{
    // Splitting on " > " with its spaces turns "Sistema > Sobre" into two steps; a single step,
    // such as "Cadastrar Clientes", is looked up as a toolbar button hint instead of a menu path.
    const QStringList steps = path.split(QStringLiteral(" > "));
    if (steps.size() == 1)
        return screen::button(frmInicial, path);
    // Walks down from the menu bar's top-level actions one level per step, replacing the action
    // list with the found action's submenu each time.
    QList<QAction *> actions = frmInicial->menuBar()->actions();
    for (const QString &step : steps) {
        QAction *found = nullptr;
        // There is no break, so if two actions share a text the last one wins.
        for (QAction *a : actions)
            if (a->text() == step)
                found = a;
        // qFatal ends the whole process, so a misspelt path stops the run rather than failing a
        // single data row.
        if (!found)
            qFatal("no menu item %s", qPrintable(path));
        // The final step returns the action itself; every earlier step must own a submenu, since
        // found->menu() is used without a check.
        if (step == steps.last())
            return found;
        actions = found->menu()->actions();
    }
    return nullptr;
}

// Reading the "enabled" property lets one call serve both a QAction and a QWidget, whose only
// shared base here is QObject.
bool enabled(QObject *o)
{
    return o->property("enabled").toBool();
}

// Actions are triggered directly, and widgets get a real left mouse click, so the same path works
// for menu items and toolbar buttons.
void use(QObject *o)
{
    if (auto *a = qobject_cast<QAction *>(o))
        a->trigger();
    else
        QTest::mouseClick(qobject_cast<QWidget *>(o), Qt::LeftButton);
}

// The window of the program whose caption reads `caption`.
QWidget *windowTitled(const QString &caption)
{
    // The first window whose caption matches exactly is returned; null means no program window has
    // that caption, which itemShowsItsWindow checks right after.
    for (QWidget *w : kalveoWindows())
        if (w->windowTitle() == caption)
            return w;
    return nullptr;
}

// Uses meta-object class names, so the comparison checks types in the order kalveoWindows returns
// the windows.
QStringList classNames(const QList<QWidget *> &windows)
{
    QStringList out;
    for (QWidget *w : windows)
        out << QString::fromLatin1(w->metaObject()->className());
    return out;
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void creationOrder();
    void itemShowsItsWindow_data();
    void itemShowsItsWindow();
    void logoffClosesSearchSettingsAndUsers();

private:
    std::unique_ptr<KalveoFixture> f;
    // Serves the page of the support chat window; it is reset in cleanup only after the windows
    // are destroyed.
    std::unique_ptr<TestHttpServer> m_chat;
};

void TestStartup::init()
{
    // init runs before every test function and every data row, so each row starts from a new
    // fixture.
    f = std::make_unique<KalveoFixture>();
    // The support window's page comes from here, never from the maker's server.
    m_chat = std::make_unique<TestHttpServer>();
    // The port is read from the server only after listen succeeds; a failed bind fails the test
    // here.
    QVERIFY(m_chat->listen());
    m_chat->setFile(QStringLiteral("/livezila/livezilla.php"), "<html><body>chat</body></html>", "text/html");
    // The file lives in the program folder; QSettings writes the value out at the latest when conf
    // goes out of scope at the end of init, so it is in place before any test starts the program.
    QSettings conf(f->programFolder() + QStringLiteral("/kalveo.conf"), QSettings::IniFormat);
    conf.setValue(QStringLiteral("support/chat_url"), QStringLiteral("http://127.0.0.1:%1").arg(m_chat->port()));
}

void TestStartup::cleanup()
{
    // Windows go first so that nothing still refers to the server or the fixture when those are
    // reset.
    destroyKalveoWindows();
    m_chat.reset();
    f.reset();
    // Run last, so it also sees any dialog shown while the windows were being destroyed.
    KALVEO_VERIFY_DIALOGS();
}

void TestStartup::creationOrder()
{
    QVERIFY(f->startAndLogin());
    // Every window, in the start-up order.
    const QStringList order{QStringLiteral("TfrmSplash"),
                            QStringLiteral("TfrmInicial"),
                            QStringLiteral("TfrmBusca"),
                            QStringLiteral("TfrmErros"),
                            QStringLiteral("TfrmTotProdConsumido"),
                            QStringLiteral("TfrmAtendimentoOnline"),
                            QStringLiteral("TfrmLinks"),
                            QStringLiteral("TfrmClientes"),
                            QStringLiteral("TfrmOS"),
                            QStringLiteral("TfrmBuscaCliente"),
                            QStringLiteral("TfrmPagamento"),
                            QStringLiteral("TfrmRelMovimento"),
                            QStringLiteral("TfrmCredDeb"),
                            QStringLiteral("TfrmRelCredDeb"),
                            QStringLiteral("TfrmEntradaPecas"),
                            QStringLiteral("TfrmRelEntradaPecas"),
                            QStringLiteral("TfrmSQL"),
                            QStringLiteral("TfrmSobre"),
                            QStringLiteral("TfrmUsuarios"),
                            QStringLiteral("TfrmConfig"),
                            QStringLiteral("TfrmSkin")};
    // QCOMPARE of two lists fails on any extra, missing or reordered window, so a new window must
    // be listed here at its place in the start-up order.
    QCOMPARE(classNames(kalveoWindows()), order);
    // Made, not shown.
    for (QWidget *w : kalveoWindows())
        QVERIFY2(!w->isVisible() || w == frmInicial, w->metaObject()->className());
}

void TestStartup::itemShowsItsWindow_data()
{
    // path is a menu path or button hint for item(), caption finds the window, and normal marks
    // windows that are minimized first to prove the item restores them.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("normal");
    const struct {
        const char *path;
        const char *caption;
        bool normal;
    } rows[] = {
        {"Cadastro > Clientes", "Cadastro Clientes", false},
        {"Cadastrar Clientes", "Cadastro Clientes", false},
        {"Ordem de Serviço", "Abertura / Fechamento / Localização de O.S", false},
        {"Estoque > Entrada de Peças", "Entrada de Peças", true},
        {"Financeiro > Créditos / Débitos", "Créditos / Débitos", false},
        {"Créditos e Débitos", "Créditos / Débitos", false},
        {"Relátorio de Créditos e Débitos", "Relatório de Créditos e Débitos", false},
        {"Relátorios > Movimentos", "Realatório de Movimentação", false},
        {"Relátorio Movimento", "Realatório de Movimentação", false},
        {"Relátorios > Entrada de Peças", "Relatório de Entrada de Peças", true},
        {"Sistema > Usuários e Adminstradores > Cadastro", "Cadastro de Usuários do Sistema", true},
        {"Sistema > Configurações", "Configurações", true},
        {"Sistema > SQL (Uso TAVRIN)", "SQL", true},
        {"Sistema > Sobre", "Sobre...", true},
        {"Ajuda > Atendimento Online (Chat TAVRIN)", "Atendimento Online (Chat)", false},
    };
    // The path doubles as the row name; fromUtf8 keeps the accented letters of paths and captions.
    for (const auto &r : rows)
        QTest::newRow(r.path) << QString::fromUtf8(r.path) << QString::fromUtf8(r.caption) << r.normal;
}

void TestStartup::itemShowsItsWindow()
{
    QFETCH(QString, path);
    QFETCH(QString, caption);
    QFETCH(bool, normal);
    QVERIFY(f->startAndLogin());
    QObject *o = item(path);
    QWidget *w = windowTitled(caption);
    QVERIFY(w);
    // The item must already be enabled straight after login.
    QVERIFY(enabled(o));
    if (normal) {
        // Minimizing beforehand proves that using the item restores the window rather than merely
        // showing it.
        w->showMinimized();
        QVERIFY(w->windowState() & Qt::WindowMinimized);
    }
    use(o);
    QVERIFY(w->isVisible());
    QVERIFY(!(w->windowState() & Qt::WindowMinimized));
    // Only the order window, whose caption starts with "Abertura", has a width pinned, at 831
    // pixels.
    if (caption.startsWith(QLatin1String("Abertura")))
        QCOMPARE(w->width(), 831);
    // Nothing else came up.
    for (QWidget *other : kalveoWindows())
        QVERIFY2(other == w || other == frmInicial || !other->isVisible(), other->metaObject()->className());
    // takeShown also empties the record, so a row passes only if no dialog came up at all.
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestStartup::logoffClosesSearchSettingsAndUsers()
{
    QVERIFY(f->startAndLogin());
    // Logoff closes these.
    const QList<QWidget *> closed{frmBusca, frmConfig, frmUsuarios};
    for (QWidget *w : closed)
        w->show();
    // A single step, so this is the toolbar button rather than a menu entry.
    use(item(QStringLiteral("Ordem de Serviço")));
    use(item(QStringLiteral("Sistema > Sobre")));
    // Everything visible apart from the three windows that must close: the main window, the order
    // window and the about window.
    QList<QWidget *> open;
    for (QWidget *w : kalveoWindows())
        if (w->isVisible() && !closed.contains(w))
            open << w;
    QCOMPARE(open.size(), 3); // main window, orders, about

    use(item(QStringLiteral("Sistema > Logoff")));
    for (QWidget *w : closed)
        QVERIFY2(!w->isVisible(), w->metaObject()->className());
    // Windows the user opened through items stay up across the logoff.
    for (QWidget *w : open)
        QVERIFY2(w->isVisible(), w->metaObject()->className());
    QVERIFY(frmSplash->isVisible());
    // After logoff the splash is shown and the main window stays up but disabled.
    QVERIFY(!frmInicial->isEnabled());
}

KALVEO_TEST_MAIN(TestStartup)
#include "test_startup.moc"
