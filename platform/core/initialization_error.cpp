/*
 * Keeps the message both as a QString for display and, in UTF-8, as std::runtime_error's what()
 * text.
 */
#include "platform/core/initialization_error.h"

namespace veltora::core {

InitializationError::InitializationError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

} // namespace veltora::core
