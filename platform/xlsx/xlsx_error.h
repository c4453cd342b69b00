#pragma once

#include <QString>

#include <stdexcept>

namespace veltora::xlsx {

/// A spreadsheet that cannot be read or written; `reason()` is a short Turkish text
/// that the screens show after their own prefix.
class XlsxError : public std::runtime_error
{
public:
    explicit XlsxError(const QString &reason);

    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

} // namespace veltora::xlsx
