#pragma once

#include <QString>

#include <stdexcept>

namespace veltora::mail {

/// A mail that could not be handed over: refused, unreachable server, failed TLS or
/// authentication, or an outbox that cannot be written. Never holds the password.
class MailException : public std::runtime_error
{
public:
    explicit MailException(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace veltora::mail
