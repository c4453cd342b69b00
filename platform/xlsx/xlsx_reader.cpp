#include "platform/xlsx/xlsx_reader.h"

#include "platform/xlsx/xlsx_archive.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_xml.h"

#include <QHash>

#include <cmath>
#include <cstring>
#include <map>

namespace veltora::xlsx {

namespace {

const QString kWorkbook = QStringLiteral("xl/workbook.xml");
const QString kWorkbookRels = QStringLiteral("xl/_rels/workbook.xml.rels");
constexpr int kMaxColumns = 16384;
constexpr unsigned int kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

bool isNamed(const pugi::xml_node &node, const char *name)
{
    const char *full = node.name();
    const char *colon = std::strrchr(full, ':');
    return std::strcmp(colon ? colon + 1 : full, name) == 0;
}

pugi::xml_node child(const pugi::xml_node &parent, const char *name)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && isNamed(node, name))
            return node;
    }
    return {};
}

QString textOf(const pugi::xml_node &node)
{
    return QString::fromUtf8(node.text().get());
}

/// The text of a string item (`si` or `is`): its plain text, else its runs joined.
QString stringItem(const pugi::xml_node &item)
{
    const QString plain = textOf(child(item, "t"));
    if (!plain.isEmpty())
        return plain;
    QString runs;
    for (pugi::xml_node run = item.first_child(); run; run = run.next_sibling()) {
        if (run.type() == pugi::node_element && isNamed(run, "r"))
            runs += textOf(child(run, "t"));
    }
    return runs;
}

QString numberText(const QString &raw)
{
    bool ok = false;
    const double value = raw.trimmed().toDouble(&ok);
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
        if (++letterCount > 3)
            return;
        letters = letters * 26 + ((*p & ~0x20) - 'A' + 1);
        ++p;
    }
    qint64 number = 0;
    int digitCount = 0;
    while (*p >= '0' && *p <= '9') {
        if (++digitCount > 9)
            return;
        number = number * 10 + (*p - '0');
        ++p;
    }
    if (*p)
        return;
    if (letterCount > 0 && letters <= kMaxColumns)
        column = int(letters - 1);
    if (digitCount > 0 && number > 0)
        row = int(number);
}

QString cellText(const pugi::xml_node &cell, const QStringList &sharedStrings)
{
    const QString type = XlsxXml::attribute(cell, "t");
    if (type == QLatin1String("inlineStr")) {
        const pugi::xml_node inlineString = child(cell, "is");
        return inlineString ? stringItem(inlineString) : QString();
    }
    const pugi::xml_node valueNode = child(cell, "v");
    if (!valueNode)
        return QString();
    const QString value = textOf(valueNode);
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.trimmed().toInt(&ok);
        return ok && index >= 0 && index < sharedStrings.size() ? sharedStrings.at(index)
                                                                : QString();
    }
    if (type == QLatin1String("b"))
        return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                     : QStringLiteral("FALSE");
    if (type.isEmpty() || type == QLatin1String("n"))
        return numberText(value);
    return value; // "str" (formula result), "e" (error value), dates as stored
}

struct Relationship
{
    QString type;
    QString target;
};

QHash<QString, Relationship> readRelationships(XlsxArchive &archive)
{
    QHash<QString, Relationship> relationships;
    if (!archive.contains(kWorkbookRels))
        return relationships;
    pugi::xml_document document;
    XlsxXml::parse(document, archive.read(kWorkbookRels), kWorkbookRels, kParseOptions);
    for (pugi::xml_node node = document.document_element().first_child(); node;
         node = node.next_sibling()) {
        if (node.type() != pugi::node_element || !isNamed(node, "Relationship"))
            continue;
        relationships.insert(XlsxXml::attribute(node, "Id"), {XlsxXml::attribute(node, "Type"),
                                                              XlsxXml::attribute(node, "Target")});
    }
    return relationships;
}

/// The member a workbook relationship points at: an absolute target from the archive's
/// root, a relative one from the workbook's folder (or as written, for writers that
/// repeat the folder).
QString resolveTarget(const XlsxArchive &archive, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    const QString relative = QStringLiteral("xl/") + target;
    if (!archive.contains(relative) && archive.contains(target))
        return target;
    return relative;
}

