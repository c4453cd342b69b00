#pragma once

#include <QString>
#include <QTextStream>

#include <memory>

namespace veltora::auth {
class AccountAdmin;
class AuthBackend;
} // namespace veltora::auth

namespace veltora::firestore {
class Firestore;
}

namespace veltora::seed {

/// Where the seed writes: the embedded store, or the cloud project that the settings name
/// (the same settings the panel reads). On a cloud project the accounts are made with the
/// service account's rights when its key is set (`firebase/serviceAccountKeyFile`), and the
/// database is written with the same rights; without the key, accounts come from the
/// account service's public sign-up and the database is written as the account signed in.
class SeedTarget
{
public:
    /// Opens the backend the settings name and says which on `out`; on failure says why
    /// on `err` and answers none.
    static std::unique_ptr<SeedTarget> open(QTextStream *out, QTextStream *err);
    ~SeedTarget();

    bool isCloud() const { return m_cloud; }
    /// True on the embedded store and on a cloud project whose service-account key is set.
    bool isPrivileged() const { return m_admin != nullptr; }

    firestore::Firestore &db() { return *m_db; }
    /// Accounts with the rights of the store or the service account; null on a cloud
    /// project without the key.
    auth::AccountAdmin *accountAdmin() const { return m_admin.get(); }
    /// The cloud account service (public sign-up and sign-in); null on the embedded store.
    auth::AuthBackend *accounts() const { return m_accounts.get(); }

    /// Where the panel's sign-in codes will go, as a line for the terminal.
    static QString mailNote();

private:
    SeedTarget() = default;
    static std::unique_ptr<SeedTarget> openEmbedded(QTextStream *out, QTextStream *err);
    static std::unique_ptr<SeedTarget> openCloud(QTextStream *out, QTextStream *err);

    bool m_cloud = false;
    // The database asks the accounts for tokens: it goes first.
    std::unique_ptr<auth::AuthBackend> m_accounts;
    std::unique_ptr<auth::AccountAdmin> m_admin;
    std::unique_ptr<firestore::Firestore> m_db;
};

} // namespace veltora::seed
