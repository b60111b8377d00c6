/*
 * Drives the update wizard window through the WizardTest fixture. publish offers versions,
 * openWindow shows the window, click presses a named button, and Dialogs records each message box
 * and answers questions from a queue. The tests cover a full run, versions that fail verification,
 * the up-to-date page, returns to the welcome page, a missing local database, cancelling
 * mid-download, label fit and keyboard use. Results are read from the fake HTTP server's request
 * log, the installed stamp, local database tables and files in the program folder.
 */
#include "wizardfixture.h"

#include "support/files.h"
#include "support/testdb.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

using namespace testfiles;
using namespace wizard;

// The wizard's road: the run, its stops and Cancelar.
class TestWizard : public WizardTest
{
    Q_OBJECT
private slots:
    void wholeRun();
    void versionNotApplied_data();
    void versionNotApplied();
    void upToDate();
    void backToWelcome_data();
    void backToWelcome();
    void noLocalDatabase_data();
    void noLocalDatabase();
    void cancelDuringDownload();
    void labelsFit_data();
    void labelsFit();
    void keyboard();
    void questionInPortuguese();
};

void TestWizard::wholeRun()
{
    publish(1000); // installed already: not offered
    publish(1001);
    publish(1002);
    openWindow();
    QCOMPARE(child<QLabel>("lblVersao")->text(), QStringLiteral("Está instalada a versão 1.0.0.0 em seu computador"));

    // The answer is queued before the click because the question box reads it while the click is
    // still running.
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    click("spdAvancar1");

    // Exactly two boxes: the question, then the information box that ends the run and hides the
    // window.
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Question);
    QCOMPARE(shown[0].caption, updateCaption);
    QCOMPARE(shown[0].text, m4);
    QCOMPARE(shown[1].kind, Dialogs::Kind::Information);
    QCOMPARE(shown[1].caption, updateCaption);
    QCOMPARE(shown[1].text, m5);
    QVERIFY(m_window->isHidden());

    // Each version fetches its archive and then its signature, in ascending order, finishing one
    // version before the next.
    QCOMPARE(m_http.requests(), QStringList({QStringLiteral("/Arquivos/Update/brinsel1001.zip"),
                                             QStringLiteral("/Arquivos/Update/brinsel1001.zip.sig"),
                                             QStringLiteral("/Arquivos/Update/brinsel1002.zip"),
                                             QStringLiteral("/Arquivos/Update/brinsel1002.zip.sig")}));
    QCOMPARE(installedStamp(), 1002);
    // Each applied version created table t<v> holding v and unpacked dados<v>.txt, and its archive
    // was removed afterwards.
    for (const int v : {1001, 1002}) {
        QSqlQuery q(testdb::connect(QStringLiteral("testdb-admin-brinsel"), QStringLiteral("brinsel")));
        QVERIFY2(q.exec(QStringLiteral("SELECT a FROM t%1").arg(v)) && q.next(), qPrintable(q.lastError().text()));
        QCOMPARE(q.value(0).toInt(), v);
        QCOMPARE(readFile(programFile(QStringLiteral("dados%1.txt").arg(v))), "dados " + QByteArray::number(v));
        QVERIFY(!QFile::exists(programFile(QStringLiteral("brinsel%1.zip").arg(v))));
    }
    // The program file comes from the last version, and the one it replaced is kept as the .old
    // copy.
    QCOMPARE(readFile(programFile(QStringLiteral("Brinsel.exe"))), productScript("1002"));
    QCOMPARE(readFile(programFile(QStringLiteral("Brinsel.old"))), productScript("1001"));
    QVERIFY(QDir(programFile(QStringLiteral("Update"))).entryList(QDir::Files).isEmpty());
    // Started once, as the last version delivered it.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(programFile(QStringLiteral("started.log"))), QByteArray("1002\n"), 20000);
}

void TestWizard::versionNotApplied_data()
{
    QTest::addColumn<int>("goodBefore");
    QTest::addColumn<Failure>("failure");
    // goodBefore is how many valid versions come before the broken one.
    QTest::newRow("signed with another key") << 0 << Failure::OtherKey;
    QTest::newRow("signature over other SQL") << 0 << Failure::OtherSql;
    QTest::newRow("signature missing") << 0 << Failure::NoSignature;
    QTest::newRow("archive missing") << 0 << Failure::NoArchive;
    QTest::newRow("second version badly signed") << 1 << Failure::OtherKey;
}

