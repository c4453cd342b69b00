#pragma once

#include <QtGlobal>

namespace veltora::xlsx {

/// Bounds that a spreadsheet must keep before anything of it is inflated or parsed.
struct XlsxLimits
{
    qint64 maxFileBytes = 50LL * 1024 * 1024;
    /// All members together, as declared and as actually inflated.
    qint64 maxUncompressedBytes = 200LL * 1024 * 1024;
    int maxMembers = 20000;
    /// A member larger than `ratioFloorBytes` may be at most this many times its
    /// compressed size; spreadsheet XML stays far below it.
    int maxRatio = 100;
    qint64 ratioFloorBytes = 1024 * 1024;
    /// The highest row number read from a sheet.
    int maxRows = 100000;
};

} // namespace veltora::xlsx
