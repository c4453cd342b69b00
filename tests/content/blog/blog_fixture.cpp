/*
 * Test fixture for the blog screens, built on the embedded accounts fixture. Setup stores the blog
 * address setting, then adds an admin account and signs it in. The helpers check a password
 * against the embedded accounts, add a document by blocking on the store's add call, and forward
 * condition waits to the shared wait helper.
 */
#include "tests/content/blog/blog_fixture.h"

#include "platform/auth/embedded_auth_backend.h"
#include "platform/settings/settings.h"
#include "tests/peers/blocking_wait.h"
#include "tests/stubs/wait_for.h"

#include <QTest>

namespace veltora::test {

using veltora::testing::blockingWait;

void BlogFixture::SetUp()
{
    EmbeddedAccountsFixture::SetUp();
    // A fatal failure in the base setup leaves nothing to build on, so the blog setting and the
    // editor account are skipped.
    if (HasFatalFailure())
        return;
    settings::Settings::setValue(QStringLiteral("web/blogUrl"), kBlogUrl);
    // The staff member with the blog module who works on the authors.
    editor = addAccount(QStringLiteral("editor@veltora.test"), QStringLiteral("admin"));
    signIn(QStringLiteral("editor@veltora.test"));
}

bool BlogFixture::signsIn(const QString &email, const QString &password) const
{
    auth::EmbeddedAuthBackend accounts(store->storePath());
    // A failed sign-in arrives as AuthException from the awaited task and becomes false; any other
    // exception escapes to the test.
    try {
        blockingWait(accounts.signInWithEmailAndPassword(email, password));
    } catch (const auth::AuthException &) {
        return false;
    }
    return true;
}

QString BlogFixture::add(const QString &collection, const firestore::Map &data) const
{
    // Blocks until the store assigns the new document's id and returns that id.
    return blockingWait(db()->collection(collection).add(data)).id();
}

bool BlogFixture::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return veltora::test::waitFor(condition, timeoutMs);
}

} // namespace veltora::test
