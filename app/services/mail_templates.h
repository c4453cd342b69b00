#pragma once

#include <QString>

namespace veltora::services {

/// The subjects and bodies of the panel's mails. The services compose each mail twice:
/// once with the credentials for sending, once with them masked for the record.
class MailTemplates
{
public:
    struct Mail
    {
        QString subject;
        QString text;
        QString html;
    };

    static Mail loginCode(const QString &code);
    static Mail invitation(const QString &downloadCode, const QString &email, const QString &name,
                           const QString &role, const QString &tempPassword,
                           const QString &downloadPageUrl, const QString &supportUrl);

    /// Every character replaced by an asterisk.
    static QString mask(const QString &secret);
    static QString footerNotice();
};

} // namespace veltora::services
