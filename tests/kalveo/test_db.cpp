/*
 * Tests the db layer against a live server. It covers nested db::Transaction guards, the insert
 * and update helpers that cut texts to the schema widths and check identifiers, and the fill,
 * forEachRow and execText query paths. It also covers saving CONFIG's first row under a named
 * lock, refusing unfit values in Portuguese before they are sent, and migrations recorded in
 * SCHEMA_VERSAO. The last tests show how the connection recovers when the server is unreachable,
 * stalls or drops the link. The program's statements run through the db functions on its session,
 * while f->scalar, f->exec and f->check read or change the database from outside it. That split is
 * why count() sees only committed rows.
 */
#include "fixture.h"
#include "support/files.h"
#include "support/testdb.h"

#include "kalveo/db/connection.h"
#include "kalveo/db/fields.h"
#include "kalveo/db/migrations.h"
#include "kalveo/db/query.h"
#include "kalveo/db/rows.h"
#include "kalveo/db/session.h"
#include "kalveo/shell/application.h"

#include <QSettings>
#include <QSqlQueryModel>
#include <QtTest>

#include <QSqlRecord>
#include <QThread>

#include <atomic>
#include <limits>
#include <memory>
#include <thread>

// The query helpers, transactions and schema steps, on the real server.
class TestDb : public QObject
{
    Q_OBJECT
private slots:
    // Each test gets a fresh fixture with the database opened but no login or windows.
    void init();
    void cleanup();
    void nestedTransactions_data();
    void nestedTransactions();
    void insertAndUpdateCutTexts();
    void namesAreChecked();
    void fillThrowsOnError();
    void consoleTextRunsAsWritten();
    void onePassOverRows();
    void firstRowSave_data();
    void firstRowSave();
    void firstRowSaveWaitsForAnotherStation_data();
    void firstRowSaveWaitsForAnotherStation();
    void unfitValuesRefusedInPortuguese_data();
    void unfitValuesRefusedInPortuguese();
    void oldShapedDatabaseIsBroughtUp();
    void currentDatabaseIsLeftAlone();
    void failedStepRunsAgainNextTime();
    void unreachableServerFailsAtOnce_data();
    void unreachableServerFailsAtOnce();
    void stalledServerTimesOut();
    void droppedLinkIsReopened_data();
    void droppedLinkIsReopened();
    void droppedInsideTransaction();

private:
    // Runs through the fixture rather than the program's session, so rows still inside an open
    // transaction are not counted.
    int count(const QString &status)
    {
        return f->scalar(QStringLiteral("select count(*) from STATUS where STATUS = ?"), {status}).toInt();
    }
    // Owned per test; cleanup releases it only after the unreachable handler is cleared.
    std::unique_ptr<KalveoFixture> f;
};

void TestDb::init()
{
    f = std::make_unique<KalveoFixture>();
    f->openBanco();
}

void TestDb::cleanup()
{
    // Several tests install a handler capturing a local counter; clearing it here keeps a later
    // failure from calling into a finished test's stack.
    db::setUnreachableHandler({});
    f.reset();
    KALVEO_VERIFY_DIALOGS();
}

// innerRows is 1 only when both commit, and outerRows follows the outer commit alone. A failing
// inner level therefore undoes only its own rows, while rows of a committed inner level still
// depend on the outer commit.
void TestDb::nestedTransactions_data()
{
    QTest::addColumn<bool>("innerCommits");
    QTest::addColumn<bool>("outerCommits");
    QTest::addColumn<int>("outerRows");
    QTest::addColumn<int>("innerRows");
    QTest::newRow("both commit") << true << true << 1 << 1;
    QTest::newRow("inner fails, outer goes on") << false << true << 1 << 0;
    QTest::newRow("inner commits, outer fails") << true << false << 0 << 0;
    QTest::newRow("both fail") << false << false << 0 << 0;
}

