/*
 * Reads the process's memory figures from /proc/self/status, whose values are in kB. A line
 * "VmHWM:   2048 kB" yields 2048 * 1024 = 2097152 bytes, and the result is -1 when the file or the
 * field is missing.
 */
#include "tests/stubs/peak_memory.h"

#include <QFile>

namespace veltora::test {

namespace {

qint64 statusBytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

} // namespace

qint64 peakMemoryBytes()
{
    return statusBytes("VmHWM:");
}

qint64 residentMemoryBytes()
{
    return statusBytes("VmRSS:");
}

void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace veltora::test
