// The first user of a server that kalveo-setup readied with the password
// "joão1", logging in through the login window key by key. Run by
// private_server.sh, which names the program folder in KALVEO_PROGRAM_FOLDER.
#include "fixture.h"

#include "kalveo/db/session.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/validar.h"
#include "kalveo/startup.h"
#include "common/appdir.h"
#include "common/dialogs.h"

#include <QLineEdit>
#include <QtTest>

class FirstLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void login_data();
    void login();

private:
    // Finds a login-window box by object name; it gives null if frmSplash has no such child.
    QLineEdit *edit(const char *name) { return frmSplash->findChild<QLineEdit *>(QLatin1String(name)); }
};

void FirstLogin::initTestCase()
{
    // Without the folder variable, every row of the case is skipped.
    const QString folder = qEnvironmentVariable("KALVEO_PROGRAM_FOLDER");
    if (folder.isEmpty())
        QSKIP("run by private_server.sh");
    common::setProgramFolder(folder);
    Dialogs::setScripted(true);
}

void FirstLogin::cleanup()
{
    // Closes the windows and clears the user, so each row starts again from the login window.
    destroyKalveoWindows();
    Session::instance().setUser(0, {});
}

void FirstLogin::login_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::newRow("as given to the set-up") << QStringLiteral("joão1") << true;
    QTest::newRow("in capitals") << QStringLiteral("JOÃO1") << true;
    // Capitals are accepted but a dropped accent is not, so only case is ignored.
    QTest::newRow("without the accent") << QStringLiteral("joao1") << false;
}

void FirstLogin::login()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QVERIFY(startKalveo());
    // A clean start shows no dialog before anything is typed.
    QVERIFY(Dialogs::takeShown().isEmpty());
    QTest::keyClicks(edit("edValidarLogin"), QStringLiteral("admin"));
    // keyClicks cannot type non-ASCII characters.
    for (const QChar ch : typed)
        QTest::sendKeyEvent(QTest::Click, edit("edValidarSenha"), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    // Return submits the login.
    QTest::keyClick(edit("edValidarSenha"), Qt::Key_Return);

    const auto shown = Dialogs::takeShown();
    // A refused password shows a dialog and leaves the login window up. An accepted one hides the
    // window and stores the login as "ADMIN", in capitals, though "admin" was typed.
    QCOMPARE(shown.isEmpty(), ok);
    QCOMPARE(frmSplash->isVisible(), !ok);
    QCOMPARE(Session::instance().login(), ok ? QStringLiteral("ADMIN") : QString());
}

KALVEO_TEST_MAIN(FirstLogin)
#include "first_login.moc"
