/*
 * Drives the program's login window (frmSplash) and main window (frmInicial) against the test
 * database a KalveoFixture sets up, checking what each window shows and what reaches the database.
 * Each test gets a fresh fixture in init, and cleanup tears the windows down, clears the
 * application style sheet, drops the fixture and checks the dialog record, so no state carries
 * into the next test. Boxes are scripted rather than shown: Dialogs::takeShown hands back the
 * boxes raised since the last call, and tests compare their kind, caption and text. The cases
 * cover credential matching, rehashing of plain passwords, the Entrar button, logoff, skin and
 * picture taken from CONFIG, quitting, a dropped server link, and startups that must stop.
 */
#include "fixture.h"
#include "support/files.h"

#include "support/testdb.h"

#include "kalveo/db/passwords.h"
#include "kalveo/db/query.h"
#include "kalveo/db/session.h"
#include "kalveo/orders/OS.h"
#include "kalveo/shell/Erros.h"
#include "kalveo/shell/application.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/shell/validar.h"
#include "kalveo/startup.h"
#include "common/dialogs.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

// Each private slot is run by QtTest as one test, and a slot ending in _data supplies the rows its
// namesake runs once per row.
class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsLoggedOff();
    void login_data();
    void login();
    void legacyPlainPasswordIsRehashed();
    void entrarEnabling();
    void logoffKeepsStatusAndDisables();
    void skinActivatedAtLogin_data();
    void skinActivatedAtLogin();
    void picture_data();
    void picture();
    void cancelarEndsProgram();
    void droppedLinkIsReopened();
    void serverDownEndsStartup();
    void unusableSettingsEndStartup_data();
    void unusableSettingsEndStartup();
    void missingSetupIniEndsStartup();

private:
    // findChild returns nullptr when no child of frmSplash has that object name, so a renamed
    // widget turns up here as a null pointer.
    QLineEdit *edit(const char *name) { return frmSplash->findChild<QLineEdit *>(QLatin1String(name)); }
    QPushButton *button(const char *name) { return frmSplash->findChild<QPushButton *>(QLatin1String(name)); }
    void start();
    void type(const QString &login, const QString &senha);
    // Owned per test: built in init, reset in cleanup, so every test sees a database in the
    // fixture's starting state.
    std::unique_ptr<KalveoFixture> f;
};

void TestLogin::init()
{
    f = std::make_unique<KalveoFixture>();
}

void TestLogin::cleanup()
{
    // The skin test leaves a style sheet on qApp after login, and it would otherwise still be set
    // when the next test checks that it starts empty.
    destroyKalveoWindows();
    qApp->setStyleSheet({});
    f.reset();
    KALVEO_VERIFY_DIALOGS();
    // A test may turn scripting off to see real boxes, and it is put back here for the next test.
    Dialogs::setScripted(true);
}

