#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace veltora::auth {

/// The signed-in account as the authentication client reports it.
struct AuthUser
{
    QString uid;
    QString email;
    QString displayName;
    bool disabled = false;

    bool operator==(const AuthUser &) const = default;
};

/// The one error type of the authentication layer. `code` is one of "user-not-found",
/// "wrong-password", "invalid-credential", "invalid-email", "user-disabled",
/// "too-many-requests", "email-already-in-use", "weak-password",
/// "requires-recent-login", "no-current-user", "user-mismatch", "invalid-action-code",
/// "expired-action-code", "network-request-failed", "internal-error".
class AuthException : public std::runtime_error
{
public:
    AuthException(const QString &code, const QString &message);
    QString code() const { return m_code; }
    QString message() const { return m_message; }

private:
    QString m_code;
    QString m_message;
};

} // namespace veltora::auth
