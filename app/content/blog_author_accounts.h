#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace veltora::content {

/// The account roads of blog authors, without widgets: creation through the
/// authentication client's sign-up (or the account that has the address already), the
/// temporary-password reset through the privileged account service and the
/// password-reset mail. Passwords never reach the debug log.
class BlogAuthorAccounts
{
public:
    /// A refusal whose text is shown as it is; nothing was written.
    class Refusal : public std::runtime_error
    {
    public:
        explicit Refusal(const QString &text);
        QString text() const { return m_text; }

    private:
        QString m_text;
    };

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
    static inline const QString kStaffRefused = QStringLiteral(
        "Yönetici hesapları yazar yapılamaz.");

    /// The form with its four inputs trimmed.
    static Form trimmed(const Form &form);
    /// The refusal of a trimmed form before anything is sent, or none.
    static std::optional<QString> check(const Form &form);
    /// The id of a record for an account without a profile: the address with every
    /// character other than an ASCII letter, digit or "_" replaced by "_".
    static QString idFromEmail(const QString &email);

    /// Makes the author of a trimmed, checked form. Raises Refusal for a staff account,
    /// a std::runtime_error "Firebase Auth Hatası: <service message>" for a refused
    /// sign-up, and the database's error for a failed read or write (writes already made
    /// stay).
    static QCoro::Task<Created> create(Form form);
    /// Sets the account's password to `password` through the privileged account service,
    /// then the record's temporary password; nothing is written when the account's
    /// password could not be set.
    static QCoro::Task<void> resetTempPassword(QString uid, QString email, QString password);
    /// The authentication service's password-reset mail to the address.
    static QCoro::Task<void> sendResetMail(QString email);
};

} // namespace veltora::content
