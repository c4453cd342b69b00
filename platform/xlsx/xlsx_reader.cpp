/*
 * Reads every sheet of an XLSX workbook into rows of cell texts by streaming its XML members
 * through handler classes. read() opens the archive and reads the workbook relationships and the
 * shared strings, both of which sheets need. It then walks the sheets the workbook lists,
 * resolving each to its member. Each handler reacts to start, end and text callbacks by element
 * depth, and StringItem gathers the text of string items for both the shared-string table and
 * inline cells. One cell counter runs across all sheets. A limit breach is passed to the stream's
 * fail() or thrown as an XlsxError.
 */
#include "platform/xlsx/xlsx_reader.h"

#include "platform/xlsx/xlsx_archive.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_xml.h"

#include <QHash>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace veltora::xlsx {

namespace {

const QString kWorkbook = QStringLiteral("xl/workbook.xml");
const QString kWorkbookRels = QStringLiteral("xl/_rels/workbook.xml.rels");
// Columns A to XFD, which splitReference maps to indexes 0 to 16383.
constexpr int kMaxColumns = 16384;
/// The last row a spreadsheet program writes.
constexpr qint64 kMaxRowNumber = 1048576;

bool isNamed(const char *name, const char *local)
{
    return std::strcmp(XlsxXmlStream::localName(name), local) == 0;
}

QString attributeText(const char **attributes, const char *name)
{
    const char *value = XlsxXmlStream::attribute(attributes, name);
    // A missing attribute gives a null QString, which reads as empty.
    return value ? QString::fromUtf8(value) : QString();
}

/// A handler that knows its stream (for the element depth) and ignores what it does
/// not override.
class MemberHandler : public XlsxXmlStream::Handler
{
public:
    // Set by parseMember() for the span of one member; handlers call depth() and fail() through
    // it.
    XlsxXmlStream *stream = nullptr;
    void end(const char *) override {}
    void text(const char *, int) override {}
};

/// Streams one member of the archive through `handler`.
void parseMember(XlsxArchive &archive, const QString &member, MemberHandler &handler)
{
    XlsxXmlStream parser(member, handler);
    // Set before any data is fed, because the callbacks read the stream's depth.
    handler.stream = &parser;
    archive.stream(member,
                   [&parser](const char *data, qsizetype size) { parser.feed(data, size); });
    parser.finish();
    handler.stream = nullptr;
}

/// Collects the text of a string item (`si` or `is`): the text of its first `t` child
/// when that is not empty, else the texts of the first `t` of each `r` run joined.
/// Depths are element depths of the stream (text has its parent's depth), the item's
/// own given at its start.
class StringItem
{
public:
    // Called at the item's own start tag. The depth must be above 0, since active() tests for
    // that.
    void begin(int depth)
    {
        m_depth = depth;
        m_plain.clear();
        m_runs.clear();
        m_sawPlain = false;
        m_runTaken = false;
        m_target = nullptr;
    }
    bool active() const { return m_depth > 0; }

