/*
 * Builds an accounts client on the embedded store file and installs it as auth::Auth::instance()
 * for the object's lifetime, then makes and signs in one staff account. makeAccount() creates the
 * account through a separate EmbeddedAccountAdmin on the same file. It then writes the account's
 * profile to users/<uid> in the default database. addAccount() does the same for this object's
 * store path.
 */
#include "tests/support/signed_in_staff.h"

#include "platform/auth/embedded_account_admin.h"
#include "platform/auth/embedded_auth_backend.h"
#include "platform/firestore/document_reference.h"
#include "platform/firestore/firestore.h"
#include "tests/peers/blocking_wait.h"

namespace veltora::test {

using veltora::testing::blockingWait;

SignedInStaff::SignedInStaff(const QString &storePath, const QString &email, const QString &role)
    : m_storePath(storePath)
    , m_auth(std::make_unique<auth::Auth>(std::make_unique<auth::EmbeddedAuthBackend>(storePath)))
{
    auth::Auth::setInstance(m_auth.get());
    m_uid = addAccount(email, role);
    signInAs(email);
}

SignedInStaff::~SignedInStaff()
{
    // The instance is cleared only while it is still this object's client, so a client installed
    // later by someone else is left in place.
    if (auth::Auth::instance() == m_auth.get())
        auth::Auth::setInstance(nullptr);
}

QString SignedInStaff::addAccount(const QString &email, const QString &role,
                                  const firestore::Map &extra) const
{
    return makeAccount(m_storePath, email, role, extra);
}

QString SignedInStaff::makeAccount(const QString &storePath, const QString &email,
                                   const QString &role, const firestore::Map &extra)
{
    auth::EmbeddedAccountAdmin accounts(storePath);
    const QString name = email.section(QLatin1Char('@'), 0, 0);
    const QString uid = blockingWait(accounts.createUser(email, kPassword, name)).uid;
    firestore::Map profile{{QStringLiteral("role"), role},
                           {QStringLiteral("email"), email},
                           {QStringLiteral("displayName"), name}};
    // The entries of extra are inserted last, so they override role, email or displayName when
    // they share a key.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        profile.insert(it.key(), it.value());
    blockingWait(firestore::Firestore::instance()->doc(QStringLiteral("users/") + uid).set(profile));
    return uid;
}

void SignedInStaff::signInAs(const QString &email)
{
    // Signs out first when anyone is signed in, then signs in with the shared kPassword.
    if (m_auth->currentUser())
        blockingWait(m_auth->signOut());
    blockingWait(m_auth->signInWithEmailAndPassword(email, kPassword));
}

} // namespace veltora::test
