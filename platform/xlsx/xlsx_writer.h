#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace veltora::xlsx {

/// Builds a workbook of plain cells: sheets in order, each a list of rows whose cells
/// are integers (written as number cells) or texts (text cells, an empty text too). The
/// first sheet is the workbook's default sheet.
class XlsxWriter
{
public:
    /// Adds a sheet; rows appended from now on go to it.
    void addSheet(const QString &name);
    void appendRow(const QList<QVariant> &cells);

    /// The encoded workbook, or none when it cannot be written.
    std::optional<QByteArray> toBytes() const;

private:
    struct Sheet
    {
        QString name;
        QList<QList<QVariant>> rows;
    };
    QList<Sheet> m_sheets;
};

} // namespace veltora::xlsx
