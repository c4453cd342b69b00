#pragma once

#include <QByteArray>
#include <QString>

namespace veltora::mail {

/// The embedded default's mail transport: every mail is written as one `.eml` file
/// into a folder that the operator reads (setting `mail/outboxDir`, default
/// `<data folder>/outbox`).
class MailOutbox
{
public:
    static QString folder();
    /// Writes a complete RFC 5322 message atomically and answers the file's path,
    /// or an empty text when it could not be written.
    static QString deliver(const QByteArray &message);
};

} // namespace veltora::mail
