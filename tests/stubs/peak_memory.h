#pragma once

#include <QtGlobal>

namespace veltora::test {

/// Resident memory of this process in bytes at its peak since resetPeakMemory(), or
/// since it started when the kernel cannot reset the peak.
qint64 peakMemoryBytes();
/// Resident memory of this process in bytes now.
qint64 residentMemoryBytes();
/// Lets the next peakMemoryBytes() start from the present resident memory.
void resetPeakMemory();

} // namespace veltora::test
