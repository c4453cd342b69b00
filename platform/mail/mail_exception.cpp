/*
 * Keeps the message twice: as UTF-8 text for what() and unchanged as a QString for message().
 */
#include "platform/mail/mail_exception.h"

namespace veltora::mail {

MailException::MailException(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

} // namespace veltora::mail
