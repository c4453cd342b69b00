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
} // namespace

QCoro::Task<void> SignOut::run()
{
    SessionState::isSession2faVerified().setValue(false);

    if (!auth::Auth::instance())
        co_return;
    if (const std::optional<auth::AuthUser> user = services::Backends::currentUser()) {
        try {
            if (services::Backends::hasDatabase()) {
                // Named tasks: GCC 12 may destroy temporaries of a co_await twice.
                auto update = services::UserProfileStore::update(user->uid, needsSecondStep());
                co_await update;
            }
        } catch (const firestore::FirestoreException &e) {
            logFailure("⚠️ Oturum kapatma: profil güncellenemedi:", e.text());
        } catch (const std::exception &e) {
            logFailure("⚠️ Oturum kapatma: profil güncellenemedi:",
                       QString::fromUtf8(e.what()));
        }
    }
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
