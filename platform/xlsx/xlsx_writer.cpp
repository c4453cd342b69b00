/*
 * Collects sheets of integer and text cells and encodes them through the writer library, which
 * writes only to a file, so toBytes writes into a temporary folder and reads the result back. The
 * library leaves empty texts out. toBytes therefore gathers every text first, picks a marker no
 * cell holds, and writes it in place of each empty text. It then turns the marker's shared string
 * into an empty one. Any failure on the way gives no result instead of a partial workbook.
 */
#include "platform/xlsx/xlsx_writer.h"

#include "platform/xlsx/xlsx_archive.h"
#include "platform/xlsx/xlsx_archive_writer.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_writer_library.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace veltora::xlsx {

namespace {

// The only member edited after the library has written the workbook.
const QString kSharedStrings = QStringLiteral("xl/sharedStrings.xml");

/// A text that no cell holds: it stands for the empty texts, which the library leaves
/// out, until the written workbook turns it into an empty shared string.
QString emptyTextMarker(const QSet<QString> &texts)
{
    // Tries the base text, then -1, -2 and so on: cells holding both "veltora-empty-text" and
    // "veltora-empty-text-1" give "veltora-empty-text-2".
    QString marker = QStringLiteral("veltora-empty-text");
    for (int n = 1; texts.contains(marker); ++n)
        marker = QStringLiteral("veltora-empty-text-%1").arg(n);
    return marker;
}

/// The workbook with the marker's shared string made empty; every other member as it is.
QByteArray withEmptyTexts(const QByteArray &workbook, const QString &marker)
{
    XlsxArchive archive(workbook);
    XlsxArchiveWriter writer;
    // The marker holds only letters, digits and hyphens, which need no XML escaping, so it stands
    // verbatim between <t> and </t> and can be replaced in the raw bytes.
    const QByteArray written = "<t>" + marker.toUtf8() + "</t>";
    for (const QString &name : archive.names()) {
        QByteArray contents = name.endsWith(QLatin1Char('/')) ? QByteArray() : archive.read(name);
        if (name == kSharedStrings)
            contents.replace(written, QByteArrayLiteral("<t></t>"));
        writer.add(name, contents);
    }
    return writer.finish();
}

} // namespace

void XlsxWriter::addSheet(const QString &name)
{
    m_sheets.append({name, {}});
}

void XlsxWriter::appendRow(const QList<QVariant> &cells)
{
    // Rows appended before any addSheet go to a sheet named Sheet1, created on demand.
    if (m_sheets.isEmpty())
        addSheet(QStringLiteral("Sheet1"));
    m_sheets.last().rows.append(cells);
}

std::optional<QByteArray> XlsxWriter::toBytes() const
{
    const XlsxWriterLibrary *const lxw = XlsxWriterLibrary::instance();
    if (!lxw)
        return std::nullopt;
    // The library writes only to a file: write a private temporary one and read it back.
    QTemporaryDir dir;
    if (!dir.isValid())
        return std::nullopt;
    const QString path = dir.filePath(QStringLiteral("workbook.xlsx"));
    const QByteArray nativePath = QFile::encodeName(path);
    lxw_workbook *workbook = lxw->workbookNew(nativePath.constData());
    if (!workbook)
        return std::nullopt;
    // Every non-integer cell is written as its toString text, so these are exactly the texts the
    // marker must avoid.
    QSet<QString> texts;
    bool hasEmptyText = false;
    for (const Sheet &sheet : m_sheets) {
        for (const QList<QVariant> &row : sheet.rows) {
            for (const QVariant &cell : row) {
                if (cell.typeId() == QMetaType::Int || cell.typeId() == QMetaType::LongLong)
                    continue;
                texts.insert(cell.toString());
                hasEmptyText = hasEmptyText || cell.toString().isEmpty();
            }
        }
    }
    const QByteArray marker = emptyTextMarker(texts).toUtf8();
    bool written = true;
    for (const Sheet &sheet : m_sheets) {
        const QByteArray name = sheet.name.toUtf8();
        lxw_worksheet *worksheet = lxw->workbookAddWorksheet(workbook, name.constData());
        // Writing stops, but the workbook is still closed below.
        if (!worksheet) {
            written = false;
            break;
        }
        for (int r = 0; r < sheet.rows.size() && written; ++r) {
            const QList<QVariant> &row = sheet.rows.at(r);
            for (int c = 0; c < row.size(); ++c) {
                const QVariant &cell = row.at(c);
                lxw_error error = LXW_NO_ERROR;
                if (cell.typeId() == QMetaType::Int || cell.typeId() == QMetaType::LongLong) {
                    // Both integer types go out as a number cell at zero-based row r and column c:
                    // the third cell of the first row lands at (0, 2).
                    error = lxw->worksheetWriteNumber(worksheet, lxw_row_t(r), lxw_col_t(c),
                                                      double(cell.toLongLong()), nullptr);
                } else {
                    const QByteArray text = cell.toString().toUtf8();
                    error = lxw->worksheetWriteString(worksheet, lxw_row_t(r), lxw_col_t(c),
                                                      text.isEmpty() ? marker.constData()
                                                                     : text.constData(),
                                                      nullptr);
                }
                if (error != LXW_NO_ERROR) {
                    written = false;
                    break;
                }
            }
        }
    }
    // Closed on every path once created, even after a failed write; only after closing is the file
    // complete to read.
    const lxw_error closed = lxw->workbookClose(workbook);
    if (!written || closed != LXW_NO_ERROR)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // Without empty texts no marker was written, so the file comes back as it is.
    if (!hasEmptyText)
        return bytes;
    try {
        // Reading the output back as an archive can throw; that turns into no result like the
        // other failures.
        return withEmptyTexts(bytes, QString::fromUtf8(marker));
    } catch (const XlsxError &) {
        return std::nullopt;
    }
}

} // namespace veltora::xlsx
