/*
 * Repairs an XLSX archive in two passes over its members. The first pass reads the workbook
 * relationships whole and rewrites their targets. It also streams each worksheet once through a
 * UTF-8 check and an XML parser whose handler records byte ranges (splices) for inline-string
 * cells with no text element, counting rows and cells against the limits on the way. When neither
 * finds anything the input bytes come back untouched; otherwise every member is written again in
 * archive order, as rewritten text, as its bytes with the splices applied, or as read. A
 * worksheet's splices must be sorted and non-overlapping, which the handler keeps by building them
 * at end tags.
 */
#include "platform/xlsx/xlsx_repair.h"

#include "platform/xlsx/xlsx_archive.h"
#include "platform/xlsx/xlsx_archive_writer.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_xml.h"

#include <QHash>
#include <QStringDecoder>

#include <cstring>
#include <vector>

namespace veltora::xlsx {

namespace {

// The only relationships member that is rewritten; every other .rels member is copied as read.
const QString kWorkbookRels = QStringLiteral("xl/_rels/workbook.xml.rels");

// Decodes the whole member in one call and throws, naming the member, on any invalid byte
// sequence; the relationships are then edited as a string.
QString strictUtf8(const QByteArray &bytes, const QString &member)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        throw XlsxError(QStringLiteral("\"%1\" geçerli UTF-8 değil").arg(member));
    return text;
}

/// Checks that a member is UTF-8 piece by piece, without holding its text.
class Utf8Check
{
public:
    explicit Utf8Check(const QString &member) : m_member(member) {}
    // The decoder keeps its state between calls, so a multi-byte sequence split across two chunks
    // decodes correctly; the decoded text is dropped at once.
    void feed(const char *data, qsizetype size)
    {
        const QString decoded = m_decoder.decode(QByteArrayView(data, size));
        if (m_decoder.hasError())
            fail();
    }
    void finish()
    {
        // A sequence cut off at the end leaves the decoder waiting for more: a following
        // plain byte shows it.
        const QString decoded = m_decoder.decode(QByteArrayView("\n", 1));
        if (m_decoder.hasError())
            fail();
    }

private:
    [[noreturn]] void fail()
    {
        throw XlsxError(QStringLiteral("\"%1\" geçerli UTF-8 değil").arg(m_member));
    }
    QString m_member;
    // Without the Stateless flag used by strictUtf8, which chunked input needs.
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};

// Escapes a parsed attribute value for writing back inside double quotes; tab, line feed and
// carriage return go out as character references because an XML parser normalizes literal ones to
// spaces when the cell is read again.
QByteArray escapedAttribute(const char *value)
{
    QByteArray out;
    for (const char *p = value; *p; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += *p;
        }
    }
    return out;
}

/// A stretch of a worksheet's bytes to be replaced.
struct Splice
{
    // Half-open byte range [begin, end) in the worksheet member, as offsets reported by the
    // stream.
    qint64 begin = 0;
    qint64 end = 0;
    QByteArray replacement;
};

/// Finds, as the worksheet streams by, the inline-string cells without any text element:
/// each becomes a splice that writes the cell as an empty element without its type.
/// Everything else stays byte for byte as written. Rows that hold cells are counted
/// against the row limit on the way, and cells against the cell limit of all sheets.
class WorksheetScan : public XlsxXmlStream::Handler
{
public:
    WorksheetScan(const QString &member, const XlsxLimits &limits, qint64 &cellCount)
        : m_member(member), m_limits(limits), m_cellCount(cellCount)
    {}

    // Must be set before the first event; start and end read depth and offsets from it.
    XlsxXmlStream *stream = nullptr;
    std::vector<Splice> splices;

