#pragma once

#include "platform/auth/auth_types.h"

#include <QCoroTask>
#include <QString>
#include <QTextStream>

#include <optional>

namespace veltora::auth {
class EmbeddedAccountAdmin;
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
};

} // namespace veltora::seed
