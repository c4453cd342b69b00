#pragma once

#include "platform/auth/auth_types.h"

#include <QCoroTask>
#include <QString>
#include <QTextStream>

#include <memory>
#include <optional>

namespace veltora::auth {
class AccountAdmin;
}

namespace veltora::seed {

class SeedTarget;

/// Creates the first head manager on the backend the settings name (the embedded store or
/// a cloud project): an account with a generated password and its profile document
/// `users/{uid}`. Changes nothing when there is a head manager already.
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
    static QCoro::Task<auth::AuthUser> createOrRepairAccount(auth::AccountAdmin &admin,
                                                             std::optional<auth::AuthUser> found,
                                                             QString email, QString password,
                                                             QString displayName);

    /// Shows the new account's password once, and where the sign-in codes go.
    static void showPassword(const QString &password, QTextStream *out);

private:
    /// A cloud project without the service-account key: the account comes from the public
    /// sign-up, and its profile is written as that account.
    static QCoro::Task<int> runWithSignUp(SeedTarget &target, Options options, QTextStream *out,
                                          QTextStream *err);
};

} // namespace veltora::seed
