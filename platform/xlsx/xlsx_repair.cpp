#include "platform/xlsx/xlsx_repair.h"

#include "platform/xlsx/xlsx_archive.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_xml.h"
#include "platform/xlsx/zip_library.h"

#include <QStringDecoder>

#include <cstring>
#include <sstream>
#include <vector>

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

/// Writes members to a new in-memory archive.
class ArchiveWriter
{
public:
    ArchiveWriter()
    {
        zip_error_t error;
        m_zip.errorInit(&error);
        m_source = m_zip.sourceBufferCreate(nullptr, 0, 0, &error);
        m_zip.errorFini(&error);
        if (!m_source)
            throw XlsxError(QStringLiteral("arşiv yazılamadı"));
        m_zip.sourceKeep(m_source);
        m_zip.errorInit(&error);
        m_archive = m_zip.openFromSource(m_source, ZIP_TRUNCATE, &error);
        m_zip.errorFini(&error);
        if (!m_archive) {
            m_zip.sourceFree(m_source);
            m_source = nullptr;
            throw XlsxError(QStringLiteral("arşiv yazılamadı"));
        }
    }
    ~ArchiveWriter()
    {
        if (m_archive)
            m_zip.discard(m_archive);
        if (m_source)
            m_zip.sourceFree(m_source);
    }

    void add(const QString &name, const QByteArray &contents)
    {
        const QByteArray utf8Name = name.toUtf8();
        if (name.endsWith(QLatin1Char('/'))) {
            if (m_zip.dirAdd(m_archive, utf8Name.constData(), ZIP_FL_ENC_UTF_8) < 0)
                throw XlsxError(QStringLiteral("arşiv yazılamadı"));
            return;
        }
        // libzip reads the contents when the archive is closed: keep them until then.
        m_kept.push_back(contents);
        const QByteArray &kept = m_kept.back();
        zip_source_t *source = m_zip.sourceBuffer(m_archive, kept.constData(),
                                                  zip_uint64_t(kept.size()), 0);
        if (!source)
            throw XlsxError(QStringLiteral("arşiv yazılamadı"));
        const zip_int64_t index = m_zip.fileAdd(m_archive, utf8Name.constData(), source,
                                                ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            m_zip.sourceFree(source);
            throw XlsxError(QStringLiteral("arşiv yazılamadı"));
        }
        m_zip.setFileCompression(m_archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }

    QByteArray finish()
    {
        const int closed = m_zip.close(m_archive);
        if (closed != 0)
            throw XlsxError(QStringLiteral("arşiv yazılamadı"));
        m_archive = nullptr;
        QByteArray bytes;
        if (m_zip.sourceOpen(m_source) != 0)
            throw XlsxError(QStringLiteral("arşiv yazılamadı"));
        m_zip.sourceSeek(m_source, 0, SEEK_END);
        const zip_int64_t size = m_zip.sourceTell(m_source);
        m_zip.sourceSeek(m_source, 0, SEEK_SET);
        bytes.resize(qsizetype(qMax<zip_int64_t>(0, size)));
        const zip_int64_t read = m_zip.sourceRead(m_source, bytes.data(),
                                                  zip_uint64_t(bytes.size()));
        m_zip.sourceClose(m_source);
        if (read != size)
            throw XlsxError(QStringLiteral("arşiv yazılamadı"));
        return bytes;
    }

private:
    const ZipLibrary &m_zip = ZipLibrary::instance();
    zip_source_t *m_source = nullptr;
    zip_t *m_archive = nullptr;
    std::vector<QByteArray> m_kept;
};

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
    ArchiveWriter writer;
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
