#pragma once

#include "platform/xlsx/xlsx_limits.h"
#include "platform/xlsx/xlsx_workbook.h"

#include <QByteArray>

namespace veltora::xlsx {

/// Reads the cell texts of every worksheet of an XLSX file: sheets in workbook order,
/// shared strings (plain and formatted runs), inline strings, numbers (whole numbers
/// without a decimal part), booleans ("TRUE"/"FALSE"), formula results and error
/// values as their text; rows and cells are placed by their `r` references, which
/// may be missing or out of order. Raises XlsxError with a short Turkish reason.
class XlsxReader
{
public:
    static XlsxWorkbook read(const QByteArray &bytes, const XlsxLimits &limits = {});
};

} // namespace veltora::xlsx
