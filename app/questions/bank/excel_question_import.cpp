/*
 * Turns spreadsheet bytes into questions and row warnings. examine first tries XlsxRepair on the
 * bytes, then reads them with XlsxReader, keeping columns only up to the picture column and
 * passing the cancel flag to both steps. examineWorkbook hands the first sheet that has rows to
 * examineSheet. examineSheet skips the header and turns each further row into either an
 * ImportedQuestion that carries its row number or one warning that names the row. An exception
 * derived from std::exception during reading comes back as a result with a single warning.
 */
#include "app/questions/bank/excel_question_import.h"

#include "app/questions/question_type.h"
#include "app/ui/turkish_text.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_reader.h"
#include "platform/xlsx/xlsx_repair.h"
#include "platform/xlsx/xlsx_workbook.h"

#include <QDebug>

#include <limits>

namespace veltora::questions {

namespace {

// Column numbers as row.cell takes them: the question, the type, five option columns (3 to 7), the
// answer, the solution and the picture.
constexpr int kQuestionColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kFirstOptionColumn = 3;
constexpr int kOptionColumns = 5;
constexpr int kAnswerColumn = 8;
constexpr int kSolutionColumn = 9;
constexpr int kPictureColumn = 10;

// For example, row 4 gives "Satır 4: ".
QString rowPrefix(int row)
{
    return QStringLiteral("Satır ") + QString::number(row) + QStringLiteral(": ");
}

} // namespace

// repaired turns true only after the repair succeeds. On failure the original bytes are returned,
// so the reader still tries them under its normal limits.
QByteArray ExcelQuestionImport::sanitizeExcelBytes(const QByteArray &bytes, bool *repaired,
                                                   const std::atomic<bool> *cancelled)
{
    if (repaired)
        *repaired = false;
    try {
        xlsx::XlsxLimits limits;
        limits.cancelled = cancelled;
        const QByteArray result = xlsx::XlsxRepair::repair(bytes, limits);
        if (repaired)
            *repaired = true;
        return result;
    } catch (const std::exception &error) {
        const auto *xlsxError = dynamic_cast<const xlsx::XlsxError *>(&error);
        qDebug().noquote() << QStringLiteral("Excel sanitization hatası: ")
                                  + (xlsxError ? xlsxError->reason()
                                               : QString::fromUtf8(error.what()));
        return bytes;
    }
}

// Worked examples: "C" gives 2, "3" gives 2, "F" gives -1. Lowercase letters also give -1, so
// examineSheet upper-cases the answer first.
int ExcelQuestionImport::answerColumn(const QString &answer)
{
    static const QStringList letters{"A", "B", "C", "D", "E"};
    static const QStringList numbers{"1", "2", "3", "4", "5"};
    const int letter = letters.indexOf(answer);
    return letter >= 0 ? letter : numbers.indexOf(answer);
}

ExcelQuestionImport::Result ExcelQuestionImport::examine(const QByteArray &bytes,
                                                         const std::atomic<bool> *cancelled)
{
    try {
        bool repaired = false;
        const QByteArray readable = sanitizeExcelBytes(bytes, &repaired, cancelled);
        xlsx::XlsxLimits limits;
        // Columns after the picture column are not kept.
        limits.keptColumns = kPictureColumn + 1;
        limits.cancelled = cancelled;
        if (repaired) {
            // The repair inflated every member within the limits already; the archive it
            // wrote compresses as well as its contents allow.
            limits.maxFileBytes = std::numeric_limits<qint64>::max();
            limits.maxRatio = std::numeric_limits<int>::max();
        }
        // Reads the repaired bytes, or the original ones when the repair failed.
        return examineWorkbook(xlsx::XlsxReader::read(readable, limits));
    } catch (const std::exception &error) {
        const auto *xlsxError = dynamic_cast<const xlsx::XlsxError *>(&error);
        // On any failure, the result has no questions and one warning with the reason.
        Result result;
        result.warnings.append(
            QStringLiteral("Excel ayrıştırma sırasında hata oluştu: ")
            + (xlsxError ? xlsxError->reason() : QString::fromUtf8(error.what())));
        return result;
    }
}

ExcelQuestionImport::Result ExcelQuestionImport::examineWorkbook(const xlsx::XlsxWorkbook &workbook)
{
    // Only the first sheet that has rows is examined; later sheets are ignored.
    for (const xlsx::XlsxSheet &sheet : workbook.sheets) {
        if (!sheet.rows.isEmpty())
            return examineSheet(sheet);
    }
    Result result;
    result.warnings.append(
        QStringLiteral("Excel dosyası içinde geçerli bir sayfa (Sheet) bulunamadı."));
    return result;
}

ExcelQuestionImport::Result ExcelQuestionImport::examineSheet(const xlsx::XlsxSheet &sheet)
{
    Result result;
    // One row or fewer means at most the header row, so there is nothing to import.
    if (sheet.rowCount() <= 1) {
        result.warnings.append(
            QStringLiteral("Excel dosyasında başlık satırı dışında soru satırı bulunamadı."));
        return result;
    }
    for (const xlsx::XlsxRow &row : sheet.rows) {
        const int r = row.number;
        // The header is skipped by its row number, not by its position in the list.
        if (r <= 1 || row.cells.isEmpty())
            continue; // the header, and rows without any cell
        auto cellStr = [&row](int column) {
            return row.cell(column).trimmed();
        };
        const QString question = cellStr(kQuestionColumn);
        // The type is lower-cased and, below, the answer is upper-cased, so "b" matches "B" and
        // "Sayi" matches "sayi".
        const QString type = ui::TurkishText::toLower(cellStr(kTypeColumn));
        QStringList columns;
        for (int i = 0; i < kOptionColumns; ++i)
            columns.append(cellStr(kFirstOptionColumn + i));
        const QString answer = ui::TurkishText::toUpper(cellStr(kAnswerColumn));
        const QString solution = cellStr(kSolutionColumn);
        const QString picture = cellStr(kPictureColumn);

        // A row with no question, no first option and no answer is skipped without a warning.
        if (question.isEmpty() && columns.first().isEmpty() && answer.isEmpty())
            continue;
        if (question.isEmpty()) {
            result.warnings.append(rowPrefix(r) + QStringLiteral("Soru metni boş bırakılamaz."));
            continue;
        }
        TestQuestion entry;
        entry.questionText = question;
        entry.solutionText = solution;
        entry.imageUrl = picture;
        // A type containing either word makes a numeric question; any other type, including an
        // empty one, makes a multiple-choice question.
        if (type.contains(QLatin1String("sayi")) || type.contains(QLatin1String("numeric"))) {
            if (answer.isEmpty()) {
                result.warnings.append(rowPrefix(r)
                                       + QStringLiteral("Sayısal soru için 'Doğru Cevap' "
                                                        "girilmelidir."));
                continue;
            }
            entry.type = QuestionType::numeric;
            entry.correctAnswer = answer;
            result.questions.append({r, entry});
            continue;
        }

        // Empty option columns are left out of the stored options.
        QStringList options;
        for (const QString &text : columns) {
            if (!text.isEmpty())
                options.append(text);
        }
        if (options.size() < 2) {
            result.warnings.append(rowPrefix(r)
                                   + QStringLiteral("Çoktan seçmeli soru için en az 2 şık "
                                                    "(A, B...) girilmelidir."));
            continue;
        }
        // The answer names a lettered column; the stored index counts only the filled
        // columns before it.
        const int column = answerColumn(answer);
        if (column < 0) {
            result.warnings.append(rowPrefix(r) + QStringLiteral("Geçersiz doğru cevap ('") + answer
                                   + QStringLiteral("'). Girilen şıklar (A, B, C...) "
                                                    "arasında olmalıdır."));
            continue;
        }
        // An answer naming an empty column would have no option to point at, so the row is
        // rejected.
        if (columns.at(column).isEmpty()) {
            result.warnings.append(rowPrefix(r) + QStringLiteral("Doğru cevap boş bir şıkkı (")
                                   + TestQuestion::optionLetter(column)
                                   + QStringLiteral(") gösteriyor."));
            continue;
        }
        // Worked example: with A "x", B empty and C "y", answer C gives column 2. One filled
        // column lies before it, so the index is 1 and the options are ["x", "y"], which points at
        // "y".
        int index = 0;
        for (int i = 0; i < column; ++i)
            index += columns.at(i).isEmpty() ? 0 : 1;
        entry.type = QuestionType::multipleChoice;
        entry.options = options;
        entry.correctOptionIndex = index;
        result.questions.append({r, entry});
    }
    return result;
}

} // namespace veltora::questions
