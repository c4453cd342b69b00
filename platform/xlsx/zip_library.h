#pragma once

#include <QString>

#include <zip.h>

namespace veltora::xlsx {

/// libzip, opened on the first spreadsheet read or repaired: it and its compression and
/// crypto libraries stay out of the program's start. Raises XlsxError when it cannot be
/// opened.
class ZipLibrary
{
public:
    /// The library, opened once; thread-safe.
    static const ZipLibrary &instance();

    void (*errorInit)(zip_error_t *error) = nullptr;
    void (*errorFini)(zip_error_t *error) = nullptr;
    const char *(*errorStrerror)(zip_error_t *error) = nullptr;
    int (*errorCodeZip)(const zip_error_t *error) = nullptr;
    zip_source_t *(*sourceBufferCreate)(const void *data, zip_uint64_t length, int freeWhenDone,
                                        zip_error_t *error)
        = nullptr;
    zip_source_t *(*sourceBuffer)(zip_t *archive, const void *data, zip_uint64_t length,
                                  int freeWhenDone)
        = nullptr;
    void (*sourceFree)(zip_source_t *source) = nullptr;
    void (*sourceKeep)(zip_source_t *source) = nullptr;
    int (*sourceOpen)(zip_source_t *source) = nullptr;
    int (*sourceClose)(zip_source_t *source) = nullptr;
    int (*sourceSeek)(zip_source_t *source, zip_int64_t offset, int whence) = nullptr;
    zip_int64_t (*sourceTell)(zip_source_t *source) = nullptr;
    zip_int64_t (*sourceRead)(zip_source_t *source, void *data, zip_uint64_t length) = nullptr;
    zip_t *(*openFromSource)(zip_source_t *source, int flags, zip_error_t *error) = nullptr;
    void (*discard)(zip_t *archive) = nullptr;
    int (*close)(zip_t *archive) = nullptr;
    zip_int64_t (*getNumEntries)(zip_t *archive, zip_flags_t flags) = nullptr;
    void (*statInit)(zip_stat_t *stat) = nullptr;
    int (*statIndex)(zip_t *archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t *stat)
        = nullptr;
    zip_file_t *(*fopenIndex)(zip_t *archive, zip_uint64_t index, zip_flags_t flags) = nullptr;
    zip_int64_t (*fread)(zip_file_t *file, void *data, zip_uint64_t length) = nullptr;
    int (*fclose)(zip_file_t *file) = nullptr;
    zip_int64_t (*dirAdd)(zip_t *archive, const char *name, zip_flags_t flags) = nullptr;
    zip_int64_t (*fileAdd)(zip_t *archive, const char *name, zip_source_t *source, zip_flags_t flags)
        = nullptr;
    int (*setFileCompression)(zip_t *archive, zip_uint64_t index, zip_int32_t method,
                              zip_uint32_t level)
        = nullptr;

private:
    ZipLibrary() = default;
    /// Opens libzip and finds its functions; sets `error` when it cannot.
    static ZipLibrary open(QString *error);
};

} // namespace veltora::xlsx