void TestLogin::start()
{
    // QVERIFY in a helper returns only from the helper, so a failed start is recorded as a failure
    // while the calling test goes on.
    QVERIFY(startKalveo());
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestLogin::type(const QString &login, const QString &senha)
{
    typeText(edit("edValidarLogin"), login);
    typeText(edit("edValidarSenha"), senha);
}

void TestLogin::startsLoggedOff()
{
    start();
    QVERIFY(frmSplash->isVisible());
    QVERIFY(frmInicial->isVisible());
    QVERIFY(!frmInicial->isEnabled());
    // A finished startup leaves the bar at 100 and both labels reading the loaded text, and Entrar
    // stays disabled while both boxes are empty.
    QCOMPARE(frmSplash->findChild<QProgressBar *>(QStringLiteral("progressBar"))->value(), 100);
    QCOMPARE(frmSplash->findChild<QLabel *>(QStringLiteral("lbCarregando"))->text(),
             QStringLiteral("Programa Carregado"));
    QCOMPARE(frmSplash->findChild<QLabel *>(QStringLiteral("lbCarregando2"))->text(),
             QStringLiteral("Programa Carregado"));
    QVERIFY(!button("btEntrar")->isEnabled());
}

void TestLogin::login_data()
{
    // The stored values form the SENHAS row, with the password hashed; the typed ones go into the
    // boxes; del is the row's DEL flag ("N" live, "S" deleted); ok says whether the login should
    // go through.
    QTest::addColumn<QString>("storedLogin");
    QTest::addColumn<QString>("storedSenha");
    QTest::addColumn<QString>("del");
    QTest::addColumn<QString>("typedLogin");
    QTest::addColumn<QString>("typedSenha");
    QTest::addColumn<bool>("ok");
    const QString n = QStringLiteral("N");
    QTest::newRow("right") << "JOAO"
                           << "PW1" << n << "JOAO"
                           << "PW1" << true;
    // The boxes upper-case what is typed, so "joao"/"pw1" are checked as "JOAO"/"PW1" and match.
    QTest::newRow("typed in lower case") << "JOAO"
                                         << "PW1" << n << "joao"
                                         << "pw1" << true;
    QTest::newRow("wrong password") << "JOAO"
                                    << "PW1" << n << "JOAO"
                                    << "PW2" << false;
    QTest::newRow("unknown login") << "JOAO"
                                   << "PW1" << n << "PEDRO"
                                   << "PW1" << false;
    QTest::newRow("deleted user") << "JOAO"
                                  << "PW1" << QStringLiteral("S") << "JOAO"
                                  << "PW1" << false;
    // The typed "maria" is upper-cased to "MARIA" and so no longer matches the lower-case stored
    // login.
    QTest::newRow("stored in lower case") << "maria"
                                          << "PW1" << n << "maria"
                                          << "PW1" << false;
    // Quotes are passed as bound values, so they must match as ordinary characters and also keep
    // the injection rows below from matching anything.
    QTest::newRow("quotes are plain text") << "O'NEIL"
                                           << "A'B\"C" << n << "O'NEIL"
                                           << "A'B\"C" << true;
    QTest::newRow("injection in login") << "JOAO"
                                        << "PW1" << n << "' OR '1'='1"
                                        << "' OR '1'='1" << false;
    QTest::newRow("injection in password") << "JOAO"
                                           << "PW1" << n << "JOAO"
                                           << "X' OR 'A'='A" << false;
    QTest::newRow("both empty") << "JOAO"
                                << "PW1" << n << ""
                                << "" << false;
    // Upper-casing "joão"/"pão1" gives "JOÃO"/"PÃO1", the stored values.
    QTest::newRow("accented") << QStringLiteral("JOÃO") << QStringLiteral("PÃO1") << n << QStringLiteral("joão")
                              << QStringLiteral("pão1") << true;
    // Letters without an upper case in the code page stay as typed; a password
    // set while the boxes still made "Μ" and "SS" of them opens as well.
    QTest::newRow("µ and ß kept") << "JOAO" << QStringLiteral("SENHAµß") << n << "joao" << QStringLiteral("senhaµß")
                                  << true;
    QTest::newRow("µ and ß set as Μ and SS")
        << "JOAO" << QStringLiteral("SENHAΜSS") << n << "joao" << QStringLiteral("senhaµß") << true;
    // The older mapping works one way only: a password stored with µ and ß is not opened by typing
    // Μ and ss.
    QTest::newRow("Μ and SS are not µ and ß")
        << "JOAO" << QStringLiteral("SENHAµß") << n << "joao" << QStringLiteral("senhaΜss") << false;
    // Letters the column cannot hold: the ordinary refusal, not a server error.
    QTest::newRow("cyrillic login") << "JOAO"
                                    << "PW1" << n << QStringLiteral("ИВАН") << "PW1" << false;
    QTest::newRow("emoji login") << "JOAO"
                                 << "PW1" << n << QStringLiteral("JO😀") << "PW1" << false;
}

void TestLogin::login()
{
    QFETCH(QString, storedLogin);
    QFETCH(QString, storedSenha);
    QFETCH(QString, del);
    QFETCH(QString, typedLogin);
    QFETCH(QString, typedSenha);
    QFETCH(bool, ok);
    // The row goes in before start so the login window reads it; NOME is a fixed 'X' since only
    // LOGIN, SENHA and DEL are checked.
    f->exec(QStringLiteral("insert into SENHAS (NOME, LOGIN, SENHA, DEL) values ('X', ?, ?, ?)"),
            {storedLogin, db::hashPassword(storedSenha), del});
    start();
    type(typedLogin, typedSenha);
    // Enter in the password box logs in whatever the button's state.
    QTest::keyClick(edit("edValidarSenha"), Qt::Key_Return);

    // takeShown also empties the record, so the cleanup check sees only boxes raised after this
    // point.
    const auto shown = Dialogs::takeShown();
    if (ok) {
        QVERIFY(shown.isEmpty());
        QVERIFY(!frmSplash->isVisible());
        QVERIFY(frmInicial->isEnabled());
        // The status and the session name the stored login, so the row typing "joao" shows "JOAO".
        QCOMPARE(frmInicial->statusText(), QStringLiteral("Usuário Logado: ") + storedLogin);
        QCOMPARE(Session::instance().login(), storedLogin);
    } else {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, Dialogs::Kind::Plain);
        QCOMPARE(shown[0].text, QStringLiteral("Usuario ou Senha Incorretos, por favor tente novamente"));
        QVERIFY(frmSplash->isVisible());
        QVERIFY(!frmInicial->isEnabled());
        QVERIFY(Session::instance().login().isEmpty());
        // A refused login leaves the login box holding the upper-cased text, e.g. "PEDRO" stays
        // "PEDRO" and "' OR '1'='1" is unchanged.
        QCOMPARE(edit("edValidarLogin")->text(), typedLogin.toUpper());
    }
}

