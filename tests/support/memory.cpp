/*
 * Reads this process's memory figures from /proc/self/status, falling back to getrusage for the
 * peak, so a test can see how far resident memory rose while a step ran.
 */
#include "memory.h"

#include <QFile>

#include <sys/resource.h>

namespace testmemory {

namespace {
// A "Vm...:  1234 kB" line of /proc/self/status, in bytes; -1 when missing.
qint64 statusValue(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}
} // namespace

bool resetPeak()
{
    // "5" resets the peak resident size (Linux 4.0 and later).
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1 && refs.flush();
}

qint64 peakBytes()
{
    const qint64 peak = statusValue("VmHWM");
    if (peak >= 0)
        return peak;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kilobytes and cannot be reset, so this peak covers the whole process.
    return qint64(usage.ru_maxrss) * 1024;
}

qint64 residentBytes()
{
    return statusValue("VmRSS");
}

qint64 peakGrowth(const std::function<void()> &step)
{
    resetPeak();
    const qint64 before = residentBytes();
    step();
    // Growth counts from the resident size just before `step`, not from zero.
    return peakBytes() - before;
}

} // namespace testmemory
