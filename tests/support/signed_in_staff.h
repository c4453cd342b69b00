#pragma once

#include "platform/auth/auth.h"
#include "platform/firestore/value.h"

#include <QString>

#include <memory>

namespace veltora::test {

/// A staff account on an embedded store file, signed in through an accounts client that is
/// the program's (auth::Auth::instance()) while this object lives: the one whose rights
/// the stores check. Its profile (role, address, name) goes into the program's database.
class SignedInStaff
{
public:
    SignedInStaff(const QString &storePath, const QString &email, const QString &role);
    ~SignedInStaff();
    SignedInStaff(const SignedInStaff &) = delete;
    SignedInStaff &operator=(const SignedInStaff &) = delete;

    QString uid() const { return m_uid; }

    /// Another account of the same store with a profile of `role`; answers its id.
    QString addAccount(const QString &email, const QString &role,
                       const firestore::Map &extra = {}) const;
    /// An account of the store file with the password kPassword and a profile in the
    /// program's database: `role`, its address, its name from the address, then `extra`.
    static QString makeAccount(const QString &storePath, const QString &email, const QString &role,
                               const firestore::Map &extra = {});
    /// Signs the account of `email` in instead (made by addAccount or the constructor).
    void signInAs(const QString &email);

    static inline const QString kPassword = QStringLiteral("Kalici-Sifre-2024!");

private:
    QString m_storePath;
    QString m_uid;
    std::unique_ptr<auth::Auth> m_auth;
};

} // namespace veltora::test
