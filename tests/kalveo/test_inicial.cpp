/*
 * Tests for the shell's main window TfrmInicial, its error window TfrmErros and its calculator.
 * They cover the title and skin read from CONFIG, errors thrown by guarded handlers, the
 * screenshot files named from the clock, close and quit requests, enabling items by offer, logoff,
 * layout on resize, the clock label and calculator arithmetic. init gives each test a fresh
 * KalveoFixture with an open database and a new frmErros. open() creates, sizes and shows the
 * shared frmInicial. cleanup clears the clock source and style sheet, then deletes both windows
 * before releasing the fixture and checking dialogs.
 */
#include "fixture.h"

#include "kalveo/db/query.h"
#include "kalveo/db/session.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/calculadora.h"
#include "kalveo/shell/inicial.h"
#include "common/closechannel.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/skin.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
// The menu items and buttons that show a window.
const char *const windowItems[] = {
    "menuClientes",    "btClientes",       "btOS",        "menuEntradadePecas", "menuCreditosDebitos",
    "btCredDeb",       "btRelaPagDebitos", "menuRelaMov", "btRelaMovimento",    "menuRelEntradaPecas",
    "submenuUsuarios", "menuConfig",       "menuSQL",     "menuSobre",          "menuAtendimentoOnline"};

// The expected title is this prefix followed by CONFIG.EMPRESA, so an empty EMPRESA leaves the
// prefix alone, ending in " - ".
const QString titlePrefix = QStringLiteral("KALVEO - Sistema de Gerenciamento de Ordens de Serviços - ");

// Menu path of every item ("Sistema > Sair") by object name.
void collectPaths(const QList<QAction *> &actions, const QString &prefix, QHash<QString, QString> &paths)
{
    // Separators carry no text and are skipped, so they never add an empty step to a path.
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        // For example, "Cadastro" in the menu bar becomes the prefix for its child "Clientes",
        // giving "Cadastro > Clientes".
        const QString path = prefix.isEmpty() ? a->text() : prefix + QStringLiteral(" > ") + a->text();
        // Only leaf actions are stored. A submenu's own action is never inserted, and a repeated
        // object name keeps the last path found.
        if (a->menu())
            collectPaths(a->menu()->actions(), path, paths);
        else
            paths.insert(a->objectName(), path);
    }
}

// Returns bare file names, not paths, and an empty list when the folder does not exist yet.
QStringList screenshots(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files);
}
} // namespace

// QtTest runs each private slot as a test, feeding it one row at a time from its matching _data
// slot.
class TestInicial : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void title_data();
    void title();
    void titleFollowsSettings();
    void skinFileFromSettings();
    void errorFromHandler_data();
    void errorFromHandler();
    void screenshotName_data();
    void screenshotName();
    void errorsSameMinuteKeepEachShot();
    void handlerErrorRollsBackAndWindowGoesOn_data();
    void handlerErrorRollsBackAndWindowGoesOn();
    void okClosesErrorWindow();
    void errorWindowUsableWhileLoggedOff();
    void sairEndsProgram();
    void closeRequest_data();
    void closeRequest();
    void itemsEnabled_data();
    void itemsEnabled();
    void offerEnablesItsItems_data();
    void offerEnablesItsItems();
    void usersCountWrittenAfterShowing();
    void logoffClosesItsWindowsInOrder();
    void menuPaths_data();
    void menuPaths();
    void toolbarButtons_data();
    void toolbarButtons();
    void statusPanel();
    void updaterMissingShowsNothing();
    void updaterStarted();
    void resize_data();
    void resize();
    void clockShowsTime();
    void calculatorOpensCentred();
    void calculator_data();
    void calculator();

private:
    // Assigns the shared frmInicial so that cleanup can delete it; tests that never call this
    // leave it null.
    TfrmInicial *open();
    // Clicks a guarded button whose handler runs fail, then checks that the handler stopped at the
    // error.
    void raiseFromHandler(const std::function<void()> &fail);
    // Runs the event loop until the application quits; false when it never did.
    QString telaErros() const { return QDir(f->programFolder()).filePath(QStringLiteral("TelaErros")); }
    // A missing child ends the whole run through qFatal, so callers never get a null pointer back.
    template <typename T> T *child(const QString &name)
    {
        T *w = frmInicial->findChild<T *>(name);
        if (!w)
            qFatal("no child %s", qPrintable(name));
        return w;
    }

    // Recreated by init and reset by cleanup only after both windows are deleted.
    std::unique_ptr<KalveoFixture> f;
};

