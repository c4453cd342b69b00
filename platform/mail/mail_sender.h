#pragma once

#include "platform/mail/mail_message.h"
#include "platform/mail/smtp_server.h"

#include <QCoroTask>

namespace veltora::mail {

/// Sends a mail the way the settings say: over SMTP when `mail/smtpHost` is set
/// (`mail/smtpPort`, `mail/username`, `mail/password`, `mail/caFile`), else into the
/// outbox folder of the embedded default. The sender address is `mail/from`, or the
/// SMTP user name when that is not set.
class MailSender
{
public:
    static bool usesSmtp();
    static SmtpServer smtpServer();
    static QString fromAddress();

    /// Hands the mail over and answers where it went ("smtp://host:port" or the outbox
    /// file's path). Raises MailException when it could not be handed over.
    static QCoro::Task<QString> send(MailMessage message);
};

} // namespace veltora::mail
