#pragma once

#include <QString>

#include <stdexcept>

namespace veltora::core {

/// The default app could not be initialised. The message says what is missing and
/// is fit to be shown; it never holds a secret.
class InitializationError : public std::runtime_error
{
public:
    explicit InitializationError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace veltora::core