void TestLogin::legacyPlainPasswordIsRehashed()
{
    // SENHA holds the plain text "ANTIGA", not a hash, and DEL is left to its column default.
    f->exec(QStringLiteral("insert into SENHAS (NOME, LOGIN, SENHA) values ('VELHO', 'VELHO', 'ANTIGA')"));
    start();
    type(QStringLiteral("VELHO"), QStringLiteral("ANTIGA"));
    QTest::mouseClick(button("btEntrar"), Qt::LeftButton);
    QVERIFY(!frmSplash->isVisible());
    // Read through the fixture's own query to see what the login wrote back after it accepted the
    // plain password.
    const QString stored = f->scalar(QStringLiteral("select SENHA from SENHAS where LOGIN='VELHO'")).toString();
    QVERIFY(db::isPasswordHash(stored));
    QVERIFY(db::passwordMatches(stored, QStringLiteral("ANTIGA")));
    QVERIFY(!db::passwordMatches(stored, QStringLiteral("OUTRA")));

    // The hash is what the next login checks.
    frmInicial->menuLogoffClick();
    type(QStringLiteral("VELHO"), QStringLiteral("ANTIGA"));
    QTest::keyClick(edit("edValidarSenha"), Qt::Key_Return);
    QVERIFY(!frmSplash->isVisible());
}

void TestLogin::entrarEnabling()
{
    start();
    QPushButton *entrar = button("btEntrar");
    // Typing only the login, then moving the mouse, leaves Entrar disabled; one key in the
    // password box is enough to enable it.
    QTest::keyClicks(edit("edValidarLogin"), QStringLiteral("ADMIN"));
    QTest::mouseMove(frmSplash, QPoint(20, 20));
    QVERIFY(!entrar->isEnabled());
    QTest::keyClicks(edit("edValidarSenha"), QStringLiteral("S"));
    QVERIFY(entrar->isEnabled());
    edit("edValidarLogin")->clear();
    // clear() sends no key event, so the button keeps its old state.
    QVERIFY(entrar->isEnabled()); // nothing changes until the next key release or mouse move
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 30), QPointF(30, 30), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // A mouse move delivered straight to frmSplash makes it re-check the boxes, now finding the
    // login empty.
    QApplication::sendEvent(frmSplash, &move);
    QVERIFY(!entrar->isEnabled());
}

void TestLogin::logoffKeepsStatusAndDisables()
{
    start();
    type(QString::fromLatin1(KalveoFixture::login), QString::fromLatin1(KalveoFixture::password));
    QTest::mouseClick(button("btEntrar"), Qt::LeftButton);
    QVERIFY(frmInicial->isEnabled());

    frmInicial->menuLogoffClick();
    QVERIFY(frmSplash->isVisible());
    QVERIFY(!frmInicial->isEnabled());
    QVERIFY(edit("edValidarLogin")->text().isEmpty());
    QVERIFY(edit("edValidarSenha")->text().isEmpty());
    // After logoff the boxes are cleared, but the status line still names the user who logged off.
    QCOMPARE(frmInicial->statusText(), QStringLiteral("Usuário Logado: ADMIN"));
}