void TestInicial::init()
{
    // The database is opened before the error window exists, and frmErros is new for each test so
    // visibility and message never carry over between tests.
    f = std::make_unique<KalveoFixture>();
    f->openBanco();
    frmErros = new TfrmErros;
}

void TestInicial::cleanup()
{
    // An empty clock source makes later tests use the real clock again.
    TfrmInicial::setClockSource({});
    // Undoes the skin style sheet that the calculator test puts on the whole application.
    qApp->setStyleSheet({});
    delete frmInicial;
    frmInicial = nullptr;
    delete frmErros;
    frmErros = nullptr;
    // The result is dropped so that KALVEO_VERIFY_DIALOGS runs on what is left after the windows
    // and fixture are gone.
    Dialogs::takeShown();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

TfrmInicial *TestInicial::open()
{
    frmInicial = new TfrmInicial;
    frmInicial->resize(1015, 690);
    frmInicial->show();
    return frmInicial;
}

void TestInicial::raiseFromHandler(const std::function<void()> &fail)
{
    // The button lives on the stack, so it and its connection end when this helper returns.
    QPushButton button(QStringLiteral("falha"));
    bool goneOn = false;
    // goneOn can only become true when fail returns normally. The guard must catch the throw, or
    // the exception would leave the click and never reach the check below.
    common::connectGuarded(&button, &QPushButton::clicked, &button, [&] {
        fail();
        goneOn = true;
    });
    button.show();
    // The click is delivered synchronously, so the handler has run, and the error window has been
    // shown, before the next line.
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY2(!goneOn, "the handler went on after the error");
}

void TestInicial::title_data()
{
    QTest::addColumn<QString>("empresa");
    QTest::newRow("empty") << QString();
    // Accented letters check that the company name reaches the title unchanged.
    QTest::newRow("name") << QStringLiteral("OFICINA SÃO JOSÉ LTDA");
}

void TestInicial::title()
{
    QFETCH(QString, empresa);
    f->exec(QStringLiteral("update CONFIG set EMPRESA = ?"), {empresa});
    open();
    // An empty row gives exactly the prefix; the named row gives the prefix plus the name.
    QCOMPARE(frmInicial->windowTitle(), titlePrefix + empresa);
}

// The title is read when the window opens, so a later CONFIG change shows only after
// TituloPrograma is called again.
void TestInicial::titleFollowsSettings()
{
    open();
    QCOMPARE(frmInicial->windowTitle(), titlePrefix);
    f->exec(QStringLiteral("update CONFIG set EMPRESA = ?"), {QStringLiteral("AUTO ELÉTRICA BOA VISTA")});
    frmInicial->TituloPrograma();
    QCOMPARE(frmInicial->windowTitle(), titlePrefix + QStringLiteral("AUTO ELÉTRICA BOA VISTA"));
}

void TestInicial::skinFileFromSettings()
{
    f->exec(QStringLiteral("update CONFIG set SKIN = ?"), {QStringLiteral("mxskin12.skn")});
    open();
    // Both sides are absolute, so a relative skin path from the window still matches
    // programFolder/Skin/mxskin12.skn.
    QCOMPARE(QFileInfo(frmInicial->SkinData().skinFile()).absoluteFilePath(),
             QDir(f->programFolder()).filePath(QStringLiteral("Skin/mxskin12.skn")));
    QVERIFY(!frmInicial->SkinData().active()); // until the first login
}

void TestInicial::errorFromHandler_data()
{
    QTest::addColumn<bool>("database");
    QTest::newRow("database error") << true;
    QTest::newRow("other error") << false;
}

void TestInicial::errorFromHandler()
{
    QFETCH(bool, database);
    // A fixed time of 14:05:31 makes the screenshot name predictable: "1.1.2012.14.5.jpg", with
    // day, month, year, hour and minute without leading zeros, and the seconds dropped.
    TfrmInicial::setClockSource([] { return QDateTime(QDate(2012, 1, 1), QTime(14, 5, 31)); });
    open();
    // Setting the clipboard first lets the test check that taking the screenshot leaves the user's
    // clipboard text alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("texto do usuário"));

    QString expected = QStringLiteral("Estoque insuficiente para a peça");
    // In the database row the test relies on db::exec throwing first, so the runtime_error below
    // is never reached and the message names the missing table.
    raiseFromHandler([&] {
        if (database)
            db::exec(QStringLiteral("select * from TABELA_QUE_NAO_EXISTE"));
        throw std::runtime_error(expected.toStdString());
    });
    // The table name is matched case-insensitively, so any casing in the driver's message passes.
    if (database)
        expected = QStringLiteral("TABELA_QUE_NAO_EXISTE");

    QVERIFY(frmErros->isVisible());
    QCOMPARE(frmErros->windowTitle(), QStringLiteral("Mensagem de Erro"));
    QCOMPARE(frmErros->size(), QSize(430, 173));
    QVERIFY(frmErros->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!frmErros->isModal());
    QVERIFY2(frmErros->findChild<QPlainTextEdit *>(QStringLiteral("MemoErro"))
                 ->toPlainText()
                 .contains(expected, Qt::CaseInsensitive),
             qPrintable(frmErros->findChild<QPlainTextEdit *>(QStringLiteral("MemoErro"))->toPlainText()));
    QVERIFY(frmErros->findChild<QPushButton *>(QStringLiteral("btOkErro"))->isEnabled());
    // Centres may differ by one pixel when the two sizes differ by an odd amount.
    QVERIFY((frmErros->geometry().center() - frmInicial->geometry().center()).manhattanLength() <= 1);

    QCOMPARE(screenshots(telaErros()), QStringList{QStringLiteral("1.1.2012.14.5.jpg")});
    QImage shot;
    QVERIFY(shot.load(QDir(telaErros()).filePath(QStringLiteral("1.1.2012.14.5.jpg")), "JPG"));
    QVERIFY(!shot.isNull());

    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("texto do usuário"));
    // The error goes only to frmErros; no dialog may be shown for it.
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestInicial::screenshotName_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("name");
    // 5 March 2011 at 09:07 gives "5.3.2011.9.7.jpg": no zero padding in any field.
    QTest::newRow("no leading zeros") << QDateTime(QDate(2011, 3, 5), QTime(9, 7))
                                      << QStringLiteral("5.3.2011.9.7.jpg");
    // The 59 seconds are not part of the name.
    QTest::newRow("two digits") << QDateTime(QDate(2012, 12, 31), QTime(23, 59, 59))
                                << QStringLiteral("31.12.2012.23.59.jpg");
    QTest::newRow("midnight") << QDateTime(QDate(2013, 10, 10), QTime(0, 0)) << QStringLiteral("10.10.2013.0.0.jpg");
}

