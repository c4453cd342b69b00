/*
 * Each operation first calls maybeFail with its name, which throws the configured AuthException
 * when failCode is set and failOnly is empty or equal to that name; otherwise the operation reads
 * or changes the accounts hash.
 */
#include "tests/services/fake_account_admin.h"

namespace veltora::test {

void FakeAccountAdmin::maybeFail(const char *operation) const
{
    if (!failCode.isEmpty() && (failOnly.isEmpty() || failOnly == QLatin1String(operation)))
        throw auth::AuthException(failCode, failMessage);
}

QCoro::Task<std::optional<auth::AuthUser>> FakeAccountAdmin::lookupByEmail(QString email)
{
    maybeFail("lookup");
    for (const Account &account : std::as_const(accounts)) {
        if (account.user.email == email)
            co_return account.user;
    }
    co_return std::nullopt;
}

QCoro::Task<auth::AuthUser> FakeAccountAdmin::createUser(QString email, QString password,
                                                         QString displayName)
{
    maybeFail("create");
    Account account;
    // Uids follow the hash size, e.g. uid-1 for the first account; a repeated email is not
    // checked, so lookupByEmail returns whichever match iteration reaches first.
    account.user.uid = QStringLiteral("uid-%1").arg(accounts.size() + 1);
    account.user.email = email;
    account.user.displayName = displayName;
    account.password = password;
    accounts.insert(account.user.uid, account);
    co_return account.user;
}

QCoro::Task<void> FakeAccountAdmin::updateUser(QString uid, std::optional<QString> password,
                                               std::optional<QString> displayName)
{
    maybeFail("update");
    // An unknown uid throws user-not-found before any field changes; the password and display name
    // are each set only when given.
    if (!accounts.contains(uid))
        throw auth::AuthException(QStringLiteral("user-not-found"),
                                  QStringLiteral("USER_NOT_FOUND"));
    Account &account = accounts[uid];
    if (password)
        account.password = *password;
    if (displayName)
        account.user.displayName = *displayName;
    co_return;
}

} // namespace veltora::test
