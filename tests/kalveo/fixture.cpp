/*
 * Sets up the database and program folder that the kalveo tests run against, with helpers for
 * typing and for running the event loop. The constructor takes a fresh database built by buildShop
 * and points the program folder at a temporary directory. There it writes Setup.ini with the test
 * server's host and kalveo.conf with its port, database name and credentials. Tests read and write
 * data through run, exec and scalar on a named check connection that is reused between statements.
 * The destructor closes and removes the session and check connections before giving the database
 * back.
 */
#include "fixture.h"

#include "freshdb.h"
#include "support/testdb.h"
#include "kalveo/db/connection.h"
#include "kalveo/db/link.h"
#include "kalveo/db/migrations.h"
#include "kalveo/shell/inicial.h"
#include "kalveo/shell/validar.h"
#include "kalveo/startup.h"
#include "kalveo/db/passwords.h"
#include "kalveo/db/query.h"
#include "kalveo/db/session.h"
#include "kalveo/db/sqlscript.h"
#include "common/appdir.h"
#include "common/dialogs.h"
#include "common/reportpreview.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QCoreApplication>
#include <QTimer>
#include <QLineEdit>
#include <QtTest>

#include <stdexcept>

namespace {
QString readSchema()
{
    // Read from the Qt resources; a build without the file throws.
    QFile f(QStringLiteral(":/kalveo/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("schema.sql is not in the resources");
    return QString::fromUtf8(f.readAll());
}

// A new shop database: the schema, brought up to date, and the user ADMIN.
void buildShop(QSqlDatabase database)
{
    // Schema first, then the migrations, then the ADMIN user with its password stored hashed
    // through db::hashPassword.
    db::runSqlScript(database, readSchema());
    db::migrate(database);
    QSqlQuery q(database);
    q.prepare(QStringLiteral("insert into SENHAS (NOME, LOGIN, SENHA) values ('ADMINISTRADOR', ?, ?)"));
    q.addBindValue(QString::fromLatin1(KalveoFixture::login));
    q.addBindValue(db::hashPassword(QString::fromLatin1(KalveoFixture::password)));
    if (!q.exec())
        throw db::DbError(q.lastError());
}
} // namespace

KalveoFixture::KalveoFixture() : m_folder(std::make_unique<QTemporaryDir>())
{
    // Throws before any folder setting or file is written.
    if (!testdb::available())
        throw std::runtime_error("no test database server (run the tests through test.sh)");
    m_database = freshdb::take(buildShop);

    common::setProgramFolder(m_folder->path());
    Dialogs::setScripted(true);
    report::setScripted(true);
    // One IPSERVER line ending in CRLF, a form readSetupIni accepts.
    writeSetupIni("IPSERVER=" + testdb::server().host.toLatin1() + "\r\n");
    const testdb::Server s = testdb::server();
    // kalveo.conf sits in the same temporary folder as Setup.ini.
    QSettings conf(m_folder->filePath(QStringLiteral("kalveo.conf")), QSettings::IniFormat);
    conf.setValue(QStringLiteral("database/port"), s.port);
    conf.setValue(QStringLiteral("database/name"), m_database);
    conf.setValue(QStringLiteral("database/user"), s.user);
    conf.setValue(QStringLiteral("database/password"), s.password);
    conf.sync();
}

KalveoFixture::~KalveoFixture()
{
    Session::instance().db().close();
    QSqlDatabase::removeDatabase(QLatin1String(Session::connectionName));
    Session::instance().setUser(0, {});
    Session::instance().setCompanyPicture({});
    const QString conn = checkConnection();
    if (QSqlDatabase::contains(conn)) {
        QSqlDatabase::database(conn, false).close();
        QSqlDatabase::removeDatabase(conn);
    }
    // The database is given back last, after both connections to it are closed.
    freshdb::giveBack(m_database);
}

int KalveoFixture::errorsShown() const
{
    // Counts the files in the program folder's TelaErros subfolder; it gives 0 when that folder
    // does not exist.
    return int(QDir(QDir(programFolder()).filePath(QStringLiteral("TelaErros"))).entryList(QDir::Files).size());
}

void KalveoFixture::writeSetupIni(const QByteArray &content)
{
    QFile f(m_folder->filePath(QStringLiteral("Setup.ini")));
    // Truncate replaces whatever an earlier call wrote.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write Setup.ini");
    f.write(content);
}

// Rewrites only the port, leaving the rest of kalveo.conf as the constructor wrote it.
void KalveoFixture::setPort(int port)
{
    QSettings conf(m_folder->filePath(QStringLiteral("kalveo.conf")), QSettings::IniFormat);
    conf.setValue(QStringLiteral("database/port"), port);
    conf.sync();
}

// Opens the connection through the program's own settings reader, with the test server's host, and
// throws with the driver's text on failure.
void KalveoFixture::openBanco()
{
    auto settings = db::openKalveoSettings();
    QSqlDatabase banco = db::configureConnection(db::connectionSettings(*settings, testdb::server().host));
    if (!banco.open())
        throw std::runtime_error((QStringLiteral("cannot open banco: ") + banco.lastError().text()).toStdString());
    db::prepareConnection(banco);
}

// After each qFail it returns false, so the caller can stop. Success needs the main window to
// exist and be enabled with the login window hidden.
bool KalveoFixture::startAndLogin()
{
    if (!startKalveo()) {
        QTest::qFail("the program did not start", __FILE__, __LINE__);
        return false;
    }
    auto *login = frmSplash->findChild<QLineEdit *>(QStringLiteral("edValidarLogin"));
    auto *senha = frmSplash->findChild<QLineEdit *>(QStringLiteral("edValidarSenha"));
    QTest::keyClicks(login, QString::fromLatin1(KalveoFixture::login));
    QTest::keyClicks(senha, QString::fromLatin1(KalveoFixture::password));
    QTest::keyClick(senha, Qt::Key_Return);
    if (!frmInicial || !frmInicial->isEnabled() || frmSplash->isVisible()) {
        QTest::qFail("the login did not reach the main window", __FILE__, __LINE__);
        return false;
    }
    return true;
}

// ASCII goes through keyClicks, and anything else goes as a key event carrying the text. "joão1"
// sends one such event, for "ã".
void typeText(QWidget *widget, const QString &text)
{
    for (char32_t c : text.toUcs4()) {
        const QString ch = QString::fromUcs4(&c, 1);
        if (c < 0x80)
            QTest::keyClicks(widget, ch);
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, ch, Qt::NoModifier);
    }
}

QSqlDatabase KalveoFixture::check()
{
    // One link for the whole case: a link opened per statement stays listed by
    // the server for a moment after it closed, among the connections a test counts.
    const QString name = checkConnection();
    if (QSqlDatabase::contains(name)) {
        // Fetched without opening, so a closed connection falls through and is connected again.
        QSqlDatabase database = QSqlDatabase::database(name, false);
        if (database.isOpen())
            return database;
    }
    return testdb::connect(name, m_database);
}

QSqlQuery KalveoFixture::run(const QString &sql, const QVariantList &binds)
{
    // The bound values are added in order, one per placeholder.
    QSqlQuery q(check());
    if (!q.prepare(sql)) {
        if (!db::link::lost(q.lastError()))
            throw db::DbError(q.lastError());
        // The test restarted the server since the last statement; preparing
        // changed nothing, so the statement may go on a new link.
        q = QSqlQuery(testdb::connect(checkConnection(), m_database));
        if (!q.prepare(sql))
            throw db::DbError(q.lastError());
    }
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        throw db::DbError(q.lastError());
    return q;
}

void KalveoFixture::exec(const QString &sql, const QVariantList &binds)
{
    run(sql, binds);
}

QVariant KalveoFixture::scalar(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q = run(sql, binds);
    // First column of the first row, or an invalid QVariant when the query gives no rows.
    return q.next() ? q.value(0) : QVariant();
}

// Returns true only when the loop ends with code 0 before the guard fires.
bool runUntilQuit(const std::function<void()> &action, int guardMs)
{
    bool timedOut = false;
    // A zero-delay shot, so the action runs only once exec below has started the loop.
    QTimer::singleShot(0, qApp, action);
    // Only a guard against hanging the run, not part of what is checked.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [&] {
        timedOut = true;
        // Exit code 1 makes the timeout show as a failure even without the flag.
        QCoreApplication::exit(1);
    });
    guard.start(guardMs);
    const int rc = QCoreApplication::exec();
    return rc == 0 && !timedOut;
}
