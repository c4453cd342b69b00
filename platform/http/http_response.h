#pragma once

#include <QByteArray>
#include <QString>

namespace veltora::http {

/// The answer of one HTTP exchange: the status code and the raw body.
class HttpResponse
{
public:
    HttpResponse() = default;
    HttpResponse(int status, const QByteArray &body, const QByteArray &contentType = {});

    int status() const { return m_status; }
    const QByteArray &body() const { return m_body; }
    /// The body decoded by the character set the response declares (UTF-8 when none).
    QString text() const;

private:
    int m_status = 0;
    QByteArray m_body;
    QByteArray m_contentType;
};

} // namespace veltora::http
