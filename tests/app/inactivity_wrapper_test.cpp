/*
 * Tests the idle countdown that wraps the dashboard and the sign-out it ends in. Each test signs
 * in a staff account through the fixture and builds MyApp with a small dashboard of one button and
 * one field. MyApp also gets a ManualTimers factory, so the countdown is driven by firing ticks
 * instead of waiting. The countdown's value is read through the shared session notifier. The
 * sign-out is checked through the flag, the root view's rule, the auth state and the stored
 * profile.
 */
#include "app/inactivity_wrapper.h"
#include "app/my_app.h"
#include "app/session/sign_out.h"
#include "tests/app/app_test_fixture.h"
#include "tests/app/manual_timer.h"
#include "tests/stubs/write_marker.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace veltora;
using namespace veltora::app;
using namespace veltora::app::test;
using firestore::Map;
using Rule = RootDecision::Rule;

namespace {

session::IntNotifier &remaining()
{
    return session::SessionState::sessionTimeNotifier();
}

// Polls with the event loop running for up to three seconds, because rule changes follow
// asynchronous auth and profile events.
bool reaches(const MyApp &root, Rule rule)
{
    return QTest::qWaitFor([&root, rule] { return root.currentRule() == rule; }, 3000);
}

/// A dashboard stand-in with a button and a text field.
QWidget *makeDashboard()
{
    auto *dashboard = new QWidget;
    auto *layout = new QVBoxLayout(dashboard);
    auto *button = new QPushButton(QStringLiteral("Modül"), dashboard);
    // The object names let a test find each child by name.
    button->setObjectName(QStringLiteral("button"));
    auto *field = new QLineEdit(dashboard);
    field->setObjectName(QStringLiteral("field"));
    layout->addWidget(button);
    layout->addWidget(field);
    return dashboard;
}

} // namespace

class InactivityWrapperTest : public AppTestFixture
{
protected:
    /// The root view on the dashboard of a signed-in account with this role.
    std::unique_ptr<MyApp> dashboardFor(const QString &role)
    {
        // needs2faVerification false together with the flag set true is what the decision needs
        // for Rule::Dashboard.
        m_uid = signedInStaff(Map{{"role", role}, {"needs2faVerification", false}});
        session::SessionState::isSession2faVerified().setValue(true);
        // The factory is handed in so every timer the wrapper makes can be fired by hand.
        auto root = std::make_unique<MyApp>(RootViews{{}, &makeDashboard}, m_timers.factory());
        EXPECT_TRUE(reaches(*root, Rule::Dashboard));
        return root;
    }

    QString m_uid;
    ManualTimers m_timers;
};

TEST_F(InactivityWrapperTest, AnIdleAdminIsSignedOutOnThe601stTick)
{
    // Set away from 600 first, so the later check proves that starting the countdown writes 600
    // itself.
    remaining().setValue(123); // the watcher's start sets it back
    auto root = dashboardFor(QStringLiteral("admin"));
    ManualTimer *timer = m_timers.last();
    ASSERT_NE(timer, nullptr);
    // A 1000 ms interval, so each fire() stands for one second.
    EXPECT_EQ(timer->interval(), 1000);
    EXPECT_EQ(remaining().value(), 600);

    // 600 ticks bring 600 down to 0 without signing out; the sign-out comes only with the next
    // tick.
    timer->fire(600);
    EXPECT_EQ(remaining().value(), 0) << "the header shows 0:00 for the last second";
    EXPECT_TRUE(session::SessionState::isSession2faVerified().value());
    EXPECT_EQ(root->currentRule(), Rule::Dashboard);

    // The 601st tick signs out. The flag drops synchronously, so the rule has changed before any
    // waiting.
    timer->fire();
    EXPECT_FALSE(session::SessionState::isSession2faVerified().value()) << "the flag drops at once";
    EXPECT_EQ(root->currentRule(), Rule::NotVerified);
    EXPECT_EQ(root->currentView()->objectName(), QStringLiteral("LoginScreen"));

    // The remaining steps finish on their own.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !auth()->currentUser().has_value(); }, 3000));
    // Signing out marks the profile as needing the second step again and leaves the role as it
    // was.
    EXPECT_EQ(profile(m_uid).get(QStringLiteral("needs2faVerification")), firestore::Value(true));
    EXPECT_EQ(profile(m_uid).get(QStringLiteral("role")), firestore::Value("admin"));
}