    void start(const char *name, const char **attributes) override
    {
        const int depth = stream->depth();
        // Counts every element named exactly t anywhere in the sheet; a cell is empty when this
        // count has not moved between its start and its end.
        if (std::strcmp(name, "t") == 0)
            ++m_textElements;
        const char *local = XlsxXmlStream::localName(name);
        // A row is counted only when its first direct child cell appears, so rows without cells
        // never reach the row limit.
        if (std::strcmp(local, "row") == 0) {
            m_rowDepth = depth;
            m_rowCounted = false;
        } else if (std::strcmp(local, "c") == 0 && depth == m_rowDepth + 1) {
            // The count is shared by all sheets: with maxCells 1000 and a first sheet of 600
            // cells, the 401st cell of the second sheet makes 1001 and fails.
            if (++m_cellCount > m_limits.maxCells) {
                stream->fail(QStringLiteral("\"%1\" ile çalışma kitabı %2 hücre sınırını aşıyor")
                                 .arg(m_member)
                                 .arg(m_limits.maxCells));
                return;
            }
            if (!m_rowCounted) {
                m_rowCounted = true;
                if (++m_rows > m_limits.maxRows) {
                    stream->fail(QStringLiteral("\"%1\" %2 satır sınırını aşıyor")
                                     .arg(m_member)
                                     .arg(m_limits.maxRows));
                    return;
                }
            }
        }
        // Repair looks only at an unprefixed c element, while counting goes by the local name.
        if (std::strcmp(name, "c") != 0)
            return;
        const char *type = nullptr;
        for (const char **a = attributes; *a; a += 2) {
            if (std::strcmp(a[0], "t") == 0)
                type = a[1];
        }
        if (!type || std::strcmp(type, "inlineStr") != 0)
            return;
        // Records where the start tag lies and the text-element count at that moment; the
        // replacement keeps every attribute except t, so <c r="B2" t="inlineStr"><is/></c> becomes
        // <c r="B2"/>.
        Open cell;
        cell.depth = depth;
        cell.begin = stream->eventOffset();
        cell.startLength = stream->eventLength();
        cell.textElements = m_textElements;
        cell.replacement = "<c";
        for (const char **a = attributes; *a; a += 2) {
            if (std::strcmp(a[0], "t") != 0)
                cell.replacement += ' ' + QByteArray(a[0]) + "=\"" + escapedAttribute(a[1]) + '"';
        }
        cell.replacement += "/>";
        m_open.push_back(std::move(cell));
    }

    void end(const char *) override
    {
        const int depth = stream->depth();
        // Leaving the row sets the starting value again, so later cells are counted only inside a
        // new row.
        if (depth == m_rowDepth)
            m_rowDepth = -2;
        // Only the innermost open inline-string cell can be closing here; any other end event is
        // ignored.
        if (m_open.empty() || m_open.back().depth != depth)
            return;
        Open cell = std::move(m_open.back());
        m_open.pop_back();
        // A t element appeared inside the cell, so it keeps its text and stays as written.
        if (m_textElements != cell.textElements)
            return;
        // The end of an empty-element tag is reported without bytes of its own.
        const qint64 end = stream->eventLength() > 0
                               ? stream->eventOffset() + stream->eventLength()
                               : cell.begin + cell.startLength;
        // A cleared cell takes the cleared cells inside it along.
        while (!splices.empty() && splices.back().begin >= cell.begin)
            splices.pop_back();
        // Cells close in document order, so splices stay sorted by begin and never overlap, which
        // spliced relies on.
        splices.push_back({cell.begin, end, std::move(cell.replacement)});
    }

    void text(const char *, int) override {}

private:
    struct Open
    {
        int depth = 0;
        qint64 begin = 0;
        int startLength = 0;
        qint64 textElements = 0;
        QByteArray replacement;
    };
    QString m_member;
    const XlsxLimits &m_limits;
    qint64 &m_cellCount;
    qint64 m_textElements = 0;
    int m_rowDepth = -2;
    bool m_rowCounted = false;
    int m_rows = 0;
    std::vector<Open> m_open;
};

