/*
 * Loads the xlsxwriter library at run time and fills the function pointers from it. instance()
 * builds one shared object on its first call and answers null from then on if loading failed.
 */
#include "platform/xlsx/xlsx_writer_library.h"

#include "platform/system_library/system_library.h"

#include <QDebug>

namespace veltora::xlsx {

bool XlsxWriterLibrary::open()
{
    systemlibrary::SystemLibrary library(QStringLiteral("xlsxwriter"), 4);
    library.resolve(workbookNew, "workbook_new");
    library.resolve(workbookAddWorksheet, "workbook_add_worksheet");
    library.resolve(workbookClose, "workbook_close");
    library.resolve(worksheetWriteNumber, "worksheet_write_number");
    library.resolve(worksheetWriteString, "worksheet_write_string");
    // A non-empty error makes open() answer false, and instance() turns that into null for every
    // caller.
    const QString error = library.error();
    if (!error.isEmpty()) {
        qWarning().noquote() << "Spreadsheet writer library:" << error;
        return false;
    }
    return true;
}

const XlsxWriterLibrary *XlsxWriterLibrary::instance()
{
    // The function-local static is initialised once under the language's thread-safe static rule.
    // A failed open is never retried.
    static const XlsxWriterLibrary *const library = [] {
        static XlsxWriterLibrary opened;
        return opened.open() ? &opened : nullptr;
    }();
    return library;
}

} // namespace veltora::xlsx
