/*
 * Loads libzip at run time into one shared table of function pointers. open() resolves each needed
 * function into a fresh ZipLibrary and hands the loader's error text back through its
 * out-parameter. instance() builds the table once and raises XlsxError on every call when that
 * text was not empty.
 */
#include "platform/xlsx/zip_library.h"

#include "platform/system_library/system_library.h"

#include "platform/xlsx/xlsx_error.h"

namespace veltora::xlsx {

ZipLibrary ZipLibrary::open(QString *error)
{
    // Built by value and returned, so the const static in instance() receives the filled pointers.
    ZipLibrary zip;
    systemlibrary::SystemLibrary library(QStringLiteral("zip"), 4);
    library.resolve(zip.errorInit, "zip_error_init");
    library.resolve(zip.errorFini, "zip_error_fini");
    library.resolve(zip.errorStrerror, "zip_error_strerror");
    library.resolve(zip.errorCodeZip, "zip_error_code_zip");
    library.resolve(zip.sourceBufferCreate, "zip_source_buffer_create");
    library.resolve(zip.sourceBuffer, "zip_source_buffer");
    library.resolve(zip.sourceFree, "zip_source_free");
    library.resolve(zip.sourceKeep, "zip_source_keep");
    library.resolve(zip.sourceOpen, "zip_source_open");
    library.resolve(zip.sourceClose, "zip_source_close");
    library.resolve(zip.sourceSeek, "zip_source_seek");
    library.resolve(zip.sourceTell, "zip_source_tell");
    library.resolve(zip.sourceRead, "zip_source_read");
    library.resolve(zip.openFromSource, "zip_open_from_source");
    library.resolve(zip.discard, "zip_discard");
    library.resolve(zip.close, "zip_close");
    library.resolve(zip.getNumEntries, "zip_get_num_entries");
    library.resolve(zip.statInit, "zip_stat_init");
    library.resolve(zip.statIndex, "zip_stat_index");
    library.resolve(zip.fopenIndex, "zip_fopen_index");
    library.resolve(zip.fread, "zip_fread");
    library.resolve(zip.fclose, "zip_fclose");
    library.resolve(zip.dirAdd, "zip_dir_add");
    library.resolve(zip.fileAdd, "zip_file_add");
    library.resolve(zip.setFileCompression, "zip_set_file_compression");
    *error = library.error();
    return zip;
}

const ZipLibrary &ZipLibrary::instance()
{
    // error is declared first, so it is initialised before zip and open() can write into it during
    // zip's one-time initialisation. Both live for the whole program.
    static QString error;
    static const ZipLibrary zip = open(&error);
    // Checked on each call, not only the first, so a library that failed to load keeps raising
    // rather than returning the table.
    if (!error.isEmpty())
        throw XlsxError(QStringLiteral("ZIP kitaplığı açılamadı (%1)").arg(error));
    return zip;
}

} // namespace veltora::xlsx