// An inner transaction never commits the outer one's half.
void TestDb::nestedTransactions()
{
    QFETCH(bool, innerCommits);
    QFETCH(bool, outerCommits);
    QFETCH(int, outerRows);
    QFETCH(int, innerRows);
    const auto add = [](const char *s) {
        db::exec(QStringLiteral("insert into STATUS (STATUS) values (:S)"), {{"S", QLatin1String(s)}});
    };
    try {
        db::Transaction outer;
        // The first guard opens the real transaction at level 0; the nested guard reports level 1.
        QCOMPARE(outer.level(), 0);
        add("FORA");
        try {
            db::Transaction inner;
            QCOMPARE(inner.level(), 1);
            add("DENTRO");
            // Throwing leaves inner's scope without commit, so its guard's destructor undoes only
            // DENTRO.
            if (!innerCommits)
                throw std::runtime_error("inner");
            inner.commit();
        } catch (const std::runtime_error &) {
        }
        // Another session sees nothing before the outer commit.
        QCOMPARE(count(QStringLiteral("FORA")), 0);
        // Leaving outer's scope uncommitted undoes everything, including an inner level that had
        // committed.
        if (!outerCommits)
            throw std::runtime_error("outer");
        outer.commit();
    } catch (const std::runtime_error &) {
    }
    QCOMPARE(count(QStringLiteral("FORA")), outerRows);
    QCOMPARE(count(QStringLiteral("DENTRO")), innerRows);
    // The connection is out of any transaction again.
    db::Transaction again;
    add("DEPOIS");
    again.commit();
    QCOMPARE(count(QStringLiteral("DEPOIS")), 1);
}

// Texts are cut to the column's width read from the schema; numbers and dates go as they are.
void TestDb::insertAndUpdateCutTexts()
{
    // 120 J's plus É against a 100-wide NOME: the cut keeps exactly 100 J's, so the É is lost.
    // "SPX" in the 2-wide UF becomes "SP".
    const QString longName = QString(120, QLatin1Char('J')) + QStringLiteral("É");
    const qint64 cod = db::insert(QStringLiteral("CLIENTES"),
                                  {{"NOME", longName}, {"UF", QStringLiteral("SPX")}, {"MONETARIO", 1234.5}});
    QVERIFY(cod > 0);
    QCOMPARE(f->scalar(QStringLiteral("select NOME from CLIENTES where COD = ?"), {cod}).toString(),
             QString(100, QLatin1Char('J')));
    QCOMPARE(f->scalar(QStringLiteral("select UF from CLIENTES where COD = ?"), {cod}).toString(),
             QStringLiteral("SP"));
    QCOMPARE(f->scalar(QStringLiteral("select MONETARIO from CLIENTES where COD = ?"), {cod}).toDouble(), 1234.5);

    // Returns the rows changed, 1 here. A null QVariant writes NULL. The 32-character city is cut
    // to 30, "SÃO JOSÉ DOS CAMPOS DO RIO PRE", so accented letters count as one character each.
    QCOMPARE(db::updateByCod(QStringLiteral("CLIENTES"), cod,
                             {{"CIDADE", QStringLiteral("SÃO JOSÉ DOS CAMPOS DO RIO PRETO")}, {"NUM", QVariant()}}),
             1);
    QCOMPARE(f->scalar(QStringLiteral("select CIDADE from CLIENTES where COD = ?"), {cod}).toString(),
             QStringLiteral("SÃO JOSÉ DOS CAMPOS DO RIO PRE"));
    QVERIFY(f->scalar(QStringLiteral("select NUM from CLIENTES where COD = ?"), {cod}).isNull());
    // Names match regardless of case; a column without a text width, such as MONETARIO, reports
    // -1.
    QCOMPARE(db::columnWidth(QStringLiteral("clientes"), QStringLiteral("nome")), 100);
    QCOMPARE(db::columnWidth(QStringLiteral("CLIENTES"), QStringLiteral("MONETARIO")), -1);

    // A QDate is stored and read back unchanged, with no cutting applied.
    const qint64 os = db::insert(QStringLiteral("OS"), {{"CODCLI", cod}, {"DATA", QDate(2026, 2, 28)}});
    QCOMPARE(f->scalar(QStringLiteral("select DATA from OS where COD = ?"), {os}).toDate(), QDate(2026, 2, 28));
}

void TestDb::namesAreChecked()
{
    // Table and column names that are not plain names are rejected before any SQL is built, and
    // COD itself cannot be updated.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             db::insert(QStringLiteral("CLIENTES; drop table OS"), {{"NOME", QStringLiteral("X")}}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             db::updateByCod(QStringLiteral("CLIENTES"), 1, {{"NOME=1,DEL", QStringLiteral("S")}}));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, db::updateByCod(QStringLiteral("CLIENTES"), 1, {{"COD", 2}}));
    // OS still answers a count, so the text after the semicolon never ran.
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from OS")).toInt(), 0);
}

