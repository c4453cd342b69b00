// Reading questions from spreadsheet rows, from foreign workbooks and from the template.

#include "app/questions/bank/excel_question_import.h"
#include "app/questions/bank/question_template.h"
#include "app/questions/question_type.h"
#include "platform/xlsx/xlsx_archive.h"
#include "platform/xlsx/xlsx_reader.h"
#include "platform/xlsx/xlsx_workbook.h"
#include "tests/stubs/peak_memory.h"
#include "tests/xlsx/xlsx_fixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace veltora;
using namespace veltora::questions;
using test::XlsxFixture;

namespace {

/// A sheet with the header row and one question row (number 2) of the given columns.
xlsx::XlsxSheet sheetWithRow(const QStringList &columns)
{
    // Row 1 is a header that examineSheet does not read as a question. Its two cells are enough,
    // since SheetWithoutQuestionRows shows a lone header row still counts as a header.
    xlsx::XlsxSheet sheet;
    sheet.rows.append({1, {{0, "Sıra No"}, {1, "Soru Metni"}}});
    xlsx::XlsxRow row{2, {}};
    // Column index c becomes cell c, so the list's order follows the layout from A onward. Empty
    // strings are inserted as cells too.
    for (int c = 0; c < columns.size(); ++c)
        row.cells.insert(c, columns.at(c));
    sheet.rows.append(row);
    return sheet;
}

// A parameter row describes one spreadsheet row and what it must yield. An empty warning together
// with question == false describes a row that is skipped silently.
struct RowCase
{
    const char *name;
    QStringList columns; // A to K
    QString warning;     // the row's warning, or empty for a question or a skipped row
    bool question = false;
    QString type;
    QStringList options;
    int correct = 0;
    QString answer;
};

class RowRuleTest : public ::testing::TestWithParam<RowCase>
{};

// Each case builds a two-row sheet and compares the warning list, the question count and, for a
// question, its row number, type, options and answer.
TEST_P(RowRuleTest, ReadsOneRow)
{
    const RowCase &c = GetParam();
    const ExcelQuestionImport::Result result = ExcelQuestionImport::examineSheet(
        sheetWithRow(c.columns));
    EXPECT_EQ(result.warnings, c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
    ASSERT_EQ(result.questions.size(), c.question ? 1 : 0);
    if (!c.question)
        return;
    const ImportedQuestion &imported = result.questions.first();
    EXPECT_EQ(imported.rowNumber, 2);
    EXPECT_EQ(imported.question.type, c.type);
    EXPECT_EQ(imported.question.options, c.options);
    // correctOptionIndex is compared only for multiple choice. The numeric cases leave it at
    // whatever the importer sets.
    if (c.type == QuestionType::multipleChoice) {
        EXPECT_EQ(imported.question.correctOptionIndex, c.correct);
    }
    EXPECT_EQ(imported.question.correctAnswer, c.answer);
}

// These literals are the stored type values. The template test also expects "numeric" for its
// third question.
const QString kMc = QStringLiteral("multiple_choice");
const QString kNum = QStringLiteral("numeric");

// Options are compacted but answers name columns. With D "a", E empty and F "c", the options are
// {"a","c"}, and answer "C" points at F, which is index 1. Answer "B" points at the empty E and is
// refused, as is "5", which points at column H. "4" maps to index 3. "SAYI" is numeric while
// "Sayısal" with a dotless ı falls back to multiple choice, and a numeric answer is upper-cased,
// so "2e5" becomes "2E5".
INSTANTIATE_TEST_SUITE_P(
    Rows, RowRuleTest,
    ::testing::Values(
        RowCase{"solutionOnlyIsSkipped", {"1", "", "", "", "", "", "", "", "", "Çözüm"}, ""},
        RowCase{"optionWithoutQuestion",
                {"1", "", "", "A şıkkı"},
                "Satır 2: Soru metni boş bırakılamaz."},
        RowCase{"upperCaseSayiIsNumeric",
                {"1", "Soru", "SAYI", "", "", "", "", "", "42"},
                "",
                true,
                kNum,
                {},
                0,
                "42"},
        RowCase{"dotlessSayisalIsMultipleChoice",
                {"1", "Soru", "Sayısal", "x", "y", "", "", "", "B"},
                "",
                true,
                kMc,
                {"x", "y"},
                1},
        RowCase{"numericWithoutAnswer",
                {"1", "Soru", "numeric"},
                "Satır 2: Sayısal soru için 'Doğru Cevap' girilmelidir."},
        RowCase{"numericIgnoresOptionsAndUpperCases",
                {"1", "Soru", "sayisal", "a", "b", "", "", "", "2e5"},
                "",
                true,
                kNum,
                {},
                0,
                "2E5"},
        RowCase{"oneOption",
                {"1", "Soru", "", "yalnız", "", "", "", "", "A"},
                "Satır 2: Çoktan seçmeli soru için en az 2 şık (A, B...) girilmelidir."},
        RowCase{"answerNamesItsColumnPastAGap",
                {"1", "Soru", "", "a", "", "c", "", "", "C"},
                "",
                true,
                kMc,
                {"a", "c"},
                1},
        RowCase{"answerOnAnEmptyColumn",
                {"1", "Soru", "", "a", "", "c", "", "", "B"},
                "Satır 2: Doğru cevap boş bir şıkkı (B) gösteriyor."},
        RowCase{"answerOnAnEmptyColumnPastTheOptions",
                {"1", "Soru", "", "a", "b", "", "", "", "5"},
                "Satır 2: Doğru cevap boş bir şıkkı (E) gösteriyor."},
        RowCase{"lowerCaseLetter",
                {"1", "Soru", "coktan_secmeli", "a", "b", "", "", "", "a"},
                "",
                true,
                kMc,
                {"a", "b"},
                0},
        RowCase{"numberAnswer",
                {"1", "Soru", "", "a", "b", "c", "d", "e", "4"},
                "",
                true,
                kMc,
                {"a", "b", "c", "d", "e"},
                3},
        RowCase{"letterWithParenthesis",
                {"1", "Soru", "", "a", "b", "", "", "", "A)"},
                "Satır 2: Geçersiz doğru cevap ('A)'). Girilen şıklar (A, B, C...) arasında "
                "olmalıdır."},
        RowCase{"emptyAnswer",
                {"1", "Soru", "", "a", "b"},
                "Satır 2: Geçersiz doğru cevap (''). Girilen şıklar (A, B, C...) arasında "
                "olmalıdır."},
        RowCase{"cellsAreTrimmed",
                {"1", "  Soru  ", " ", "  a ", " b ", "", "", "", " b "},
                "",
                true,
                kMc,
                {"a", "b"},
                1}),
    [](const ::testing::TestParamInfo<RowCase> &info) { return info.param.name; });

TEST(ExcelQuestionImport, KeepsSolutionPictureAndRowNumbers)
{
    // Column J holds the solution and K the picture address. Both come back trimmed.
    xlsx::XlsxSheet sheet = sheetWithRow(
        {"1", "Soru", "", "a", "b", "", "", "", "A", " Çözüm ", " https://img.example/q.png "});
    // The second question is read from sheet row 7, so row numbers come from the sheet rather than
    // from position. Its answer "3,5" is kept verbatim, comma included.
    sheet.rows.append({7, {{1, "İkinci"}, {2, "SAYI"}, {8, "3,5"}}});
    const ExcelQuestionImport::Result result = ExcelQuestionImport::examineSheet(sheet);
    ASSERT_EQ(result.questions.size(), 2);
    EXPECT_EQ(result.questions.at(0).question.solutionText, "Çözüm");
    EXPECT_EQ(result.questions.at(0).question.imageUrl, "https://img.example/q.png");
    EXPECT_EQ(result.questions.at(1).rowNumber, 7);
    EXPECT_EQ(result.questions.at(1).question.imageUrl, "");
    EXPECT_EQ(result.questions.at(1).question.correctAnswer, "3,5");
}

TEST(ExcelQuestionImport, SheetWithoutQuestionRows)
{
    const QString onlyHeader = QStringLiteral(
        "Excel dosyasında başlık satırı dışında soru satırı bulunamadı.");
    xlsx::XlsxSheet header;
    header.rows.append({1, {{0, "Sıra No"}}});
    // A sheet holding only its header gives the no-question-rows warning.
    EXPECT_EQ(ExcelQuestionImport::examineSheet(header).warnings, QStringList{onlyHeader});

    xlsx::XlsxWorkbook empty;
    // A workbook whose only sheet has no rows gives a different warning, about finding no usable
    // sheet.
    empty.sheets.append(xlsx::XlsxSheet{"Boş", {}});
    EXPECT_EQ(ExcelQuestionImport::examineWorkbook(empty).warnings,
              QStringList{"Excel dosyası içinde geçerli bir sayfa (Sheet) bulunamadı."});
}

TEST(ExcelQuestionImport, ReadsWorkbooksOfOtherWriters)
{
    // Shared strings with formatted runs, inline strings with and without text, number
    // answers, a first sheet without rows; targets written three ways.
    const QByteArray shared = "<si><t>Sıra No</t></si>"
                              "<si><r><rPr><b/></rPr><t>Başkent</t></r>"
                              "<r><t xml:space=\"preserve\"> neresidir?</t></r></si>"
                              "<si><t>Ankara</t></si><si><t>İzmir</t></si>";
    // Shared-string indexes: 0 is the header, 1 is the two formatted runs joined into "Başkent
    // neresidir?", 2 is "Ankara" and 3 is "İzmir". D2 uses 3 and E2 uses 2, so the options are
    // {"İzmir","Ankara"}. The number answer "2.0" selects B, index 1, and the inline J2 run
    // without text gives an empty solution.
    const QByteArray rows
        = XlsxFixture::row(1, {XlsxFixture::sharedCell("A1", 0)})
          + XlsxFixture::row(2, {XlsxFixture::numberCell("A2", "1"),
                                 XlsxFixture::sharedCell("B2", 1), "<c r=\"C2\" t=\"inlineStr\"/>",
                                 XlsxFixture::sharedCell("D2", 3), XlsxFixture::sharedCell("E2", 2),
                                 XlsxFixture::numberCell("I2", "2.0"),
                                 "<c r=\"J2\" t=\"inlineStr\"><is><r><rPr/></r></is></c>"})
          + XlsxFixture::row(4, {XlsxFixture::inlineCell("B4", "Kaç?"),
                                 XlsxFixture::inlineCell("C4", "sayisal"),
                                 XlsxFixture::numberCell("I4", "57.5")});
    // The same sheets are written with relationship targets in three forms, and each must give the
    // same two questions from "Sorular", the empty first sheet "Boş" notwithstanding.
    for (const auto targets : {XlsxFixture::Targets::Relative, XlsxFixture::Targets::Absolute,
                               XlsxFixture::Targets::Prefixed}) {
        SCOPED_TRACE(int(targets));
        const ExcelQuestionImport::Result result = ExcelQuestionImport::examine(
            XlsxFixture::workbook({{"Boş", ""}, {"Sorular", rows}}, shared, targets));
        EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.join("\n").toStdString();
        ASSERT_EQ(result.questions.size(), 2);
        const TestQuestion &first = result.questions.at(0).question;
        EXPECT_EQ(first.questionText, "Başkent neresidir?");
        EXPECT_EQ(first.options, QStringList({"İzmir", "Ankara"}));
        EXPECT_EQ(first.correctOptionIndex, 1);
        EXPECT_EQ(first.solutionText, "");
        // Row 3 is absent from the sheet, so the second question keeps its own row number, 4.
        EXPECT_EQ(result.questions.at(1).rowNumber, 4);
        EXPECT_EQ(result.questions.at(1).question.correctAnswer, "57.5");
    }
}

TEST(ExcelQuestionImport, EveryBrokenFileGivesOneWarning)
{
    // Every fixture input must fail the same way: no questions and one prefixed warning naming the
    // input's own reason.
    for (const XlsxFixture::BadInput &input : XlsxFixture::badInputs()) {
        SCOPED_TRACE(input.name.toStdString());
        const ExcelQuestionImport::Result result = ExcelQuestionImport::examine(input.bytes);
        EXPECT_TRUE(result.questions.isEmpty());
        ASSERT_EQ(result.warnings.size(), 1);
        EXPECT_TRUE(
            result.warnings.first().startsWith("Excel ayrıştırma sırasında hata oluştu: "));
        EXPECT_TRUE(result.warnings.first().contains(input.reason))
            << result.warnings.first().toStdString();
    }
}

TEST(ExcelQuestionImport, AFormattingOnlyRowAtTheLastRowIsSkipped)
{
    // The final formatting-only row yields neither a question nor a warning, leaving rows 2 and 3.
    const ExcelQuestionImport::Result result
        = ExcelQuestionImport::examine(XlsxFixture::formattingRowAtTheEnd());
    EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.value(0).toStdString();
    ASSERT_EQ(result.questions.size(), 2);
    EXPECT_EQ(result.questions.at(0).rowNumber, 2);
    EXPECT_EQ(result.questions.at(0).question.correctOptionIndex, 1);
    EXPECT_EQ(result.questions.at(1).rowNumber, 3);
    EXPECT_EQ(result.questions.at(1).question.correctAnswer, "7");
}

// Files within the size and ratio limits that hold far more cells or shared strings than
// a question sheet needs: refused by name as the stream reaches the limit, quickly and
// without memory growing with the file.
TEST(ExcelQuestionImport, FloodsOfCellsAndSharedStringsAreRefusedByName)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"6,400,000 empty cells", XlsxFixture::cellFlood(400, 16000),
         "2000000 hücre sınırını aşıyor"},
        {"3,000,000 empty shared strings", XlsxFixture::sharedStringFlood(3000000),
         "1100000 metin sınırını aşıyor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Resident memory is taken before the peak counter is reset, so the difference measures
        // growth during examine only. It must stay under 100 MiB, and the run under 5,000 ms.
        const qint64 before = test::residentMemoryBytes();
        test::resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        const ExcelQuestionImport::Result result = ExcelQuestionImport::examine(c.bytes);
        const qint64 elapsed = timer.elapsed();
        EXPECT_TRUE(result.questions.isEmpty());
        ASSERT_EQ(result.warnings.size(), 1);
        EXPECT_TRUE(
            result.warnings.first().startsWith("Excel ayrıştırma sırasında hata oluştu: "));
        EXPECT_TRUE(result.warnings.first().contains(QString::fromUtf8(c.reason)))
            << result.warnings.first().toStdString();
        // Well within the old 30 s on a loaded machine; bench_excel_import holds the 1 s
        // budget.
        EXPECT_LT(elapsed, 5000);
        EXPECT_LT(test::peakMemoryBytes() - before, 100LL * 1024 * 1024);
    }
}