// A version that cannot be verified is applied nowhere; the run stops with the
// error, earlier versions stay applied and stamped, and the wizard stays usable.
void TestWizard::versionNotApplied()
{
    QFETCH(int, goodBefore);
    QFETCH(Failure, failure);
    for (int i = 0; i < goodBefore; ++i)
        publish(1001 + i);
    const int bad = 1001 + goodBefore;
    publish(bad, failure);
    // Published only to show that the run stops: its archive must never be requested.
    publish(bad + 1); // never reached
    openWindow();

    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    click("spdAvancar1");

    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, m4);
    // After the question comes an error box, and the window stays on the updating page with both
    // buttons usable.
    QCOMPARE(shown[1].kind, Dialogs::Kind::Error);
    QVERIFY(m_window->isVisible());
    QVERIFY(child<QGroupBox>("grpQuarto")->isVisible());
    QVERIFY(child<QPushButton>("spdAvancar1")->isVisible() && child<QPushButton>("spdAvancar1")->isEnabled());
    QVERIFY(child<QPushButton>("spdCancel")->isVisible() && child<QPushButton>("spdCancel")->isEnabled());

    // The stamp stays at the last good version, which is the installed 1000 when none came before.
    QCOMPARE(installedStamp(), bad - 1);
    QVERIFY(!localTableExists(QStringLiteral("t%1").arg(bad)));
    QVERIFY(!QFile::exists(programFile(QStringLiteral("dados%1.txt").arg(bad))));
    QVERIFY(!QFile::exists(programFile(QStringLiteral("brinsel%1.zip").arg(bad))));
    QVERIFY(!m_http.requests().contains(QStringLiteral("/Arquivos/Update/brinsel%1.zip").arg(bad + 1)));
    if (goodBefore == 0) {
        checkNothingApplied();
    } else {
        QVERIFY(localTableExists(QStringLiteral("t1001")));
        QCOMPARE(readFile(programFile(QStringLiteral("Brinsel.exe"))), productScript("1001"));
    }
    // A failed run does not start the program.
    QVERIFY(!QFile::exists(programFile(QStringLiteral("started.log"))));

    // Cancelar still ends the program.
    click("spdCancel");
    QVERIFY(m_window->isHidden());
}

void TestWizard::upToDate()
{
    publish(1001);
    // The installed version equals the newest, so the up-to-date page with only OK is shown.
    setInstalled(1001);
    openWindow();
    click("spdAvancar1");

    QVERIFY(Dialogs::takeShown().isEmpty());
    QVERIFY(child<QGroupBox>("grpTerceiro")->isVisible());
    QVERIFY(!child<QGroupBox>("grpPrimeiro")->isVisible());
    QVERIFY(!child<QGroupBox>("grpSegundo")->isVisible());
    QVERIFY(child<QPushButton>("spdOK")->isVisible());
    QVERIFY(!child<QPushButton>("spdAvancar1")->isVisible());
    QVERIFY(!child<QPushButton>("spdCancel")->isVisible());

    click("spdOK");
    QVERIFY(m_window->isHidden());
    QVERIFY(Dialogs::takeShown().isEmpty());
    // Nothing is downloaded and the Update folder is never made.
    QVERIFY(m_http.requests().isEmpty());
    QCOMPARE(installedStamp(), 1001);
    QCOMPARE(readFile(programFile(QStringLiteral("Brinsel.exe"))), m_originalProgram);
    QVERIFY(!QDir(programFile(QStringLiteral("Update"))).exists());
}

void TestWizard::backToWelcome_data()
{
    QTest::addColumn<bool>("remoteDown");
    QTest::addColumn<Dialogs::Kind>("kind");
    QTest::addColumn<QString>("text");
    // Both a No to the question and an unreachable update database lead back to the welcome page
    // after one box, with nothing applied.
    QTest::newRow("No to the question") << false << Dialogs::Kind::Question << m4;
    QTest::newRow("update database unreachable") << true << Dialogs::Kind::Warning << m3;
}