void TestLogin::skinActivatedAtLogin_data()
{
    QTest::addColumn<QString>("skin");
    QTest::addColumn<bool>("styled");
    // In every row the same skin file is copied into the program's Skin folder, so "missing file"
    // differs only in naming a file that isn't there.
    QTest::newRow("named skin") << QStringLiteral("mxskin9.skn") << true;
    QTest::newRow("empty name") << QString() << false;
    QTest::newRow("missing file") << QStringLiteral("nada.skn") << false;
}

void TestLogin::skinActivatedAtLogin()
{
    QFETCH(QString, skin);
    QFETCH(bool, styled);
    // The shipped skin is taken from the folder named by the KALVEO_SKIN_DIR environment variable.
    const QDir shipped(qEnvironmentVariable("KALVEO_SKIN_DIR"));
    QDir(f->programFolder()).mkdir(QStringLiteral("Skin"));
    QVERIFY(QFile::copy(shipped.filePath(QStringLiteral("mxskin9.skn")),
                        f->programFolder() + QStringLiteral("/Skin/mxskin9.skn")));
    f->exec(QStringLiteral("update CONFIG set SKIN = ?"), {skin});
    start();
    QVERIFY(qApp->styleSheet().isEmpty()); // inactive until the first login
    type(QString::fromLatin1(KalveoFixture::login), QString::fromLatin1(KalveoFixture::password));
    QTest::mouseClick(button("btEntrar"), Qt::LeftButton);
    QVERIFY(!frmSplash->isVisible());
    // When the skin is applied, the application style sheet mentions its file name; otherwise the
    // sheet stays empty.
    QCOMPARE(qApp->styleSheet().contains(QLatin1String("mxskin9.skn")), styled);
    if (!styled)
        QVERIFY(qApp->styleSheet().isEmpty());
}

void TestLogin::picture_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("shown");
    // TIPOIMAGE is matched by case: only "bmp" and "JPG" show the picture, while "Jpg" and "png"
    // show nothing even though their bytes decode.
    QTest::newRow("bmp") << QStringLiteral("bmp") << QByteArray("BMP") << true;
    QTest::newRow("JPG") << QStringLiteral("JPG") << QByteArray("JPG") << true;
    QTest::newRow("mixed case Jpg") << QStringLiteral("Jpg") << QByteArray("JPG") << false;
    QTest::newRow("png") << QStringLiteral("png") << QByteArray("PNG") << false;
}

void TestLogin::picture()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, format);
    QFETCH(bool, shown);
    // A 40×20 red image is encoded in the row's format into memory and stored as FOTOINI, with the
    // type text beside it.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, format.constData()));
    f->exec(QStringLiteral("update CONFIG set FOTOINI = ?, TIPOIMAGE = ?"), {bytes, type});
    start();
    const QLabel *picture = frmSplash->findChild<QLabel *>(QStringLiteral("imgInicial"));
    // The picture must reach both the label on the login window and the session, at its original
    // 40×20 size.
    QCOMPARE(!picture->pixmap().isNull(), shown);
    QCOMPARE(!Session::instance().companyPicture().isNull(), shown);
    if (shown)
        QCOMPARE(Session::instance().companyPicture().size(), QSize(40, 20));
}

void TestLogin::cancelarEndsProgram()
{
    start();
    // runUntilQuit runs the click and reports whether the application then quit; afterwards the
    // program's database connection is closed.
    QVERIFY(runUntilQuit([this] { QTest::mouseClick(button("btSair"), Qt::LeftButton); }));
    QVERIFY(!frmSplash->isVisible());
    QVERIFY(!Session::instance().db().isOpen());
    QVERIFY(Dialogs::takeShown().isEmpty());
}

