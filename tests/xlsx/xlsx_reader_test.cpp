// Reading workbooks laid out the way other writers lay them out.

#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_reader.h"
#include "platform/xlsx/xlsx_xml.h"
#include "tests/xlsx/xlsx_fixture.h"

#include <gtest/gtest.h>

using veltora::test::XlsxFixture;
using namespace veltora::xlsx;

namespace {

// Four items: plain text, rich-text runs joined across a space that xml:space keeps, an empty t
// followed by a run, and a one-letter text.
const QByteArray kShared = "<si><t>Düz metin</t></si>"
                           "<si><r><rPr><b/></rPr><t>Kalın</t></r>"
                           "<r><t xml:space=\"preserve\"> ve </t></r><r><t>italik</t></r></si>"
                           "<si><t></t><r><t>yalnız parçalar</t></r></si>"
                           "<si><t>B</t></si>";

QByteArray mixedRows()
{
    // Row 2 covers the value forms: "42.0" must read as "42", "1E+2" as "100", a boolean 1 as
    // "TRUE", a string formula by its cached value, inline runs joined, an empty inline string as
    // "", and a styled cell with no value, J2, as an empty entry that is still present; nothing is
    // written in column K.
    return XlsxFixture::row(1, {XlsxFixture::sharedCell("A1", 0), XlsxFixture::sharedCell("B1", 1),
                                XlsxFixture::sharedCell("C1", 2)})
           + XlsxFixture::row(2, {XlsxFixture::numberCell("A2", "1"),
                                  XlsxFixture::numberCell("B2", "42.0"),
                                  XlsxFixture::numberCell("C2", "57.5"),
                                  XlsxFixture::numberCell("D2", "1E+2"),
                                  "<c r=\"E2\" t=\"b\"><v>1</v></c>",
                                  "<c r=\"F2\" t=\"str\"><f>A2&amp;B2</f><v>142</v></c>",
                                  "<c r=\"G2\" t=\"inlineStr\"><is><t>satır içi</t></is></c>",
                                  "<c r=\"H2\" t=\"inlineStr\"><is><r><t>a</t></r>"
                                  "<r><t>b</t></r></is></c>",
                                  "<c r=\"I2\" t=\"inlineStr\"></c>", "<c r=\"J2\" s=\"3\"/>"});
}

TEST(XlsxReader, ReadsCellKindsOfForeignWriters)
{
    // The same workbook must read alike whichever form its relationship targets take.
    for (const auto targets : {XlsxFixture::Targets::Relative, XlsxFixture::Targets::Absolute,
                               XlsxFixture::Targets::Prefixed}) {
        SCOPED_TRACE(int(targets));
        const XlsxWorkbook book = XlsxReader::read(
            XlsxFixture::workbook({{"Veri", mixedRows()}}, kShared, targets));
        ASSERT_EQ(book.sheets.size(), 1);
        const XlsxSheet &sheet = book.sheets.first();
        EXPECT_EQ(sheet.name, "Veri");
        ASSERT_EQ(sheet.rows.size(), 2);
        const XlsxRow &header = sheet.rows.at(0);
        EXPECT_EQ(header.cell(0), "Düz metin");
        EXPECT_EQ(header.cell(1), "Kalın ve italik");
        EXPECT_EQ(header.cell(2), "yalnız parçalar");
        const XlsxRow &values = sheet.rows.at(1);
        EXPECT_EQ(values.number, 2);
        EXPECT_EQ(values.cell(0), "1");
        EXPECT_EQ(values.cell(1), "42");
        EXPECT_EQ(values.cell(2), "57.5");
        EXPECT_EQ(values.cell(3), "100");
        EXPECT_EQ(values.cell(4), "TRUE");
        EXPECT_EQ(values.cell(5), "142");
        EXPECT_EQ(values.cell(6), "satır içi");
        EXPECT_EQ(values.cell(7), "ab");
        EXPECT_EQ(values.cell(8), "");
        EXPECT_TRUE(values.cells.contains(9));
        EXPECT_EQ(values.cell(9), "");
        EXPECT_FALSE(values.cells.contains(10));
    }
}

TEST(XlsxReader, PlacesRowsAndCellsByReference)
{
    // Rows out of order with a gap, cells out of order, cells and a row without `r`.
    const QByteArray rows = XlsxFixture::row(5, {XlsxFixture::inlineCell("C5", "c5"),
                                                 XlsxFixture::inlineCell("A5", "a5")})
                            + XlsxFixture::row(2, {XlsxFixture::inlineCell("B2", "b2"),
                                                   "<c t=\"inlineStr\"><is><t>c2</t></is></c>"})
                            + XlsxFixture::row(0, {"<c t=\"inlineStr\"><is><t>a3</t></is></c>"})
                            + XlsxFixture::row(7, {});
    const XlsxWorkbook book = XlsxReader::read(XlsxFixture::workbook({{"S", rows}}));
    const XlsxSheet &sheet = book.sheets.first();
    // Row 7 has no cells and is not held, and the row without r is read as 3, right after row 2;
    // the rows come back sorted by number.
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows.at(0).number, 2);
    EXPECT_EQ(sheet.rows.at(0).cell(1), "b2");
    // The cell without r after B2 takes the next column, C.
    EXPECT_EQ(sheet.rows.at(0).cell(2), "c2");
    EXPECT_EQ(sheet.rows.at(1).number, 3);
    EXPECT_EQ(sheet.rows.at(1).cell(0), "a3");
    EXPECT_EQ(sheet.rows.at(2).number, 5);
    EXPECT_EQ(sheet.rows.at(2).cells.keys(), (QList<int>{0, 2}));
    // The highest number among held rows, so the empty row 7 does not count.
    EXPECT_EQ(sheet.rowCount(), 5);
}

