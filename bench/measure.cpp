#include "measure.h"

#include "support/testdb.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace bench {

namespace {
double percentile(QList<double> v, double p)
{
    if (v.isEmpty())
        return -1;
    std::sort(v.begin(), v.end());
    // Nearest rank.
    const qsizetype rank = qsizetype(std::ceil(p * double(v.size())));
    return v.at(qBound<qsizetype>(0, rank - 1, v.size() - 1));
}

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
} // namespace

double Samples::median() const
{
    if (ms.isEmpty())
        return -1;
    QList<double> v = ms;
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2;
}

double Samples::p95() const
{
    return percentile(ms, 0.95);
}

int runs()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("KALVEO_BENCH_RUNS", &ok);
    return ok ? std::max(n, 5) : 5;
}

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

void print(const Row &row)
{
    QTextStream out(stdout);
    out << "BENCHROW\t" << cell(row.operation) << '\t' << (row.rows < 0 ? QStringLiteral("-") : QString::number(row.rows))
        << '\t' << figure(row.program.median()) << '\t' << (row.withP95 ? figure(row.program.p95()) : QStringLiteral("-"))
        << '\t' << figure(row.bare.median()) << '\t'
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
    QSqlQuery q(connection);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    const int columns = q.record().count();
    qint64 rows = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            q.value(c);
        ++rows;
    }
    return rows;
}

QString plan(const QSqlDatabase &connection, const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(connection);
    if (!q.prepare(QStringLiteral("EXPLAIN ") + sql))
        throw std::runtime_error(q.lastError().text().toStdString());
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    QStringList steps;
    while (q.next()) {
        const QSqlRecord r = q.record();
        QString step = r.value(QStringLiteral("table")).toString() + QLatin1Char(' ') +
                       r.value(QStringLiteral("type")).toString();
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

} // namespace bench
