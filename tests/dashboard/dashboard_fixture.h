/*
 * Gives each dashboard test a fresh embedded store and account backend, set up as the default app,
 * plus a 1400×900 top-level window to host the dashboard. It also sets the process-wide 2FA flag
 * and idle counter. A test usually calls signIn to create a staff account, write its profile and
 * sign it in, then calls showDashboard, which waits until the dashboard leaves its Loading view.
 * The set, update, add and get helpers block on each store call with QCoro::waitFor, so tests read
 * results in order. TearDown clears the dashboard's static check hooks, destroys the window,
 * flushes deferred deletes and only then drops the store.
 */
#pragma once

#include "app/dashboard/admin_dashboard.h"

#include "app/session/session_state.h"
#include "platform/auth/auth.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/core/default_app.h"
#include "platform/core/project_options.h"
#include "platform/firestore/firestore.h"
#include "tests/stubs/embedded_test_app.h"
#include "tests/stubs/qt_printers.h"
#include "tests/stubs/wait_for.h"

#include <QCoroTask>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace veltora::test {

/// A fresh embedded store and accounts in a temporary folder as the default app, a
/// window to show the dashboard in, and the process-wide sign-in values at their start.
class DashboardFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new EmbeddedTestApp per test keeps stored documents and accounts from leaking between
        // tests; the ASSERT stops SetUp, and so the test body, if the store did not open.
        m_store = std::make_unique<EmbeddedTestApp>();
        ASSERT_TRUE(m_store->isValid());
        // Sets process-wide session values that outlive the fixture; TearDown puts the 2FA flag
        // back to false so later tests do not inherit it.
        session::SessionState::isSession2faVerified().setValue(true);
        session::SessionState::sessionTimeNotifier().setValue(
            session::SessionState::kIdleLimitSeconds);
        window = std::make_unique<QWidget>();
        window->resize(1400, 900);
    }

    // Order matters: the window, and with it any dashboard parented to it, goes before the store,
    // so widgets never outlive the backend they read from.
    void TearDown() override
    {
        // The dashboard's seams go back to their start even after a failed assertion.
        dashboard::AdminDashboard::setVersionCheck({});
        dashboard::AdminDashboard::setMustChangePasswordCheck({});
        window.reset();
        // Objects queued with deleteLater are destroyed here, while the store still exists,
        // instead of at some later event loop pass after m_store is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_store.reset();
        session::SessionState::isSession2faVerified().setValue(false);
    }

    QString storePath() const { return m_store->storePath(); }
    firestore::Firestore *db() const { return firestore::Firestore::instance(); }
    auth::Auth *auth() const { return auth::Auth::instance(); }
    static QString password() { return QStringLiteral("Dogru-Sifre-2024!"); }

    /// A staff account with its profile, signed in; answers its id.
    QString signIn(const firestore::Map &profile,
                   const QString &accountName = QStringLiteral("Hesap Adı"))
    {
        // The pre-increment gives every call in one test its own address: the first account is
        // staff1, the second staff2, so repeated sign-ins never collide.
        const QString email = QStringLiteral("staff%1@veltora.test").arg(++m_accounts);
        auth::EmbeddedAccountAdmin admin(storePath());
        const QString uid = QCoro::waitFor(admin.createUser(email, password(), accountName)).uid;
        // With an empty profile no users document is written, which lets a test sign in an account
        // that has no profile at all.
        if (!profile.isEmpty())
            set(QStringLiteral("users/") + uid, profile);
        // Sign-in comes after the profile write, so the profile document already exists when the
        // signed-in user's first snapshot arrives.
        QCoro::waitFor(auth()->signInWithEmailAndPassword(email, password()));
        return uid;
    }

    void set(const QString &path, const firestore::Map &data, bool merge = false)
    {
        QCoro::waitFor(db()->doc(path).set(data, merge));
    }
    void update(const QString &path, const firestore::Map &fields)
    {
        QCoro::waitFor(db()->doc(path).update(fields));
    }
    QString add(const QString &collection, const firestore::Map &data)
    {
        // doc() with no id gives a reference with a generated id; the returned path is the
        // collection name, a slash and that id.
        const firestore::DocumentReference ref = db()->collection(collection).doc();
        QCoro::waitFor(ref.set(data));
        return ref.path();
    }
    firestore::DocumentSnapshot get(const QString &path)
    {
        return QCoro::waitFor(db()->doc(path).get());
    }

    /// A dashboard shown in the test window, after its first profile snapshot.
    dashboard::AdminDashboard *showDashboard()
    {
        // Parented to the window, so window.reset() in TearDown deletes it and the QPointer member
        // turns null.
        dashboard = new dashboard::AdminDashboard(window.get());
        dashboard->resize(window->size());
        window->show();
        dashboard->show();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void; on timeout the test is marked failed and the dashboard is still
        // returned.
        EXPECT_TRUE(waitFor(
            [this] { return dashboard->view() != dashboard::AdminDashboard::View::Loading; }));
        return dashboard;
    }

    // Static wrapper that supplies kWaitMs as the default timeout; it returns false if the
    // condition never held in time.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = kWaitMs)
    {
        return veltora::test::waitFor(condition, timeoutMs);
    }

    std::unique_ptr<EmbeddedTestApp> m_store;
    std::unique_ptr<QWidget> window;
    // A guarded pointer, so tests holding it see null rather than a dangling pointer once the
    // window has deleted the dashboard.
    QPointer<dashboard::AdminDashboard> dashboard;
    // Counts accounts created in this test; signIn uses it to make unique addresses.
    int m_accounts = 0;
};

/// A module screen registered for the life of the guard, even when an assertion fails.
class ScreenRegistration
{
public:
    // Registers in the constructor and unregisters in the destructor, so a failing assertion that
    // leaves the scope early still removes the screen.
    ScreenRegistration(const QString &title, dashboard::AdminDashboard::ScreenFactory factory)
        : m_title(title)
    {
        dashboard::AdminDashboard::registerScreen(title, std::move(factory));
    }
    ~ScreenRegistration() { dashboard::AdminDashboard::unregisterScreen(m_title); }

private:
    QString m_title;
};

// Builds an admin profile whose permissions map holds each granted title set to true; a title
// given twice becomes one key.
inline firestore::Map adminWith(const QStringList &granted)
{
    firestore::Map permissions;
    for (const QString &title : granted)
        permissions.insert(title, true);
    return {{QStringLiteral("role"), QStringLiteral("admin")},
            {QStringLiteral("displayName"), QStringLiteral("Ayşe Kaya")},
            {QStringLiteral("permissions"), permissions}};
}

// A head-manager profile with a role and a display name but no permissions map.
inline firestore::Map headManager()
{
    return {{QStringLiteral("role"), QStringLiteral("yonetici")},
            {QStringLiteral("displayName"), QStringLiteral("İlker Demir")}};
}

} // namespace veltora::test
