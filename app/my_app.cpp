/*
 * Chooses and shows one root screen from three inputs: the sign-in flag, the authentication state
 * and a live profile document. Changes to the flag, to the auth state and every profile snapshot
 * or error all go through requestRebuild. requestRebuild runs rebuild, which works out the auth
 * state, starts or stops the profile listener, asks RootDecision for a rule and hands it to
 * present. present builds a new view only when the rule's slot changes; otherwise it just passes
 * the current role to the idle watcher.
 */
#include "app/my_app.h"

#include "app/services/user_profile_store.h"

#include "app/inactivity_wrapper.h"
#include "app/placeholder_screen.h"
#include "app/progress_view.h"
#include "app/session/session_state.h"
#include "app/session/user_profile.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/ui/theme.h"

#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"

#include <QVBoxLayout>

namespace veltora::app {

// m_auth and m_db are guarded pointers to the shared instances; either may be null, and rebuild
// and followProfile check for that.
MyApp::MyApp(const RootViews &views, const session::PeriodicTimerFactory &timers, QWidget *parent)
    : QWidget(parent)
    , m_views(views)
    , m_timers(timers)
    , m_auth(auth::Auth::instance())
    , m_db(firestore::Firestore::instance())
{
    setObjectName(QStringLiteral("MyApp"));
    setWindowTitle(kTitle);
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::Theme::background());
    setPalette(pal);

    // Filling in missing factories here lets makeView call them without checking.
    if (!m_views.loginScreen) {
        m_views.loginScreen = [](QWidget *parent) {
            return new PlaceholderScreen(QStringLiteral("Giriş"), parent);
        };
    }
    if (!m_views.dashboard) {
        m_views.dashboard = [] {
            return new dashboard::AdminDashboard;
        };
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Neither signal's payload is used: rebuild reads the flag and the auth state itself.
    connect(&session::SessionState::isSession2faVerified(), &session::BoolNotifier::changed, this,
            &MyApp::requestRebuild);
    if (m_auth) {
        connect(m_auth, &auth::Auth::authStateChanged, this, &MyApp::requestRebuild);
    }
    // The first pass shows a screen before any signal arrives.
    requestRebuild();
}

MyApp::~MyApp()
{
    // Ends the profile listener, whose callbacks capture this.
    m_profileListener.remove();
}

void MyApp::requestRebuild()
{
    // Listeners may answer while a rebuild is under way; fold that into one more pass.
    if (m_rebuilding) {
        m_dirty = true;
        return;
    }
    m_rebuilding = true;
    // Example: a profile callback fires during rebuild and calls requestRebuild, which only sets
    // m_dirty; once rebuild returns, the loop runs it again with the new m_profile.
    do {
        m_dirty = false;
        rebuild();
    } while (m_dirty);
    m_rebuilding = false;
}

void MyApp::rebuild()
{
    using AuthState = RootDecision::AuthState;
    const bool verified = session::SessionState::isSession2faVerified().value();

    // Stays NoAccount unless the flag is verified and auth exists, so an unverified session never
    // looks at auth or the profile.
    AuthState authState = AuthState::NoAccount;
    std::optional<auth::AuthUser> user;
    if (verified && m_auth) {
        if (!m_auth->isStateKnown()) {
            authState = AuthState::NotYetKnown;
        } else if ((user = m_auth->currentUser())) {
            authState = AuthState::SignedIn;
        }
    }

    // The profile is watched only while the decision depends on it.
    if (authState == AuthState::SignedIn)
        followProfile(user->uid);
    else
        stopFollowingProfile();

    // When not signed in, m_profile has already been reset to waiting by stopFollowingProfile.
    const RootDecision::Rule rule = RootDecision::decide(verified, authState, m_profile);
    QString role;
    // The role is read only for the dashboard; every other rule passes an empty role.
    if (rule == RootDecision::Rule::Dashboard)
        role = session::UserProfile(m_profile.content.toMap()).role();
    present(rule, role);
}

void MyApp::followProfile(const QString &uid)
{
    // Once per account: a listener that failed is not opened again on every rebuild.
    if (uid == m_profileUid)
        return;
    stopFollowingProfile();
    m_profileUid = uid;
    // With no database the profile counts as failed; m_profileUid is already set, so later
    // rebuilds for the same account do not retry.
    if (!m_db) {
        m_profile = RootDecision::Profile::failed();
        return;
    }
    m_profileListener = services::UserProfileStore::listen(
        this, uid,
        [this, uid](const firestore::DocumentSnapshot &snapshot) {
            // The uid is captured by value, so callbacks still arriving from a previous account's
            // listener are dropped.
            if (uid != m_profileUid)
                return;
            // A document that does not exist gives missing, which is kept apart from failed.
            m_profile = snapshot.exists()
                            ? RootDecision::Profile::document(firestore::Value(snapshot.data()))
                            : RootDecision::Profile::missing();
            requestRebuild();
        },
        [this, uid](const firestore::FirestoreException &) {
            if (uid != m_profileUid)
                return;
            m_profile = RootDecision::Profile::failed();
            requestRebuild();
        });
}

void MyApp::stopFollowingProfile()
{
    m_profileListener.remove();
    m_profileUid.clear();
    m_profile = RootDecision::Profile::waiting();
}

void MyApp::present(RootDecision::Rule rule, const QString &role)
{
    m_rule = rule;
    const int slot = RootDecision::slotOf(rule);
    // Rules that share a slot keep the same view. m_current is a guarded pointer, so if the view
    // is deleted elsewhere a new one is built.
    if (slot == m_slot && m_current) {
        // Later snapshots that keep the dashboard leave the idle watcher running.
        if (m_wrapper)
            m_wrapper->setRole(role);
        return;
    }
    m_slot = slot;
    QWidget *next = makeView(RootDecision::shownFor(rule), role);
    if (QWidget *previous = m_current) {
        // The previous view may be inside one of its own handlers (the sign-in screen
        // setting the flag): let it finish before it goes.
        if (auto *watcher = qobject_cast<InactivityWrapper *>(previous))
            watcher->retire();
        layout()->removeWidget(previous);
        previous->hide();
        previous->deleteLater();
    }
    m_current = next;
    // Null unless the new view is the dashboard wrapper.
    m_wrapper = qobject_cast<InactivityWrapper *>(next);
    layout()->addWidget(next);
    next->show();
}

QWidget *MyApp::makeView(RootDecision::Shown shown, const QString &role)
{
    switch (shown) {
    case RootDecision::Shown::SignInScreen: {
        QWidget *login = m_views.loginScreen(this);
        login->setObjectName(QStringLiteral("LoginScreen"));
        return login;
    }
    case RootDecision::Shown::ProgressView:
        return new ProgressView;
    case RootDecision::Shown::Dashboard:
        break;
    }
    // Every dashboard is wrapped in the idle watcher, together with the role and the timer
    // factory.
    QWidget *dashboard = m_views.dashboard();
    dashboard->setObjectName(QStringLiteral("AdminDashboard"));
    return new InactivityWrapper(role, dashboard, m_timers);
}

} // namespace veltora::app
