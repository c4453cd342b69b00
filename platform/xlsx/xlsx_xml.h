#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

namespace veltora::xlsx {

/// XML parsing for spreadsheet members: no document type declaration is accepted (so no
/// entity or external DTD is ever expanded or loaded) and a parse error raises
/// XlsxError naming the member.
class XlsxXml
{
public:
    /// Parses `bytes` into `document` with pugixml's `options`; a DOCTYPE is refused.
    static void parse(pugi::xml_document &document, const QByteArray &bytes, const QString &member,
                      unsigned int options);
    /// The element name without its namespace prefix.
    static QString localName(const pugi::xml_node &node);
    /// The value of the attribute whose name without prefix is `name`.
    static QString attribute(const pugi::xml_node &node, const char *name);
};

} // namespace veltora::xlsx
