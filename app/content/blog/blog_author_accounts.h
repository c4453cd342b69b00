#pragma once

#include "app/services/account_guard.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace veltora::content {

/// The account roads of blog authors, without widgets: creation through the
/// authentication client's sign-up (or the account that has the address already), the
/// temporary-password reset through the privileged account service and the
/// password-reset mail. Passwords never reach the debug log.
class BlogAuthorAccounts
{
public:
    /// A refusal whose text is shown as it is; nothing was written.
    using Refusal = services::AccountGuard::Refusal;

    struct Form
    {
        QString email;
        QString name;
        QString title;
        QString password;
    };

    struct Created
    {
        QString uid;
        bool newAccount = false;
        QString name;
        QString email;
        QString password;
    };

    static inline const QString kInvalidEmail = QStringLiteral("Geçerli bir e-posta adresi girin.");
    static inline const QString kShortPassword = QStringLiteral(
        "Şifre en az 6 karakter olmalıdır.");
    static inline const QString kStaffRefused = services::AccountGuard::kStaffAuthor;

    /// The form with its four inputs trimmed.
    static Form trimmed(const Form &form);
    /// The refusal of a trimmed form before anything is sent, or none.
    static std::optional<QString> check(const Form &form);
    /// Makes the author of a trimmed, checked form: a new account through the sign-up, or
    /// the account that has the address (found as the accounts compare addresses). Raises
    /// Refusal for a staff account, a std::runtime_error "Firebase Auth Hatası: <service
    /// message>" for a refused sign-up, and the database's error for a failed read or
    /// write (an account the sign-up made stays).
    static QCoro::Task<Created> create(Form form);
    /// Sets the password of the author's account `uid` through the privileged account
    /// service, then the record's temporary password. Raises Refusal, with nothing
    /// changed, unless the account's profile is this author's (role `yazar`, with the
    /// record); nothing is written when the account's password could not be set.
    static QCoro::Task<void> resetTempPassword(QString uid, QString password);
    /// The authentication service's password-reset mail to the address.
    static QCoro::Task<void> sendResetMail(QString email);
};

} // namespace veltora::content
