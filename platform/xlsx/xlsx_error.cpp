/*
 * what() carries the reason as UTF-8; reason() keeps the QString.
 */
#include "platform/xlsx/xlsx_error.h"

namespace veltora::xlsx {

XlsxError::XlsxError(const QString &reason)
    : std::runtime_error(reason.toStdString())
    , m_reason(reason)
{}

} // namespace veltora::xlsx
