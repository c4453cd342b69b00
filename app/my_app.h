#pragma once

#include "app/root_decision.h"
#include "app/session/periodic_timer.h"

#include "platform/firestore/listener_registration.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace veltora::auth {
class Auth;
}
namespace veltora::firestore {
class Firestore;
}

namespace veltora::app {

class InactivityWrapper;

/// Makes the screens the root view chooses between; each call makes a new one. The
/// sign-in screen is made inside the root view: moving a finished screen into a styled
/// parent would style every one of its widgets again.
struct RootViews
{
    std::function<QWidget *(QWidget *parent)> loginScreen;
    std::function<QWidget *()> dashboard;
};

/// The root view: shows the sign-in screen, a progress view or the dashboard inside
/// the idle watcher, following the sign-in flag, the authentication state of the
/// default app and the live profile document of the signed-in account.
class MyApp : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Veltora - Yönetici Paneli");

    /// A missing dashboard view is the AdminDashboard, a missing sign-in view a stand-in
    /// page (until the sign-in screen exists); without a timer factory the idle
    /// watcher ticks every second.
    explicit MyApp(const RootViews &views = {}, const session::PeriodicTimerFactory &timers = {},
                   QWidget *parent = nullptr);
    ~MyApp() override;

    RootDecision::Rule currentRule() const { return m_rule; }
    QWidget *currentView() const { return m_current; }

private:
    void requestRebuild();
    void rebuild();
    void followProfile(const QString &uid);
    void stopFollowingProfile();
    void present(RootDecision::Rule rule, const QString &role);
    QWidget *makeView(RootDecision::Shown shown, const QString &role);

    RootViews m_views;
    session::PeriodicTimerFactory m_timers;
    QPointer<auth::Auth> m_auth;
    QPointer<firestore::Firestore> m_db;

    QString m_profileUid;
    RootDecision::Profile m_profile;
    firestore::ListenerRegistration m_profileListener;

    RootDecision::Rule m_rule = RootDecision::Rule::NotVerified;
    int m_slot = -1;
    QPointer<QWidget> m_current;
    QPointer<InactivityWrapper> m_wrapper;
    bool m_rebuilding = false;
    bool m_dirty = false;
};

} // namespace veltora::app
