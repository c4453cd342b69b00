#pragma once

#include <QtGlobal>

#include <atomic>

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
    /// Cells of all sheets together, empty ones included. A 100,000-row question sheet
    /// holds 1,100,000 (eleven columns); the rest is room for the empty cells that
    /// spreadsheet programs write beside them.
    qint64 maxCells = 2000000;
    /// Items of the shared-string table: one for each text cell of a 100,000-row question
    /// sheet.
    int maxSharedStrings = 1100000;
    /// Cells from this zero-based column on are counted but not kept: a reader that needs
    /// only the first columns holds no more than those, however wide the sheet.
    int keptColumns = 16384;
    /// When set, reading stops with an error as soon as it turns true.
    const std::atomic<bool> *cancelled = nullptr;
};

} // namespace veltora::xlsx
