// The repair of writer quirks before reading.

#include "platform/xlsx/xlsx_archive.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_reader.h"
#include "platform/xlsx/xlsx_repair.h"
#include "tests/xlsx/xlsx_fixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using veltora::test::XlsxFixture;
using namespace veltora::xlsx;

namespace {

TEST(XlsxRepair, RelationshipTargetsBecomeRelative)
{
    // Plain C strings keep the table readable, and each side is turned into a QString with
    // fromUtf8 only at the comparison.
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"<R Target=\"xl/styles.xml\"/>", "<R Target=\"styles.xml\"/>"},
        {"<R Target=\"/xl/worksheets/sheet1.xml\"/>", "<R Target=\"worksheets/sheet1.xml\"/>"},
        {"<R Target=\"/docProps/app.xml\"/>", "<R Target=\"docProps/app.xml\"/>"},
        {"<R Target='/xl/styles.xml'/>", "<R Target='/xl/styles.xml'/>"},
        {"<R Target=\"worksheets/sheet1.xml\"/>", "<R Target=\"worksheets/sheet1.xml\"/>"},
    };
    // Each case passes one relationship element through relativeTargets and expects the exact
    // output. A double-quoted Target loses a leading "xl/" or "/xl/", and a leading "/" alone is
    // cut from other absolute paths. Single-quoted values and targets that are already relative
    // come back unchanged.
    for (const auto &c : cases)
        EXPECT_EQ(XlsxRepair::relativeTargets(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
}

TEST(XlsxRepair, InlineStringCellsWithoutTextBecomeEmpty)
{
    // Six cells, each a different case. A1 is empty and self-closing, B1 has a run with no text,
    // C1 has an empty t element, D1 has text inside a run, E1 is a shared-string cell, and the
    // prefixed x:c cell sits in another namespace.
    const QByteArray rows
        = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"/>"
          "<c r=\"B1\" t=\"inlineStr\"><is><r><rPr/></r></is></c>"
          "<c r=\"C1\" t=\"inlineStr\"><is><t></t></is></c>"
          "<c r=\"D1\" t=\"inlineStr\"><is><r><t>parça</t></r></is></c>"
          "<c r=\"E1\" t=\"s\"><v>0</v></c><x:c t=\"inlineStr\" xmlns:x=\"u\"/></row>";
    // The second fixture argument becomes the shared-string table, so index 0 in E1 reads back as
    // "ortak".
    const QByteArray repaired = XlsxRepair::repair(
        XlsxFixture::workbook({{"S", rows}}, "<si><t>ortak</t></si>"));
    XlsxArchive archive(repaired);
    // The test first checks the raw repaired XML, then checks what the reader makes of the same
    // bytes.
    const QString sheet = QString::fromUtf8(archive.read("xl/worksheets/sheet1.xml"));
    // The bare cells lost their type and content; the others kept theirs.
    EXPECT_TRUE(sheet.contains(QRegularExpression("<c r=\"A1\" ?/>"))) << sheet.toStdString();
    // The optional space in the pattern accepts both "<c r=\"B1\"/>" and "<c r=\"B1\" />".
    EXPECT_TRUE(sheet.contains(QRegularExpression("<c r=\"B1\" ?/>"))) << sheet.toStdString();
    // C1 keeps its type because an empty t element still counts as text. Only the prefix is
    // matched, so the empty t may be written in either form.
    EXPECT_TRUE(sheet.contains("<c r=\"C1\" t=\"inlineStr\"><is><t")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<c r=\"D1\" t=\"inlineStr\"><is><r><t>parça</t>"));
    EXPECT_TRUE(sheet.contains("<c r=\"E1\" t=\"s\"><v>0</v></c>"));
    // A prefixed cell is left as it was, even though it has no content.
    EXPECT_TRUE(sheet.contains("<x:c t=\"inlineStr\""));
    // The reader must accept the repaired bytes: A1 reads as an empty string, D1 keeps its run
    // text, and E1 resolves through the shared strings.
    const XlsxRow row = XlsxReader::read(repaired).sheets.first().rows.first();
    EXPECT_EQ(row.cell(0), "");
    EXPECT_EQ(row.cell(3), "parça");
    EXPECT_EQ(row.cell(4), "ortak");
}

// A1 holds a nested cell inside its is element, so clearing A1 drops that nested cell as well. B1
// keeps its text, so only its nested bare cell is cut down to "<c/>".
TEST(XlsxRepair, ACellClearedWithItsContentTakesNestedCellsAlong)
{
    // Whatever stands around the repaired cells stays byte for byte.
    const QByteArray rows = "<row r=\"1\">  <c r=\"A1\" t=\"inlineStr\" s=\"a&amp;&quot;b\">"
                            "<is><c t=\"inlineStr\"><is/></c></is></c><!-- not. -->"
                            "<c r=\"B1\" t=\"inlineStr\"><is><c t=\"inlineStr\"/><t>b</t></is></c>"
                            "</row>";
    const QByteArray repaired = XlsxRepair::repair(XlsxFixture::workbook({{"S", rows}}));
    XlsxArchive archive(repaired);
    const QByteArray sheet = archive.read("xl/worksheets/sheet1.xml");
    // The expected text runs from the row start to the row end. Any change to the two spaces, the
    // entity-escaped s attribute or the XML comment fails the match.
    EXPECT_TRUE(sheet.contains("<row r=\"1\">  <c r=\"A1\" s=\"a&amp;&quot;b\"/><!-- not. -->"
                               "<c r=\"B1\" t=\"inlineStr\"><is><c/><t>b</t></is></c></row>"))
        << sheet.constData();
}

