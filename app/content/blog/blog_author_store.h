#pragma once

#include "app/services/account_guard.h"
#include "platform/firestore/query.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace veltora::content {

/// The blog authors' records in `blog_authors` and the author fields of their profiles in
/// `users`, both under the author's id. Every operation raises the database's error.
class BlogAuthorStore
{
public:
    static inline const QString kCollection = QStringLiteral("blog_authors");
    static inline const QString kProfiles = QStringLiteral("users");

    /// What creation writes into a record.
    struct NewAuthor
    {
        QString uid;
        QString email;
        QString displayName;
        QString title;
        /// The temporary password of a new account; none for an account that existed.
        std::optional<QString> tempPassword;
    };

    /// The records, newest first (by `createdAt`; records without it are left out).
    static firestore::Query authors();

    /// Writes the record (merged) and the profile fields of a new or an existing account
    /// in one transaction, unless the account is a staff account or the signed-in account
    /// is not staff: then answers the refusal with nothing written.
    static QCoro::Task<std::optional<QString>> create(NewAuthor author);
    /// A new temporary password for the author `uid`, only for the account whose profile is
    /// an author's (role `yazar`) with this author's record: the rule is decided and held
    /// (AccountGuard::runHeld), `setPassword` sets the password, then the record's new
    /// temporary password and the profile's password flag are written. Answers the refusal;
    /// a refusal of the first check sets no password.
    static QCoro::Task<std::optional<QString>> setTempPassword(
        QString uid, QString password, services::AccountGuard::Outside setPassword);
    static QCoro::Task<void> setStatus(QString uid, QString status);
    /// Deletes the record and takes the author role from the profile in one transaction of
    /// the account guard; a staff role stays as it is.
    static QCoro::Task<void> remove(QString uid);
};

} // namespace veltora::content
