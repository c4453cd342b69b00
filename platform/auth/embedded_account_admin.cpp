/*
 * Carries out the privileged account operations on the local account store. Each operation is a
 * closure handed to AccountStore::run on the shared store and then awaited. Results come back as
 * AuthUser values, and store errors surface as AuthException when the task is awaited.
 */
#include "platform/auth/embedded_account_admin.h"

#include "platform/auth/account_store.h"

namespace veltora::auth {

EmbeddedAccountAdmin::EmbeddedAccountAdmin(QObject *parent)
    : EmbeddedAccountAdmin(AccountStore::defaultPath(), parent)
{}

EmbeddedAccountAdmin::EmbeddedAccountAdmin(const QString &storePath, QObject *parent)
    : AccountAdmin(parent)
    , m_store(std::make_shared<AccountStore>(storePath))
{}

EmbeddedAccountAdmin::~EmbeddedAccountAdmin() = default;

QCoro::Task<std::optional<AuthUser>> EmbeddedAccountAdmin::lookupByEmail(QString email)
{
    // Only "user-not-found" becomes an empty answer; any other error, such as a malformed address,
    // is rethrown to the caller.
    try {
        auto task = AccountStore::run(m_store,
                                      [email](AccountStore &s) { return s.findByEmail(email); });
        const AuthUser user = co_await task;
        co_return user;
    } catch (const AuthException &e) {
        if (e.code() != QLatin1String("user-not-found"))
            throw;
    }
    co_return std::nullopt;
}

QCoro::Task<AuthUser> EmbeddedAccountAdmin::createUser(QString email, QString password,
                                                       QString displayName)
{
    auto task = AccountStore::run(m_store, [email, password, displayName](AccountStore &s) {
        return s.create(email, password, displayName);
    });
    const AuthUser user = co_await task;
    co_return user;
}

QCoro::Task<void> EmbeddedAccountAdmin::updateUser(QString uid, std::optional<QString> password,
                                                   std::optional<QString> displayName)
{
    auto task = AccountStore::run(m_store, [uid, password, displayName](AccountStore &s) {
        // Both checks come first so that a refused change changes nothing.
        AccountStore::Result result = s.findByUid(uid);
        if (!result.ok())
            return result;
        if (password && password->size() < AccountStore::kMinPasswordLength)
            return AccountStore::weakPassword();
        if (password) {
            result = s.setPassword(uid, *password);
            if (!result.ok())
                return result;
        }
        // The last result is returned, so with neither field given the lookup's own result stands
        // and nothing is written.
        if (displayName)
            result = s.setDisplayName(uid, *displayName);
        return result;
    });
    // The updated user is not needed; awaiting is what turns a store error into an exception here.
    const AuthUser user = co_await task;
    Q_UNUSED(user);
}

} // namespace veltora::auth
