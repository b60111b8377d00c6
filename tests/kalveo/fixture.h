#pragma once

#include "common/dialogs.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>

// A fresh shop database per test case, built from schema.sql, with one user
// (ADMIN / SENHA1) and the first contents; a program folder of its own holding
// Setup.ini and kalveo.conf that point at it; message boxes and print previews
// scripted.
class QWidget;

class KalveoFixture
{
public:
    static constexpr const char *login = "ADMIN";
    static constexpr const char *password = "SENHA1";

    KalveoFixture();
    ~KalveoFixture();

    QString database() const { return m_database; }
    QString programFolder() const { return m_folder->path(); }
    // The errors the error window has shown: each stores its screenshot here.
    int errorsShown() const;

    // Writes Setup.ini with the given content (default: the test server).
    void writeSetupIni(const QByteArray &content);
    // Points kalveo.conf at another port (a closed one makes the server unreachable).
    void setPort(int port);

    // Configures and opens the connection "banco" as the login window does.
    void openBanco();

    // Starts the program as main() does and logs in as ADMIN; false (with the
    // reason as a test failure) when the main window did not come up enabled.
    bool startAndLogin();

    // Statements on a connection of the test's own, for setting up and checking
    // ("?" placeholders bound in order).
    void exec(const QString &sql, const QVariantList &binds = {});
    QVariant scalar(const QString &sql, const QVariantList &binds = {});
    QSqlDatabase check();

private:
    QString checkConnection() const { return QStringLiteral("fixture-") + m_database; }
    QSqlQuery run(const QString &sql, const QVariantList &binds);

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_database;
};

// Types text as a person would, accented letters included (keyClicks cannot).
void typeText(QWidget *widget, const QString &text);

// Fails the test when a message box met no queued answer, met one it does not
// offer, or answers were left unused. Every window test's cleanup runs it.
#define KALVEO_VERIFY_DIALOGS()                                                                                        \
    do {                                                                                                               \
        const QStringList dialogFaults = Dialogs::takeScriptFaults();                                                  \
        QVERIFY2(dialogFaults.isEmpty(), qPrintable(dialogFaults.join(QStringLiteral("; "))));                         \
    } while (false)

// Runs `action` inside the application's event loop; true when the action made
// the application quit (a guard ends a run that never does).
bool runUntilQuit(const std::function<void()> &action, int guardMs = 20000);

// main() for Kalveo window tests: the real application object, so that errors
// escaping a handler reach the error window as in the program.
#define KALVEO_TEST_MAIN(TestClass)                                                                                    \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        /* a runtime folder of its own: the close channel is named after the window class */                           \
        QTemporaryDir runtime;                                                                                         \
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));                                                 \
        KalveoApplication app(argc, argv);                                                                             \
        app.setQuitOnLastWindowClosed(false);                                                                          \
        TestClass tc;                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
