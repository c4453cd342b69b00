/*
 * Builds AuthException, whose what() text joins code and message as "code: message".
 */
#include "platform/auth/auth_types.h"

namespace veltora::auth {

AuthException::AuthException(const QString &code, const QString &message)
    : std::runtime_error((code + QStringLiteral(": ") + message).toStdString())
    , m_code(code)
    , m_message(message)
{}

} // namespace veltora::auth