void TestInicial::screenshotName()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, name);
    // The lambda captures when by value, so the clock stays fixed for the whole row.
    TfrmInicial::setClockSource([when] { return when; });
    open();
    raiseFromHandler([] { throw std::runtime_error("falha"); });
    QCOMPARE(screenshots(telaErros()), QStringList{name});
}

// Two errors in one minute keep both screenshots, private to the user.
void TestInicial::errorsSameMinuteKeepEachShot()
{
    // The clock is read by reference, so changing time between errors changes the timestamps.
    QTime time(14, 5, 10);
    TfrmInicial::setClockSource([&time] { return QDateTime(QDate(2012, 1, 1), time); });
    open();
    raiseFromHandler([] { throw std::runtime_error("primeiro erro"); });
    // Still minute 14:05, so the plain name is taken. The second error adds zero-padded seconds
    // ("14.5.07"), and the third and fourth collide again, getting ".2" and ".3". The time going
    // back from 10 to 7 seconds shows names do not depend on a rising clock.
    time = QTime(14, 5, 7);
    raiseFromHandler([] { throw std::runtime_error("segundo erro"); });
    raiseFromHandler([] { throw std::runtime_error("terceiro erro"); });
    raiseFromHandler([] { throw std::runtime_error("quarto erro"); });
    QStringList names = screenshots(telaErros());
    // Sorted as strings, '0' and '2' come before 'j', which gives the order in the expected list.
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("1.1.2012.14.5.07.2.jpg"), QStringLiteral("1.1.2012.14.5.07.3.jpg"),
                                 QStringLiteral("1.1.2012.14.5.07.jpg"), QStringLiteral("1.1.2012.14.5.jpg")}));
    // 0x777: the user, group and other bits.
    QCOMPARE(QFileInfo(telaErros()).permissions() & 0x777,
             QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
    for (const QString &n : names) {
        const QFileInfo shot(QDir(telaErros()).filePath(n));
        QCOMPARE(shot.permissions() & 0x777, QFile::Permissions(QFile::ReadUser | QFile::WriteUser));
        QVERIFY(QImage(shot.filePath(), "JPG").width() > 0);
    }
    // One error window is reused, so it shows only the latest message.
    QCOMPARE(frmErros->message(), QStringLiteral("quarto erro"));
}

