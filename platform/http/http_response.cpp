/*
 * Holds one HTTP answer and decodes its body by the charset its Content-Type names.
 */
#include "platform/http/http_response.h"

#include <QStringDecoder>

namespace veltora::http {

HttpResponse::HttpResponse(int status, const QByteArray &body, const QByteArray &contentType)
    : m_status(status)
    , m_body(body)
    , m_contentType(contentType)
{}

QString HttpResponse::text() const
{
    QByteArray charset = "utf-8";
    // The offset found in the lowered copy fits the original, whose length is the same;
    // "text/html; Charset=\"ISO-8859-1\"" yields ISO-8859-1.
    const int at = m_contentType.toLower().indexOf("charset=");
    if (at >= 0) {
        charset = m_contentType.mid(at + 8).trimmed();
        const int end = charset.indexOf(';');
        if (end >= 0)
            charset.truncate(end);
        charset = charset.trimmed();
        if (charset.startsWith('"') && charset.endsWith('"') && charset.size() >= 2)
            charset = charset.mid(1, charset.size() - 2);
    }
    QStringDecoder decoder(charset.constData());
    // An unknown charset name falls back to UTF-8.
    if (!decoder.isValid())
        return QString::fromUtf8(m_body);
    return decoder.decode(m_body);
}

} // namespace veltora::http
