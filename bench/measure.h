#pragma once

#include "kalveo/db/query.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

// Timing for the benchmarks, and the one line format in which every
// benchmark hands its figures to bench/run.sh:
//
//   BENCHROW<TAB>operation<TAB>rows<TAB>median ms<TAB>p95 ms<TAB>bare ms<TAB>peak MB<TAB>note
//
// "-" stands for a figure not taken. run.sh gathers the lines of every
// program into one table and works out the ratio program / bare.
namespace bench {

// Samples of one operation, in milliseconds.
struct Samples {
    QList<double> ms = {};
    double median() const;
    // The 95th percentile; only worth printing for many samples.
    double p95() const;
};

// How many timed runs a figure takes (KALVEO_BENCH_RUNS, at least 5).
int runs();

// Runs `step` once untimed (the warm-up), then `count` times timed. `before`
// runs ahead of every timed step, outside the time.
Samples time(const std::function<void()> &step, int count = runs(), const std::function<void()> &before = {});

// Keystrokes as a person types names into a locate box: `begin(name)` readies
// the box for the next name (untimed), then `key(c)` is timed for each of the
// name's first `perName` characters.
Samples keystrokes(const QStringList &names, int perName, const std::function<void(const QString &)> &begin,
                   const std::function<void(QChar)> &key);

// The names of `count` live clients from COD `fromCod` on, spread evenly over
// them in COD order.
QStringList clientNames(const QSqlDatabase &connection, int count, qint64 fromCod = 0);

// One row of the table. `bare` and `peakBytes` may be left out (empty, < 0);
// peaks come from testmemory (support/memory.h).
struct Row {
    QString operation = {};
    qint64 rows = -1;
    Samples program = {};
    bool withP95 = false;
    Samples bare = {};
    qint64 peakBytes = -1;
    QString note = {};
};
void print(const Row &row);

// A connection of the same kind as the program's (the MySQL driver over
// TCP, the test server's account) on `database`, under its own name.
QSqlDatabase bareConnection(const QString &name, const QString &database);

// The bare limit of a list: `sql` prepared on `connection`, run, and every
// value of every row read, as fast as the driver hands them over. Returns the
// number of rows.
qint64 readAll(const QSqlDatabase &connection, const QString &sql, const QVariantList &binds = {});
// The same for a statement with named placeholders (":INI"), as the program's own.
qint64 readAll(const QSqlDatabase &connection, const QString &sql, const db::Params &params);

// What EXPLAIN says of `sql` on `connection`, in one line: each table with
// its access and index ("OS ref IX_OS_ABERTO"), and a temporary table or a
// sort where the plan needs one.
QString plan(const QSqlDatabase &connection, const QString &sql, const QVariantList &binds = {});
QString plan(const QSqlDatabase &connection, const QString &sql, const db::Params &params);

} // namespace bench
