/*
 * Gives each blog test a fresh embedded store. SetUp points the privileged account service at the
 * store's accounts and sets the blog address; TearDown undoes the account service. The helpers
 * wrap asynchronous account and database calls in blockingWait, so tests read them as plain calls.
 * Every helper works on store, so each needs SetUp to have succeeded.
 */
#include "blog_fixture.h"

#include "admin_auth_service.h"
#include "blocking_wait.h"
#include "default_app.h"
#include "embedded_account_admin.h"
#include "embedded_auth_backend.h"
#include "settings.h"

#include <QTest>

namespace veltora::test {

using veltora::testing::blockingWait;

void BlogFixture::SetUp()
{
    store = std::make_unique<EmbeddedTestApp>();
    ASSERT_TRUE(store->isValid());
    services::AdminAuthService::setAccountAdmin(store->app()->accountAdmin());
    Settings::setValue(QStringLiteral("web/blogUrl"), kBlogUrl);
}

void BlogFixture::TearDown()
{
    services::AdminAuthService::setAccountAdmin(nullptr);
    // Runs pending deferred deletions before the store is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    store.reset();
}

QString BlogFixture::addAccount(const QString &email, const QString &role,
                                const firestore::Map &extra)
{
    auth::EmbeddedAccountAdmin accounts(store->storePath());
    const QString name = email.section(QLatin1Char('@'), 0, 0);
    const QString uid = blockingWait(accounts.createUser(email, kPassword, name)).uid;
    firestore::Map profile{{QStringLiteral("role"), role},
                           {QStringLiteral("email"), email},
                           {QStringLiteral("displayName"), name}};
    // Entries of extra are inserted after the defaults, so a role, email or displayName key in
    // extra replaces the default.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        profile.insert(it.key(), it.value());
    set(QStringLiteral("users/") + uid, profile);
    return uid;
}

bool BlogFixture::signsIn(const QString &email, const QString &password) const
{
    auth::EmbeddedAuthBackend accounts(store->storePath());
    // A rejected sign-in throws AuthException, which becomes false; other exceptions pass through.
    try {
        blockingWait(accounts.signInWithEmailAndPassword(email, password));
    } catch (const auth::AuthException &) {
        return false;
    }
    return true;
}

firestore::DocumentSnapshot BlogFixture::get(const QString &path) const
{
    return blockingWait(db()->doc(path).get());
}

void BlogFixture::set(const QString &path, const firestore::Map &data, bool merge) const
{
    blockingWait(db()->doc(path).set(data, merge));
}

QString BlogFixture::add(const QString &collection, const firestore::Map &data) const
{
    return blockingWait(db()->collection(collection).add(data)).id();
}

QList<firestore::DocumentSnapshot> BlogFixture::documents(const QString &collection) const
{
    return blockingWait(db()->collection(collection).get()).docs();
}

bool BlogFixture::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    // Spins the event loop until condition holds or timeoutMs passes, and answers false on
    // timeout.
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace veltora::test
