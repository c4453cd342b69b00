#pragma once

#include <QString>

#include <stdexcept>

namespace veltora::oauth {

/// A token that could not be had: unusable credentials, no connection, or a grant that
/// the token service refused. The text never holds the key, the assertion or a token.
class OAuthException : public std::runtime_error
{
public:
    explicit OAuthException(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace veltora::oauth