void TestDb::fillThrowsOnError()
{
    // The statement binds :S by name. 'A' sorts below ABERTA, the seeded status, so three rows
    // come back.
    QSqlQueryModel model;
    f->exec(QStringLiteral("insert into STATUS (STATUS) values ('B'), ('C')"));
    db::fill(model, QStringLiteral("select STATUS from STATUS where STATUS > :S order by STATUS"),
             {{"S", QStringLiteral("A")}});
    QCOMPARE(model.rowCount(), 3); // ABERTA, B, C
    // A statement the server rejects throws instead of leaving the model empty.
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::fill(model, QStringLiteral("select NADA from STATUS")));
}

// The SQL console's own text: unprepared, so ":nome" and "?" are plain text;
// any columns, read through the record.
void TestDb::consoleTextRunsAsWritten()
{
    // Runs the text without preparing it, so ':nome?' stays a plain string literal and no
    // parameter is expected. The record gives the column names and count for whatever the text
    // selects.
    QSqlQuery q = db::execText(QStringLiteral("select COD, STATUS, 1.5 as N, date('2026-02-28') as D, null as Z\n"
                                              "from STATUS where STATUS <> ':nome?' order by COD"));
    QVERIFY(q.isSelect());
    QCOMPARE(q.record().count(), 5);
    QCOMPARE(q.record().fieldName(1), QStringLiteral("STATUS"));
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QStringLiteral("ABERTA"));
    QCOMPARE(q.value(2).toDouble(), 1.5);
    QCOMPARE(q.value(3).toDate(), QDate(2026, 2, 28));
    QVERIFY(q.value(4).isNull());
    QVERIFY(!q.next());

    // The colon and question mark are stored as typed; numRowsAffected reports the one row
    // changed.
    QSqlQuery u = db::execText(QStringLiteral("update STATUS set STATUS = 'É:X?' where COD = 1"));
    QVERIFY(!u.isSelect());
    QCOMPARE(u.numRowsAffected(), 1);
    QCOMPARE(count(QStringLiteral("É:X?")), 1);
    // A refused text throws DbError carrying the server's error number and the statement text, so
    // the console can show what failed.
    try {
        db::execText(QStringLiteral("selec nada"));
        QFAIL("a text the server refuses ran");
    } catch (const db::DbError &e) {
        QCOMPARE(e.code(), 1064);
        QVERIFY(e.text().contains(QLatin1String("selec nada")));
    }
}

