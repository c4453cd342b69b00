#include "platform/xlsx/xlsx_xml.h"

#include "platform/xlsx/xlsx_error.h"

#include <cstring>

namespace veltora::xlsx {

void XlsxXml::parse(pugi::xml_document &document, const QByteArray &bytes, const QString &member,
                    unsigned int options)
{
    const pugi::xml_parse_result result = document.load_buffer(bytes.constData(),
                                                               size_t(bytes.size()),
                                                               options | pugi::parse_doctype);
    if (!result) {
        throw XlsxError(QStringLiteral("\"%1\" geçerli bir XML değil (%2)")
                            .arg(member, QString::fromUtf8(result.description())));
    }
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_doctype) {
            throw XlsxError(
                QStringLiteral("\"%1\" izin verilmeyen bir DTD bildirimi içeriyor").arg(member));
        }
    }
    if (!document.document_element())
        throw XlsxError(QStringLiteral("\"%1\" geçerli bir XML değil").arg(member));
}

QString XlsxXml::localName(const pugi::xml_node &node)
{
    const char *name = node.name();
    const char *colon = std::strrchr(name, ':');
    return QString::fromUtf8(colon ? colon + 1 : name);
}

QString XlsxXml::attribute(const pugi::xml_node &node, const char *name)
{
    for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute()) {
        const char *attrName = attr.name();
        const char *colon = std::strrchr(attrName, ':');
        if (std::strcmp(colon ? colon + 1 : attrName, name) == 0)
            return QString::fromUtf8(attr.value());
    }
    return QString();
}

} // namespace veltora::xlsx
