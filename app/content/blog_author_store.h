#pragma once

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

    /// The id of the profile whose `email` is exactly `email`, or none.
    static QCoro::Task<std::optional<QString>> profileIdByEmail(QString email);
    /// The profile's `role`; empty when there is no profile or no role.
    static QCoro::Task<QString> profileRole(QString uid);
    /// Whether the role is a staff role (`admin`, `yonetici`).
    static bool isStaffRole(const QString &role);

    /// Writes the record (merged), then the profile fields of a new or an existing account.
    static QCoro::Task<void> create(NewAuthor author);
    /// The record's new temporary password, then the profile's password flag.
    static QCoro::Task<void> setTempPassword(QString uid, QString password);
    static QCoro::Task<void> setStatus(QString uid, QString status);
    /// Deletes the record, then takes the author role from the profile; a staff role
    /// stays as it is.
    static QCoro::Task<void> remove(QString uid);
};

} // namespace veltora::content
