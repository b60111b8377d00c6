/*
 * Qt Test cases for the common layer: settings files, the Dialogs script with its queued answers,
 * its record of shown boxes and its faults, real message and file boxes, skins as application
 * style sheets, the named close channel, and guarded handlers that report to an error sink. Real
 * boxes are driven by a zero-delay timer that acts on the active modal widget once the box's event
 * loop runs. Each test that turns scripting off turns it back on before its checks, because a
 * failed check returns at once and would leave later tests opening real boxes.
 */
#include "common/closechannel.h"
#include "common/dialogs.h"
#include "common/guard.h"
#include "common/settings.h"
#include "common/skin.h"
#include "common/translation.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtTest>

class TestCommon : public QObject
{
    Q_OBJECT
private slots:
    void settingsCreatedPrivateWithDefaults();
    void settingsKeepValuesAndAddMissing();
    void scriptedDialogs();
    void scriptFaults_data();
    void scriptFaults();
    void questionOffersSimNao();
    void boxesAsShown_data();
    void boxesAsShown();
    void fileDialogs_data();
    void fileDialogs();
    void realFileDialogChooses();
    void boxesComeToFront();
    void skinsAreStyleSheets();
    void skinActivation();
    void closeRequestReachesListener();
    void guardedHandlersReportToSink();
};

namespace {
// Each call is counted before it throws, so the count shows which handlers ran even though every
// one of them failed; `last` shows that the signal's argument arrived.
class Thrower : public QObject
{
public:
    int calls = 0;
    QString last;
    void noArgs()
    {
        ++calls;
        throw std::runtime_error("sem argumentos");
    }
    void oneArg(const QString &text)
    {
        ++calls;
        last = text;
        throw std::runtime_error("com argumento");
    }
};
} // namespace

void TestCommon::settingsCreatedPrivateWithDefaults()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.conf"));
    // The file does not exist yet, so openSettings creates it and fills it with these defaults.
    auto s = common::openSettings(path, {{QStringLiteral("database/password"), QStringLiteral("70938")},
                                         {QStringLiteral("database/port"), 3306}});
    QCOMPARE(s->value(QStringLiteral("database/password")).toString(), QStringLiteral("70938"));
    QCOMPARE(s->value(QStringLiteral("database/port")).toInt(), 3306);
    QVERIFY(QFile::exists(path));
    // The User flags give the running user's own access and are masked out; what remains must be
    // owner read and write alone, with no group or other bits.
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
}

void TestCommon::settingsKeepValuesAndAddMissing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.conf"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An existing file with a port of its own and no user key.
        f.write("[database]\nport=4000\n");
    }
    // Reading by others is allowed here so that the check at the end sees openSettings take it
    // away.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    auto s = common::openSettings(
        path, {{QStringLiteral("database/port"), 3306}, {QStringLiteral("database/user"), QStringLiteral("tavrin")}});
    // A value already in the file wins over the default 3306, while the missing user key gets its
    // default.
    QCOMPARE(s->value(QStringLiteral("database/port")).toInt(), 4000);
    QCOMPARE(s->value(QStringLiteral("database/user")).toString(), QStringLiteral("tavrin"));
    QVERIFY(!(QFile::permissions(path) & QFile::ReadOther));
}

void TestCommon::scriptedDialogs()
{
    // While scripted, answers come from the queue and every box is recorded instead of shown.
    Dialogs::setScripted(true);
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    Dialogs::queueAnswer(Dialogs::Answer::Cancel);
    // Yes answers the question, Cancel makes confirm false, and the second question finds the
    // queue empty, so it gives false and leaves a fault naming its text.
    QVERIFY(Dialogs::question(nullptr, QStringLiteral("C"), QStringLiteral("Q?")));
    QVERIFY(!Dialogs::confirm(nullptr, QStringLiteral("Sure?")));
    QVERIFY(!Dialogs::question(nullptr, QStringLiteral("C"), QStringLiteral("again")));
    Dialogs::warning(nullptr, QStringLiteral("W"), QStringLiteral("careful"));
    const auto shown = Dialogs::takeShown();
    // The warning is recorded too, though it takes no queued answer: four boxes in all.
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown[1].caption, QStringLiteral("Confirmação"));
    QCOMPARE(shown[3].kind, Dialogs::Kind::Warning);
    // takeShown empties the record, and takeScriptFaults empties the faults in the same way.
    QVERIFY(Dialogs::takeShown().isEmpty());
    const QStringList faults = Dialogs::takeScriptFaults();
    QCOMPARE(faults.size(), 1);
    QVERIFY(faults[0].contains(QLatin1String("again")));
}