TEST(XlsxReader, KeepsWorkbookOrderAndPrefixedElements)
{
    // The workbook lists the second file first; elements carry a namespace prefix.
    QList<XlsxFixture::Member> members = XlsxFixture::package(
        {{"Boş", ""}, {"Sorular", XlsxFixture::questionRow(1, {"x"})}});
    for (XlsxFixture::Member &member : members) {
        if (member.name == "xl/worksheets/sheet2.xml") {
            member.contents = "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/"
                              "spreadsheetml/2006/main\"><x:sheetData><x:row r=\"1\">"
                              "<x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>önek</x:t></x:is>"
                              "</x:c></x:row></x:sheetData></x:worksheet>";
        }
    }
    const XlsxWorkbook book = XlsxReader::read(XlsxFixture::zip(members));
    ASSERT_EQ(book.sheets.size(), 2);
    EXPECT_EQ(book.sheets.at(0).name, "Boş");
    // A sheet with empty sheetData is kept, with no rows.
    EXPECT_TRUE(book.sheets.at(0).rows.isEmpty());
    EXPECT_EQ(book.sheets.at(1).rows.first().cell(0), "önek");
}

TEST(XlsxReader, OnlyRowsHoldingCellsCountAgainstTheLimit)
{
    XlsxLimits limits;
    limits.maxRows = 2;
    const QByteArray cell = "<c><v>1</v></c>";
    const struct
    {
        const char *name;
        QByteArray rows;
        // In the readable case rows 5, 6 and 1048576 hold no cells and so do not count against a
        // cap of two, while rowCount is still 7.
        const char *reason; // empty: read, with rows 1 and 7
    } cases[] = {
        {"rows without cells anywhere",
         "<row r=\"1\">" + cell + "</row><row r=\"5\" ht=\"20\"/><row r=\"6\"></row><row r=\"7\">"
             + cell + "</row><row r=\"1048576\" s=\"1\" customFormat=\"1\"/>",
         ""},
        {"one row number repeated",
         "<row r=\"2\">" + cell + "</row><row r=\"2\">" + cell + "</row><row r=\"2\">" + cell
             + "</row>",
         "2 satır sınırını aşıyor"},
        {"a row past the last one", "<row r=\"1048577\">" + cell + "</row>", "1048576. satırdan"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray book = XlsxFixture::workbook({{"S", c.rows}});
        // A non-empty reason means the read must throw a reason containing it.
        if (*c.reason) {
            try {
                XlsxReader::read(book, limits);
                ADD_FAILURE() << "read";
            } catch (const XlsxError &error) {
                EXPECT_TRUE(error.reason().contains(QString::fromUtf8(c.reason)))
                    << error.reason().toStdString();
            }
            continue;
        }
        const XlsxSheet sheet = XlsxReader::read(book, limits).sheets.first();
        ASSERT_EQ(sheet.rows.size(), 2);
        EXPECT_EQ(sheet.rows.at(0).number, 1);
        EXPECT_EQ(sheet.rows.at(1).number, 7);
        EXPECT_EQ(sheet.rowCount(), 7);
    }
}

// The cells of all sheets and the shared strings have limits of their own: each is read
// exactly up to its limit and refused one past it, by name; cells from the kept columns
// on count but are not held.
TEST(XlsxReader, CellsAndSharedStringsStopAtTheirLimits)
{
    XlsxLimits limits;
    // keptColumns 2 makes C1 count toward the five cells without being held, so the first row
    // keeps only columns 0 and 1.
    limits.maxCells = 5;
    limits.maxSharedStrings = 2;
    limits.keptColumns = 2;
    const QByteArray three = XlsxFixture::row(1, {XlsxFixture::numberCell("A1", "1"),
                                                  XlsxFixture::numberCell("B1", "2"),
                                                  XlsxFixture::numberCell("C1", "3")});
    // The second cell has no r and lands in column B; the first refers to shared item 1.
    const QByteArray two = XlsxFixture::row(1, {XlsxFixture::sharedCell("A1", 1), "<c/>"});
    const struct
    {
        const char *name;
        QList<XlsxFixture::Sheet> sheets;
        QByteArray sharedItems;
        const char *reason; // empty: read
    } cases[] = {
        {"five cells in two sheets", {{"A", three}, {"B", two}}, "<si><t>x</t></si>", ""},
        {"six cells in two sheets", {{"A", three}, {"B", three}}, {},
         "5 hücre sınırını aşıyor (\"B\" sayfasında)"},
        {"two shared strings", {{"A", two}}, "<si><t>x</t></si><si><t>y</t></si>", ""},
        {"three shared strings", {{"A", two}}, "<si/><si/><si/>",
         "\"xl/sharedStrings.xml\" 2 metin sınırını aşıyor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray book = XlsxFixture::workbook(c.sheets, c.sharedItems);
        if (*c.reason) {
            try {
                XlsxReader::read(book, limits);
                ADD_FAILURE() << "read";
            } catch (const XlsxError &error) {
                EXPECT_TRUE(error.reason().contains(QString::fromUtf8(c.reason)))
                    << error.reason().toStdString();
            }
            continue;
        }
        const XlsxWorkbook read = XlsxReader::read(book, limits);
        const XlsxRow &first = read.sheets.first().rows.first();
        EXPECT_EQ(first.cells.keys(), (QList<int>{0, 1}));
        // For the three-cell sheet A1 is the number 1; otherwise A1 is shared item 1, which is "y"
        // in the table of two.
        EXPECT_EQ(first.cell(0), c.sheets.first().rows == three ? "1" : "y");
    }
}

// Nesting is refused from one level past the limit: the deepest allowed member reads.
TEST(XlsxReader, NestingReadsToItsLimitAndNoFurther)
{
    // The sheet's own elements (worksheet, sheetData, row, c, is) are five levels.
    const int allowed = XlsxXmlStream::kMaxDepth - 5;
    // A one-sheet package whose worksheet is replaced by deepNesting output, read with default
    // limits.
    const auto read = [](int levels) {
        QList<XlsxFixture::Member> members = XlsxFixture::package({{"S", {}}});
        for (XlsxFixture::Member &member : members) {
            if (member.name == QLatin1String("xl/worksheets/sheet1.xml"))
                member.contents = XlsxFixture::deepNesting(levels);
        }
        try {
            XlsxReader::read(XlsxFixture::zip(members));
        } catch (const XlsxError &error) {
            return error.reason();
        }
        return QStringLiteral("<okundu>");
    };
    EXPECT_EQ(read(allowed), "<okundu>");
    const QString refused = read(allowed + 1);
    // The refusal names the depth of 256.
    EXPECT_TRUE(refused.contains("256 düzeyden derin")) << refused.toStdString();
}

} // namespace
