#include "platform/xlsx/zip_library.h"

#include "platform/xlsx/xlsx_error.h"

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

ZipLibrary ZipLibrary::open(QString *error)
{
    ZipLibrary zip;
    // The library stays loaded for the rest of the process.
    QLibrary library(QStringLiteral("zip"), 4);
    if (!library.load()) {
        *error = library.errorString();
        return zip;
    }
    QStringList missing;
    resolve(library, zip.errorInit, "zip_error_init", missing);
    resolve(library, zip.errorFini, "zip_error_fini", missing);
    resolve(library, zip.errorStrerror, "zip_error_strerror", missing);
    resolve(library, zip.errorCodeZip, "zip_error_code_zip", missing);
    resolve(library, zip.sourceBufferCreate, "zip_source_buffer_create", missing);
    resolve(library, zip.sourceBuffer, "zip_source_buffer", missing);
    resolve(library, zip.sourceFree, "zip_source_free", missing);
    resolve(library, zip.sourceKeep, "zip_source_keep", missing);
    resolve(library, zip.sourceOpen, "zip_source_open", missing);
    resolve(library, zip.sourceClose, "zip_source_close", missing);
    resolve(library, zip.sourceSeek, "zip_source_seek", missing);
    resolve(library, zip.sourceTell, "zip_source_tell", missing);
    resolve(library, zip.sourceRead, "zip_source_read", missing);
    resolve(library, zip.openFromSource, "zip_open_from_source", missing);
    resolve(library, zip.discard, "zip_discard", missing);
    resolve(library, zip.close, "zip_close", missing);
    resolve(library, zip.getNumEntries, "zip_get_num_entries", missing);
    resolve(library, zip.statInit, "zip_stat_init", missing);
    resolve(library, zip.statIndex, "zip_stat_index", missing);
    resolve(library, zip.fopenIndex, "zip_fopen_index", missing);
    resolve(library, zip.fread, "zip_fread", missing);
    resolve(library, zip.fclose, "zip_fclose", missing);
    resolve(library, zip.dirAdd, "zip_dir_add", missing);
    resolve(library, zip.fileAdd, "zip_file_add", missing);
    resolve(library, zip.setFileCompression, "zip_set_file_compression", missing);
    if (!missing.isEmpty()) {
        *error = QStringLiteral("%1 lacks %2")
                     .arg(library.fileName(), missing.join(QStringLiteral(", ")));
    }
    return zip;
}

const ZipLibrary &ZipLibrary::instance()
{
    static QString error;
    static const ZipLibrary zip = open(&error);
    if (!error.isEmpty())
        throw XlsxError(QStringLiteral("ZIP kitaplığı açılamadı (%1)").arg(error));
    return zip;
}

} // namespace veltora::xlsx
