#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace veltora::xlsx {

/// One row of a sheet: its number as a spreadsheet program shows it (the first row is
/// 1) and the text of each of its cells by zero-based column (A = 0). A cell without a
/// value is present with an empty text.
struct XlsxRow
{
    int number = 0;
    QMap<int, QString> cells;

    /// The text at `column`; empty for a missing cell.
    QString cell(int column) const { return cells.value(column); }
};

/// One worksheet: its name and the rows that hold at least one cell, in row order.
/// Rows that are missing from the file are not listed; `rowCount()` is the number the
/// sheet spans, up to its last row.
struct XlsxSheet
{
    QString name;
    QList<XlsxRow> rows;

    int rowCount() const { return rows.isEmpty() ? 0 : rows.constLast().number; }
};

/// The worksheets of a workbook in workbook order.
struct XlsxWorkbook
{
    QList<XlsxSheet> sheets;
};

} // namespace veltora::xlsx
