#pragma once

#include "app/services/mail_templates.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QString>

namespace veltora::services {

/// The panel's two mails: the six-digit sign-in code and the staff invitation with
/// its temporary password and download code. Before each mail the document it is about
/// is stored (`admin_login_requests/{uid}`, `admin_download_tokens/{email}`); after it a
/// masked record goes to `mail`. The sign-in code is stored only as an Argon2id hash.
///
/// Settings: the mail transport's (see mail::MailSender), `web/downloadPageUrl` and
/// `web/supportUrl` for the invitation.
class EmailOtpService
{
public:
    /// True when the request document and the record were stored and the mail was
    /// handed over; false otherwise. Never raises.
    static QCoro::Task<bool> sendLoginOtp(QString code, QString email, QString uid);
    /// True when the download permission and the record were stored and the mail was
    /// handed over; false otherwise. Never raises.
    static QCoro::Task<bool> sendAdminInvitationEmail(QString downloadCode, QString email,
                                                      QString name, QString role,
                                                      QString tempPassword);

    /// Whether `typed` is the code of a stored sign-in code request (`codeHash`), checked
    /// in constant time. Slow on purpose (tens of milliseconds): call it off the UI thread.
    static bool verifyLoginCode(const firestore::Map &request, const QString &typed);
    /// The Argon2id hash of the code with a random salt, in the PHC string form, at
    /// libsodium's interactive limits: trying all six-digit codes takes hours.
    static QString hashLoginCode(const QString &code);

private:
    /// Hands the mail over; false (after a warning line) when it could not be.
    static QCoro::Task<bool> sendDirectEmail(QString to, QString subject, QString text,
                                             QString html);
    static QCoro::Task<void> addMailRecord(QString to, bool handedOver, QString subject,
                                           QString text, QString html);
    /// Hands `sent` over and files `recorded`, the copy with its secrets masked, in the mail
    /// collection. True when both happened; a failed record is logged after `prefix`.
    static QCoro::Task<bool> sendAndRecord(QString to, MailTemplates::Mail sent,
                                           MailTemplates::Mail recorded, QString prefix);
};

} // namespace veltora::services