void TestDb::onePassOverRows()
{
    f->exec(QStringLiteral("insert into STATUS (STATUS) values ('B'), ('C'), ('D')"));
    QStringList seen;
    // :C bound to 1 skips ABERTA at COD 1. The callback sees each remaining row once, in the
    // query's order.
    db::forEachRow(QStringLiteral("select STATUS from STATUS where COD > :C order by COD"), {{"C", 1}},
                   [&](const QSqlQuery &q) { seen << q.value(0).toString(); });
    QCOMPARE(seen, (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    // The failing query throws before any callback runs.
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::forEachRow(QStringLiteral("select NADA from STATUS"), {},
                                                         [](const QSqlQuery &) { QFAIL("a row of nothing"); }));
}

// The one-row CONFIG: its first row changes; an empty table gets its row.
void TestDb::firstRowSave_data()
{
    QTest::addColumn<int>("rowsBefore");
    QTest::newRow("empty table") << 0;
    QTest::newRow("one row") << 1;
    QTest::newRow("two rows: the first changes") << 2;
}

// With no rows the save inserts one; otherwise it updates the row with the lowest COD and leaves
// any other row alone.
void TestDb::firstRowSave()
{
    QFETCH(int, rowsBefore);
    f->exec(QStringLiteral("delete from CONFIG"));
    for (int i = 0; i < rowsBefore; ++i)
        f->exec(QStringLiteral("insert into CONFIG (EMPRESA, SKIN) values (?, 'iTunes.skn')"), {QString::number(i)});
    const qint64 first = f->scalar(QStringLiteral("select min(COD) from CONFIG")).toLongLong();
    const QStringList read{QStringLiteral("EMPRESA"), QStringLiteral("UF")};
    // The snapshot from readFirstRow is what the save compares against. saved.now returns the row
    // as stored, already cut, so "SPX" comes back as "SP".
    const db::FirstRowSave saved = db::saveFirstRow(
        QStringLiteral("CONFIG"), {{"EMPRESA", QStringLiteral("OFICINA DO ZÉ")}, {"UF", QStringLiteral("SPX")}},
        db::readFirstRow(QStringLiteral("CONFIG"), read));
    QVERIFY(saved.saved);
    const qint64 cod = saved.now.cod;
    // The row as stored, for the next save to compare with.
    QCOMPARE(saved.now.columns, read);
    QCOMPARE(saved.now.values, (QVariantList{QStringLiteral("OFICINA DO ZÉ"), QStringLiteral("SP")}));
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from CONFIG")).toInt(), std::max(rowsBefore, 1));
    if (rowsBefore > 0)
        QCOMPARE(cod, first);
    QSqlQuery q(f->check());
    QVERIFY(q.exec(QStringLiteral("select EMPRESA, UF, SKIN from CONFIG where COD = %1").arg(cod)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("OFICINA DO ZÉ"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("SP"));
    // Only the columns named: an inserted row leaves the rest at their defaults.
    QCOMPARE(q.value(2).isNull(), rowsBefore == 0);
    // The second seeded row, EMPRESA "1", is left as it was.
    if (rowsBefore == 2)
        QCOMPARE(f->scalar(QStringLiteral("select EMPRESA from CONFIG where COD > ?"), {cod}).toString(),
                 QStringLiteral("1"));
    // The named lock taken for the save is released by the time saveFirstRow returns.
    QCOMPARE(f->scalar(QStringLiteral("select is_free_lock('kalveo_CONFIG')")).toInt(), 1);
}

// Two stations saving an empty CONFIG at once make one row: the second waits
// for the first, then changes the row it made when it compares nothing, and
// writes nothing when the column it read empty has changed.
void TestDb::firstRowSaveWaitsForAnotherStation_data()
{
    QTest::addColumn<QStringList>("compared");
    QTest::addColumn<bool>("saved");
    QTest::newRow("nothing compared") << QStringList() << true;
    QTest::newRow("EMPRESA read empty") << QStringList{QStringLiteral("EMPRESA")} << false;
}

// CONFIG is emptied, so the snapshot has no row (cod 0). The other thread takes the same lock,
// waits until this station is blocked on it, inserts OUTRA, then releases it.
void TestDb::firstRowSaveWaitsForAnotherStation()
{
    QFETCH(QStringList, compared);
    QFETCH(bool, saved);
    f->exec(QStringLiteral("delete from CONFIG"));
    const db::FirstRow read = db::readFirstRow(QStringLiteral("CONFIG"), compared);
    QCOMPARE(read.cod, qint64(0));
    std::atomic<bool> locked{false};
    bool waited = false;
    std::thread other([&] {
        const QString name = QStringLiteral("other-station");
        {
            QSqlDatabase d = testdb::connect(name, f->database());
            QSqlQuery q(d);
            q.exec(QStringLiteral("select get_lock('kalveo_CONFIG', 10)"));
            locked = true;
            // Holds the lock until this station waits for it.
            waited = testdb::waitUntilAnotherWaits(d, testdb::Lock::User);
            q.exec(QStringLiteral("insert into CONFIG (EMPRESA) values ('OUTRA')"));
            q.exec(QStringLiteral("select release_lock('kalveo_CONFIG')"));
        }
        QSqlDatabase::removeDatabase(name);
    });
    // Spins until the lock is held, so saveFirstRow is sure to find it taken and wait.
    while (!locked)
        QThread::msleep(5);
    const db::FirstRowSave result =
        db::saveFirstRow(QStringLiteral("CONFIG"), {{"EMPRESA", QStringLiteral("ESTA")}}, read);
    other.join();
    // Proves the save really blocked on the lock, not merely ran after the thread.
    QVERIFY(waited);
    QCOMPARE(result.saved, saved);
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from CONFIG")).toInt(), 1);
    // With nothing compared, the save overwrites OUTRA's row with ESTA. With EMPRESA compared, the
    // save finds "OUTRA" where it read nothing and writes nothing. Either way only one row exists.
    const QString stored = saved ? QStringLiteral("ESTA") : QStringLiteral("OUTRA");
    QCOMPARE(f->scalar(QStringLiteral("select EMPRESA from CONFIG where COD = ?"), {result.now.cod}).toString(),
             stored);
    if (!saved)
        QCOMPARE(result.now.value(QStringLiteral("EMPRESA")).toString(), stored);
}

// What a column cannot hold never reaches the server's English messages.
void TestDb::unfitValuesRefusedInPortuguese_data()
{
    // The REFERENCIA case holds 65534 x's and one line break. The break counts two, so the total
    // is 65536, one over the 65535 limit. 3000000000 exceeds the INT range, and infinity is not a
    // valid amount.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("Cyrillic in a Latin-1 text")
        << "CLIENTES"
        << "NOME" << QVariant(QStringLiteral("ИВАН")) << "O campo \"NOME\" não aceita o caractere \"И\".";
    QTest::newRow("emoji in a long text")
        << "CLIENTES"
        << "OBS" << QVariant(QStringLiteral("ok 😀")) << "O campo \"OBS\" não aceita o caractere \"😀\".";
    QTest::newRow("long text beyond its size")
        << "CLIENTES"
        << "REFERENCIA" << QVariant(QString(65534, QLatin1Char('x')) + QStringLiteral("\n"))
        << "O campo \"REFERENCIA\" aceita no máximo 65.535 caracteres (cada quebra de linha conta dois); o texto "
           "tem 65.536.";
    QTest::newRow("whole number beyond INT") << "PECAS"
                                             << "QUANT" << QVariant(qint64(3000000000))
                                             << "O campo \"QUANT\" aceita valores de -2.147.483.648 a 2.147.483.647.";
    QTest::newRow("amount not a number") << "CLIENTES"
                                         << "MONETARIO" << QVariant(std::numeric_limits<double>::infinity())
                                         << "O campo \"MONETARIO\" não tem um número válido.";
}

void TestDb::unfitValuesRefusedInPortuguese()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, message);
    // db::refusal builds the message from the Field alone, without contacting the server.
    QCOMPARE(db::refusal(db::Field{column + QLatin1Char(':'), table, column, value}), message);
    try {
        db::insert(table, {{column, value}});
        QFAIL("the value was sent");
    } catch (const db::Refused &e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 0);
    // db::DadosExistem refuses the same text values, so a lookup with them is never sent either.
    if (value.typeId() == QMetaType::QString)
        QVERIFY_THROWS_EXCEPTION(db::Refused, db::DadosExistem(table, column, value.toString()));
}

// A database made before the steps existed: the password column was narrow.
void TestDb::oldShapedDatabaseIsBroughtUp()
{
    // Rebuilds an old shape: no SCHEMA_VERSAO table and a 20-wide SENHA holding an existing
    // password. schemaVersion reports 0 without the table.
    f->exec(QStringLiteral("drop table SCHEMA_VERSAO"));
    f->exec(QStringLiteral("delete from SENHAS"));
    f->exec(QStringLiteral("alter table SENHAS modify SENHA varchar(20)"));
    f->exec(QStringLiteral("insert into SENHAS (NOME, LOGIN, SENHA) values ('VELHO', 'VELHO', 'PLANA')"));
    QCOMPARE(db::schemaVersion(f->check()), 0);
    // Running every program step widens SENHA to 128, records the last step's version and keeps
    // the stored password.
    db::migrate(Session::instance().db());
    QCOMPARE(f->scalar(QStringLiteral("select CHARACTER_MAXIMUM_LENGTH from information_schema.COLUMNS where "
                                      "TABLE_SCHEMA = database() and TABLE_NAME = 'senhas' and COLUMN_NAME = 'SENHA'"))
                 .toInt(),
             128);
    QCOMPARE(db::schemaVersion(f->check()), db::migrations().back().version);
    QCOMPARE(f->scalar(QStringLiteral("select SENHA from SENHAS where LOGIN = 'VELHO'")).toString(),
             QStringLiteral("PLANA"));
}

void TestDb::currentDatabaseIsLeftAlone()
{
    int runs = 0;
    // Two local steps counting their runs in place of the program's list.
    const std::vector<db::Migration> steps{
        {1, "primeiro", [&](const QSqlDatabase &) { ++runs; }},
        {2, "segundo", [&](const QSqlDatabase &) { ++runs; }},
    };
    // The fixture's database is current up to the program's own steps.
    f->exec(QStringLiteral("delete from SCHEMA_VERSAO where VERSAO > 1"));
    // Only step 2 is newer than the recorded version 1, so one run; the second migrate finds
    // everything current and runs nothing.
    db::migrate(Session::instance().db(), steps);
    QCOMPARE(runs, 1);
    db::migrate(Session::instance().db(), steps);
    QCOMPARE(runs, 1);
    // Each applied step leaves one row, versions 1 and 2 here.
    QCOMPARE(f->scalar(QStringLiteral("select count(*) from SCHEMA_VERSAO")).toInt(), 2);
}

void TestDb::failedStepRunsAgainNextTime()
{
    f->exec(QStringLiteral("delete from SCHEMA_VERSAO"));
    bool fail = true;
    // Step 1 always succeeds; step 2 inserts a row, then throws while fail is set.
    const std::vector<db::Migration> steps{
        {1, "bom",
         [](const QSqlDatabase &d) { db::exec(d, QStringLiteral("insert into STATUS (STATUS) values ('PASSO1')")); }},
        {2, "ruim",
         [&](const QSqlDatabase &d) {
             db::exec(d, QStringLiteral("insert into STATUS (STATUS) values ('PASSO2')"));
             if (fail)
                 throw std::runtime_error("passo 2");
         }},
    };
    // The exception escapes migrate. Version 1 stays recorded and step 2's insert is undone, so
    // each step is committed alone together with its version.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, db::migrate(Session::instance().db(), steps));
    QCOMPARE(db::schemaVersion(f->check()), 1);
    QCOMPARE(count(QStringLiteral("PASSO2")), 0);
    fail = false;
    // The second run starts at step 2 only, so PASSO1 is still there once, not twice.
    db::migrate(Session::instance().db(), steps);
    QCOMPARE(db::schemaVersion(f->check()), 2);
    QCOMPARE(count(QStringLiteral("PASSO1")), 1);
    QCOMPARE(count(QStringLiteral("PASSO2")), 1);
}

void TestDb::unreachableServerFailsAtOnce_data()
{
    QTest::addColumn<int>("helper");
    QTest::newRow("prepared") << 0;
    QTest::newRow("console text") << 1;
    QTest::newRow("one pass") << 2;
}

// Once the server is known gone, statements stop waiting on it, whichever
// helper runs them.
void TestDb::unreachableServerFailsAtOnce()
{
    QFETCH(int, helper);
    // One entry per helper, chosen by the data column's index, so all three paths meet the same
    // dead server.
    const std::function<void()> run[] = {
        [] { db::exec(QStringLiteral("select 1")); },
        [] { db::execText(QStringLiteral("select 1")); },
        [] { db::forEachRow(QStringLiteral("select 1"), {}, [](const QSqlQuery &) {}); },
    };
    int told = 0;
    db::setUnreachableHandler([&](const db::DbError &) { ++told; });
    // Points the fixture at a closed port and rebuilds the connection settings from kalveo.conf
    // for the local address.
    f->setPort(testfiles::closedPort());
    auto settings = db::openKalveoSettings();
    db::configureConnection(db::connectionSettings(*settings, QStringLiteral("127.0.0.1")));
    // Three attempts each fail as unreachable, yet the handler hears of it only once.
    for (int i = 0; i < 3; ++i) {
        try {
            run[helper]();
            QFAIL("the statement ran without a server");
        } catch (const db::DbError &e) {
            QVERIFY(e.serverUnreachable());
        }
    }
    QCOMPARE(told, 1);
}

// A statement that outlives the read time-out ends after it instead of
// freezing the program; a server that still answers a connect is not gone:
// the link is opened again, the read is not run a second time, and the next
// statement works.
void TestDb::stalledServerTimesOut()
{
    // A 1-second read time-out is written to the program's settings and the database reopened so
    // it takes effect.
    QSettings conf(f->programFolder() + QStringLiteral("/kalveo.conf"), QSettings::IniFormat);
    conf.setValue(db::settingkey::readTimeout, 1);
    conf.sync();
    f->openBanco();
    int told = 0;
    db::setUnreachableHandler([&](const db::DbError &) { ++told; });
    try {
        // The sleep outlives the time-out. The error reports a reopened link, not a lost server,
        // so the handler is never told, and the next statement runs on the new link.
        db::exec(QStringLiteral("select sleep(30)"));
        QFAIL("the statement outlived the read time-out");
    } catch (const db::DbError &e) {
        QVERIFY2(e.connectionReopened() && !e.serverUnreachable(), qPrintable(e.text()));
    }
    QCOMPARE(told, 0);
    QCOMPARE(db::scalar(QStringLiteral("select 1")).toInt(), 1);
}

namespace {
// The server ends the program's session, as a restart does.
void dropLink(KalveoFixture &f)
{
    // The program's own connection id is read through its session, then killed from the fixture's
    // separate session.
    f.exec(QStringLiteral("kill ?"), {db::scalar(QStringLiteral("select connection_id()"))});
}
} // namespace

void TestDb::droppedLinkIsReopened_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("read") << QStringLiteral("read");
    QTest::newRow("change") << QStringLiteral("change");
    QTest::newRow("transaction") << QStringLiteral("transaction");
}

