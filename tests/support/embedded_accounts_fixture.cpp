/*
 * Gives each test a new EmbeddedTestApp and hands that app's account admin to AdminAuthService;
 * TearDown undoes these steps in reverse order. The helper methods block on the program's default
 * database and accounts client, so they work only between SetUp and TearDown.
 */
#include "tests/support/embedded_accounts_fixture.h"

#include "app/services/admin_auth_service.h"
#include "platform/auth/auth.h"
#include "platform/core/default_app.h"
#include "tests/peers/blocking_wait.h"

#include <QCoreApplication>

namespace veltora::test {

using veltora::testing::blockingWait;

void EmbeddedAccountsFixture::SetUp()
{
    store = std::make_unique<EmbeddedTestApp>();
    ASSERT_TRUE(store->isValid());
    services::AdminAuthService::setAccountAdmin(store->app()->accountAdmin());
}

void EmbeddedAccountsFixture::TearDown()
{
    // The service is detached first, so it is not left pointing at the admin of the app destroyed
    // below.
    services::AdminAuthService::setAccountAdmin(nullptr);
    // Objects queued with deleteLater() are deleted here, while the store still exists, rather
    // than after store.reset().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    store.reset();
}

QString EmbeddedAccountsFixture::addAccount(const QString &email, const QString &role,
                                            const firestore::Map &extra)
{
    return SignedInStaff::makeAccount(store->storePath(), email, role, extra);
}

QString EmbeddedAccountsFixture::signIn(const QString &email, const QString &password)
{
    auth::Auth *accounts = auth::Auth::instance();
    // Signs out whoever is signed in first, so the new sign-in replaces that user instead of
    // stacking on it.
    if (accounts->currentUser())
        blockingWait(accounts->signOut());
    return blockingWait(accounts->signInWithEmailAndPassword(email, password)).uid;
}

firestore::DocumentSnapshot EmbeddedAccountsFixture::get(const QString &path) const
{
    // Reads through Firestore::instance(), the default database, which SetUp made the embedded
    // store.
    return blockingWait(db()->doc(path).get());
}

void EmbeddedAccountsFixture::set(const QString &path, const firestore::Map &data, bool merge) const
{
    blockingWait(db()->doc(path).set(data, merge));
}

QList<firestore::DocumentSnapshot> EmbeddedAccountsFixture::documents(const QString &collection) const
{
    return blockingWait(db()->collection(collection).get()).docs();
}

} // namespace veltora::test
