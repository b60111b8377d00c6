/*
 * Logs in through the fixture in init, then, within one test, logs off, may bring a window up and
 * may log in again, before typing, clicking and pressing keys in the open windows through the
 * screen helpers. Whether that input took effect is judged by the text in the fields, the rows in
 * CLIENTES and OS, and the number of boxes shown. Answers for the boxes expected when input goes
 * through are queued just before the action that raises them. A second test turns scripting off so
 * a real box from the login window appears and is answered by a click.
 */
#include "clientestest.h"
#include "fixture.h"
#include "screen.h"

#include "kalveo/orders/BuscaCliente.h"
#include "kalveo/orders/OS.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/shell/validar.h"
#include "kalveo/startup.h"
#include "common/dialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

using Dialogs::Answer;

// The windows left open at a logoff keep their state but take no input until
// the next login. Every input here goes the way a person's does: through the
// window system to the window, where the login window's hold applies.
class TestLogoff : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openWindowsTakeNoWork_data();
    void openWindowsTakeNoWork();
    void loginBoxAnswersWhileLoggedOff();

private:
    void logoff();
    void loginThroughWindow(const QString &senha);
    std::unique_ptr<KalveoFixture> f;
};

void TestLogoff::init()
{
    f = std::make_unique<KalveoFixture>();
    QVERIFY(f->startAndLogin());
}

void TestLogoff::cleanup()
{
    destroyKalveoWindows();
    f.reset();
    KALVEO_VERIFY_DIALOGS();
    Dialogs::setScripted(true);
}

void TestLogoff::logoff()
{
    // Logoff goes through the main window's menu action, as a person would, and every action with
    // that text is triggered.
    for (QAction *a : frmInicial->findChildren<QAction *>())
        if (a->text() == QLatin1String("Logoff"))
            a->trigger();
    QVERIFY(frmSplash->isVisible());
}

// Types the login and `senha` into the login window and presses Enter.
void TestLogoff::loginThroughWindow(const QString &senha)
{
    screen::windowType(frmSplash, QString::fromLatin1(KalveoFixture::login));
    // Tab moves from the login box to the password box.
    screen::windowKey(frmSplash, Qt::Key_Tab);
    screen::windowType(frmSplash, senha);
    screen::windowKey(frmSplash, Qt::Key_Return);
}

void TestLogoff::openWindowsTakeNoWork_data()
{
    QTest::addColumn<bool>("loggedOff");
    // orderWindowShownAfter closes the order window before logoff and shows it again after;
    // loggedInAgain logs back in before the input is sent.
    QTest::addColumn<bool>("orderWindowShownAfter");
    QTest::addColumn<bool>("loggedInAgain");
    QTest::newRow("logged in") << false << false << false;
    QTest::newRow("logged off") << true << false << false;
    // As a timer or another channel might bring a window up.
    QTest::newRow("window shown while logged off") << true << true << false;
    QTest::newRow("logged in again") << true << false << true;
    QTest::newRow("window shown while logged off, logged in again") << true << true << true;
}

void TestLogoff::openWindowsTakeNoWork()
{
    QFETCH(bool, loggedOff);
    QFETCH(bool, orderWindowShownAfter);
    QFETCH(bool, loggedInAgain);
    // One customer and one order for her, so the F8 step has exactly one row that can go.
    const qint64 ana = clientestest::cliente(*f, QStringLiteral("ANA"));
    f->exec(QStringLiteral("insert into OS (CODCLI, CODSTATUS, DATA) values (?, 1, curdate())"), {ana});

    clientestest::open();
    // ANA is loaded into the customer window in ALTERAR mode, and Nome gets the focus before the
    // order window opens.
    clientestest::load(QStringLiteral("ANA"));
    QLineEdit *nome = clientestest::edit("Nome:");
    nome->setFocus();
    QTest::mouseClick(screen::button(frmInicial, QStringLiteral("Ordem de Serviço")), Qt::LeftButton);
    QVERIFY(frmOS->isVisible());
    frmOS->findChild<QTableView *>(QStringLiteral("gridOS"))->setFocus();
    if (orderWindowShownAfter)
        frmOS->close();

    if (loggedOff)
        logoff();
    if (orderWindowShownAfter) {
        frmOS->show();
        frmOS->activateWindow();
        // It takes the keyboard as it comes up, and gives it back to the login.
        QCoreApplication::processEvents();
        // The login window must be active again once the shown window has been processed.
        QVERIFY(QTest::qWaitForWindowActive(frmSplash));
    }
    if (loggedInAgain) {
        loginThroughWindow(QString::fromLatin1(KalveoFixture::password));
        QVERIFY(!frmSplash->isVisible());
        QVERIFY(frmInicial->isEnabled());
    }
    // The windows stay where they were, as they were.
    QVERIFY(frmClientes->isVisible());
    QVERIFY(frmOS->isVisible());
    QCOMPARE(nome->text(), QStringLiteral("ANA"));
    QCOMPARE(frmClientes->modoCadastro(), QStringLiteral("ALTERAR"));

    // Input counts only while a user is logged in: never logged off, or logged off and back in.
    const bool works = !loggedOff || loggedInAgain;
    screen::windowKey(frmClientes, Qt::Key_End);
    // End then "X" appends to Nome, "ANA" becoming "ANAX" when the input gets through.
    screen::windowType(frmClientes, QStringLiteral("X"));
    QCOMPARE(nome->text(), works ? QStringLiteral("ANAX") : QStringLiteral("ANA"));
    // Answers are used in the order queued: Ok for the save, Yes for the F8 question.
    if (works)
        Dialogs::queueAnswer(Answer::Ok);
    screen::windowClick(screen::button(frmClientes, QStringLiteral("Confirmar Alteração")));
    if (works)
        Dialogs::queueAnswer(Answer::Yes);
    screen::windowKey(frmOS, Qt::Key_F8);

    const auto shown = Dialogs::takeShown();
    // Four boxes when the input went through; none when logoff held it, and then the name and the
    // order row stay as they were.
    QCOMPARE(shown.size(), works ? 4 : 0);
    QCOMPARE(f->scalar(QStringLiteral("select NOME from CLIENTES where COD = ?"), {ana}).toString(),
             works ? QStringLiteral("ANAX") : QStringLiteral("ANA"));
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from OS")).toInt(), works ? 0 : 1);
    QCOMPARE(frmSplash->isVisible(), !works);
}

// The login window's own boxes take their answer while it holds the rest.
void TestLogoff::loginBoxAnswersWhileLoggedOff()
{
    logoff();
    // With scripting off a real QMessageBox runs its own event loop; the zero-interval timer fires
    // inside it, finds the active modal box and clicks Ok through the window system.
    Dialogs::setScripted(false);
    QString text;
    bool closed = false;
    QTimer answer;
    answer.setInterval(0);
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        answer.stop();
        text = box->text();
        screen::windowClick(box->button(QMessageBox::Ok));
        closed = !box->isVisible();
        if (!closed)
            box->reject();
    });
    answer.start();
    loginThroughWindow(QStringLiteral("ERRADA"));
    QCOMPARE(text, QStringLiteral("Usuario ou Senha Incorretos, por favor tente novamente"));
    QVERIFY(closed);
    QVERIFY(frmSplash->isVisible());
    QVERIFY(!frmInicial->isEnabled());
}

KALVEO_TEST_MAIN(TestLogoff)
#include "test_logoff.moc"
