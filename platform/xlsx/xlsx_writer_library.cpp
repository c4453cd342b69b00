#include "platform/xlsx/xlsx_writer_library.h"

#include <QDebug>
#include <QLibrary>

namespace veltora::xlsx {

namespace {

template<typename Function>
void resolve(QLibrary &library, Function &target, const char *name, QStringList &missing)
{
    target = reinterpret_cast<Function>(library.resolve(name));
    if (!target)
        missing.append(QString::fromLatin1(name));
}

} // namespace

bool XlsxWriterLibrary::open()
{
    // The library stays loaded for the rest of the process.
    QLibrary library(QStringLiteral("xlsxwriter"), 4);
    if (!library.load()) {
        qWarning().noquote() << "Spreadsheet writer library:" << library.errorString();
        return false;
    }
    QStringList missing;
    resolve(library, workbookNew, "workbook_new", missing);
    resolve(library, workbookAddWorksheet, "workbook_add_worksheet", missing);
    resolve(library, workbookClose, "workbook_close", missing);
    resolve(library, worksheetWriteNumber, "worksheet_write_number", missing);
    resolve(library, worksheetWriteString, "worksheet_write_string", missing);
    if (!missing.isEmpty()) {
        qWarning().noquote() << "Spreadsheet writer library" << library.fileName() << "lacks"
                             << missing.join(QStringLiteral(", "));
        return false;
    }
    return true;
}

const XlsxWriterLibrary *XlsxWriterLibrary::instance()
{
    static const XlsxWriterLibrary *const library = [] {
        static XlsxWriterLibrary opened;
        return opened.open() ? &opened : nullptr;
    }();
    return library;
}

} // namespace veltora::xlsx
