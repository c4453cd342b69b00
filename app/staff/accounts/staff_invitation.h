#pragma once

#include "app/staff/accounts/staff_credentials.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <exception>
#include <optional>

namespace veltora::staff {

/// The two roads that hand a person staff credentials: the invitation (account, profile,
/// public profile, download code, mail) and the password reset of a staff card (account,
/// the password flags, download code, mail). Both raise the error of the account call or of
/// a profile write, with the writes done before it left in place; a mail that does not go
/// out does not stop them. The password and the code never reach the debug log.
class StaffInvitation
{
public:
    struct Form
    {
        QString name;
        QString email;
        QString role = QStringLiteral("admin");
        QMap<QString, bool> permissions;
    };

    static inline const QString kInvalidEmail = QStringLiteral(
        "Lütfen geçerli bir e-posta adresi girin! ❌");

    /// The refusal of an address before anything is written (empty once trimmed, or no
    /// "@"), or none.
    static std::optional<QString> checkEmail(const QString &email);

    /// Makes the account (or takes over the one of the address) and the staff profile.
    /// The form's name and address are trimmed here.
    static QCoro::Task<StaffCredentials> invite(Form form);
    /// Gives the staff member of a card a new temporary password and download code.
    static QCoro::Task<StaffCredentials> resetPassword(QString name, QString email, QString role);
    /// Sends the designed invitation mail again; answers whether it was stored and sent.
    static QCoro::Task<bool> resendMail(StaffCredentials credentials);

    /// The address of the download page, a setting.
    static QString downloadPageUrl();
    /// The text of an error raised by invite() or resetPassword(), for the user.
    static QString errorText(const std::exception &error);
};

} // namespace veltora::staff
