/*
 * Keeps the user message both as the std::runtime_error text and as a QString; only text() adds
 * the prefix.
 */
#include "app/services/service_exception.h"

namespace veltora::services {

ServiceException::ServiceException(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

QString ServiceException::text() const
{
    return QStringLiteral("Exception: ") + m_message;
}

} // namespace veltora::services