    void start(const char *name, int depth)
    {
        // Only the first direct t is taken; the text of later direct t elements is dropped.
        if (depth == m_depth + 1 && isNamed(name, "t") && !m_sawPlain) {
            m_sawPlain = true;
            m_target = &m_plain;
            m_targetDepth = depth;
        } else if (depth == m_depth + 1 && isNamed(name, "r")) {
            // Each run may give one t. The flag resets here so that the next run's first t is
            // taken.
            m_runTaken = false;
        } else if (depth == m_depth + 2 && isNamed(name, "t") && !m_runTaken) {
            m_runTaken = true;
            m_target = &m_runs;
            m_targetDepth = depth;
        }
    }
    void end(int depth)
    {
        if (m_target && depth == m_targetDepth)
            m_target = nullptr;
    }
    void text(const char *data, int length, int depth)
    {
        if (m_target && depth == m_targetDepth)
            m_target->append(data, size_t(length));
    }
    /// The item's text; ends the item.
    QString finish()
    {
        m_depth = 0;
        m_target = nullptr;
        // Example: <si><t/><r><t>a</t></r><r><t>b</t></r></si> leaves m_plain empty and m_runs as
        // "ab", so the text is "ab". A non-empty direct t wins over any runs.
        return QString::fromUtf8(m_plain.empty() ? m_runs : m_plain);
    }

private:
    int m_depth = 0;
    std::string m_plain;
    std::string m_runs;
    bool m_sawPlain = false;
    bool m_runTaken = false;
    // Points at m_plain or m_runs while a chosen t is open, and is null otherwise.
    std::string *m_target = nullptr;
    int m_targetDepth = 0;
};

QString numberText(const QString &raw)
{
    bool ok = false;
    const double value = raw.trimmed().toDouble(&ok);
    // Whole numbers below 1e15 lose their decimal part, so "3.0" gives "3". Values such as "1.5"
    // and "1e20", and non-numbers, come back as written and untrimmed.
    if (ok && std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return raw;
}

/// Splits a reference such as "B12" into a zero-based column and a row number; either
/// part is -1 when it is missing or out of range.
void splitReference(const char *reference, int &column, int &row)
{
    column = -1;
    row = -1;
    if (!reference || !*reference)
        return;
    const char *p = reference;
    qint64 letters = 0;
    int letterCount = 0;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        // More than three letters makes both parts -1.
        if (++letterCount > 3)
            return;
        // Clearing bit 0x20 turns a lower-case ASCII letter upper-case, so "ab12" reads like
        // "AB12": A gives 1, then 1 * 26 + 2 = 28, which is column 27.
        letters = letters * 26 + ((*p & ~0x20) - 'A' + 1);
        ++p;
    }
    qint64 number = 0;
    int digitCount = 0;
    while (*p >= '0' && *p <= '9') {
        // More than nine digits makes both parts -1, which keeps the number within int.
        if (++digitCount > 9)
            return;
        number = number * 10 + (*p - '0');
        ++p;
    }
    // Anything after the digits makes the whole reference invalid, as in "B12x".
    if (*p)
        return;
    // XFD gives (24 * 26 + 6) * 26 + 4 = 16384, which is column 16383. XFE is past kMaxColumns and
    // leaves the column at -1, while the row still counts.
    if (letterCount > 0 && letters <= kMaxColumns)
        column = int(letters - 1);
    // Row 0 or a missing number leaves the row at -1, and a reference such as "B" still gives its
    // column.
    if (digitCount > 0 && number > 0)
        row = int(number);
}

struct Relationship
{
    QString type;
    QString target;
};

class RelationshipsHandler : public MemberHandler
{
public:
    QHash<QString, Relationship> relationships;

    void start(const char *name, const char **attributes) override
    {
        // Relationship elements sit directly under the root at depth 2. When an Id repeats, the
        // last one read is kept.
        if (stream->depth() == 2 && isNamed(name, "Relationship"))
            relationships.insert(attributeText(attributes, "Id"),
                                 {attributeText(attributes, "Type"),
                                  attributeText(attributes, "Target")});
    }
};

class SharedStringsHandler : public MemberHandler
{
public:
    SharedStringsHandler(const QString &member, const XlsxLimits &limits)
        : m_member(member), m_limits(limits)
    {}

    QStringList strings;

    void start(const char *name, const char **) override
    {
        const int depth = stream->depth();
        // While an item is open, every start belongs to it, whatever the element's name.
        if (item.active()) {
            item.start(name, depth);
        } else if (depth == 2 && isNamed(name, "si")) {
            // The limit is checked before the item begins, so the table never grows past
            // maxSharedStrings, and the return leaves no item active.
            if (strings.size() >= m_limits.maxSharedStrings) {
                stream->fail(QStringLiteral("\"%1\" %2 metin sınırını aşıyor")
                                 .arg(m_member)
                                 .arg(m_limits.maxSharedStrings));
                return;
            }
            item.begin(depth);
        }
    }
    void end(const char *) override
    {
        const int depth = stream->depth();
        if (!item.active())
            return;
        // Items open only at depth 2, so an end at depth 2 here is the si element closing.
        if (depth == 2)
            strings.append(item.finish());
        else
            item.end(depth);
    }
    void text(const char *data, int length) override
    {
        if (item.active())
            item.text(data, length, stream->depth());
    }

private:
    const QString m_member;
    const XlsxLimits &m_limits;
    StringItem item;
};

struct SheetEntry
{
    QString name;
    QString relationshipId;
};

class WorkbookHandler : public MemberHandler
{
public:
    QList<SheetEntry> sheets;