namespace {
// A window whose button and key handlers write inside a transaction, then fail
// when told to.
class Writer : public QWidget
{
public:
    // Starts true, so the first write fails; a test sets it false to let a later write commit.
    bool fail = true;
    // Parented to the Writer, so it is deleted with it.
    QPushButton *button = new QPushButton(QStringLiteral("Gravar"), this);
    explicit Writer() { common::connectGuarded(button, &QPushButton::clicked, this, &Writer::write); }
    // The insert happens inside the transaction. When fail is set, the throw comes before commit,
    // and the test expects the row to be gone afterwards.
    void write()
    {
        db::Transaction t;
        db::exec(QStringLiteral("insert into STATUS (STATUS) values (:D)"), {{"D", QStringLiteral("MEIO")}});
        if (fail)
            throw std::runtime_error("falhou no meio da gravação");
        t.commit();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The guard catches an exception inside this event handler so it never leaves Qt's event
        // dispatch. Keys other than F11 are ignored and not passed to the base class.
        common::guarded([&] {
            if (event->key() == Qt::Key_F11)
                write();
        });
    }
};
} // namespace

// An error thrown by a handler shows in the error window, the open transaction
// is undone, and the window goes on working.
void TestInicial::handlerErrorRollsBackAndWindowGoesOn_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("button") << false;
    QTest::newRow("F11 key") << true;
}

void TestInicial::handlerErrorRollsBackAndWindowGoesOn()
{
    QFETCH(bool, byKey);
    open();
    Writer w;
    w.show();
    // One action is used for both attempts, so the row checks the same path, button or key, fails
    // and then succeeds.
    const auto act = [&] {
        if (byKey)
            QTest::keyClick(&w, Qt::Key_F11);
        else
            QTest::mouseClick(w.button, Qt::LeftButton);
    };
    act();
    QVERIFY(frmErros->isVisible());
    QCOMPARE(frmErros->message(), QStringLiteral("falhou no meio da gravação"));
    // Zero rows show the insert made before the throw was undone.
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from STATUS where STATUS = 'MEIO'")).toInt(), 0);
    w.fail = false;
    act();
    // Exactly one row after the second attempt shows the window still works after the error and
    // the earlier row stayed gone.
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from STATUS where STATUS = 'MEIO'")).toInt(), 1);
}

void TestInicial::okClosesErrorWindow()
{
    open();
    raiseFromHandler([] { throw std::runtime_error("falha"); });
    QVERIFY(frmErros->isVisible());
    QTest::mouseClick(frmErros->findChild<QPushButton *>(QStringLiteral("btOkErro")), Qt::LeftButton);
    // OK hides the error window only; the main window stays open.
    QVERIFY(!frmErros->isVisible());
    QVERIFY(frmInicial->isVisible());
}

void TestInicial::errorWindowUsableWhileLoggedOff()
{
    // While logged off the main window is disabled; the error window must still take its OK.
    open()->setEnabled(false);
    raiseFromHandler([] { throw std::runtime_error("falha"); });
    auto *ok = frmErros->findChild<QPushButton *>(QStringLiteral("btOkErro"));
    // Enabled even though the main window is not, so the error window does not follow the main
    // window's disabled state.
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!frmErros->isVisible());
}

void TestInicial::sairEndsProgram()
{
    open();
    // FotoErro runs first; Sair must still end the event loop and leave no top-level widget
    // visible.
    frmInicial->FotoErro(QStringLiteral("uma janela aberta"));
    QVERIFY(runUntilQuit([] { frmInicial->findChild<QAction *>(QStringLiteral("menuSair"))->trigger(); }));
    QVERIFY(!frmInicial->isVisible());
    QVERIFY(Dialogs::takeShown().isEmpty());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void TestInicial::closeRequest_data()
{
    QTest::addColumn<bool>("withTitle");
    QTest::newRow("any window of the class") << false;
    QTest::newRow("window with its title") << true;
}

void TestInicial::closeRequest()
{
    QFETCH(bool, withTitle);
    f->exec(QStringLiteral("update CONFIG set EMPRESA = ?"), {QStringLiteral("OFICINA")});
    open();
    // An empty title asks postClose to match any window of the class; the other row passes the
    // exact title.
    const QString title = withTitle ? frmInicial->windowTitle() : QString();
    bool posted = false;
    QVERIFY(runUntilQuit([&] { posted = common::postClose(QStringLiteral("TfrmInicial"), title); }));
    // postClose returns whether it found a window to send the close to.
    QVERIFY(posted);
    QVERIFY(!frmInicial->isVisible());
    QVERIFY(Dialogs::takeShown().isEmpty());
}

// On its own the main window opens nothing: the items of its windows stay
// disabled until the start-up offers their request.
void TestInicial::itemsEnabled_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");
    // All fifteen window items start disabled.
    for (const char *off : windowItems)
        QTest::newRow(off) << QString::fromLatin1(off) << false;
    // These four do not open a window through an offer and are enabled from the start.
    for (const char *on : {"btCalculadora", "AtualizarVerso1", "menuLogoff", "menuSair"})
        QTest::newRow(on) << QString::fromLatin1(on) << true;
}

