/*
 * Timing and reporting helpers for the benchmarks. time runs a step once without timing it and
 * then times count more runs; keystrokes times each character given to a callback; Samples reduces
 * the times to a median and a 95th percentile; print writes one tab-separated BENCHROW line. The
 * query helpers prepare a statement, bind positional or named values, and then either read every
 * value of every row or run EXPLAIN and condense its rows into a short plan.
 */
#include "measure.h"

#include "support/testdb.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <cmath>
#include <stdexcept>

namespace bench {

namespace {
// Nearest rank: with 10 samples, p = 0.95 gives rank ceil(9.5) = 10, which is the largest sample.
// An empty list gives -1, which figure prints as "-".
double percentile(QList<double> v, double p)
{
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    // Nearest rank.
    const qsizetype rank = qsizetype(std::ceil(p * double(v.size())));
    return v.at(qBound<qsizetype>(0, rank - 1, v.size() - 1));
}

// Times below 10 ms keep three decimals and longer ones keep one: 2.5 prints as "2.500", 12.34 as
// "12.3".
QString figure(double ms)
{
    if (ms < 0)
        return QStringLiteral("-");
    return QString::number(ms, 'f', ms < 10 ? 3 : 1);
}

// Tabs and line ends would break the line format.
QString cell(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

using Binder = std::function<void(QSqlQuery &)>;

// Forward-only, since the readers below go through the rows once. A failed prepare or exec throws
// the driver's error text.
QSqlQuery run(const QSqlDatabase &connection, const QString &sql, const Binder &bind)
{
    QSqlQuery q(connection);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
    bind(q);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    return q;
}

// The Binder keeps a reference to binds, so it has to run while binds still exists; readAll and
// plan use it within the same expression.
Binder positional(const QVariantList &binds)
{
    return [&binds](QSqlQuery &q) {
        for (const QVariant &v : binds)
            q.addBindValue(v);
    };
}

Binder named(const db::Params &params)
{
    return [&params](QSqlQuery &q) {
        for (const db::Param &p : params)
            q.bindValue(QLatin1Char(':') + p.name, p.value);
    };
}

// Every column is fetched, so the cost of reading and converting values counts in the timing as
// well as the cost of stepping through rows.
qint64 readRows(QSqlQuery q)
{
    const int columns = q.record().count();
    qint64 rows = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            q.value(c);
        ++rows;
    }
    return rows;
}

// Each EXPLAIN row becomes "table type key" followed by whichever of four Extra flags appear,
// without their "Using " prefix, for example "CLIENTES ref NOME, index".
QString planOf(QSqlQuery q)
{
    QStringList steps;
    while (q.next()) {
        const QSqlRecord r = q.record();
        QString step =
            r.value(QStringLiteral("table")).toString() + QLatin1Char(' ') + r.value(QStringLiteral("type")).toString();
        const QString key = r.value(QStringLiteral("key")).toString();
        if (!key.isEmpty())
            step += QLatin1Char(' ') + key;
        const QString extra = r.value(QStringLiteral("Extra")).toString();
        for (const char *flag : {"Using temporary", "Using filesort", "Using index", "Using join buffer"})
            if (extra.contains(QLatin1String(flag)))
                step += QStringLiteral(", ") + QLatin1String(flag).toString().mid(6);
        steps << step;
    }
    return steps.join(QStringLiteral("; "));
}
} // namespace

double Samples::median() const
{
    if (ms.isEmpty())
        return -1;
    QList<double> v = ms;
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    // An even count averages the two middle values.
    return n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2;
}

double Samples::p95() const
{
    return percentile(ms, 0.95);
}

// KALVEO_BENCH_RUNS is raised to at least 5; an unset or non-numeric value gives 5.
int runs()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("KALVEO_BENCH_RUNS", &ok);
    return ok ? std::max(n, 5) : 5;
}

// before runs ahead of every run, the untimed warm-up included, and is not part of any timing.
Samples time(const std::function<void()> &step, int count, const std::function<void()> &before)
{
    if (before)
        before();
    step();
    Samples s;
    s.ms.reserve(count);
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        if (before)
            before();
        timer.start();
        step();
        s.ms << double(timer.nsecsElapsed()) / 1e6;
    }
    return s;
}

// begin is not timed, and only the first perName characters of each name are typed.
Samples keystrokes(const QStringList &names, int perName, const std::function<void(const QString &)> &begin,
                   const std::function<void(QChar)> &key)
{
    Samples s;
    QElapsedTimer timer;
    for (const QString &name : names) {
        begin(name);
        for (const QChar c : name.left(perName)) {
            timer.start();
            key(c);
            s.ms << double(timer.nsecsElapsed()) / 1e6;
        }
    }
    return s;
}

// Picks evenly spaced names, starting half a step in: 1000 names and count 10 give step 100 and
// indices 50, 150, up to 950. With fewer names than count, every name is returned.
QStringList clientNames(const QSqlDatabase &connection, int count, qint64 fromCod)
{
    QStringList all;
    QSqlQuery q = run(connection, QStringLiteral("SELECT NOME FROM CLIENTES WHERE DEL = 'N' AND COD >= ? ORDER BY COD"),
                      positional({fromCod}));
    while (q.next())
        all << q.value(0).toString();
    QStringList names;
    const qsizetype step = qMax<qsizetype>(1, all.size() / qMax(1, count));
    for (qsizetype i = step / 2; i < all.size() && names.size() < count; i += step)
        names << all.at(i);
    return names;
}

// A negative row count or peak is printed as "-"; the peak is shown in MiB without decimals.
void print(const Row &row)
{
    QTextStream out(stdout);
    out << "BENCHROW\t" << cell(row.operation) << '\t'
        << (row.rows < 0 ? QStringLiteral("-") : QString::number(row.rows)) << '\t' << figure(row.program.median())
        << '\t' << (row.withP95 ? figure(row.program.p95()) : QStringLiteral("-")) << '\t' << figure(row.bare.median())
        << '\t'
        << (row.peakBytes < 0 ? QStringLiteral("-") : QString::number(double(row.peakBytes) / (1024 * 1024), 'f', 0))
        << '\t' << cell(row.note) << '\n';
    out.flush();
}

QSqlDatabase bareConnection(const QString &name, const QString &database)
{
    return testdb::connect(name, database);
}

qint64 readAll(const QSqlDatabase &connection, const QString &sql, const QVariantList &binds)
{
    return readRows(run(connection, sql, positional(binds)));
}

qint64 readAll(const QSqlDatabase &connection, const QString &sql, const db::Params &params)
{
    return readRows(run(connection, sql, named(params)));
}

QString plan(const QSqlDatabase &connection, const QString &sql, const QVariantList &binds)
{
    return planOf(run(connection, QStringLiteral("EXPLAIN ") + sql, positional(binds)));
}

QString plan(const QSqlDatabase &connection, const QString &sql, const db::Params &params)
{
    return planOf(run(connection, QStringLiteral("EXPLAIN ") + sql, named(params)));
}

} // namespace bench