// Feeds each chunk to the UTF-8 check and to the parser in turn, so the member is never held
// whole; cellCount carries over from earlier sheets.
std::vector<Splice> scanWorksheet(XlsxArchive &archive, const QString &member,
                                  const XlsxLimits &limits, qint64 &cellCount)
{
    WorksheetScan scan(member, limits, cellCount);
    Utf8Check utf8(member);
    XlsxXmlStream parser(member, scan, true);
    scan.stream = &parser;
    archive.stream(member, [&](const char *data, qsizetype size) {
        utf8.feed(data, size);
        parser.feed(data, size);
    });
    // Flushes a sequence cut off at the end of the last chunk before the parser finishes.
    utf8.finish();
    parser.finish();
    return std::move(scan.splices);
}

// Copies the bytes between splices and puts each replacement in place of its range: 20 bytes with
// one splice [5, 12) replaced by "<c/>" give bytes 0–4, "<c/>", then bytes 12–19, 17 bytes in all.
QByteArray spliced(const QByteArray &contents, const std::vector<Splice> &splices)
{
    QByteArray out;
    out.reserve(contents.size());
    qint64 at = 0;
    for (const Splice &splice : splices) {
        out.append(contents.constData() + at, qsizetype(splice.begin - at));
        out.append(splice.replacement);
        at = splice.end;
    }
    out.append(contents.constData() + at, qsizetype(contents.size() - at));
    return out;
}

// Matches any member under xl/worksheets/ that ends in .xml, in subfolders too.
bool isWorksheet(const QString &name)
{
    return name.startsWith(QLatin1String("xl/worksheets/")) && name.endsWith(QLatin1String(".xml"));
}

} // namespace

// Plain text replacements on double-quoted Target attributes: Target="/xl/styles.xml" and
// Target="xl/styles.xml" both become Target="styles.xml", and Target="/docProps/app.xml" becomes
// Target="docProps/app.xml".
QString XlsxRepair::relativeTargets(QString relationships)
{
    const QString target = QStringLiteral("Target=\"");
    relationships.replace(target + QStringLiteral("/xl/"), target);
    relationships.replace(target + QStringLiteral("xl/"), target);
    relationships.replace(target + QStringLiteral("/"), target);
    return relationships;
}

QByteArray XlsxRepair::repair(const QByteArray &bytes, const XlsxLimits &limits)
{
    XlsxArchive archive(bytes, limits);
    // First the worksheets stream by once to find what needs repair; only the members
    // that change are then held whole.
    QHash<QString, std::vector<Splice>> splicesOf;
    QHash<QString, QByteArray> rewritten;
    qint64 cellCount = 0;
    for (const QString &name : archive.names()) {
        // The relationships count as changed only when a rule actually matched.
        if (name == kWorkbookRels) {
            const QString text = strictUtf8(archive.read(name), name);
            const QString relative = relativeTargets(text);
            if (relative != text)
                rewritten.insert(name, relative.toUtf8());
        } else if (isWorksheet(name)) {
            std::vector<Splice> splices = scanWorksheet(archive, name, limits, cellCount);
            if (!splices.empty())
                splicesOf.insert(name, std::move(splices));
        }
    }
    // Nothing to repair: the archive as it is holds exactly the members a rewrite would.
    if (splicesOf.isEmpty() && rewritten.isEmpty())
        return bytes;

    // Members are written in archive order; directory entries (names ending in '/') are kept as
    // empty members.
    XlsxArchiveWriter writer;
    for (const QString &name : archive.names()) {
        if (name.endsWith(QLatin1Char('/'))) {
            writer.add(name, QByteArray());
        } else if (rewritten.contains(name)) {
            writer.add(name, rewritten.value(name));
        } else if (splicesOf.contains(name)) {
            // Only here is a spliced worksheet read whole, a second read of a member already
            // streamed once.
            writer.add(name, spliced(archive.read(name), splicesOf.value(name)));
        } else {
            writer.add(name, archive.read(name));
        }
    }
    return writer.finish();
}

} // namespace veltora::xlsx
