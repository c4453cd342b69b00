#include "platform/xlsx/xlsx_writer.h"

#include "platform/xlsx/xlsx_writer_library.h"

#include <QFile>
#include <QTemporaryDir>

namespace veltora::xlsx {

void XlsxWriter::addSheet(const QString &name)
{
    m_sheets.append({name, {}});
}

void XlsxWriter::appendRow(const QList<QVariant> &cells)
{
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
    bool written = true;
    for (const Sheet &sheet : m_sheets) {
        const QByteArray name = sheet.name.toUtf8();
        lxw_worksheet *worksheet = lxw->workbookAddWorksheet(workbook, name.constData());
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
                    error = lxw->worksheetWriteNumber(worksheet, lxw_row_t(r), lxw_col_t(c),
                                                      double(cell.toLongLong()), nullptr);
                } else {
                    const QByteArray text = cell.toString().toUtf8();
                    if (!text.isEmpty()) {
                        error = lxw->worksheetWriteString(worksheet, lxw_row_t(r), lxw_col_t(c),
                                                          text.constData(), nullptr);
                    }
                }
                if (error != LXW_NO_ERROR) {
                    written = false;
                    break;
                }
            }
        }
    }
    const lxw_error closed = lxw->workbookClose(workbook);
    if (!written || closed != LXW_NO_ERROR)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace veltora::xlsx
