/*
 * Chooses between SMTP submission and an outbox file from the current settings each time a mail is
 * sent. It also reads the SMTP server, the credentials and the sender address from those settings.
 */
#include "platform/mail/mail_sender.h"

#include "platform/mail/mail_exception.h"
#include "platform/mail/mail_outbox.h"
#include "platform/mail/mime_writer.h"
#include "platform/mail/smtp_transport.h"
#include "platform/settings/settings.h"

#include <QDateTime>

namespace veltora::mail {

bool MailSender::usesSmtp()
{
    // A host of only whitespace counts as unset, so such a setting falls back to the outbox.
    return !settings::Settings::value(QStringLiteral("mail/smtpHost")).trimmed().isEmpty();
}

SmtpServer MailSender::smtpServer()
{
    SmtpServer server;
    server.host = settings::Settings::value(QStringLiteral("mail/smtpHost")).trimmed();
    // A port text that is not a number becomes 0 through toInt().
    server.port = settings::Settings::value(QStringLiteral("mail/smtpPort"), QStringLiteral("587"))
                      .toInt();
    server.username = settings::Settings::value(QStringLiteral("mail/username"));
    server.password = settings::Settings::value(QStringLiteral("mail/password"));
    server.caFile = settings::Settings::value(QStringLiteral("mail/caFile"));
    return server;
}

QString MailSender::fromAddress()
{
    const QString from = settings::Settings::value(QStringLiteral("mail/from")).trimmed();
    if (!from.isEmpty())
        return from;
    const QString username = settings::Settings::value(QStringLiteral("mail/username")).trimmed();
    return username.isEmpty() ? QStringLiteral("panel@veltora.local") : username;
}

QCoro::Task<QString> MailSender::send(MailMessage message)
{
    if (usesSmtp()) {
        const SmtpServer server = smtpServer();
        // The transport receives the server and the message by value. A MailException it raises
        // passes on to the caller unchanged.
        QCoro::Task<void> sending = SmtpTransport::send(server, message);
        co_await sending;
        co_return QStringLiteral("smtp://%1:%2").arg(server.host).arg(server.port);
    }
    const QString path = MailOutbox::deliver(
        MimeWriter::render(message, QDateTime::currentDateTime()));
    if (path.isEmpty())
        throw MailException(
            QStringLiteral("cannot write to the outbox folder %1").arg(MailOutbox::folder()));
    co_return path;
}

} // namespace veltora::mail
