// Workbooks written by the panel, read back by its own reader.

#include "platform/xlsx/xlsx_archive.h"
#include "platform/xlsx/xlsx_reader.h"
#include "platform/xlsx/xlsx_writer.h"

#include <gtest/gtest.h>

using namespace veltora::xlsx;

namespace {

// One sheet of two rows is written, read back, and then checked in its raw sheet and shared-string
// parts. The cells mix text with markup characters, an int, a digit-only string, an empty string
// and a last text.
TEST(XlsxWriter, WritesTypedCellsThatReadBack)
{
    XlsxWriter writer;
    writer.addSheet(QStringLiteral("Soru_Sablonu"));
    writer.appendRow({QStringLiteral("Sıra No"), QStringLiteral("Şık & <metin>")});
    // The empty QString in the third place must still produce a cell, and nothing may follow the
    // fourth.
    writer.appendRow({7, QStringLiteral("1923"), QString(), QStringLiteral("son")});
    const std::optional<QByteArray> bytes = writer.toBytes();
    ASSERT_TRUE(bytes.has_value());

    const XlsxWorkbook book = XlsxReader::read(*bytes);
    ASSERT_EQ(book.sheets.size(), 1);
    EXPECT_EQ(book.sheets.first().name, "Soru_Sablonu");
    const QList<XlsxRow> &rows = book.sheets.first().rows;
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).cell(1), "Şık & <metin>");
    EXPECT_EQ(rows.at(1).cell(0), "7");
    EXPECT_EQ(rows.at(1).cell(1), "1923");
    EXPECT_EQ(rows.at(1).cell(3), "son");
    // contains(2) proves the empty text is kept as a present cell rather than skipped, while
    // column 4 was never written.
    ASSERT_TRUE(rows.at(1).cells.contains(2));
    EXPECT_EQ(rows.at(1).cell(2), "");
    EXPECT_FALSE(rows.at(1).cells.contains(4));

    // "1923" is a text cell, 7 a number cell, the empty text a text cell of its own.
    XlsxArchive archive(*bytes);
    const QByteArray sheet = archive.read(QStringLiteral("xl/worksheets/sheet1.xml"));
    // A number cell has no t attribute. Text cells, including digit-only and empty ones, are
    // shared strings marked t="s".
    EXPECT_TRUE(sheet.contains("<c r=\"A2\"><v>7</v></c>")) << sheet.constData();
    EXPECT_TRUE(sheet.contains("<c r=\"B2\" t=\"s\">")) << sheet.constData();
    EXPECT_TRUE(sheet.contains("<c r=\"C2\" t=\"s\">")) << sheet.constData();
    const QByteArray strings = archive.read(QStringLiteral("xl/sharedStrings.xml"));
    // The empty text is stored as an empty si entry, and the text checked next must not show up in
    // the shared strings.
    EXPECT_TRUE(strings.contains("<si><t></t></si>")) << strings.constData();
    EXPECT_FALSE(strings.contains("veltora-empty-text")) << strings.constData();
}

// The stand-in for empty texts never takes the place of a cell that holds its text.
TEST(XlsxWriter, KeepsATextThatLooksLikeTheEmptyTextsStandIn)
{
    XlsxWriter writer;
    writer.addSheet(QStringLiteral("S"));
    // A cell whose own text equals that marker string must read back as itself, beside an empty
    // cell that still exists.
    writer.appendRow({QStringLiteral("veltora-empty-text"), QString()});
    const std::optional<QByteArray> bytes = writer.toBytes();
    ASSERT_TRUE(bytes.has_value());
    const XlsxRow row = XlsxReader::read(*bytes).sheets.first().rows.first();
    EXPECT_EQ(row.cell(0), "veltora-empty-text");
    ASSERT_TRUE(row.cells.contains(1));
    EXPECT_EQ(row.cell(1), "");
}

TEST(XlsxWriter, GivesNothingWhenTheWorkbookCannotBeWritten)
{
    XlsxWriter writer;
    // A sheet name in square brackets is expected to make toBytes return no value instead of
    // throwing.
    writer.addSheet(QStringLiteral("[geçersiz]"));
    writer.appendRow({QStringLiteral("a")});
    EXPECT_FALSE(writer.toBytes().has_value());
}

} // namespace