// The package gets absolute relationship targets plus two extra members. The repair must keep
// every member and its order, and must rewrite only the relationships and the sheet.
TEST(XlsxRepair, RewritesOnlyTheNamedMembersAndKeepsTheirOrder)
{
    // Targets::Absolute makes the fixture write targets starting with "/xl/", which the repair
    // must turn into relative ones.
    QList<XlsxFixture::Member> members = XlsxFixture::package(
        {{"S", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"/><c r=\"B1\" t=\"inlineStr\">"
               "<is><t>&lt;b&gt; &amp; \"x\"</t></is></c></row>"}},
        {}, XlsxFixture::Targets::Absolute);
    members.append(XlsxFixture::Member{"xl/media/image1.png", QByteArray("\x89PNG-data", 9)});
    // This member holds text that looks like an absolute Target, but it is not a relationship
    // part, so it must come out unchanged.
    members.append(XlsxFixture::Member{"docs/readme.txt", "Target=\"/xl/ stays"});
    const QByteArray repaired = XlsxRepair::repair(XlsxFixture::zip(members));

    // Read the repaired members with the reader's own archive.
    const XlsxWorkbook book = XlsxReader::read(repaired);
    // B1 holds escaped markup and quotes, and reading back the unescaped text shows the entities
    // survived the rewrite.
    EXPECT_EQ(book.sheets.first().rows.first().cell(1), "<b> & \"x\"");
    XlsxArchive archive(repaired);
    QStringList names;
    for (const XlsxFixture::Member &m : members)
        names.append(m.name);
    // names() must equal the fixture order exactly, so no member may be dropped, added or moved.
    EXPECT_EQ(archive.names(), names);
    EXPECT_EQ(archive.read("xl/media/image1.png"), QByteArray("\x89PNG-data", 9));
    EXPECT_EQ(archive.read("docs/readme.txt"), "Target=\"/xl/ stays");
    EXPECT_TRUE(
        archive.read("xl/_rels/workbook.xml.rels").contains("Target=\"worksheets/sheet1.xml\""));
    const QByteArray sheet = archive.read("xl/worksheets/sheet1.xml");
    // The rewritten sheet must begin with an XML declaration directly followed by the root
    // element.
    EXPECT_TRUE(sheet.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet"))
        << sheet.constData();
    // Either way of writing an empty element is accepted.
    EXPECT_TRUE(sheet.contains("<c r=\"A1\" />") || sheet.contains("<c r=\"A1\"/>"))
        << sheet.constData();
}

// The repair's own scan counts a row once however many cells it holds, and stops at the
// cell limit like the reader.
TEST(XlsxRepair, CountsRowsNotCellsAndStopsAtTheCellLimit)
{
    // Each row holds three cells, the first a bare inline-string cell that the repair clears. Two
    // rows therefore give six cells.
    const QByteArray cells = "<c r=\"A1\" t=\"inlineStr\"/><c><v>1</v></c><c><v>2</v></c>";
    const QByteArray rows = "<row r=\"1\">" + cells + "</row><row r=\"2\">" + cells + "</row>";
    const QByteArray book = XlsxFixture::workbook({{"S", rows}});
    XlsxLimits limits;
    // With maxRows 2 and maxCells 6, both limits are met exactly, so the repair succeeds and
    // changes the bytes.
    limits.maxRows = 2;
    limits.maxCells = 6;
    const QByteArray repaired = XlsxRepair::repair(book, limits);
    EXPECT_NE(repaired, book);
    EXPECT_TRUE(XlsxArchive(repaired).read("xl/worksheets/sheet1.xml").contains("<c r=\"A1\"/>"));

    // At maxCells 5 the sixth cell goes over the limit. The repair must throw XlsxError, and its
    // reason must name the limit of 5.
    limits.maxCells = 5;
    try {
        XlsxRepair::repair(book, limits);
        // This line is reached only if no exception was thrown.
        ADD_FAILURE() << "repaired";
    } catch (const XlsxError &error) {
        EXPECT_TRUE(error.reason().contains("5 hücre sınırını aşıyor"))
            << error.reason().toStdString();
    }
}

TEST(XlsxRepair, FailsOnBrokenInput)
{
    QList<XlsxFixture::Member> badUtf8 = XlsxFixture::package({{"S", ""}});
    // The fourth member gets a Target made of the bytes 0xFF 0xFE, which are not valid UTF-8.
    badUtf8[3].contents = "<Relationships Target=\"\xff\xfe\"/>";
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"not an archive", "just text"},
        {"malformed UTF-8", XlsxFixture::zip(badUtf8)},
        {"malformed XML", XlsxFixture::zip({{"xl/worksheets/sheet1.xml", "<worksheet><row>"}})},
        {"malformed UTF-8 in a sheet",
         XlsxFixture::zip({{"xl/worksheets/sheet1.xml", "<worksheet>\xc3\x28</worksheet>"}})},
        {"a sheet ending inside a character",
         XlsxFixture::zip({{"xl/worksheets/sheet1.xml", "<worksheet/>\xc3"}})},
        // Once as deep as the input went, one call per level.
        {"500000 nested levels", XlsxFixture::zip({{"xl/worksheets/sheet1.xml",
                                                    XlsxFixture::deepNesting(500000)}})},
        {"more rows than the limit",
         XlsxFixture::zip({{"xl/worksheets/sheet1.xml", XlsxFixture::manyRows(100001, true)}})},
    };
    for (const auto &c : cases) {
        // SCOPED_TRACE adds the case name to any failure raised in this turn of the loop.
        SCOPED_TRACE(c.name);
        EXPECT_THROW(XlsxRepair::repair(c.bytes), XlsxError);
    }
}

} // namespace
