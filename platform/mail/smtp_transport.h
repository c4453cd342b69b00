#pragma once

#include "platform/mail/mail_message.h"
#include "platform/mail/smtp_server.h"

#include <QCoroTask>

namespace veltora::mail {

/// Mail submission over SMTP with libcurl: STARTTLS required, certificate and host name
/// verified, AUTH with the server's mechanism, the message built with curl's MIME API.
/// The blocking exchange runs on a pool thread; the caller's thread only awaits it.
class SmtpTransport
{
public:
    /// Raises MailException when the server cannot be reached, TLS cannot be set up,
    /// authentication fails or the server refuses the message.
    static QCoro::Task<void> send(SmtpServer server, MailMessage message);

private:
    /// The empty text on success, else what went wrong.
    static QString sendReportingError(const SmtpServer &server, const MailMessage &message);
    static void sendBlocking(const SmtpServer &server, const MailMessage &message);
};

} // namespace veltora::mail
