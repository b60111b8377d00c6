#pragma once

#include <QtGlobal>

#include <functional>

// The resident memory of this test process, for checks that a step stays
// within a bound of memory (never of time).
namespace testmemory {

// Starts a new peak from the memory in use now; false where the system does
// not allow it (the peak then counts from the start of the process).
bool resetPeak();
// The most resident memory since the last reset, in bytes.
qint64 peakBytes();
// The resident memory now, in bytes.
qint64 residentBytes();
// Runs `step`; returns how far above the memory in use before it the peak went.
qint64 peakGrowth(const std::function<void()> &step);

} // namespace testmemory