QStringList readSharedStrings(XlsxArchive &archive,
                              const QHash<QString, Relationship> &relationships)
{
    QString member = QStringLiteral("xl/sharedStrings.xml");
    for (const Relationship &relationship : relationships) {
        if (relationship.type.endsWith(QLatin1String("/sharedStrings")))
            member = resolveTarget(archive, relationship.target);
    }
    QStringList strings;
    if (!archive.contains(member))
        return strings;
    pugi::xml_document document;
    XlsxXml::parse(document, archive.read(member), member, kParseOptions);
    for (pugi::xml_node item = document.document_element().first_child(); item;
         item = item.next_sibling()) {
        if (item.type() == pugi::node_element && isNamed(item, "si"))
            strings.append(stringItem(item));
    }
    return strings;
}

XlsxSheet readSheet(XlsxArchive &archive, const QString &member, const QString &name,
                    const QStringList &sharedStrings, const XlsxLimits &limits)
{
    XlsxSheet sheet;
    sheet.name = name;
    if (!archive.contains(member))
        throw XlsxError(QStringLiteral("\"%1\" sayfası arşivde bulunamadı").arg(name));
    pugi::xml_document document;
    XlsxXml::parse(document, archive.read(member), member, kParseOptions);
    const pugi::xml_node data = child(document.document_element(), "sheetData");
    std::map<int, XlsxRow> rows;
    int previousRow = 0;
    for (pugi::xml_node rowNode = data.first_child(); rowNode; rowNode = rowNode.next_sibling()) {
        if (rowNode.type() != pugi::node_element || !isNamed(rowNode, "row"))
            continue;
        int number = previousRow + 1;
        const QString rowRef = XlsxXml::attribute(rowNode, "r");
        if (!rowRef.isEmpty()) {
            bool ok = false;
            const qint64 parsed = rowRef.toLongLong(&ok);
            if (ok && parsed > 0)
                number = parsed > limits.maxRows ? limits.maxRows + 1 : int(parsed);
        }
        if (number > limits.maxRows) {
            throw XlsxError(QStringLiteral("\"%1\" sayfası %2 satır sınırını aşıyor")
                                .arg(name)
                                .arg(limits.maxRows));
        }
        previousRow = number;
        int previousColumn = -1;
        for (pugi::xml_node cell = rowNode.first_child(); cell; cell = cell.next_sibling()) {
            if (cell.type() != pugi::node_element || !isNamed(cell, "c"))
                continue;
            int column = -1;
            int unusedRow = -1;
            const pugi::xml_attribute reference = cell.attribute("r");
            if (reference)
                splitReference(reference.value(), column, unusedRow);
            if (column < 0)
                column = previousColumn + 1;
            if (column >= kMaxColumns)
                continue;
            previousColumn = column;
            XlsxRow &row = rows[number];
            row.number = number;
            row.cells.insert(column, cellText(cell, sharedStrings));
        }
    }
    for (auto &entry : rows)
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
    const QStringList sharedStrings = readSharedStrings(archive, relationships);

    pugi::xml_document workbook;
    XlsxXml::parse(workbook, archive.read(kWorkbook), kWorkbook, kParseOptions);
    const pugi::xml_node sheets = child(workbook.document_element(), "sheets");
    XlsxWorkbook result;
    for (pugi::xml_node node = sheets.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element || !isNamed(node, "sheet"))
            continue;
        const QString name = XlsxXml::attribute(node, "name");
        const auto relationship = relationships.constFind(XlsxXml::attribute(node, "id"));
        if (relationship == relationships.constEnd())
            throw XlsxError(QStringLiteral("\"%1\" sayfasının bağlantısı eksik").arg(name));
        result.sheets.append(readSheet(archive, resolveTarget(archive, relationship->target), name,
                                       sharedStrings, limits));
    }
    if (result.sheets.isEmpty())
        throw XlsxError(QStringLiteral("çalışma kitabında hiç sayfa yok"));
    return result;
}

} // namespace veltora::xlsx
