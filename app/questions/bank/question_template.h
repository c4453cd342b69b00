#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace veltora::questions {

/// The downloadable question template: one sheet "Soru_Sablonu" with the header of the
/// import's columns and three worked examples.
class QuestionTemplate
{
public:
    static inline const QString sheetName = QStringLiteral("Soru_Sablonu");
    static inline const QString proposedFileName = QStringLiteral("Veltora_Soru_Sablonu.xlsx");

    /// The encoded workbook, or none when the writer gives nothing.
    static std::optional<QByteArray> workbook();
    /// The path the template is written to: the chosen one, with ".xlsx" appended
    /// unless it already ends so in any letter case.
    static QString savePath(const QString &chosen);
};

} // namespace veltora::questions
