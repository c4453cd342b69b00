/*
 * Builds XLSX packages as raw bytes for the reader tests. package() lays out the parts of a
 * workbook as named members, zip() writes any member list into an in-memory ZIP through libzip,
 * and workbook() chains the two; row() and the cell helpers produce the inner XML of sheetData
 * that callers pass in as a sheet's rows. badInputs() combines these with the large generators
 * (deep nesting, many rows, floods of cells and shared strings) into a corpus of refused files,
 * each paired with part of the reason the reader must give.
 */
#include "tests/xlsx/xlsx_fixture.h"

#include <vector>

#include <zip.h>

namespace veltora::test {

QByteArray XlsxFixture::escaped(const QString &text)
{
    // toHtmlEscaped replaces &, <, > and the double quote, so the result can stand in element text
    // and in double-quoted attributes such as a sheet name.
    return text.toHtmlEscaped().toUtf8();
}

QByteArray XlsxFixture::zip(const QList<Member> &members, bool stored, int level)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty, growable buffer source that the archive will be written into.
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close releases the archive's sources; this extra reference keeps the buffer alive
    // afterwards so the finished bytes can still be read from it.
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    // zip_source_buffer with freep 0 does not copy or own the data, so a copy of each member's
    // bytes is held here until zip_close has written them; the reservation keeps the vector from
    // reallocating while earlier sources point into it.
    std::vector<QByteArray> kept;
    kept.reserve(size_t(members.size()));
    for (const Member &member : members) {
        kept.push_back(member.contents);
        zip_source_t *source = zip_source_buffer(archive, kept.back().constData(),
                                                 zip_uint64_t(kept.back().size()), 0);
        const zip_int64_t index = zip_file_add(archive, member.name.toUtf8().constData(), source,
                                               ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // The level matters only for deflate; stored members are written as they are.
        zip_set_file_compression(archive, zip_uint64_t(index),
                                 stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, zip_uint32_t(level));
    }
    zip_close(archive);
    // After closing, the buffer holds the complete archive; it is reopened, measured by seeking to
    // the end, rewound and read out in one call.
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    QByteArray bytes(qsizetype(zip_source_tell(buffer)), Qt::Uninitialized);
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size()));
    zip_source_close(buffer);
    // Drops the reference taken by zip_source_keep, which frees the buffer.
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