// The reader holds the eleven columns of the layout, the picture address the last of
// them, and nothing further right.
TEST(ExcelQuestionImport, TheLayoutsColumnsAreReadInAWideSheet)
{
    QList<QByteArray> cells;
    // Each cell's text is its column name, except I, which holds the answer "A". Cells in L and
    // XFD lie beyond the layout, and the result shows only D and E as options with K as the
    // picture address.
    for (const char *column : {"A", "B", "D", "E", "I", "K", "L", "XFD"}) {
        const QString text = QString::fromLatin1(column) == "I" ? QStringLiteral("A")
                                                               : QString::fromLatin1(column);
        cells.append(XlsxFixture::inlineCell(QString("%1%2").arg(column).arg(2), text));
    }
    const QByteArray book = XlsxFixture::workbook(
        {{"S", XlsxFixture::questionRow(1, {"h"}) + XlsxFixture::row(2, cells)}});
    const ExcelQuestionImport::Result result = ExcelQuestionImport::examine(book);
    ASSERT_EQ(result.questions.size(), 1);
    EXPECT_EQ(result.questions.first().question.imageUrl, "K");
    EXPECT_EQ(result.questions.first().question.options, (QStringList{"D", "E"}));
}

TEST(QuestionTemplate, HoldsOneSheetWithTheExamples)
{
    const std::optional<QByteArray> bytes = QuestionTemplate::workbook();
    ASSERT_TRUE(bytes.has_value());
    // The template parses as one sheet of four rows: the header and three examples. The header's
    // column I (index 8) describes the answer format.
    const xlsx::XlsxWorkbook book = xlsx::XlsxReader::read(*bytes);
    ASSERT_EQ(book.sheets.size(), 1);
    EXPECT_EQ(book.sheets.first().name, "Soru_Sablonu");
    ASSERT_EQ(book.sheets.first().rows.size(), 4);
    EXPECT_EQ(book.sheets.first().rows.at(0).cells.size(), 11);
    EXPECT_EQ(book.sheets.first().rows.at(0).cell(8), "Doğru Cevap (A/B/C/D/E veya Sayı)");
    // The sequence number is a number cell, the options text cells even where they hold
    // digits.
    xlsx::XlsxArchive archive(*bytes);
    // The raw sheet XML is read from the archive to check cell types. A2's sequence number has no
    // type attribute, while D2 is a shared-string cell.
    const QByteArray sheet = archive.read("xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("<c r=\"A2\"><v>1</v></c>")) << sheet.constData();
    EXPECT_TRUE(sheet.contains("<c r=\"D2\" t=\"s\">")) << sheet.constData();
    // Every example row holds its eleven cells: where the table shows nothing, an empty
    // text cell (the picture addresses, the numeric question's options).
    for (int r = 1; r <= 3; ++r) {
        const xlsx::XlsxRow &row = book.sheets.first().rows.at(r);
        EXPECT_EQ(row.cells.size(), 11) << r;
        EXPECT_EQ(row.cell(10), "") << r;
    }
    // The empty picture cells K2–K4 and the numeric question's empty options D4 and H4 are written
    // as shared-string cells rather than left out.
    for (const char *cell : {"K2", "K3", "K4", "D4", "H4"}) {
        EXPECT_TRUE(sheet.contains(QByteArray("<c r=\"") + cell + "\" t=\"s\">"))
            << cell << sheet.constData();
    }

    const ExcelQuestionImport::Result result = ExcelQuestionImport::examine(*bytes);
    EXPECT_TRUE(result.warnings.isEmpty());
    ASSERT_EQ(result.questions.size(), 3);
    // Option "1923" in the first row and "9" in the second are read back as text options, and
    // index 3 is the first question's correct option.
    EXPECT_EQ(result.questions.at(0).question.options.value(3), "1923");
    EXPECT_EQ(result.questions.at(0).question.correctOptionIndex, 3);
    EXPECT_EQ(result.questions.at(1).question.options.value(3), "9");
    EXPECT_EQ(result.questions.at(2).question.type, "numeric");
    EXPECT_EQ(result.questions.at(2).question.correctAnswer, "42");
}

TEST(QuestionTemplate, SavePathGetsTheExtensionOnce)
{
    // ".xlsx" is appended only when absent, compared without regard to case. ".xls" does not
    // count, so "sablon.xls" becomes "sablon.xls.xlsx".
    EXPECT_EQ(QuestionTemplate::savePath("/tmp/sablon"), "/tmp/sablon.xlsx");
    EXPECT_EQ(QuestionTemplate::savePath("/tmp/Sablon.XLSX"), "/tmp/Sablon.XLSX");
    EXPECT_EQ(QuestionTemplate::savePath("/tmp/sablon.xls"), "/tmp/sablon.xls.xlsx");
}

} // namespace
