#include "platform/xlsx/xlsx_repair.h"

#include "platform/xlsx/xlsx_archive.h"
#include "platform/xlsx/xlsx_archive_writer.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_xml.h"

#include <QStringDecoder>

#include <cstring>
#include <sstream>

namespace veltora::xlsx {

namespace {

const QString kWorkbookRels = QStringLiteral("xl/_rels/workbook.xml.rels");

QString strictUtf8(const QByteArray &bytes, const QString &member)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        throw XlsxError(QStringLiteral("\"%1\" geçerli UTF-8 değil").arg(member));
    return text;
}

bool hasTextElement(const pugi::xml_node &node)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), "t") == 0 || hasTextElement(child))
            return true;
    }
    return false;
}

/// Empties the inline-string cells below `node` that hold no text element.
void clearEmptyInlineStrings(pugi::xml_node node)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), "c") == 0
            && std::strcmp(child.attribute("t").value(), "inlineStr") == 0
            && !hasTextElement(child)) {
            child.remove_attribute("t");
            while (child.first_child())
                child.remove_child(child.first_child());
            continue;
        }
        clearEmptyInlineStrings(child);
    }
}

QByteArray repairWorksheet(const QByteArray &bytes, const QString &member)
{
    const QByteArray utf8 = strictUtf8(bytes, member).toUtf8();
    pugi::xml_document document;
    XlsxXml::parse(document, utf8, member, pugi::parse_full | pugi::parse_ws_pcdata);
    clearEmptyInlineStrings(document);
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string text = out.str();
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace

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
    XlsxArchiveWriter writer;
    for (const QString &name : archive.names()) {
        if (name.endsWith(QLatin1Char('/'))) {
            writer.add(name, QByteArray());
            continue;
        }
        QByteArray contents = archive.read(name);
        if (name == kWorkbookRels)
            contents = relativeTargets(strictUtf8(contents, name)).toUtf8();
        else if (name.startsWith(QLatin1String("xl/worksheets/"))
                 && name.endsWith(QLatin1String(".xml")))
            contents = repairWorksheet(contents, name);
        writer.add(name, contents);
    }
    return writer.finish();
}

} // namespace veltora::xlsx