void TestInicial::itemsEnabled()
{
    QFETCH(QString, name);
    QFETCH(bool, enabled);
    open();
    // Reading the "enabled" property through QObject lets one check cover both QAction and QWidget
    // items.
    QObject *item = frmInicial->findChild<QObject *>(name);
    QVERIFY(item);
    QCOMPARE(item->property("enabled").toBool(), enabled);
}

void TestInicial::offerEnablesItsItems_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("clients") << QStringLiteral("clientes") << QStringList{u"menuClientes"_s, u"btClientes"_s};
    QTest::newRow("orders") << QStringLiteral("os") << QStringList{u"btOS"_s};
    QTest::newRow("credits") << QStringLiteral("credDeb") << QStringList{u"menuCreditosDebitos"_s, u"btCredDeb"_s};
    QTest::newRow("movement") << QStringLiteral("relMovimento") << QStringList{u"menuRelaMov"_s, u"btRelaMovimento"_s};
    QTest::newRow("users") << QStringLiteral("usuarios") << QStringList{u"submenuUsuarios"_s};
    QTest::newRow("support") << QStringLiteral("atendimentoOnline") << QStringList{u"menuAtendimentoOnline"_s};
}

void TestInicial::offerEnablesItsItems()
{
    QFETCH(QString, request);
    QFETCH(QStringList, items);
    // Maps each row's request name to the matching signal, so one table drives both the spy and
    // offer.
    const QHash<QString, TfrmInicial::Request> requests{
        {u"clientes"_s, &TfrmInicial::clientesRequested},
        {u"os"_s, &TfrmInicial::osRequested},
        {u"credDeb"_s, &TfrmInicial::credDebRequested},
        {u"relMovimento"_s, &TfrmInicial::relMovimentoRequested},
        {u"usuarios"_s, &TfrmInicial::usuariosRequested},
        {u"atendimentoOnline"_s, &TfrmInicial::atendimentoOnlineRequested}};
    open();
    QSignalSpy asked(frmInicial, requests.value(request));
    // Offering a request must enable exactly its own items. For example, "clientes" enables
    // menuClientes and btClientes, while the other thirteen stay disabled.
    frmInicial->offer(requests.value(request));
    for (const char *name : windowItems) {
        QObject *item = child<QObject>(QString::fromLatin1(name));
        const bool offered = items.contains(QString::fromLatin1(name));
        QCOMPARE(item->property("enabled").toBool(), offered);
        if (!offered)
            continue;
        // Actions are triggered and buttons clicked, each of which must emit the offered signal.
        if (auto *a = qobject_cast<QAction *>(item))
            a->trigger();
        else
            QTest::mouseClick(qobject_cast<QWidget *>(item), Qt::LeftButton);
    }
    // One emission per offered item: two items for "clientes" means two signals.
    QCOMPARE(asked.size(), items.size());
}

// After showing the users window the main window writes its count there.
void TestInicial::usersCountWrittenAfterShowing()
{
    open();
    QWidget usuarios;
    // Showing is tied to the request signal, so the users window opens when the item is triggered.
    QObject::connect(frmInicial, &TfrmInicial::usuariosRequested, &usuarios, &QWidget::show);
    frmInicial->offer(&TfrmInicial::usuariosRequested);
    QString written;
    bool shownFirst = false;
    // The first callback gives the count and the second receives the text; recording visibility
    // inside the writer shows the order of the two steps.
    frmInicial->setUsuariosStatus([] { return 3; },
                                  [&](const QString &text) {
                                      written = text;
                                      shownFirst = usuarios.isVisible();
                                  });
    child<QAction>(QStringLiteral("submenuUsuarios"))->trigger();
    // A count of 3 gives "Total Cadastrado(a)s: 3".
    QCOMPARE(written, QStringLiteral("Total Cadastrado(a)s: 3"));
    QVERIFY(shownFirst);
}