void TestWizard::backToWelcome()
{
    QFETCH(bool, remoteDown);
    QFETCH(Dialogs::Kind, kind);
    QFETCH(QString, text);
    if (remoteDown)
        writeConf(static_cast<quint16>(testdb::server().port), closedPort());
    publish(1001);
    openWindow();
    if (kind == Dialogs::Kind::Question)
        Dialogs::queueAnswer(Dialogs::Answer::No);
    click("spdAvancar1");

    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, kind);
    QCOMPARE(shown[0].caption, updateCaption);
    QCOMPARE(shown[0].text, text);
    QVERIFY(m_window->isVisible());
    QVERIFY(child<QGroupBox>("grpPrimeiro")->isVisible());
    QVERIFY(!child<QGroupBox>("grpSegundo")->isVisible());
    QVERIFY(child<QPushButton>("spdAvancar1")->isVisible());
    QVERIFY(child<QPushButton>("spdCancel")->isVisible());
    QVERIFY(!child<QPushButton>("spdOK")->isVisible());
    QVERIFY(m_http.requests().isEmpty());
    checkNothingApplied();
}

void TestWizard::noLocalDatabase_data()
{
    QTest::addColumn<bool>("setupMissing");
    QTest::addColumn<Dialogs::Kind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("local server down") << false << Dialogs::Kind::Warning << QStringLiteral("Banco de Dados") << m1;
    // The error box's text is not compared, only its kind.
    QTest::newRow("Setup.ini missing") << true << Dialogs::Kind::Error << QStringLiteral("Zandrix") << QString();
}

// Without the local database the welcome page keeps its design text, and
// Avançar tells so and ends the program.
void TestWizard::noLocalDatabase()
{
    QFETCH(bool, setupMissing);
    QFETCH(Dialogs::Kind, kind);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    if (setupMissing)
        QVERIFY(QFile::remove(programFile(QStringLiteral("Setup.ini"))));
    else
        writeConf(closedPort(), static_cast<quint16>(testdb::server().port));
    publish(1001);
    openWindow();

    // The box appears while the window opens, before any click.
    QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, kind);
    if (!text.isEmpty()) {
        QCOMPARE(shown[0].caption, caption);
        QCOMPARE(shown[0].text, text);
    }
    // The label keeps its design text because no version could be read.
    QCOMPARE(child<QLabel>("lblVersao")->text(), QStringLiteral("Tal versão está instalada em seu computador"));
    QVERIFY(child<QGroupBox>("grpPrimeiro")->isVisible());

    click("spdAvancar1");
    shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Warning);
    QCOMPARE(shown[0].caption, updateCaption);
    QCOMPARE(shown[0].text, m2);
    QVERIFY(m_window->isHidden());
    QVERIFY(m_http.requests().isEmpty());
    checkNothingApplied();
}