// A scripted run fails where a real user would have met another box.
void TestCommon::scriptFaults_data()
{
    QTest::addColumn<QList<int>>("answers"); // Dialogs::Answer values queued
    QTest::addColumn<bool>("askConfirm");
    QTest::addColumn<int>("faults");
    QTest::addColumn<bool>("result");
    using A = Dialogs::Answer;
    QTest::newRow("yes offered") << QList<int>{int(A::Yes)} << false << 0 << true;
    QTest::newRow("nothing queued") << QList<int>{} << false << 1 << false;
    // An answer must be one of the box's buttons: Ok to a yes/no box, or Yes to an OK/Cancel box,
    // is a fault and counts as a refusal.
    QTest::newRow("ok for a yes/no box") << QList<int>{int(A::Ok)} << false << 1 << false;
    QTest::newRow("yes for an ok/cancel box") << QList<int>{int(A::Yes)} << true << 1 << false;
    QTest::newRow("ok for an ok/cancel box") << QList<int>{int(A::Ok)} << true << 0 << true;
    // Two Nos for one question: the first answers it with false, and the second is still queued
    // when the faults are taken, which makes one fault.
    QTest::newRow("answer left unused") << QList<int>{int(A::No), int(A::No)} << false << 1 << false;
}

void TestCommon::scriptFaults()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, askConfirm);
    QFETCH(int, faults);
    QFETCH(bool, result);
    Dialogs::setScripted(true);
    for (int a : answers)
        Dialogs::queueAnswer(static_cast<Dialogs::Answer>(a));
    const bool got = askConfirm ? Dialogs::confirm(nullptr, QStringLiteral("Sure?"))
                                : Dialogs::question(nullptr, QStringLiteral("C"), QStringLiteral("Q?"));
    QCOMPARE(got, result);
    QCOMPARE(Dialogs::takeScriptFaults().size(), faults);
    // Taking the faults clears them, so a second call finds none.
    QVERIFY(Dialogs::takeScriptFaults().isEmpty());
}

// A box never opens under the always-on-top login window.
void TestCommon::boxesComeToFront()
{
    Dialogs::setScripted(false);
    bool onTop = false;
    // The zero-delay timer fires inside the box's own event loop. It checks the box's flags and
    // presses Yes, so the question returns true; if no box opens, onTop stays false.
    QTimer::singleShot(0, qApp, [&] {
        QWidget *box = QApplication::activeModalWidget();
        onTop = box && (box->windowFlags() & Qt::WindowStaysOnTopHint);
        if (auto *mb = qobject_cast<QMessageBox *>(box))
            mb->button(QMessageBox::Yes)->click();
    });
    QVERIFY(Dialogs::question(nullptr, QStringLiteral("C"), QStringLiteral("Q?")));
    // Scripting is restored before the checks, which would return early on failure.
    Dialogs::setScripted(true);
    QVERIFY(onTop);
}

// The file dialogs answer from the script: the path queued, or a cancel.
void TestCommon::fileDialogs_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QStringList>("queued"); // "" queues a cancel
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("faults");
    QTest::newRow("open, path queued") << false << QStringList{QStringLiteral("/tmp/logo.jpg")}
                                       << QStringLiteral("/tmp/logo.jpg") << 0;
    QTest::newRow("save, path queued") << true << QStringList{QStringLiteral("/tmp/rel.pdf")}
                                       << QStringLiteral("/tmp/rel.pdf") << 0;
    QTest::newRow("cancel queued") << false << QStringList{QString()} << QString() << 0;
    QTest::newRow("nothing queued") << true << QStringList{} << QString() << 1;
    // Two paths for one dialog: the first is returned, and the second stays unused and makes one
    // fault.
    QTest::newRow("file left unused") << false << QStringList{QStringLiteral("/a"), QStringLiteral("/b")}
                                      << QStringLiteral("/a") << 1;
}

void TestCommon::fileDialogs()
{
    QFETCH(bool, save);
    QFETCH(QStringList, queued);
    Dialogs::setScripted(true);
    for (const QString &path : queued)
        path.isEmpty() ? Dialogs::queueFileCancel() : Dialogs::queueFile(path);
    const QString caption = QStringLiteral("Escolha o arquivo");
    const QString folder = QStringLiteral("/tmp");
    const QString filter = QStringLiteral("Imagens (*.jpg *.bmp)");
    const QString got = save ? Dialogs::saveFile(nullptr, caption, folder, filter)
                             : Dialogs::openFile(nullptr, caption, folder, filter);
    QTEST(got, "result");
    const auto shown = Dialogs::takeShown();
    // A cancelled or unanswered dialog is still recorded, with its caption, folder and filter.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, save ? Dialogs::Kind::SaveFile : Dialogs::Kind::OpenFile);
    QCOMPARE(shown[0].caption, caption);
    QCOMPARE(shown[0].folder, folder);
    QCOMPARE(shown[0].filter, filter);
    QTEST(int(Dialogs::takeScriptFaults().size()), "faults");
}