QList<XlsxFixture::Member> XlsxFixture::package(const QList<Sheet> &sheets,
                                                const QByteArray &sharedItems, Targets targets)
{
    // Only the Target attributes of the workbook relationships change: for the first sheet they
    // read "worksheets/sheet1.xml" (Relative), "/xl/worksheets/sheet1.xml" (Absolute) or
    // "xl/worksheets/sheet1.xml" (Prefixed), while the member itself is always named
    // "xl/worksheets/sheet1.xml".
    const QByteArray prefix = targets == Targets::Absolute   ? "/xl/"
                              : targets == Targets::Prefixed ? "xl/"
                                                             : "";
    // Declares every .xml part as application/xml through a single Default entry, so no per-part
    // Override is needed.
    QByteArray types = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                       "content-types\"><Default Extension=\"xml\" ContentType="
                       "\"application/xml\"/></Types>";
    QByteArray rootRels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns="
                          "\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                          "officeDocument/2006/relationships/officeDocument\" Target="
                          "\"xl/workbook.xml\"/></Relationships>";
    QByteArray workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns="
                          "\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                          "relationships\"><sheets>";
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns="
                      "\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    QList<Member> members;
    // Sheet i gets the number n = i + 1 for its sheetId, its relationship id "rIdn" and its file
    // name, which ties the workbook entry, the relationship and the member together; the second
    // sheet, for example, is rId2 and sheet2.xml.
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        workbook += "<sheet name=\"" + escaped(sheets.at(i).name) + "\" sheetId=\"" + n
                    + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n
                + "\" Type=\"http://schemas.openxmlformats.org/"
                  "officeDocument/2006/relationships/worksheet\" Target=\""
                + prefix + "worksheets/sheet" + n + ".xml\"/>";
        members.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://"
                        "schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                            + sheets.at(i).rows + "</sheetData></worksheet>"});
    }
    workbook += "</sheets></workbook>";
    // The shared-string part and its relationship are added only for a non-empty table; its id
    // "rIdS" cannot clash with the numbered sheet ids.
    if (!sharedItems.isEmpty()) {
        rels += "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/sharedStrings\" Target=\""
                + prefix + "sharedStrings.xml\"/>";
        members.append({QStringLiteral("xl/sharedStrings.xml"),
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://"
                        "schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                            + sharedItems + "</sst>"});
    }
    rels += "</Relationships>";
    // Prepended in reverse, so the list starts [Content_Types].xml, _rels/.rels, xl/workbook.xml,
    // xl/_rels/workbook.xml.rels, followed by the worksheets in order and the shared strings last.
    members.prepend({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
    members.prepend({QStringLiteral("xl/workbook.xml"), workbook});
    members.prepend({QStringLiteral("_rels/.rels"), rootRels});
    members.prepend({QStringLiteral("[Content_Types].xml"), types});
    return members;
}

QByteArray XlsxFixture::workbook(const QList<Sheet> &sheets, const QByteArray &sharedItems,
                                 Targets targets)
{
    return zip(package(sheets, sharedItems, targets));
}

QByteArray XlsxFixture::row(int number, const QList<QByteArray> &cells)
{
    // A number of 0 or below writes the row without an r attribute.
    QByteArray xml = number > 0 ? "<row r=\"" + QByteArray::number(number) + "\">" : "<row>";
    for (const QByteArray &cell : cells)
        xml += cell;
    return xml + "</row>";
}

QByteArray XlsxFixture::inlineCell(const QString &ref, const QString &text)
{
    return "<c r=\"" + ref.toUtf8() + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
           + escaped(text) + "</t></is></c>";
}

QByteArray XlsxFixture::sharedCell(const QString &ref, int index)
{
    return "<c r=\"" + ref.toUtf8() + "\" t=\"s\"><v>" + QByteArray::number(index) + "</v></c>";
}

QByteArray XlsxFixture::numberCell(const QString &ref, const QString &value)
{
    return "<c r=\"" + ref.toUtf8() + "\"><v>" + value.toUtf8() + "</v></c>";
}

QByteArray XlsxFixture::questionRow(int number, const QStringList &columns)
{
    QList<QByteArray> cells;
    // Column index c becomes the letter A + c, and an empty text is skipped but still uses up its
    // letter: {"1", "Soru", "", "A"} in row 2 gives cells A2, B2 and D2.
    for (int c = 0; c < columns.size(); ++c) {
        if (!columns.at(c).isEmpty())
            cells.append(
                inlineCell(QString(QChar(u'A' + c)) + QString::number(number), columns.at(c)));
    }
    return row(number, cells);
}

} // namespace veltora::test

namespace veltora::test {

namespace {

// Starts from a valid one-sheet package and swaps in the given worksheet XML as is, so the other
// parts stay well formed and only the sheet is hostile; level and stored go straight to zip().
QByteArray withSheet(const QByteArray &sheetXml, int level = 9, bool stored = false)
{
    QList<XlsxFixture::Member> members = XlsxFixture::package(
        {{"Sayfa1", XlsxFixture::questionRow(1, {"x"})}});
    for (XlsxFixture::Member &member : members) {
        if (member.name == "xl/worksheets/sheet1.xml")
            member.contents = sheetXml;
    }
    return XlsxFixture::zip(members, stored, level);
}

QByteArray compoundDocument(bool encrypted)
{
    // A fixed 8-byte signature followed by zeros up to 512 bytes in all.
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes += QByteArray(504, '\0');
    const QString stream = encrypted ? QStringLiteral("EncryptionInfo")
                                     : QStringLiteral("Workbook");
    // The stream name is appended as raw UTF-16 code units in the host byte order; the encrypted
    // and the plain variant differ only in this name.
    bytes += QByteArray(reinterpret_cast<const char *>(stream.utf16()), stream.size() * 2);
    bytes += QByteArray(1024, '\0');
    return bytes;
}

} // namespace

QList<XlsxFixture::BadInput> XlsxFixture::badInputs()
{
    // A readable two-row workbook whose second half is cut off below to make the truncated
    // archive.
    const QByteArray valid = workbook(
        {{"Sayfa1", questionRow(1, {"Sıra No", "Soru Metni"})
                        + questionRow(2, {"1", "Soru", "", "A", "B", "", "", "", "A"})}});
    // Each entity lolN expands to ten copies of lolN-1, so lol9 would stand for 10^9 copies of
    // "lol"; the reason expected only mentions the DTD.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    laughs += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    for (int i = 2; i <= 9; ++i) {
        const QByteArray prev = "&lol" + QByteArray::number(i - 1) + ";";
        laughs += "<!ENTITY lol" + QByteArray::number(i) + " \"" + prev.repeated(10) + "\">";
    }
    laughs += "]><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
              "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&lol9;</t></is></c>"
              "</row></sheetData></worksheet>";
    QList<Member> bomb = package({{"Sayfa1", questionRow(1, {"x"})}});
    // 40 MiB of zero bytes, which deflate to almost nothing.
    bomb.append({QStringLiteral("xl/media/bomb.bin"), QByteArray(40 * 1024 * 1024, '\0')});
    // Made once: they are megabytes.
    // Stored: deflated, its ratio alone would refuse it.
    static const QByteArray deep = withSheet(deepNesting(500000), 9, true);
    // Deflated at level 1, which is faster to produce for a million rows.
    static const QByteArray million = withSheet(manyRows(1000000, false), 1);
    // 150000 rows that all share the number 2, which the reason below says go past the 100000-row
    // limit, so repeated numbers count once per row element.
    static const QByteArray repeated = withSheet(manyRows(150000, true), 1);
    // 130 rows of 16000 cells each make 2,080,000 cells, just over the 2000000 named in the
    // reason.
    static const QByteArray cells = cellFlood(130, 16000);
    // 1,200,000 items against the 1100000 named in the reason.
    static const QByteArray strings = sharedStringFlood(1200000);
    // A package with no sheets: the workbook lists none and no worksheet member exists.
    QList<Member> empty = package({});
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 29);
    return {
        {QStringLiteral("kesilmiş arşiv"), valid.left(valid.size() / 2),
         QStringLiteral("ZIP arşivi bozuk")},
        {QStringLiteral("XML olmayan üye"), withSheet(QByteArray("\x01\x02PK\xff\xfe<<", 8)),
         QStringLiteral("geçerli bir XML değil")},
        {QStringLiteral("varlık bombası"), withSheet(laughs), QStringLiteral("DTD")},
        {QStringLiteral("sıkıştırma bombası"), zip(bomb), QStringLiteral("ZIP bombası")},
        {QStringLiteral("500000 düzey iç içe öğe"), deep, QStringLiteral("düzeyden derin")},
        {QStringLiteral("bir milyon satır"), million,
         QStringLiteral("100000 satır sınırını aşıyor")},
        {QStringLiteral("hep aynı satır numarası"), repeated,
         QStringLiteral("100000 satır sınırını aşıyor")},
        {QStringLiteral("boş hücre seli"), cells, QStringLiteral("2000000 hücre sınırını aşıyor")},
        {QStringLiteral("paylaşılan metin seli"), strings,
         QStringLiteral("\"xl/sharedStrings.xml\" 1100000 metin sınırını aşıyor")},
        {QStringLiteral("boş çalışma kitabı"), zip(empty), QStringLiteral("hiç sayfa yok")},
        {QStringLiteral("parolalı dosya"), compoundDocument(true),
         QStringLiteral("parola ile korunuyor")},
        {QStringLiteral("eski .xls"), compoundDocument(false),
         QStringLiteral("eski .xls biçimi desteklenmiyor; dosyayı .xlsx olarak kaydedin")},
        {QStringLiteral("sıfır baytlık dosya"), QByteArray(), QStringLiteral("dosya boş")},
        {QStringLiteral("adı değişmiş PNG"), png, QStringLiteral("XLSX (ZIP) arşivi değil")},
    };
}

namespace {

const QByteArray kSheetStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns="
                               "\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                               "<sheetData>";
const QByteArray kSheetEnd = "</sheetData></worksheet>";

} // namespace

QByteArray XlsxFixture::deepNesting(int levels)
{
    QByteArray sheet = kSheetStart + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>";
    // Each level adds "<a>" and "</a>", 7 bytes, and 64 more covers the closing tail.
    sheet.reserve(sheet.size() + qsizetype(levels) * 7 + 64);
    for (int i = 0; i < levels; ++i)
        sheet += "<a>";
    for (int i = 0; i < levels; ++i)
        sheet += "</a>";
    return sheet + "</is></c></row>" + kSheetEnd;
}

QByteArray XlsxFixture::manyRows(int rows, bool sameNumber)
{
    QByteArray sheet = kSheetStart;
    sheet.reserve(sheet.size() + qsizetype(rows) * 40 + 64);
    for (int r = 1; r <= rows; ++r) {
        // With sameNumber every row and its cell reference use 2, while the cell value still
        // counts up with r.
        const QByteArray number = QByteArray::number(sameNumber ? 2 : r);
        sheet += "<row r=\"" + number + "\"><c r=\"A" + number + "\"><v>" + QByteArray::number(r)
                 + "</v></c></row>";
    }
    return sheet + kSheetEnd;
}

QByteArray XlsxFixture::cellFlood(int rows, int cellsPerRow)
{
    // The empty cells carry no r, so their positions come from order alone.
    const QByteArray row = "<row>" + QByteArray("<c/>").repeated(cellsPerRow) + "</row>";
    QList<Member> members = package({{"Sayfa1", {}}});
    for (Member &member : members) {
        if (member.name == QLatin1String("xl/worksheets/sheet1.xml"))
            member.contents = kSheetStart + row.repeated(rows) + kSheetEnd;
    }
    // Stored, since the ratio of so repetitive a sheet would get it refused before the cell count
    // is reached.
    return zip(members, true);
}

QByteArray XlsxFixture::sharedStringFlood(int items)
{
    // The sheet's one cell refers to item 0, so the table is in use; stored for the same reason as
    // the cell flood.
    return zip(package({{"Sayfa1", row(1, {sharedCell("A1", 0)})}},
                       QByteArray("<si><t/></si>").repeated(items)),
               true);
}

QByteArray XlsxFixture::formattingRowAtTheEnd()
{
    // Row 1 is the header, rows 2 and 3 hold a choice question and a number question, and the last
    // row has only formatting attributes and no cells.
    QList<Member> members = package(
        {{"Sayfa1", questionRow(1, {"Sıra No", "Soru Metni"})
                        + questionRow(2, {"1", "Başkent?", "", "İzmir", "Ankara", "", "", "", "B"})
                        + questionRow(3, {"2", "Kaç?", "sayi", "", "", "", "", "", "7"})
                        + "<row r=\"1048576\" s=\"1\" customFormat=\"1\" ht=\"15\" "
                          "customHeight=\"1\"/>"}});
    return zip(members);
}

} // namespace veltora::test