void TestWizard::cancelDuringDownload()
{
    publish(1001);
    // The archive is served slowly in small pieces, so the transfer is still running when the
    // watcher acts.
    m_http.setSlowFile(QStringLiteral("/Arquivos/Update/brinsel1001.zip"), 8 * 1024 * 1024, 4096, 20);
    openWindow();

    bool clicked = false;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        // click("spdAvancar1") below returns only when the run ends, so this timer fires inside
        // the running download, waits for visible progress, then clicks Avançar again and Cancelar
        // once.
        if (!clicked && child<QProgressBar>("Progress")->value() > 0) {
            clicked = true;
            // A second run does not start inside the running one.
            click("spdAvancar1");
            click("spdCancel");
        }
    });
    watcher.start(10);
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    click("spdAvancar1");
    watcher.stop();

    QVERIFY(clicked);
    QVERIFY(m_window->isHidden());
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, m4);
    // The server sees the transfer broken off, and the signature is never requested.
    QTRY_VERIFY_WITH_TIMEOUT(m_http.slowTransferDropped(), 20000);
    QCOMPARE(m_http.requests(), QStringList{QStringLiteral("/Arquivos/Update/brinsel1001.zip")});
    checkNothingApplied();
    // The work folders were made before the download; nothing was unpacked and
    // the partial archive is gone.
    for (const QString &work : {QStringLiteral("Update"), QStringLiteral("UpdateTMP")})
        QVERIFY(QDir(programFile(work)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    QVERIFY(!QFile::exists(programFile(QStringLiteral("started.log"))));
}

void TestWizard::labelsFit_data()
{
    QTest::addColumn<QString>("page");
    // Pairs of label name and the longest text it can show.
    QTest::addColumn<QStringList>("texts"); // label, its longest text, ...
    QTest::newRow("welcome") << QStringLiteral("grpPrimeiro") << QStringList{};
    QTest::newRow("searching") << QStringLiteral("grpSegundo")
                               << QStringList{QStringLiteral("lblFazendo2"),
                                              QStringLiteral("Conectando ao Banco de dados da Tavrin...")};
    QTest::newRow("up to date") << QStringLiteral("grpTerceiro") << QStringList{};
    QTest::newRow("updating") << QStringLiteral("grpQuarto")
                              << QStringList{QStringLiteral("lblFazendo"),
                                             QStringLiteral("Fazendo download do arquivo versão 9.9.9.9."),
                                             QStringLiteral("Bytes"), QStringLiteral("2147483647/2147483647 bytes")};
}

// Every text is whole in the font the label really has (Tahoma is not on
// Debian, so a wider font stands in): it wraps or the label is big enough.
void TestWizard::labelsFit()
{
    QFETCH(QString, page);
    QFETCH(QStringList, texts);
    openWindow();
    for (QGroupBox *group : m_window->findChildren<QGroupBox *>())
        if (group->objectName().startsWith(QLatin1String("grp")))
            group->setVisible(group->objectName() == page);
    for (qsizetype i = 0; i + 1 < texts.size(); i += 2)
        m_window->findChild<QLabel *>(texts[i])->setText(texts[i + 1]);
    QApplication::processEvents();

    const QGroupBox *shown = m_window->findChild<QGroupBox *>(page);
    // The page and window sizes are fixed, so the labels have no extra room to grow into.
    QCOMPARE(shown->size(), QSize(275, 273));
    QCOMPARE(m_window->size(), QSize(465, 322));
    for (const QLabel *label : shown->findChildren<QLabel *>()) {
        const QRect room = label->contentsRect();
        // Measured with the label's own alignment and wrap setting inside its contents rectangle.
        const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QRect needed = label->fontMetrics().boundingRect(room, flags, label->text());
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(QStringLiteral("%1 \"%2\" needs %3x%4 in %5x%6 (%7)")
                                .arg(label->objectName(), label->text())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(room.width())
                                .arg(room.height())
                                .arg(label->fontInfo().family())));
    }
    // Every visible button must be at least as wide as its size hint.
    for (const QPushButton *button : m_window->findChildren<QPushButton *>())
        if (button->isVisible())
            QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
}

// Avançar has the focus and is the default; Tab goes on to Cancelar.
void TestWizard::keyboard()
{
    publish(1001);
    openWindow();
    // Focus is only given once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(QApplication::focusWidget(), child<QPushButton>("spdAvancar1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QPushButton>("spdCancel"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QPushButton>("spdAvancar1"));
    QVERIFY(child<QPushButton>("spdAvancar1")->isDefault());

    // Enter on the window itself (no button focused) and on Avançar runs it.
    for (QWidget *target : {static_cast<QWidget *>(m_window.get()), QApplication::focusWidget()}) {
        Dialogs::queueAnswer(Dialogs::Answer::No);
        QTest::keyClick(target, Qt::Key_Return);
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, m4);
        QVERIFY(child<QGroupBox>("grpPrimeiro")->isVisible());
    }
}

// The question is a real box with Qt's own buttons in Portuguese.
void TestWizard::questionInPortuguese()
{
    publish(1001);
    openWindow();
    // A real QMessageBox this time; the timer polls for the modal box, records its button texts
    // without the mnemonic '&', and clicks No.
    Dialogs::setScripted(false);
    QStringList buttons;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        answer.stop();
        for (QAbstractButton *button : box->buttons())
            buttons.append(button->text().remove(u'&'));
        box->button(QMessageBox::No)->click();
    });
    answer.start(10);
    click("spdAvancar1");
    // Scripted dialogs are turned back on so the other tests keep their queued answers.
    Dialogs::setScripted(true);

    // Sorted because the button order depends on the platform style.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
    QVERIFY(child<QGroupBox>("grpPrimeiro")->isVisible());
    QVERIFY(m_http.requests().isEmpty());
}

QTEST_MAIN(TestWizard)
#include "test_wizard.moc"