// The server drops the program's session (a restart, a kill) while the server
// itself still runs: no box, the program goes on with the same account and
// user, and the next action works on the link opened again.
void TestLogin::droppedLinkIsReopened()
{
    start();
    type(QString::fromLatin1(KalveoFixture::login), QString::fromLatin1(KalveoFixture::password));
    QTest::mouseClick(button("btEntrar"), Qt::LeftButton);
    QVERIFY(frmInicial->isEnabled());
    // The id of the program's own server connection, which the fixture then asks the server to
    // kill.
    const QVariant id = db::scalar(QStringLiteral("select connection_id()"));
    f->exec(QStringLiteral("kill ?"), {id});

    // Opening the order window is the next action after the kill; a different connection id
    // afterwards shows the link was opened again.
    QTest::mouseClick(frmInicial->findChild<QWidget *>(QStringLiteral("btOS")), Qt::LeftButton);
    QVERIFY(frmOS && frmOS->isVisible());
    QVERIFY(Dialogs::takeShown().isEmpty());
    QVERIFY(!frmErros || !frmErros->isVisible());
    QVERIFY(db::scalar(QStringLiteral("select connection_id()")) != id);
    QCOMPARE(Session::instance().login(), QString::fromLatin1(KalveoFixture::login));
    QVERIFY(frmInicial->isEnabled());
}

void TestLogin::serverDownEndsStartup()
{
    // Nothing listens on that port, so startup fails with a single Warning box.
    f->setPort(testfiles::closedPort());
    QVERIFY(!startKalveo());
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Warning);
    QCOMPARE(shown[0].caption, QStringLiteral("Serviço de Banco"));
    QVERIFY(shown[0].text.startsWith(
        QStringLiteral("Banco de dados não Localizado ou serviço de banco de dados não inicializado!")));
    QVERIFY(shown[0].text.contains(QLatin1String("Entre em contato com a TAVRIN")));
    // The login window still exists but never became ready, and the main window may not exist at
    // all.
    QVERIFY(!frmSplash->ready());
    QVERIFY(!frmInicial || !frmInicial->isVisible());
}

// A server that refuses the account, or settings that cannot be read: one
// message naming what to fix, and the end.
void TestLogin::unusableSettingsEndStartup_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("named");
    // All three faults must name the same settings file in the message.
    QTest::newRow("wrong password") << QStringLiteral("password") << QStringLiteral("kalveo.conf");
    QTest::newRow("unknown database") << QStringLiteral("database") << QStringLiteral("kalveo.conf");
    QTest::newRow("unreadable settings") << QStringLiteral("unreadable") << QStringLiteral("kalveo.conf");
}

void TestLogin::unusableSettingsEndStartup()
{
    QFETCH(QString, fault);
    QFETCH(QString, named);
    const QString conf = f->programFolder() + QStringLiteral("/kalveo.conf");
    if (fault == QLatin1String("unreadable")) {
        // Even root cannot read a folder as a file.
        QVERIFY(QFile::remove(conf));
        // A directory takes the settings file's place under the same path.
        QVERIFY(QDir().mkdir(conf));
    } else {
        // QSettings writes its changes at the latest when destroyed, so the bad value is on disk
        // when this block ends, before startKalveo reads it.
        QSettings s(conf, QSettings::IniFormat);
        s.setValue(fault == QLatin1String("password") ? QStringLiteral("database/password")
                                                      : QStringLiteral("database/name"),
                   QStringLiteral("errado"));
    }
    QVERIFY(!startKalveo());
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Error);
    QVERIFY2(shown[0].text.contains(named), qPrintable(shown[0].text));
    if (fault != QLatin1String("unreadable"))
        QVERIFY2(shown[0].text.contains(QLatin1String("\"") + testdb::server().user + QLatin1String("\"")),
                 qPrintable(shown[0].text));
    QVERIFY(!frmInicial || !frmInicial->isVisible());
}

void TestLogin::missingSetupIniEndsStartup()
{
    // Removing Setup.ini must stop startup before any database connection is tried.
    QVERIFY(QFile::remove(f->programFolder() + QStringLiteral("/Setup.ini")));
    QVERIFY(!startKalveo());
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1); // no second box from a connection never set up
    QCOMPARE(shown[0].kind, Dialogs::Kind::Error);
    QVERIFY(shown[0].text.contains(QLatin1String("Setup.ini")));
    QVERIFY(!frmInicial || !frmInicial->isVisible());
}

KALVEO_TEST_MAIN(TestLogin)
#include "test_login.moc"