// Outside a script the dialog is Qt's own, on top of the login window, and
// gives the file chosen in it.
void TestCommon::realFileDialogChooses()
{
    QTemporaryDir dir;
    // An empty file is made so that the real dialog has an existing file to select.
    const QString file = dir.filePath(QStringLiteral("logo.jpg"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    Dialogs::setScripted(false);
    bool onTop = false;
    QTimer::singleShot(0, qApp, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        onTop = dialog->windowFlags() & Qt::WindowStaysOnTopHint;
        dialog->selectFile(file);
        static_cast<QDialog *>(dialog)->accept();
    });
    // openFile blocks in the dialog until the timer's lambda selects the file and accepts.
    const QString got = Dialogs::openFile(nullptr, QStringLiteral("Logo"), dir.path(), QStringLiteral("*.jpg"));
    Dialogs::setScripted(true);
    QCOMPARE(got, file);
    QVERIFY(onTop);
}

// Qt's own buttons speak Portuguese.
void TestCommon::questionOffersSimNao()
{
    // Loads Qt's own translations into the application. Mnemonic ampersands are stripped from the
    // button texts before they are compared.
    QVERIFY(common::installQtTranslation(*qApp));
    QMessageBox box(QMessageBox::Question, QStringLiteral("C"), QStringLiteral("Q?"),
                    QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Sim"));
    QCOMPARE(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Não"));
}

// The boxes as a user meets them: Portuguese captions and buttons, and wide
// enough for a caption longer than their text in a bold title bar.
void TestCommon::boxesAsShown_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("confirmation") << true << QStringLiteral("Confirmação")
                                  << QStringList{QStringLiteral("OK"), QStringLiteral("Cancelar")};
    QTest::newRow("long caption, short text")
        << false << QStringLiteral("Finalizar Ordem de Serviço") << QStringList{QStringLiteral("OK")};
}

void TestCommon::boxesAsShown()
{
    QFETCH(bool, confirm);
    QFETCH(QString, caption);
    QFETCH(QStringList, buttons);
    QVERIFY(common::installQtTranslation(*qApp));
    Dialogs::setScripted(false);
    QString title;
    QStringList texts;
    int width = 0;
    QFont bold;
    QTimer::singleShot(0, qApp, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        // Width and font are read while the box is shown, after it has sized itself.
        width = box->width();
        bold = box->font();
        for (QAbstractButton *b : box->buttons())
            texts << b->text().remove(QLatin1Char('&'));
        // Rejecting closes either kind of box, whichever buttons it has.
        box->reject();
    });
    if (confirm)
        Dialogs::confirm(nullptr, QStringLiteral("Deseja Confirmar a Inclusão?"));
    else
        Dialogs::information(nullptr, caption, QStringLiteral("Feito."));
    Dialogs::setScripted(true);
    QCOMPARE(title, caption);
    texts.sort();
    buttons.sort();
    QCOMPARE(texts, buttons);
    // The caption in bold and the room of a title bar's icon and three buttons.
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // For example, a bold caption 180 pixels wide with a line height of 16 needs a box at least
    // 244 wide; on failure the actual width is printed.
    QVERIFY2(width >= metrics.horizontalAdvance(caption) + 4 * metrics.height(), qPrintable(QString::number(width)));
}

void TestCommon::skinsAreStyleSheets()
{
    const QStringList names = common::skinNames();
    // Seventy names, of which the last two are empty, so only the first 68 are read as files
    // below.
    QCOMPARE(names.size(), 70);
    QCOMPARE(names.first(), QStringLiteral("iTunes.skn"));
    QCOMPARE(names.at(4), QStringLiteral("mxp05.skn"));
    QCOMPARE(names.at(5), QStringLiteral("mxskin8.skn"));
    QCOMPARE(names.at(67), QStringLiteral("mxskin70.skn"));
    QVERIFY(names.at(68).isEmpty() && names.at(69).isEmpty());
    // Every shipped skin file exists beside the programs and differs from the others.
    const QDir skins(qEnvironmentVariable("KALVEO_SKIN_DIR"));
    QSet<QString> sheets;
    for (const QString &n : names.mid(0, 68)) {
        QFile f(skins.filePath(n));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(n));
        sheets.insert(QString::fromUtf8(f.readAll()));
    }
    // Sixty-eight distinct contents mean that no two skin files are alike.
    QCOMPARE(sheets.size(), 68);
}

