/*
 * Opens an in-memory spreadsheet archive with libzip after cheap checks on the raw bytes, then
 * streams members out within XlsxLimits. The constructor refuses empty, oversized and
 * compound-document input, opens the ZIP from a buffer that Private keeps alive, and checks each
 * member's encryption, declared size and compression ratio before recording its name, index and
 * size. stream() inflates a member in fixed pieces, comparing the bytes with the declared size and
 * adding them to a running total for the archive. read() collects those pieces into one array.
 * Each failure is an XlsxError with a Turkish reason.
 */
#include "platform/xlsx/xlsx_archive.h"

#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/zip_library.h"

#include <QHash>

namespace veltora::xlsx {

namespace {

// The compound-document signature, matched against the start of the bytes.
const QByteArray kCompoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

QString megabytes(qint64 bytes)
{
    // Gives whole megabytes rounded down: 50 * 1024 * 1024 gives "50 MB", and 1.5 MB gives "1 MB".
    return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MB");
}

QString zipErrorText(const ZipLibrary &zip, zip_error_t *error)
{
    return QString::fromUtf8(zip.errorStrerror(error));
}

} // namespace

struct XlsxArchive::Private
{
    QByteArray bytes; // libzip reads from this buffer while the archive is open
    XlsxLimits limits;
    zip_t *archive = nullptr;
    QStringList names;
    // A repeated member name maps to its later index, while names keeps both entries.
    QHash<QString, zip_uint64_t> indexOf;
    QHash<QString, qint64> sizeOf;
    // Counts the bytes inflated by every stream() call so far; reading the same member twice
    // counts it twice.
    qint64 inflated = 0;
};

QString XlsxArchive::compoundDocumentReason(const QByteArray &bytes)
{
    if (!bytes.startsWith(kCompoundSignature))
        return QString();
    // An encrypted workbook is a compound document holding an "EncryptionInfo" stream;
    // stream names are stored in UTF-16LE.
    const QString stream = QStringLiteral("EncryptionInfo");
    // The name's UTF-16 code units are taken as raw bytes and searched for anywhere in the file.
    const QByteArray utf16(reinterpret_cast<const char *>(stream.utf16()), stream.size() * 2);
    if (bytes.contains(utf16))
        return QStringLiteral("dosya parola ile korunuyor; parolayı kaldırıp .xlsx olarak "
                              "yeniden kaydedin");
    return QStringLiteral("eski .xls biçimi desteklenmiyor; dosyayı .xlsx olarak kaydedin");
}

XlsxArchive::XlsxArchive(const QByteArray &bytes, const XlsxLimits &limits)
    : d(std::make_unique<Private>())
{
    d->bytes = bytes;
    d->limits = limits;
    // Checks run in order of cost: the size tests and the signature come before libzip is touched.
    if (bytes.isEmpty())
        throw XlsxError(QStringLiteral("dosya boş"));
    if (bytes.size() > limits.maxFileBytes) {
        throw XlsxError(
            QStringLiteral("dosya %1 sınırından büyük").arg(megabytes(limits.maxFileBytes)));
    }
    const QString compound = compoundDocumentReason(bytes);
    if (!compound.isEmpty())
        throw XlsxError(compound);

    const ZipLibrary &zip = ZipLibrary::instance();
    zip_error_t error;
    zip.errorInit(&error);
    // The final 0 leaves the buffer with d->bytes, which lives as long as the archive.
    zip_source_t *source = zip.sourceBufferCreate(d->bytes.constData(),
                                                  zip_uint64_t(d->bytes.size()), 0, &error);
    if (!source) {
        const QString text = zipErrorText(zip, &error);
        zip.errorFini(&error);
        throw XlsxError(QStringLiteral("arşiv açılamadı: ") + text);
    }
    d->archive = zip.openFromSource(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!d->archive) {
        // After a failed open the source still belongs to the caller and must be freed here; after
        // a successful open the archive owns it.
        zip.sourceFree(source);
        const int code = zip.errorCodeZip(&error);
        zip.errorFini(&error);
        // A file that starts like an archive but has no readable directory was cut off.
        if (code == ZIP_ER_NOZIP && !d->bytes.startsWith("PK"))
            throw XlsxError(QStringLiteral("dosya bir XLSX (ZIP) arşivi değil"));
        throw XlsxError(QStringLiteral("ZIP arşivi bozuk veya eksik"));
    }
    zip.errorFini(&error);

    const zip_int64_t count = zip.getNumEntries(d->archive, 0);
    if (count > limits.maxMembers) {
        throw XlsxError(QStringLiteral("arşivde %1 öğeden fazlası var").arg(limits.maxMembers));
    }
    qint64 declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip.statInit(&stat);
        if (zip.statIndex(d->archive, zip_uint64_t(i), 0, &stat) != 0)
            throw XlsxError(QStringLiteral("ZIP arşivi bozuk veya eksik"));
        const QString name = QString::fromUtf8(stat.name);
        if (stat.encryption_method != ZIP_EM_NONE) {
            throw XlsxError(QStringLiteral("dosya parola ile korunuyor; parolayı kaldırıp "
                                           ".xlsx olarak yeniden kaydedin"));
        }
        const qint64 size = qint64(stat.size);
        // Clamped to 1 so that a stored size of zero cannot cause a division by zero.
        const qint64 compressed = qMax<qint64>(1, qint64(stat.comp_size));
        // stat.size is unsigned, so a value beyond the qint64 range turns negative and is refused
        // here as well.
        if (size < 0 || size > limits.maxUncompressedBytes)
            throw XlsxError(QStringLiteral("açılmış içerik %1 sınırını aşıyor")
                                .arg(megabytes(limits.maxUncompressedBytes)));
        // Only members above ratioFloorBytes are judged. A 2 MiB member compressed to 10 KiB gives
        // 2097152 / 10240 = 204, which is above the default of 100, so it is refused.
        if (size > limits.ratioFloorBytes && size / compressed > limits.maxRatio) {
            throw XlsxError(QStringLiteral("\"%1\" olağan dışı yüksek oranda sıkıştırılmış "
                                           "(ZIP bombası olabilir)")
                                .arg(name));
        }
        // The declared sizes add up across members. With the 200 MB default, two members of 150 MB
        // each pass one by one but fail here at the second.
        declared += size;
        if (declared > limits.maxUncompressedBytes)
            throw XlsxError(QStringLiteral("açılmış içerik %1 sınırını aşıyor")
                                .arg(megabytes(limits.maxUncompressedBytes)));
        d->names.append(name);
        d->indexOf.insert(name, zip_uint64_t(i));
        d->sizeOf.insert(name, size);
    }
}