// A link the server dropped while the program was idle: the next statement
// had not reached the server, so it runs on the link opened again, once.
void TestDb::droppedLinkIsReopened()
{
    QFETCH(QString, step);
    int told = 0;
    db::setUnreachableHandler([&](const db::DbError &) { ++told; });
    const QVariant before = db::scalar(QStringLiteral("select connection_id()"));
    dropLink(*f);
    if (step == QLatin1String("read")) {
        QCOMPARE(db::scalar(QStringLiteral("select STATUS from STATUS")).toString(), QStringLiteral("ABERTA"));
    } else if (step == QLatin1String("change")) {
        db::exec(QStringLiteral("insert into STATUS (STATUS) values ('NOVO')"));
    } else {
        db::Transaction t;
        db::exec(QStringLiteral("insert into STATUS (STATUS) values ('NOVO')"));
        t.commit();
    }
    // A change lands exactly once, so the statement was not repeated after the link was reopened;
    // a read inserts nothing.
    QCOMPARE(count(QStringLiteral("NOVO")), step == QLatin1String("read") ? 0 : 1);
    QVERIFY(db::scalar(QStringLiteral("select connection_id()")) != before);
    QCOMPARE(told, 0);
}

// Dropped inside a transaction: the server undid it; the step that met the
// drop is not run again, nothing runs outside the transaction while its guard
// lasts, and the next transaction works on the link opened again.
void TestDb::droppedInsideTransaction()
{
    // The outer catch turns any unexpected DbError from this block into a test failure with its
    // text.
    try {
        db::Transaction t;
        db::exec(QStringLiteral("insert into STATUS (STATUS) values ('PRIMEIRO')"));
        dropLink(*f);
        try {
            // This insert meets the dropped link. It must report the reopened link and say that
            // nothing of the transaction was saved, instead of running on the new link outside it.
            db::exec(QStringLiteral("insert into STATUS (STATUS) values ('SEGUNDO')"));
            QFAIL("a step ran outside the transaction the server undid");
        } catch (const db::DbError &e) {
            QVERIFY2(e.connectionReopened() && e.text().contains(QLatin1String("nada dela foi gravado")),
                     qPrintable(e.text()));
        }
        // While t still exists, further statements and its commit keep failing, so nothing can
        // slip outside the undone transaction.
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 db::exec(QStringLiteral("insert into STATUS (STATUS) values ('TERCEIRO')")));
        QVERIFY_THROWS_EXCEPTION(db::DbError, t.commit());
    } catch (const db::DbError &e) {
        QFAIL(qPrintable(e.text()));
    }
    // None of the three rows survived: the server undid PRIMEIRO, and the other two never ran.
    for (const char *status : {"PRIMEIRO", "SEGUNDO", "TERCEIRO"})
        QCOMPARE(count(QLatin1String(status)), 0);
    {
        db::Transaction t;
        // Level 0 shows the broken guard no longer counts once it is gone.
        QCOMPARE(t.level(), 0);
        db::exec(QStringLiteral("insert into STATUS (STATUS) values ('DEPOIS')"));
        t.commit();
    }
    QCOMPARE(count(QStringLiteral("DEPOIS")), 1);
}

// Builds the test program's main with the setup that KALVEO_TEST_MAIN provides.
KALVEO_TEST_MAIN(TestDb)
#include "test_db.moc"
