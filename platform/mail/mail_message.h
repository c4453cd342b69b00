#pragma once

#include "platform/mail/mail_attachment.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace veltora::mail {

/// One mail as the services compose it; the transports turn it into MIME:
/// multipart/alternative of the plain text and the HTML body, the HTML body wrapped in
/// multipart/related together with the inline files when there are any.
struct MailMessage
{
    QString fromName;
    QString fromAddress;
    QStringList to;
    QString subject;
    QString text;
    QString html;
    QList<MailAttachment> inlineFiles;
};

} // namespace veltora::mail