// Logoff closes its windows in their order and leaves every other open.
void TestInicial::logoffClosesItsWindowsInOrder()
{
    open();
    QStringList order;
    // Each Recorder appends its object name when closed, so order records the sequence of closes.
    struct Recorder : QWidget {
        QStringList *order = nullptr;
        void closeEvent(QCloseEvent *e) override
        {
            order->append(objectName());
            QWidget::closeEvent(e);
        }
    };
    Recorder busca, config, usuarios, outra;
    for (auto [w, name] :
         {std::pair{&busca, "frmBusca"}, {&config, "frmConfig"}, {&usuarios, "frmUsuarios"}, {&outra, "frmOS"}}) {
        w->setObjectName(QString::fromLatin1(name));
        w->order = &order;
        w->show();
    }
    // The list passed here sets both which windows logoff closes and the order it closes them in.
    frmInicial->setLogoffWindows({&busca, &config, &usuarios});
    child<QAction>(QStringLiteral("menuLogoff"))->trigger();
    QCOMPARE(order, (QStringList{u"frmBusca"_s, u"frmConfig"_s, u"frmUsuarios"_s}));
    QVERIFY(!busca.isVisible() && !config.isVisible() && !usuarios.isVisible());
    QVERIFY(outra.isVisible());
    // After logoff the main window is disabled until the next login.
    QVERIFY(!frmInicial->isEnabled());
}

void TestInicial::menuPaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    // Names are ASCII and read as Latin-1; paths hold accented letters and are read as UTF-8.
    const struct {
        const char *name;
        const char *path;
    } items[] = {{"menuClientes", "Cadastro > Clientes"},
                 {"menuEntradadePecas", "Estoque > Entrada de Peças"},
                 {"menuCreditosDebitos", "Financeiro > Créditos / Débitos"},
                 {"menuRelaMov", "Relátorios > Movimentos"},
                 {"menuRelEntradaPecas", "Relátorios > Entrada de Peças"},
                 {"submenuUsuarios", "Sistema > Usuários e Adminstradores > Cadastro"},
                 {"menuConfig", "Sistema > Configurações"},
                 {"menuSQL", "Sistema > SQL (Uso TAVRIN)"},
                 {"AtualizarVerso1", "Sistema > Verificar Atualizações"},
                 {"menuLogoff", "Sistema > Logoff"},
                 {"menuSobre", "Sistema > Sobre"},
                 {"menuSair", "Sistema > Sair"},
                 {"menuAtendimentoOnline", "Ajuda > Atendimento Online (Chat TAVRIN)"}};
    // Each path is compared character for character with the menu texts, spelling included.
    for (const auto &i : items)
        QTest::newRow(i.name) << QString::fromLatin1(i.name) << QString::fromUtf8(i.path);
}

void TestInicial::menuPaths()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    open();
    QHash<QString, QString> paths;
    collectPaths(frmInicial->menuBar()->actions(), {}, paths);
    // A name not found in the menus gives an empty string from value(), which fails the
    // comparison.
    QCOMPARE(paths.value(name), path);
}

void TestInicial::toolbarButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("hint");
    // Each row gives the button's expected left edge inside Shader and its tooltip text.
    QTest::newRow("btClientes") << QStringLiteral("btClientes") << 1 << QStringLiteral("Cadastrar Clientes");
    QTest::newRow("btOS") << QStringLiteral("btOS") << 92 << QStringLiteral("Ordem de Serviço");
    QTest::newRow("btCredDeb") << QStringLiteral("btCredDeb") << 183 << QStringLiteral("Créditos e Débitos");
    QTest::newRow("btRelaPagDebitos") << QStringLiteral("btRelaPagDebitos") << 274
                                      << QStringLiteral("Relátorio de Créditos e Débitos");
    QTest::newRow("btRelaMovimento") << QStringLiteral("btRelaMovimento") << 364
                                     << QStringLiteral("Relátorio Movimento");
    QTest::newRow("btCalculadora") << QStringLiteral("btCalculadora") << 456 << QStringLiteral("Calculadora");
}

void TestInicial::toolbarButtons()
{
    QFETCH(QString, name);
    QFETCH(int, x);
    QFETCH(QString, hint);
    open();
    auto *b = child<QToolButton>(name);
    QCOMPARE(b->parentWidget(), child<QWidget>(QStringLiteral("Shader")));
    // Every button sits at y = 1 with a size of 91 by 75; only x differs between rows.
    QCOMPARE(b->geometry(), QRect(x, 1, 91, 75));
    QCOMPARE(b->toolTip(), hint);
    QCOMPARE(b->accessibleName(), hint);
    // Either no text or icon-only style, so that only the icon shows.
    QVERIFY(b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly);
    QVERIFY(!b->icon().isNull());
}

void TestInicial::statusPanel()
{
    open();
    // Round trip: the setter and getter must agree, and the text must also appear in a visible
    // label.
    frmInicial->setStatusText(QStringLiteral("Usuário Logado: ADMIN"));
    QCOMPARE(frmInicial->statusText(), QStringLiteral("Usuário Logado: ADMIN"));
    // The text is a panel of StatusBarInicial itself, visible to the user.
    auto *panel = frmInicial->StatusBarInicial()->findChild<QLabel *>();
    QVERIFY(panel);
    QCOMPARE(panel->text(), QStringLiteral("Usuário Logado: ADMIN"));
    QVERIFY(panel->isVisible());
}

