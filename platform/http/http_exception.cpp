/*
 * Builds HttpException, keeping the Qt text beside runtime_error's copy.
 */
#include "platform/http/http_exception.h"

namespace veltora::http {

HttpException::HttpException(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

} // namespace veltora::http
