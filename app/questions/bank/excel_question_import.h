#pragma once

#include "app/questions/bank/imported_question.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <atomic>

namespace veltora::xlsx {
struct XlsxSheet;
struct XlsxWorkbook;
} // namespace veltora::xlsx

namespace veltora::questions {

/// Reads questions from a spreadsheet file in the template's layout: one question per
/// row after the header, columns B (question), C (type), D to H (options A to E),
/// I (answer), J (solution), K (picture address). Pure functions: safe to run off the
/// UI thread.
class ExcelQuestionImport
{
public:
    struct Result
    {
        QList<ImportedQuestion> questions;
        QStringList warnings;
    };

    /// Repairs the file, reads it and examines its first sheet that holds rows. A file
    /// that cannot be read gives the single warning "Excel ayrıştırma sırasında hata
    /// oluştu: " with the reason. Only the columns of the layout are held, however wide the
    /// sheet. When `cancelled` turns true, the examination stops early and its result
    /// means nothing.
    static Result examine(const QByteArray &bytes, const std::atomic<bool> *cancelled = nullptr);
    /// Examines the first sheet of `workbook` that holds rows.
    static Result examineWorkbook(const xlsx::XlsxWorkbook &workbook);
    /// One warning or one question per row after the header.
    static Result examineSheet(const xlsx::XlsxSheet &sheet);

    /// The repaired file, or the bytes unchanged (with a line in the debug log) when the
    /// repair fails; `repaired` tells which.
    static QByteArray sanitizeExcelBytes(const QByteArray &bytes, bool *repaired = nullptr,
                                         const std::atomic<bool> *cancelled = nullptr);

    /// The column (0 = A to 4 = E) an answer names: a letter A to E or a number 1 to 5;
    /// -1 for anything else.
    static int answerColumn(const QString &answer);
};

} // namespace veltora::questions