XlsxArchive::~XlsxArchive()
{
    if (d->archive)
        ZipLibrary::instance().discard(d->archive);
}

QStringList XlsxArchive::names() const
{
    return d->names;
}

bool XlsxArchive::contains(const QString &name) const
{
    return d->indexOf.contains(name);
}

QByteArray XlsxArchive::read(const QString &name)
{
    QByteArray contents;
    // Reserving the declared size spares the appends any reallocation, since stream() makes the
    // final size equal it.
    contents.reserve(qsizetype(d->sizeOf.value(name)));
    stream(name, [&contents](const char *data, qsizetype size) { contents.append(data, size); });
    return contents;
}

void XlsxArchive::stream(const QString &name,
                         const std::function<void(const char *, qsizetype)> &sink)
{
    const auto found = d->indexOf.constFind(name);
    if (found == d->indexOf.constEnd())
        throw XlsxError(QStringLiteral("\"%1\" arşivde yok").arg(name));
    const qint64 declared = d->sizeOf.value(name);
    const ZipLibrary &zip = ZipLibrary::instance();
    zip_file_t *file = zip.fopenIndex(d->archive, *found, 0);
    if (!file)
        throw XlsxError(QStringLiteral("\"%1\" açılamadı").arg(name));
    const auto damaged = [&name] {
        return XlsxError(QStringLiteral("\"%1\" bozuk; arşiv okunamadı").arg(name));
    };
    // The declared size bounds what is inflated: a member that holds more is damaged.
    constexpr qsizetype kPiece = 256 * 1024;
    // One 256 KiB buffer is reused for every piece, so memory use does not grow with the member.
    QByteArray piece(kPiece, Qt::Uninitialized);
    qint64 filled = 0;
    try {
        for (;;) {
            const zip_int64_t got = zip.fread(file, piece.data(), zip_uint64_t(kPiece));
            if (got < 0)
                throw damaged();
            if (got == 0)
                break;
            // Cancellation is checked only after a non-empty piece, so a cancel takes effect
            // between pieces.
            if (d->limits.cancelled && d->limits.cancelled->load())
                throw XlsxError(QStringLiteral("okuma durduruldu"));
            filled += got;
            d->inflated += got;
            // Checked before the sink sees the piece, so no byte beyond the declared size ever
            // reaches it.
            if (filled > declared)
                throw damaged();
            if (d->inflated > d->limits.maxUncompressedBytes)
                throw XlsxError(QStringLiteral("açılmış içerik %1 sınırını aşıyor")
                                    .arg(megabytes(d->limits.maxUncompressedBytes)));
            sink(piece.constData(), qsizetype(got));
        }
    } catch (...) {
        zip.fclose(file);
        throw;
    }
    zip.fclose(file);
    // A member that ends early is treated as damaged, just like one that runs long.
    if (filled != declared)
        throw damaged();
}

} // namespace veltora::xlsx
