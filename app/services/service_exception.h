#pragma once

#include <QString>

#include <stdexcept>

namespace veltora::services {

/// An error that a service raises to its caller with a message for the user; callers
/// show text(), "Exception: " followed by the message, after their own prefix.
class ServiceException : public std::runtime_error
{
public:
    explicit ServiceException(const QString &message);

    QString message() const { return m_message; }
    QString text() const;

private:
    QString m_message;
};

} // namespace veltora::services