    void start(const char *name, const char **attributes) override
    {
        const int depth = stream->depth();
        // Every element at depth 2 sets the flag, so only sheet children of sheets are taken.
        if (depth == 2)
            m_inSheets = isNamed(name, "sheets");
        else if (depth == 3 && m_inSheets && isNamed(name, "sheet"))
            sheets.append({attributeText(attributes, "name"), attributeText(attributes, "id")});
    }
    void end(const char *) override
    {
        if (stream->depth() == 2)
            m_inSheets = false;
    }

private:
    bool m_inSheets = false;
};

/// Reads the rows of a worksheet as they stream by: rows are placed by their number,
/// cells by their column; a row without cells is skipped wherever it stands, and only
/// rows that hold cells count against the row limit. Every cell counts against the
/// workbook's cell limit; only those before the kept columns are held.
class SheetHandler : public MemberHandler
{
public:
    SheetHandler(const QString &sheetName, const QStringList &sharedStrings,
                 const XlsxLimits &limits, qint64 &cellCount)
        : m_sheetName(sheetName)
        , m_sharedStrings(sharedStrings)
        , m_limits(limits)
        , m_cellCount(cellCount)
    {}

    std::map<int, XlsxRow> rows;

    void start(const char *name, const char **attributes) override
    {
        const int depth = stream->depth();
        // Inside a cell, elements go only to startInsideCell(); no rows or cells are looked for.
        if (m_cellDepth > 0) {
            startInsideCell(name, depth);
            return;
        }
        if (depth == 2) {
            m_inData = isNamed(name, "sheetData");
        } else if (depth == 3 && m_inData && isNamed(name, "row")) {
            startRow(attributes);
        } else if (depth == 4 && m_rowDepth == 3 && isNamed(name, "c")) {
            // The count goes through the reference that every sheet of the workbook shares, so the
            // limit covers all sheets. Cells in dropped or unkept columns count too.
            if (++m_cellCount > m_limits.maxCells) {
                stream->fail(QStringLiteral("çalışma kitabı %1 hücre sınırını aşıyor "
                                            "(\"%2\" sayfasında)")
                                 .arg(m_limits.maxCells)
                                 .arg(m_sheetName));
                return;
            }
            startCell(attributes);
            // Set after startCell(), so the depth of this c element marks where the cell ends.
            m_cellDepth = depth;
        }
    }

    void end(const char *) override
    {
        const int depth = stream->depth();
        if (m_cellDepth > 0) {
            if (depth == m_cellDepth) {
                endCell();
                m_cellDepth = 0;
            } else {
                // This is the is element itself closing: its text becomes the inline text, and no
                // second is element will be read.
                if (m_item.active() && depth == m_itemDepth) {
                    m_inlineText = m_item.finish();
                    m_sawInline = true;
                } else if (m_item.active()) {
                    m_item.end(depth);
                }
                // Leaving v stops value text, so later text in the cell is not appended.
                if (depth == m_valueDepth)
                    m_valueDepth = 0;
            }
            return;
        }
        // Once the row closes, cells are looked for again only inside the next row.
        if (depth == 3 && m_rowDepth == 3)
            m_rowDepth = 0;
        else if (depth == 2)
            m_inData = false;
    }

    void text(const char *data, int length) override
    {
        const int depth = stream->depth(); // of the element holding the text
        // Only text directly inside v is value text; text inside an open is element goes to the
        // item.
        if (m_valueDepth > 0 && depth == m_valueDepth)
            m_value.append(data, size_t(length));
        else if (m_item.active())
            m_item.text(data, length, depth);
    }

private:
    void startRow(const char **attributes)
    {
        m_rowDepth = 3;
        m_rowCounted = false;
        m_previousColumn = -1;
        // A row without a usable r attribute follows the previous row, and the first such row
        // becomes row 1.
        qint64 number = qint64(m_previousRow) + 1;
        const char *reference = XlsxXmlStream::attribute(attributes, "r");
        if (reference && *reference) {
            bool ok = false;
            const qint64 parsed = QByteArray(reference).trimmed().toLongLong(&ok);
            if (ok && parsed > 0)
                number = qMin(parsed, kMaxRowNumber + 1);
        }
        // Numbers past the last row are held at kMaxRowNumber + 1 so that endCell() can refuse
        // them. For example, r="2000000" becomes 1048577, which fails at that row's first cell in
        // a column below kMaxColumns.
        m_rowNumber = int(qMin(number, kMaxRowNumber + 1));
        m_previousRow = m_rowNumber;
    }