void TestInicial::updaterMissingShowsNothing()
{
    open();
    // Precondition: no updater file is in the program folder.
    QVERIFY(!QFileInfo::exists(QDir(f->programFolder()).filePath(QStringLiteral("PelmoraLiveUpdate.exe"))));
    child<QAction>(QStringLiteral("AtualizarVerso1"))->trigger();
    // Lets any work queued by the trigger run before the checks.
    QCoreApplication::processEvents();
    QVERIFY(Dialogs::takeShown().isEmpty());
    QVERIFY(!frmErros->isVisible());
    QVERIFY(frmInicial->isVisible());
}

void TestInicial::updaterStarted()
{
    // A stand-in updater that tells where it ran and with how many arguments.
    const QDir folder(f->programFolder());
    const QString marker = folder.filePath(QStringLiteral("updater-ran"));
    QFile script(folder.filePath(QStringLiteral("PelmoraLiveUpdate.exe")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Writes the argument count and the physical working directory to a temporary file, then
    // renames it, so the marker appears only once it is fully written.
    script.write("#!/bin/sh\necho \"$#:$(pwd -P)\" > updater-ran.tmp && mv updater-ran.tmp updater-ran\n");
    script.close();
    // Without the owner execute bit the file could not be started.
    script.setPermissions(script.permissions() | QFile::ExeOwner);

    open();
    child<QAction>(QStringLiteral("AtualizarVerso1"))->trigger();
    // The updater runs as a separate process, so the test polls for the marker for up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(marker), 10000);
    QFile m(marker);
    QVERIFY(m.open(QIODevice::ReadOnly));
    // "0:" means no arguments were passed. The canonical path resolves symlinks the same way "pwd
    // -P" does, so the folder matches.
    QCOMPARE(QString::fromLocal8Bit(m.readAll()).trimmed(),
             QStringLiteral("0:") + QFileInfo(f->programFolder()).canonicalFilePath());
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestInicial::resize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("start-up size") << QSize(1015, 690);
    QTest::newRow("larger") << QSize(1280, 900);
    QTest::newRow("smaller") << QSize(800, 600);
}

void TestInicial::resize()
{
    QFETCH(QSize, size);
    open();
    // Events are processed so layout runs before positions are read.
    frmInicial->resize(size);
    QCoreApplication::processEvents();
    const int w = frmInicial->width();
    const int h = frmInicial->height();
    QCOMPARE(frmInicial->size(), size);
    // Shader spans the full width at the top, 78 high; Shader1 also spans the full width, 26 high.
    QCOMPARE(child<QWidget>(QStringLiteral("Shader"))->geometry(), QRect(0, 0, w, 78));
    QCOMPARE(child<QWidget>(QStringLiteral("Shader1"))->width(), w);
    QCOMPARE(child<QWidget>(QStringLiteral("Shader1"))->height(), 26);
    // The logo is anchored to the bottom-right: at 1015 by 690 it sits at (700, 500), and at 800
    // by 600 at (485, 410).
    QCOMPARE(child<QWidget>(QStringLiteral("imgLogoMarca"))->pos(), QPoint(w - 315, h - 190));
    QCOMPARE(child<QWidget>(QStringLiteral("imgLogoMarca"))->size(), QSize(305, 127));
    // The clock keeps a fixed distance from the right: x is 785 at width 1015.
    QCOMPARE(child<QWidget>(QStringLiteral("Clock"))->x(), w - 230);
}

void TestInicial::clockShowsTime()
{
    TfrmInicial::setClockSource([] { return QDateTime(QDate(2012, 1, 1), QTime(9, 7, 3)); });
    open();
    auto *clock = child<QLabel>(QStringLiteral("Clock"));
    // The label need not show the time right after opening, so the test waits up to 5 s. Unlike
    // screenshot names, the time is zero-padded: 9:07:03 shows as "09:07:03".
    QTRY_COMPARE_WITH_TIMEOUT(clock->text(), QStringLiteral("09:07:03"), 5000);
    QCOMPARE(clock->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(clock->font().pixelSize(), 40);
}

void TestInicial::calculatorOpensCentred()
{
    open();
    QTest::mouseClick(child<QToolButton>(QStringLiteral("btCalculadora")), Qt::LeftButton);
    Calculadora *calc = frmInicial->calculadora();
    QVERIFY(calc);
    QVERIFY(calc->isVisible());
    QCOMPARE(calc->windowTitle(), QStringLiteral("Calculadora"));
    // The calculator is centred on the screen's available area, not on the main window as the
    // error window is.
    const QPoint screenCentre = calc->screen()->availableGeometry().center();
    QVERIFY((calc->geometry().center() - screenCentre).manhattanLength() <= 1);
    QVERIFY(Dialogs::takeShown().isEmpty());
    calc->close();
    QVERIFY(!calc->isVisible());
}

void TestInicial::calculator_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    // Each key is a button's text; "=" evaluates, "C" clears, and the display uses a decimal
    // comma.
    QTest::newRow("sum") << QStringLiteral("12+3=") << QStringLiteral("15");
    QTest::newRow("product") << QStringLiteral("7*6=") << QStringLiteral("42");
    QTest::newRow("difference below zero") << QStringLiteral("5-8=") << QStringLiteral("-3");
    QTest::newRow("decimal comma") << QStringLiteral("1,5+1,25=") << QStringLiteral("2,75");
    // The display must show 0,3, not a binary rounding tail.
    QTest::newRow("no binary noise") << QStringLiteral("0,1+0,2=") << QStringLiteral("0,3");
    QTest::newRow("quotient") << QStringLiteral("1/4=") << QStringLiteral("0,25");
    // Operators apply in the order typed: (2+3)*4 = 20.
    QTest::newRow("left to right") << QStringLiteral("2+3*4=") << QStringLiteral("20");
    // A second operator replaces the first, so 9 - 4 = 5.
    QTest::newRow("changed operator") << QStringLiteral("9+-4=") << QStringLiteral("5");
    // A second comma is ignored.
    QTest::newRow("one comma only") << QStringLiteral("1,,5") << QStringLiteral("1,5");
    QTest::newRow("division by zero") << QStringLiteral("9/0=") << QStringLiteral("Erro");
    // C after an error resets the display to 0.
    QTest::newRow("clear") << QStringLiteral("9/0=C") << QStringLiteral("0");
    QTest::newRow("go on from result") << QStringLiteral("2+2=*10=") << QStringLiteral("40");
    QTest::newRow("thousands points") << QStringLiteral("1234567*1=") << QStringLiteral("1.234.567");
    QTest::newRow("no exponent for large amounts")
        << QStringLiteral("1000000*1000000=") << QStringLiteral("1.000.000.000.000");
    // 1500*2 shows "3.000"; adding 1 must read the grouped text as 3000, giving "3.001".
    QTest::newRow("go on from grouped result") << QStringLiteral("1500*2=+1=") << QStringLiteral("3.001");
    QTest::newRow("small result without exponent") << QStringLiteral("1/10000=") << QStringLiteral("0,0001");
    // "<" is the Backspace key: one digit goes.
    QTest::newRow("backspace one digit") << QStringLiteral("123<") << QStringLiteral("12");
    QTest::newRow("backspace then go on") << QStringLiteral("123<+1=") << QStringLiteral("13");
    QTest::newRow("backspace to zero") << QStringLiteral("5<<") << QStringLiteral("0");
    // Backspace edits only typed digits; a result stays as it is.
    QTest::newRow("backspace keeps a result") << QStringLiteral("2+2=<") << QStringLiteral("4");
}

void TestInicial::calculator()
{
    QFETCH(QString, keys);
    QFETCH(QString, display);
    // A skin style sheet is applied first so the display's colour is checked under a skin; cleanup
    // removes it.
    qApp->setStyleSheet(common::skinStyleSheet(QStringLiteral("iTunes.skn")));
    open();
    QTest::mouseClick(child<QToolButton>(QStringLiteral("btCalculadora")), Qt::LeftButton);
    Calculadora *calc = frmInicial->calculadora();
    QVERIFY(calc);
    for (QChar k : keys) {
        if (k == QLatin1Char('<')) {
            QTest::keyClick(calc, Qt::Key_Backspace);
            continue;
        }
        // button returns null for a key with no button, and the check names the key that was
        // missing.
        QPushButton *b = calc->button(QString(k));
        QVERIFY2(b, qPrintable(QString(k)));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QCOMPARE(calc->display(), display);
    // The display stays black whatever the skin.
    const QImage visor = calc->findChild<QLabel *>(QStringLiteral("Visor"))->grab().toImage();
    // The pixel at (1, 1) is inside the display, so it must be black whatever the skin sets.
    QCOMPARE(visor.pixelColor(1, 1), QColor(Qt::black));
    calc->close();
}

KALVEO_TEST_MAIN(TestInicial)
#include "test_inicial.moc"
