#pragma once

#include "platform/mail/mail_message.h"

#include <QByteArray>
#include <QDateTime>

namespace veltora::mail {

/// The header lines and MIME text of a mail, shared by the transports.
class MimeWriter
{
public:
    /// A header value as it may stand in a mail: printable ASCII unchanged, anything
    /// else as RFC 2047 encoded words ("=?UTF-8?B?...?="), folded between words.
    static QByteArray encodeHeaderValue(const QString &value);
    /// `"Name" <address>` or `<address>`; raises MailException for an address that
    /// could break out of its header (line breaks, angle brackets, control characters).
    static QByteArray mailbox(const QString &name, const QString &address);
    static void checkAddress(const QString &address);

    /// From, To, Subject, Date and Message-ID lines (without MIME headers).
    static QList<QByteArray> envelopeHeaders(const MailMessage &message, const QDateTime &date);

    /// The complete RFC 5322 message with its MIME tree, CRLF line ends; text parts
    /// as 8-bit UTF-8 where they fit, files in base64.
    static QByteArray render(const MailMessage &message, const QDateTime &date);
};

} // namespace veltora::mail