    void startCell(const char **attributes)
    {
        m_type = attributeText(attributes, "t");
        m_column = -1;
        int unusedRow = -1;
        if (const char *reference = XlsxXmlStream::attribute(attributes, "r"))
            splitReference(reference, m_column, unusedRow);
        // A cell without a usable column follows the previous stored cell: after B5 (column 1) it
        // takes column 2, and the first such cell in a row takes column 0.
        if (m_column < 0)
            m_column = m_previousColumn + 1;
        m_value.clear();
        m_sawValue = false;
        m_inlineText.clear();
        m_sawInline = false;
        m_valueDepth = 0;
    }

    void startInsideCell(const char *name, int depth)
    {
        if (m_item.active()) {
            m_item.start(name, depth);
            return;
        }
        // Only direct children of c are examined; v and is elements deeper down are ignored.
        if (depth != m_cellDepth + 1)
            return;
        // Only the first v is read, and an is element counts only for cells of type inlineStr.
        if (isNamed(name, "v") && !m_sawValue) {
            m_sawValue = true;
            m_valueDepth = depth;
        } else if (isNamed(name, "is") && !m_sawInline && m_type == QLatin1String("inlineStr")) {
            m_item.begin(depth);
            m_itemDepth = depth;
        }
    }

    void endCell()
    {
        // A column past XFD is dropped without counting its row and without moving
        // m_previousColumn.
        if (m_column >= kMaxColumns)
            return;
        m_previousColumn = m_column;
        // The row is counted once, at its first accepted cell, so rows without cells never count
        // against maxRows.
        if (!m_rowCounted) {
            m_rowCounted = true;
            if (m_rowNumber > kMaxRowNumber) {
                stream->fail(QStringLiteral("\"%1\" sayfasında %2. satırdan sonra satır var")
                                 .arg(m_sheetName)
                                 .arg(kMaxRowNumber));
                return;
            }
            if (++m_rowsWithCells > m_limits.maxRows) {
                stream->fail(QStringLiteral("\"%1\" sayfası %2 satır sınırını aşıyor")
                                 .arg(m_sheetName)
                                 .arg(m_limits.maxRows));
                return;
            }
        }
        // std::map keeps the rows in row order whatever order the sheet uses, and two row elements
        // with the same number merge here.
        XlsxRow &row = rows[m_rowNumber];
        row.number = m_rowNumber;
        // Cells from keptColumns on are counted but not stored, so a row can exist with no cells
        // held.
        if (m_column < m_limits.keptColumns)
            row.cells.insert(m_column, cellText());
    }

    QString cellText() const
    {
        if (m_type == QLatin1String("inlineStr"))
            return m_inlineText;
        // A non-inline cell without a v element is empty, whatever its type.
        if (!m_sawValue)
            return QString();
        const QString value = QString::fromUtf8(m_value);
        if (m_type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            // An index that is not a number, or that falls outside the table, gives an empty text.
            return ok && index >= 0 && index < m_sharedStrings.size() ? m_sharedStrings.at(index)
                                                                      : QString();
        }
        // A boolean cell holding "1" gives "TRUE"; "0" or any other value gives "FALSE".
        if (m_type == QLatin1String("b"))
            return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                         : QStringLiteral("FALSE");
        if (m_type.isEmpty() || m_type == QLatin1String("n"))
            return numberText(value);
        return value; // "str" (formula result), "e" (error value), dates as stored
    }

