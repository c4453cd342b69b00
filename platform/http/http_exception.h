#pragma once

#include <QString>

#include <stdexcept>

namespace veltora::http {

/// A request that could not be carried out: no connection, a transport error or the
/// exchange's time limit. An answer with any HTTP status is not an exception.
class HttpException : public std::runtime_error
{
public:
    explicit HttpException(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace veltora::http
