/*
 * Builds a ZIP archive in a memory buffer through libzip and hands its bytes back once. The
 * constructor opens an empty buffer source as a truncated archive. add() registers each member's
 * contents with libzip by pointer. finish() closes the archive, which compresses and writes
 * everything into the source, and then reads the source back. Contents are copied into
 * Private::kept because libzip reads them only at close.
 */
#include "platform/xlsx/xlsx_archive_writer.h"

#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/zip_library.h"

#include <vector>

namespace veltora::xlsx {

namespace {

[[noreturn]] void fail()
{
    throw XlsxError(QStringLiteral("arşiv yazılamadı"));
}

} // namespace

struct XlsxArchiveWriter::Private
{
    const ZipLibrary &zip = ZipLibrary::instance();
    zip_source_t *source = nullptr;
    zip_t *archive = nullptr;
    /// libzip reads the contents when the archive is closed: they are kept until then.
    std::vector<QByteArray> kept;
};

XlsxArchiveWriter::XlsxArchiveWriter()
    : d(std::make_unique<Private>())
{
    const ZipLibrary &zip = d->zip;
    zip_error_t error;
    zip.errorInit(&error);
    d->source = zip.sourceBufferCreate(nullptr, 0, 0, &error);
    zip.errorFini(&error);
    if (!d->source)
        fail();
    // The extra reference keeps the source alive after close() releases the archive, so finish()
    // can still read it.
    zip.sourceKeep(d->source);
    zip.errorInit(&error);
    d->archive = zip.openFromSource(d->source, ZIP_TRUNCATE, &error);
    zip.errorFini(&error);
    if (!d->archive) {
        zip.sourceFree(d->source);
        d->source = nullptr;
        fail();
    }
}

XlsxArchiveWriter::~XlsxArchiveWriter()
{
    // Only an unfinished writer still has an archive; discarding it writes nothing.
    if (d->archive)
        d->zip.discard(d->archive);
    if (d->source)
        d->zip.sourceFree(d->source);
}

void XlsxArchiveWriter::add(const QString &name, const QByteArray &contents)
{
    const ZipLibrary &zip = d->zip;
    const QByteArray utf8Name = name.toUtf8();
    if (name.endsWith(QLatin1Char('/'))) {
        if (zip.dirAdd(d->archive, utf8Name.constData(), ZIP_FL_ENC_UTF_8) < 0)
            fail();
        return;
    }
    // The vector may reallocate, but moving a QByteArray keeps its data block, so pointers already
    // given to libzip stay valid.
    d->kept.push_back(contents);
    const QByteArray &kept = d->kept.back();
    zip_source_t *source = zip.sourceBuffer(d->archive, kept.constData(),
                                            zip_uint64_t(kept.size()), 0);
    if (!source)
        fail();
    // ZIP_FL_OVERWRITE lets a later add() with the same name replace the earlier member.
    const zip_int64_t index = zip.fileAdd(d->archive, utf8Name.constData(), source,
                                          ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        // libzip leaves a source it could not add with the caller, so it is freed here.
        zip.sourceFree(source);
        fail();
    }
    // Deflate at level 1, the fastest level.
    zip.setFileCompression(d->archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
}

QByteArray XlsxArchiveWriter::finish()
{
    const ZipLibrary &zip = d->zip;
    if (zip.close(d->archive) != 0)
        fail();
    // Cleared at once so the destructor does not discard an archive that close() has already
    // released.
    d->archive = nullptr;
    if (zip.sourceOpen(d->source) != 0)
        fail();
    // The size is found by seeking to the end, because close() wrote the whole archive into the
    // source.
    zip.sourceSeek(d->source, 0, SEEK_END);
    const zip_int64_t size = zip.sourceTell(d->source);
    zip.sourceSeek(d->source, 0, SEEK_SET);
    QByteArray bytes;
    bytes.resize(qsizetype(qMax<zip_int64_t>(0, size)));
    const zip_int64_t read = zip.sourceRead(d->source, bytes.data(), zip_uint64_t(bytes.size()));
    zip.sourceClose(d->source);
    if (read != size)
        fail();
    return bytes;
}

} // namespace veltora::xlsx