    const QString m_sheetName;
    const QStringList &m_sharedStrings;
    const XlsxLimits &m_limits;
    // The workbook-wide cell count, owned by XlsxReader::read().
    qint64 &m_cellCount;
    bool m_inData = false;
    int m_rowDepth = 0;
    int m_rowNumber = 0;
    // The number of the last row started; the next row without r takes this number plus one.
    int m_previousRow = 0;
    bool m_rowCounted = false;
    int m_rowsWithCells = 0;
    int m_previousColumn = -1;
    int m_cellDepth = 0;
    int m_column = -1;
    QString m_type;
    std::string m_value;
    bool m_sawValue = false;
    int m_valueDepth = 0;
    StringItem m_item;
    int m_itemDepth = 0;
    QString m_inlineText;
    bool m_sawInline = false;
};

/// The member a workbook relationship points at: an absolute target from the archive's
/// root, a relative one from the workbook's folder (or as written, for writers that
/// repeat the folder).
QString resolveTarget(const XlsxArchive &archive, const QString &target)
{
    // "/xl/worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", and "worksheets/sheet1.xml"
    // gives the same. "xl/worksheets/sheet1.xml" stays as written when the archive has no
    // "xl/xl/…" member but does have that one.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    const QString relative = QStringLiteral("xl/") + target;
    if (!archive.contains(relative) && archive.contains(target))
        return target;
    // When neither form exists, the relative form comes back and the caller decides what a missing
    // member means.
    return relative;
}

QHash<QString, Relationship> readRelationships(XlsxArchive &archive)
{
    RelationshipsHandler handler;
    // A workbook without this member yields no relationships, and read() then fails at its first
    // listed sheet.
    if (archive.contains(kWorkbookRels))
        parseMember(archive, kWorkbookRels, handler);
    return handler.relationships;
}

QStringList readSharedStrings(XlsxArchive &archive,
                              const QHash<QString, Relationship> &relationships,
                              const XlsxLimits &limits)
{
    QString member = QStringLiteral("xl/sharedStrings.xml");
    // A relationship typed as shared strings replaces the default member name.
    for (const Relationship &relationship : relationships) {
        if (relationship.type.endsWith(QLatin1String("/sharedStrings")))
            member = resolveTarget(archive, relationship.target);
    }
    SharedStringsHandler handler(member, limits);
    // Without the member the table stays empty, and every cell of type s reads as empty text.
    if (archive.contains(member))
        parseMember(archive, member, handler);
    return handler.strings;
}

XlsxSheet readSheet(XlsxArchive &archive, const QString &member, const QString &name,
                    const QStringList &sharedStrings, const XlsxLimits &limits,
                    qint64 &cellCount)
{
    if (!archive.contains(member))
        throw XlsxError(QStringLiteral("\"%1\" sayfası arşivde bulunamadı").arg(name));
    SheetHandler handler(name, sharedStrings, limits, cellCount);
    parseMember(archive, member, handler);
    XlsxSheet sheet;
    sheet.name = name;
    // Rows leave the map in ascending row number; numbers with no cells are simply absent.
    sheet.rows.reserve(qsizetype(handler.rows.size()));
    for (auto &entry : handler.rows)
        sheet.rows.append(std::move(entry.second));
    return sheet;
}

} // namespace

XlsxWorkbook XlsxReader::read(const QByteArray &bytes, const XlsxLimits &limits)
{
    XlsxArchive archive(bytes, limits);
    if (!archive.contains(kWorkbook))
        throw XlsxError(QStringLiteral("çalışma kitabı (xl/workbook.xml) bulunamadı"));
    const QHash<QString, Relationship> relationships = readRelationships(archive);
    // Shared strings are read before any sheet, because sheet cells look them up as they stream.
    const QStringList sharedStrings = readSharedStrings(archive, relationships, limits);

    WorkbookHandler workbook;
    parseMember(archive, kWorkbook, workbook);
    XlsxWorkbook result;
    // One counter serves all sheets, so maxCells bounds the workbook rather than each sheet.
    qint64 cellCount = 0;
    for (const SheetEntry &entry : std::as_const(workbook.sheets)) {
        const auto relationship = relationships.constFind(entry.relationshipId);
        // A listed sheet whose id has no relationship fails the whole read instead of being
        // skipped.
        if (relationship == relationships.constEnd())
            throw XlsxError(QStringLiteral("\"%1\" sayfasının bağlantısı eksik").arg(entry.name));
        result.sheets.append(readSheet(archive, resolveTarget(archive, relationship->target),
                                       entry.name, sharedStrings, limits, cellCount));
    }
    // A workbook that lists no sheets is refused, even when worksheet members exist in the
    // archive.
    if (result.sheets.isEmpty())
        throw XlsxError(QStringLiteral("çalışma kitabında hiç sayfa yok"));
    return result;
}

} // namespace veltora::xlsx
