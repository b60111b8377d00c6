#include "common/closechannel.h"
#include "common/dialogs.h"
#include "common/settings.h"
#include "common/skin.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestCommon : public QObject
{
    Q_OBJECT
private slots:
    void settingsCreatedPrivateWithDefaults();
    void settingsKeepValuesAndAddMissing();
    void scriptedDialogs();
    void skinsAreStyleSheets();
    void skinActivation();
    void closeRequestReachesListener();
};

void TestCommon::settingsCreatedPrivateWithDefaults()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.conf"));
    auto s = common::openSettings(path, {{QStringLiteral("database/password"), QStringLiteral("70938")},
                                         {QStringLiteral("database/port"), 3306}});
    QCOMPARE(s->value(QStringLiteral("database/password")).toString(), QStringLiteral("70938"));
    QCOMPARE(s->value(QStringLiteral("database/port")).toInt(), 3306);
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
}

void TestCommon::settingsKeepValuesAndAddMissing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.conf"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[database]\nport=4000\n");
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    auto s = common::openSettings(
        path, {{QStringLiteral("database/port"), 3306}, {QStringLiteral("database/user"), QStringLiteral("tavrin")}});
    QCOMPARE(s->value(QStringLiteral("database/port")).toInt(), 4000);
    QCOMPARE(s->value(QStringLiteral("database/user")).toString(), QStringLiteral("tavrin"));
    QVERIFY(!(QFile::permissions(path) & QFile::ReadOther));
}

void TestCommon::scriptedDialogs()
{
    Dialogs::setScripted(true);
    Dialogs::queueAnswer(Dialogs::Answer::Yes);
    Dialogs::queueAnswer(Dialogs::Answer::Cancel);
    QVERIFY(Dialogs::question(nullptr, QStringLiteral("C"), QStringLiteral("Q?")));
    QVERIFY(!Dialogs::confirm(nullptr, QStringLiteral("Sure?")));
    QVERIFY(!Dialogs::question(nullptr, QStringLiteral("C"), QStringLiteral("again")));
    Dialogs::warning(nullptr, QStringLiteral("W"), QStringLiteral("careful"));
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown[1].caption, QStringLiteral("Confirm"));
    QCOMPARE(shown[3].kind, Dialogs::Kind::Warning);
    QCOMPARE(Dialogs::unansweredQuestions(), 1);
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestCommon::skinsAreStyleSheets()
{
    const QStringList names = common::skinNames();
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
    QCOMPARE(sheets.size(), 68);
}

void TestCommon::skinActivation()
{
    const QDir skins(qEnvironmentVariable("KALVEO_SKIN_DIR"));
    common::SkinData skin;
    skin.setSkinFile(skins.filePath(QStringLiteral("mxskin9.skn")));
    QVERIFY(qApp->styleSheet().isEmpty());
    skin.setActive(true);
    QVERIFY(qApp->styleSheet().contains(QLatin1String("mxskin9.skn")));
    skin.setSkinFile(skins.filePath(QStringLiteral("missing.skn")));
    QVERIFY(qApp->styleSheet().isEmpty());
    skin.setSkinFile(skins.path() + QLatin1Char('/'));
    QVERIFY(qApp->styleSheet().isEmpty());
}

void TestCommon::closeRequestReachesListener()
{
    common::CloseListener listener(QStringLiteral("TfrmTeste"));
    listener.setWindowTitle(QStringLiteral("watches"));
    QVERIFY(listener.isListening());
    QSignalSpy spy(&listener, &common::CloseListener::closeRequested);
    QVERIFY(common::postClose(QStringLiteral("TfrmTeste"), QStringLiteral("other title")));
    QTest::qWait(200);
    QCOMPARE(spy.count(), 0);
    QVERIFY(common::postClose(QStringLiteral("TfrmTeste"), QStringLiteral("watches")));
    QVERIFY(spy.wait(2000));
    QVERIFY(common::postClose(QStringLiteral("TfrmTeste")));
    QTRY_COMPARE(spy.count(), 2);
    QVERIFY(!common::postClose(QStringLiteral("TfrmNinguem")));
}

QTEST_MAIN(TestCommon)
#include "test_common.moc"