void TestCommon::skinActivation()
{
    const QDir skins(qEnvironmentVariable("KALVEO_SKIN_DIR"));
    common::SkinData skin;
    skin.setSkinFile(skins.filePath(QStringLiteral("mxskin9.skn")));
    // The application has no sheet before activation, so no earlier test may leave one set.
    QVERIFY(qApp->styleSheet().isEmpty());
    skin.setActive(true);
    QVERIFY(qApp->styleSheet().contains(QLatin1String("mxskin9.skn")));
    // While active, a missing file and a path that names the folder both clear the application's
    // sheet.
    skin.setSkinFile(skins.filePath(QStringLiteral("missing.skn")));
    QVERIFY(qApp->styleSheet().isEmpty());
    skin.setSkinFile(skins.path() + QLatin1Char('/'));
    QVERIFY(qApp->styleSheet().isEmpty());
}

void TestCommon::closeRequestReachesListener()
{
    // The listener answers to this name; its title lets postClose pick a window by title.
    common::CloseListener listener(QStringLiteral("TfrmTeste"));
    listener.setWindowTitle(QStringLiteral("watches"));
    QVERIFY(listener.isListening());
    QSignalSpy spy(&listener, &common::CloseListener::closeRequested);
    auto *server = listener.findChild<QLocalServer *>();
    QVERIFY(server);
    QSignalSpy connected(server, &QLocalServer::newConnection);
    // A request for another title still connects and returns true. The QTRY waits until that
    // connection came and its socket went, which shows that the message was read and ignored
    // before the spy is checked.
    QVERIFY(common::postClose(QStringLiteral("TfrmTeste"), QStringLiteral("other title")));
    // The message was read once its connection has come and gone.
    QTRY_VERIFY(connected.count() == 1 && listener.findChildren<QLocalSocket *>().isEmpty());
    QCOMPARE(spy.count(), 0);
    QVERIFY(common::postClose(QStringLiteral("TfrmTeste"), QStringLiteral("watches")));
    QVERIFY(spy.wait(2000));
    // Without a title, the request reaches the listener whatever its title.
    QVERIFY(common::postClose(QStringLiteral("TfrmTeste")));
    QTRY_COMPARE(spy.count(), 2);
    // No listener answers to this name, so postClose gives false.
    QVERIFY(!common::postClose(QStringLiteral("TfrmNinguem")));
}

// Errors thrown by handlers stop at the handler's edge and reach the sink;
// the sender keeps working.
void TestCommon::guardedHandlersReportToSink()
{
    QStringList reported;
    // The sink keeps each exception's what() text in order.
    common::setErrorSink([&](const std::exception &e) { reported << QString::fromUtf8(e.what()); });
    QPushButton button;
    QLineEdit edit;
    Thrower t;
    common::connectGuarded(&button, &QPushButton::clicked, &t, &Thrower::noArgs);
    common::connectGuarded(&edit, &QLineEdit::textChanged, &t, &Thrower::oneArg);
    common::connectGuarded(&edit, &QLineEdit::returnPressed, &t, [] { throw std::logic_error("lambda"); });
    // A second handler on clicked counts the clicks and runs even though the first one threw.
    common::connectGuarded(&button, &QPushButton::clicked, &t, [&](bool) { ++t.calls; });
    button.click();
    button.click();
    // setText emits textChanged once, with "abc".
    edit.setText(QStringLiteral("abc"));
    QTest::keyClick(&edit, Qt::Key_Return);
    // An exception that is not a std::exception reaches the sink as "Erro desconhecido".
    common::guarded([] { throw 42; });
    // The sink captures the local list by reference, so it is cleared before the list goes out of
    // scope.
    common::setErrorSink({});
    // Five calls: noArgs twice, the counting lambda twice and oneArg once; the returnPressed
    // lambda throws without counting.
    QCOMPARE(t.calls, 5);
    QCOMPARE(t.last, QStringLiteral("abc"));
    QCOMPARE(reported, (QStringList{QStringLiteral("sem argumentos"), QStringLiteral("sem argumentos"),
                                    QStringLiteral("com argumento"), QStringLiteral("lambda"),
                                    QStringLiteral("Erro desconhecido")}));
}

QTEST_MAIN(TestCommon)
#include "test_common.moc"