TEST_F(InactivityWrapperTest, SigningInAgainStartsFrom600)
{
    auto root = dashboardFor(QStringLiteral("admin"));
    // 601 ticks run the countdown to its sign-out. fire() stops early once the timer is stopped,
    // so spare ticks do nothing.
    m_timers.last()->fire(601);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !auth()->currentUser().has_value(); }, 3000));

    // What a completed sign-in does: password, second step, flag.
    signIn(QStringLiteral("staff1@veltora.test"));
    updateProfile(m_uid, Map{{"needs2faVerification", false}});
    session::SessionState::isSession2faVerified().setValue(true);
    ASSERT_TRUE(reaches(*root, Rule::Dashboard));
    // Reaching the dashboard again starts a fresh countdown at 600 on a running timer.
    EXPECT_EQ(remaining().value(), 600);
    ASSERT_NE(m_timers.last(), nullptr);
    EXPECT_TRUE(m_timers.last()->isActive());
}

TEST_F(InactivityWrapperTest, AHeadManagerIsNeverSignedOutForIdleness)
{
    auto root = dashboardFor(QStringLiteral("yonetici"));
    // An empty list shows that no timer was ever created for the yonetici role, not merely one
    // left stopped.
    EXPECT_TRUE(m_timers.made.isEmpty()) << "no countdown for head managers";
    auto *wrapper = qobject_cast<InactivityWrapper *>(root->currentView());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_FALSE(wrapper->isCounting());

    // Set by hand to 100, so a reset to 600 caused by the press would show.
    remaining().setValue(100);
    QTest::mouseClick(wrapper->dashboard()->findChild<QPushButton *>(), Qt::LeftButton);
    EXPECT_EQ(remaining().value(), 100) << "presses do not touch the counter";
    ASSERT_TRUE(veltora::test::markerDelivered(db()));
    EXPECT_TRUE(session::SessionState::isSession2faVerified().value());
    EXPECT_EQ(root->currentRule(), Rule::Dashboard);
}

TEST_F(InactivityWrapperTest, PressesInsideTheDashboardResetBelow590)
{
    auto root = dashboardFor(QStringLiteral("admin"));
    auto *wrapper = qobject_cast<InactivityWrapper *>(root->currentView());
    ASSERT_NE(wrapper, nullptr);
    // The root is sized and shown so that input events reach visible widgets.
    root->resize(800, 600);
    root->show();
    QWidget *dashboard = wrapper->dashboard();
    auto *button = dashboard->findChild<QPushButton *>(QStringLiteral("button"));
    auto *field = dashboard->findChild<QLineEdit *>(QStringLiteral("field"));
    // A separate top-level widget whose input does not belong to the dashboard.
    QWidget outside;
    QDialog dialog(dashboard); // a window of its own above the dashboard
    dialog.show();

    struct Case
    {
        const char *name;
        int before;
        std::function<void()> act;
        int after;
    };
    // Each case sets the counter, performs one input and names the value it expects. A left press
    // on the button resets only when fewer than 590 seconds remain: 595 and 590 stay, 589 becomes
    // 600. Presses on the page, right presses and key presses inside the dashboard reset.
    // Movement, input outside the dashboard and presses on the dialog leave the counter alone.
    const Case cases[] = {
        {"press with 595 left", 595, [&] { QTest::mousePress(button, Qt::LeftButton); }, 595},
        {"press with 590 left", 590, [&] { QTest::mousePress(button, Qt::LeftButton); }, 590},
        {"press with 589 left", 589, [&] { QTest::mousePress(button, Qt::LeftButton); }, 600},
        {"press on the page itself", 10, [&] { QTest::mousePress(dashboard, Qt::LeftButton); }, 600},
        {"right button", 10, [&] { QTest::mousePress(field, Qt::RightButton); }, 600},
        {"key press in a field", 300, [&] { QTest::keyPress(field, Qt::Key_A); }, 600},
        {"mouse movement", 300, [&] { QTest::mouseMove(button, QPoint(3, 3)); }, 300},
        {"press outside the dashboard", 300, [&] { QTest::mousePress(&outside, Qt::LeftButton); },
         300},
        {"key press outside the dashboard", 300, [&] { QTest::keyPress(&outside, Qt::Key_A); }, 300},
        {"press on a dialog above it", 300, [&] { QTest::mousePress(&dialog, Qt::LeftButton); },
         300},
    };
    for (const Case &c : cases) {
        // The counter is set per case, so each row is independent of the one before.
        remaining().setValue(c.before);
        c.act();
        EXPECT_EQ(remaining().value(), c.after) << c.name;
    }
}

