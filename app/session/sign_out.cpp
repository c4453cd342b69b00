#include "app/session/sign_out.h"

#include "app/session/session_state.h"
#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"

#include "app/services/backends.h"
#include "app/services/user_profile_store.h"

#include <QDebug>

namespace veltora::session {

namespace {
firestore::Map needsSecondStep()
{
    return {{QStringLiteral("needs2faVerification"), true}};
}

void logFailure(const char *step, const QString &detail)
{
    qWarning().noquote() << step << detail;
}

/// Step 2; any failure, a missing document included, is only logged.
QCoro::Task<void> markNeedsSecondStep(QString uid)
{
    try {
        // Named tasks: GCC 12 may destroy temporaries of a co_await twice.
        auto update = services::UserProfileStore::update(uid, needsSecondStep());
        co_await update;
    } catch (const firestore::FirestoreException &e) {
        logFailure("⚠️ Oturum kapatma: profil güncellenemedi:", e.text());
    } catch (const std::exception &e) {
        logFailure("⚠️ Oturum kapatma: profil güncellenemedi:", QString::fromUtf8(e.what()));
    }
}
} // namespace

QCoro::Task<void> SignOut::run()
{
    // The account is taken, and its profile update issued with the account's credentials,
    // before the flag is cleared: the sign-in screen that the cleared flag shows at once
    // signs the account out at its start.
    const std::optional<auth::AuthUser> user = services::Backends::currentUser();
    std::optional<QCoro::Task<void>> marking;
    if (user && services::Backends::hasDatabase())
        marking.emplace(markNeedsSecondStep(user->uid));
    SessionState::isSession2faVerified().setValue(false);
    if (marking)
        co_await *marking;

    // The client may have gone while the update was under way (the program closing).
    auth::Auth *auth = auth::Auth::instance();
    if (!auth)
        co_return;
    try {
        auto signOut = auth->signOut();
        co_await signOut;
    } catch (const auth::AuthException &e) {
        logFailure("❌ Oturum kapatılamadı:", e.code());
    } catch (const std::exception &e) {
        logFailure("❌ Oturum kapatılamadı:", QString::fromUtf8(e.what()));
    }
}

} // namespace veltora::session
