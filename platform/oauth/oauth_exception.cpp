/*
 * Keeps the message twice: as the runtime_error text and as the QString that message() returns.
 */
#include "platform/oauth/oauth_exception.h"

namespace veltora::oauth {

OAuthException::OAuthException(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

} // namespace veltora::oauth
