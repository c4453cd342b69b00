#pragma once

#include "platform/auth/auth_types.h"

#include <QCoroTask>
#include <QString>
#include <QTextStream>

#include <memory>
#include <optional>

namespace veltora::auth {
class EmbeddedAccountAdmin;
}

namespace veltora::firestore {
class EmbeddedBackend;
}

namespace veltora::seed {

/// Creates the embedded store's first head manager: an account with a generated
/// password and its profile document `users/{uid}`. Changes nothing when the store
/// already has a head manager.
class HeadManagerSeeder
{
public:
    struct Options
    {
        QString email;
        QString displayName;
    };

    /// Answers the program's exit code. The password goes to `out` once and nowhere else.
    static QCoro::Task<int> run(Options options, QTextStream *out, QTextStream *err);

    /// 20 characters with capital and small letters, digits and signs, drawn from the
    /// system's secure random source; look-alike characters are left out.
    static QString generatePassword();

    /// Gives the account of `email` the password and name: `found` (an account left without
    /// a profile, e.g. by an interrupted earlier run) is updated, else a new one is made.
    static QCoro::Task<auth::AuthUser> createOrRepairAccount(auth::EmbeddedAccountAdmin &admin,
                                                             std::optional<auth::AuthUser> found,
                                                             QString email, QString password,
                                                             QString displayName);

    /// Opens the embedded store at `storePath` and names it on `out`; on failure says why
    /// on `err` and answers none.
    static std::unique_ptr<firestore::EmbeddedBackend> openStore(const QString &storePath,
                                                                 QTextStream *out,
                                                                 QTextStream *err);
    /// Shows the new account's password once, with the folder that stands in for the
    /// sign-in codes' e-mail.
    static void showPassword(const QString &password, const QString &outbox, QTextStream *out);
};

} // namespace veltora::seed
