#pragma once

#include <QCoroTask>
#include <QString>

namespace veltora::auth {
class AccountAdmin;
}

namespace veltora::services {

/// Privileged changes of staff accounts, done through the account administration of
/// the authentication layer (the cloud project's service account, or the embedded
/// accounts). The administration object is registered at start with setAccountAdmin.
///
/// An AccountAdmin that cannot obtain its service-account credentials raises
/// AuthException with the code "invalid-credential".
class AdminAuthService
{
public:
    static void setAccountAdmin(auth::AccountAdmin *admin);
    static auth::AccountAdmin *accountAdmin();

    /// Sets the account's password; true when it was accepted. Never raises.
    static QCoro::Task<bool> updateUserPasswordDirectly(QString newPassword, QString uid);
    /// Gives the account with this e-mail address the password (and the trimmed display
    /// name when not empty), creating the account when there is none; answers its id.
    /// Raises ServiceException with the message to show after "Exception: ".
    static QCoro::Task<QString> createOrUpdateAdminAuthUser(QString displayName, QString email,
                                                            QString password);
};

} // namespace veltora::services