TEST_F(InactivityWrapperTest, RoleChangesWhileShownStartOrStopTheCountdown)
{
    auto root = dashboardFor(QStringLiteral("admin"));
    auto *wrapper = qobject_cast<InactivityWrapper *>(root->currentView());
    ASSERT_NE(wrapper, nullptr);
    ManualTimer *adminTimer = m_timers.last();
    // 100 ticks take the admin countdown from 600 to 500.
    adminTimer->fire(100);
    EXPECT_EQ(remaining().value(), 500);

    // Switching to yonetici while shown stops the counting without replacing the wrapper.
    updateProfile(m_uid, Map{{"role", "yonetici"}});
    ASSERT_TRUE(QTest::qWaitFor([wrapper] { return !wrapper->isCounting(); }, 3000));
    EXPECT_EQ(root->currentView(), wrapper) << "the same watcher stays";

    updateProfile(m_uid, Map{{"role", "admin"}});
    ASSERT_TRUE(QTest::qWaitFor([wrapper] { return wrapper->isCounting(); }, 3000));
    // Back on admin, the same wrapper counts again from 600, not from the 500 it had reached.
    EXPECT_EQ(remaining().value(), 600);
}

class SignOutTest : public AppTestFixture
{};

TEST_F(SignOutTest, ClearsTheFlagMarksTheProfileAndSignsOut)
{
    struct Case
    {
        const char *name;
        bool signedIn;
        bool hasProfile;
    };
    // Covers a signed-in account with a profile, a signed-in account whose profile was deleted so
    // the update fails, and nobody signed in.
    const Case cases[] = {
        {"with a profile", true, true},
        {"profile missing: the update fails, the sign-out still happens", true, false},
        {"nobody signed in", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString uid;
        if (c.signedIn) {
            uid = signedInStaff(Map{{"role", "admin"}, {"needs2faVerification", false}});
            if (!c.hasProfile)
                deleteProfile(uid);
        }
        // Set true on each pass, so the check right after run() shows that run() itself cleared
        // it.
        session::SessionState::isSession2faVerified().setValue(true);

        // run() clears the flag before returning its task. Waiting on the task finishes the
        // profile update and the sign-out.
        auto steps = session::SignOut::run();
        EXPECT_FALSE(session::SessionState::isSession2faVerified().value())
            << "step 1 is immediate";
        QCoro::waitFor(steps);

        EXPECT_FALSE(auth()->currentUser().has_value());
        if (c.signedIn) {
            const firestore::DocumentSnapshot snapshot = profile(uid);
            // A failed update on a deleted profile must not create the document, so exists() must
            // equal hasProfile.
            EXPECT_EQ(snapshot.exists(), c.hasProfile) << "no document is made";
            if (c.hasProfile) {
                EXPECT_EQ(snapshot.get(QStringLiteral("needs2faVerification")),
                          firestore::Value(true));
            }
        }
    }
}
