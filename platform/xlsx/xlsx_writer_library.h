#pragma once

#include <QString>

#include <xlsxwriter.h>

namespace veltora::xlsx {

/// libxlsxwriter, opened on the first workbook written: it and its archive and crypto
/// libraries stay out of the program's start.
class XlsxWriterLibrary
{
public:
    /// The library, opened once, or null when it cannot be opened; thread-safe.
    static const XlsxWriterLibrary *instance();

    lxw_workbook *(*workbookNew)(const char *filename) = nullptr;
    lxw_worksheet *(*workbookAddWorksheet)(lxw_workbook *workbook, const char *name) = nullptr;
    lxw_error (*workbookClose)(lxw_workbook *workbook) = nullptr;
    lxw_error (*worksheetWriteNumber)(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col,
                                      double number, lxw_format *format)
        = nullptr;
    lxw_error (*worksheetWriteString)(lxw_worksheet *worksheet, lxw_row_t row, lxw_col_t col,
                                      const char *string, lxw_format *format)
        = nullptr;

private:
    XlsxWriterLibrary() = default;
    /// Opens libxlsxwriter and finds its functions; false when it cannot.
    bool open();
};

} // namespace veltora::xlsx
