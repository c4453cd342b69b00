/*
 * Tests the dashboard header, notification bell and quick statistics chips against documents
 * written to the store for the signed-in account. Small builders make task, manager-note and
 * staff-note maps. One plain test checks the header's static text formatters. The fixture tests
 * sign in, show the dashboard, write documents and then wait for the bell count and chip values to
 * follow them. Others cover the idle timer's colour, a stale user count, chip clicks, the bell's
 * empty-state message and the account menu's sign-out, which leaves needs2faVerification set on
 * the profile.
 */
#include "tests/dashboard/dashboard_fixture.h"

#include "app/dashboard/dashboard_counts.h"
#include "app/dashboard/dashboard_header.h"
#include "app/dashboard/notification_bell.h"
#include "app/dashboard/notification_centre.h"
#include "app/dashboard/panel_module.h"
#include "app/dashboard/quick_stats_bar.h"
#include "app/dashboard/stat_chip.h"
#include "app/session/session_state.h"
#include "app/session/sign_out.h"
#include "app/ui/transient_message_bar.h"

#include "app/ui/theme.h"
#include "tests/stubs/drawn_colour.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidgetAction>

namespace veltora::test {

namespace {

// Builds an admin_tasks document addressed to uid, with status "pending" unless given. createdAt
// is left for the server to fill through a server timestamp.
firestore::Map task(const QString &uid, const QString &status = QStringLiteral("pending"))
{
    return {{QStringLiteral("targetUid"), uid},
            {QStringLiteral("senderName"), QStringLiteral("Sistem Yöneticisi")},
            {QStringLiteral("title"), QStringLiteral("Rapor hazırla")},
            {QStringLiteral("status"), status},
            {QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp()}};
}

// Builds a task_completed note for managerUid uid. read defaults to false, so the note counts as
// unread unless the caller passes true.
firestore::Map managerNote(const QString &uid, bool read = false)
{
    return {{QStringLiteral("type"), QStringLiteral("task_completed")},
            {QStringLiteral("managerUid"), uid},
            {QStringLiteral("adminName"), QStringLiteral("Ayşe")},
            {QStringLiteral("taskTitle"), QStringLiteral("Rapor hazırla")},
            {QStringLiteral("read"), read},
            {QStringLiteral("timestamp"), firestore::FieldValue::serverTimestamp()}};
}

// Builds an unread admin_notifications document of the given type, addressed to uid through
// targetUid.
firestore::Map staffNote(const QString &uid, const QString &type)
{
    return {{QStringLiteral("type"), type},
            {QStringLiteral("targetUid"), uid},
            {QStringLiteral("title"), QStringLiteral("Testiniz onaylandı")},
            {QStringLiteral("body"), QStringLiteral("Deneme 1 yayında.")},
            {QStringLiteral("read"), false},
            {QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp()}};
}

} // namespace

TEST(DashboardHeaderText, SessionTimeBreadcrumbAvatarAndBadge)
{
    // Minutes are not padded and seconds are padded to two digits, so 599 gives "9:59" and 5 gives
    // "0:05".
    const QList<QPair<int, QString>> times = {
        {600, QStringLiteral("10:00")}, {599, QStringLiteral("9:59")}, {60, QStringLiteral("1:00")},
        {59, QStringLiteral("0:59")},   {5, QStringLiteral("0:05")},   {0, QStringLiteral("0:00")},
    };
    for (const auto &[seconds, text] : times)
        EXPECT_EQ(dashboard::DashboardHeader::formatSessionTime(seconds), text) << seconds;
    EXPECT_EQ(dashboard::DashboardHeader::breadcrumb(QStringLiteral("Kullanıcı Yönetimi")),
              QStringLiteral("DASHBOARD / KULLANICI YÖNETIMI"));
    // Leading spaces are skipped before the first letter is taken and upper-cased, so "  ilker"
    // gives "I".
    EXPECT_EQ(dashboard::DashboardHeader::avatarLetter(QStringLiteral("  ilker"),
                                                       QStringLiteral("admin")),
              QStringLiteral("I"));
    // A blank name falls back to "A", both with role "admin" and with no name or role at all.
    EXPECT_EQ(dashboard::DashboardHeader::avatarLetter(QStringLiteral("  "),
                                                       QStringLiteral("admin")),
              QStringLiteral("A"));
    EXPECT_EQ(dashboard::DashboardHeader::avatarLetter(QString(), QString()), QStringLiteral("A"));
    // A count of zero shows no badge, counts up to 99 show as the number, and counts from 100 show
    // as "99+".
    const QList<QPair<int, QString>> badges = {
        {0, QString()},
        {1, QStringLiteral("1")},
        {99, QStringLiteral("99")},
        {100, QStringLiteral("99+")},
        {250, QStringLiteral("99+")},
    };
    for (const auto &[count, text] : badges)
        EXPECT_EQ(dashboard::NotificationBell::badgeText(count), text) << count;
}

// The label shows "10:00" right after sign-in, and it changes as soon as the shared session-time
// notifier does.
TEST_F(DashboardFixture, IdleTimerTurnsRedBelowOneMinute)
{
    signIn(adminWith({dashboard::PanelModule::kSummary}));
    showDashboard();
    QLabel *time = dashboard->header()->sessionTimeLabel();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->text(), QStringLiteral("10:00"));
    session::SessionState::sessionTimeNotifier().setValue(60);
    EXPECT_EQ(time->text(), QStringLiteral("1:00"));
    // Red only below one minute.
    EXPECT_FALSE(test::drawsColour(time, ui::Theme::red()));
    session::SessionState::sessionTimeNotifier().setValue(59);
    EXPECT_EQ(time->text(), QStringLiteral("0:59"));
    EXPECT_TRUE(test::drawsColour(time, ui::Theme::red()));
    // A header made again while the time is low shows it red from the start.
    dashboard->setDark(false);
    // The label is looked up again because setDark made the header again.
    time = dashboard->header()->sessionTimeLabel();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->text(), QStringLiteral("0:59"));
    EXPECT_TRUE(test::drawsColour(time, ui::Theme::red()));
}

TEST_F(DashboardFixture, BellAndChipsFollowTheDocumentsOfTheSignedInAccount)
{
    const QString uid = signIn(headManager());
    showDashboard();
    dashboard::NotificationBell *bell = dashboard->header()->bell();
    dashboard::QuickStatsBar *stats = dashboard->statsBar();
    // Before any documents exist the bell is at zero, and the user chip counts only the signed-in
    // account.
    EXPECT_EQ(bell->count(), 0);
    EXPECT_TRUE(waitFor([stats] {
        return stats->chip(QStringLiteral("Toplam Kullanıcı"))->value() == QLatin1String("1");
    }));

    // The mix is chosen so that only some documents count: a completed task, a task for another
    // account and a read note sit beside pending and unread ones.
    add(QStringLiteral("admin_tasks"), task(uid));
    add(QStringLiteral("admin_tasks"), task(uid, QStringLiteral("completed")));
    add(QStringLiteral("admin_tasks"), task(QStringLiteral("someone-else")));
    add(QStringLiteral("manager_notifications"), managerNote(uid));
    add(QStringLiteral("manager_notifications"), managerNote(uid, true));
    // A test-approval request addressed to no one reaches every head manager.
    add(QStringLiteral("manager_notifications"),
        {{QStringLiteral("type"), QStringLiteral("test_approval_request")},
         {QStringLiteral("read"), false}});
    add(QStringLiteral("admin_notifications"), staffNote(uid, QStringLiteral("test_approved")));
    add(QStringLiteral("admin_notifications"),
        {{QStringLiteral("type"), QStringLiteral("chat_message")}, {QStringLiteral("read"), false}});
    set(QStringLiteral("users/another"), {{QStringLiteral("role"), QStringLiteral("user")}});

    // The bell settles at 4 for this mix, and the chips are checked only after that point.
    EXPECT_TRUE(waitFor([bell] { return bell->count() == 4; }));
    EXPECT_EQ(stats->chip(QStringLiteral("Bekleyen Görev"))->value(), QStringLiteral("1"));
    EXPECT_EQ(stats->chip(QStringLiteral("Okunmamış Bildirim"))->value(), QStringLiteral("2"));
    // The unread chip offers an action here because it has something to show. With nothing unread
    // it does not, as the chip test below checks.
    EXPECT_TRUE(stats->chip(QStringLiteral("Okunmamış Bildirim"))->hasAction());
    EXPECT_EQ(stats->chip(QStringLiteral("Panel Sürümü"))->value(), QStringLiteral("v1.0.5"));
    // The users/another document raises the account total to 2.
    EXPECT_TRUE(waitFor([stats] {
        return stats->chip(QStringLiteral("Toplam Kullanıcı"))->value() == QLatin1String("2");
    }));

    // Up to 99 the number itself, from 100 "99+".
    firestore::WriteBatch batch = db()->batch();
    // The 96 extra pending tasks, added to the 4 already counted, bring the bell to exactly 100,
    // the first count shown as "99+". A single batch commit writes them all.
    for (int i = 0; i < 96; ++i)
        batch.set(db()->collection(QStringLiteral("admin_tasks")).doc(), task(uid));
    QCoro::waitFor(batch.commit());
    EXPECT_TRUE(waitFor([bell] { return bell->count() == 100; }));
    // The bell's accessible name carries the same text as its badge.
    EXPECT_EQ(bell->accessibleName(), QStringLiteral("99+"));
}

// A count that was asked for before counting stopped is never shown after it started
// again: it may be older than the truth.
TEST_F(DashboardFixture, AStaleUserCountIsNotShown)
{
    const QString uid = signIn(headManager());
    dashboard::DashboardCounts counts(uid);
    QList<qint64> shown;
    bool restarted = false;
    // Values are recorded only after the restart, so shown holds exactly what reaches the screen
    // once counting starts again.
    QObject::connect(&counts, &dashboard::DashboardCounts::changed, &counts, [&] {
        if (restarted && counts.userCount())
            shown << *counts.userCount();
    });
    // The count asked for here may still be answered after counting stops and starts again.
    counts.setCountUsers(true); // counts the one account...
    counts.setCountUsers(false);
    // ...while a second account is written after that count, unwaited.
    QCoro::Task<void> write = db()->doc(QStringLiteral("users/second"))
                                  .set({{QStringLiteral("role"), QStringLiteral("user")}});
    restarted = true;
    counts.setCountUsers(true);
    ASSERT_TRUE(waitFor([&counts] { return counts.userCount() == 2; }));
    // The write is awaited only after the fresh count has been seen, so the first count cannot
    // wait for it.
    QCoro::waitFor(std::move(write));
    // A single 2 means the first count's 1 never surfaced after the restart.
    EXPECT_EQ(shown, QList<qint64>{2});
}

TEST_F(DashboardFixture, ChipsSelectTheirModulesOnlyWhenAllowed)
{
    signIn(headManager());
    showDashboard();
    dashboard::StatChip *users = dashboard->statsBar()->chip(QStringLiteral("Toplam Kullanıcı"));
    ASSERT_TRUE(users->hasAction());
    // Clicking the user chip selects the users module by its index in PanelModule.
    QTest::mouseClick(users, Qt::LeftButton);
    EXPECT_EQ(dashboard->selectedIndex(),
              dashboard::PanelModule::indexOf(dashboard::PanelModule::kUsers));
    dashboard::StatChip *tasks = dashboard->statsBar()->chip(QStringLiteral("Bekleyen Görev"));
    QTest::mouseClick(tasks, Qt::LeftButton);
    EXPECT_EQ(dashboard->selectedIndex(),
              dashboard::PanelModule::indexOf(dashboard::PanelModule::kTasks));
    // With nothing unread, the notification chip offers no action. The version chip never does.
    EXPECT_FALSE(dashboard->statsBar()->chip(QStringLiteral("Okunmamış Bildirim"))->hasAction());
    EXPECT_FALSE(dashboard->statsBar()->chip(QStringLiteral("Panel Sürümü"))->hasAction());
}

TEST_F(DashboardFixture, BellAtZeroAnswersWithAMessage)
{
    signIn(headManager());
    showDashboard();
    // At zero the bell shows a 4-second message and does not open the notification centre.
    dashboard->header()->bell()->click();
    ui::TransientMessageBar *bar = ui::TransientMessageBar::current(dashboard);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), QStringLiteral("Şu an yeni bir bildirim bulunmuyor. ✅"));
    EXPECT_EQ(bar->durationMs(), 4000);
    EXPECT_EQ(ui::ModalSheet::topmost<dashboard::NotificationCentre>(dashboard), nullptr);
}

TEST_F(DashboardFixture, AccountMenuOffersProfileAndSignOut)
{
    const QString uid = signIn(adminWith({dashboard::PanelModule::kSummary}));
    showDashboard();
    auto *name = dashboard->header()->findChild<QLabel *>(QStringLiteral("headerDisplayName"));
    auto *role = dashboard->header()->findChild<QLabel *>(QStringLiteral("headerRole"));
    auto *avatar = dashboard->header()->findChild<QLabel *>(QStringLiteral("headerAvatar"));
    EXPECT_EQ(name->text(), QStringLiteral("Ayşe Kaya"));
    EXPECT_EQ(role->text(), QStringLiteral("ADMIN"));
    EXPECT_EQ(avatar->text(), QStringLiteral("A"));
    // Each menu action carries its value in data(), and the test expects the order "profile" then
    // "logout".
    QMenu *menu = dashboard->header()->buildAccountMenu();
    QStringList values;
    for (QAction *a : menu->actions())
        values << a->data().toString();
    EXPECT_EQ(values, (QStringList{QStringLiteral("profile"), QStringLiteral("logout")}));
    // Triggering logout clears the session's verification flag, signs the account out and marks
    // the profile.
    menu->actions().at(1)->trigger();
    EXPECT_FALSE(session::SessionState::isSession2faVerified().value());
    EXPECT_TRUE(waitFor([this] { return !auth()->currentUser(); }));
    EXPECT_EQ(get(QStringLiteral("users/") + uid).get(QStringLiteral("needs2faVerification")),
              firestore::Value(true));
}

// The cleared flag shows the sign-in screen at once, and its start signs a half-signed-in
// account out: the profile is still marked, with the account taken before the flag clears.
TEST_F(DashboardFixture, SignOutMarksTheProfileThoughTheAccountGoesWithTheFlag)
{
    const QString uid = signIn(adminWith({dashboard::PanelModule::kSummary}));
    session::SessionState::isSession2faVerified().setValue(true);
    QObject signInScreen;
    // Like the sign-in screen, this handler starts a sign-out as soon as the flag turns false.
    QObject::connect(&session::SessionState::isSession2faVerified(), &session::BoolNotifier::changed,
                     &signInScreen, [this](bool verified) {
                         if (!verified) {
                             // The sign-out task is started and dropped without being awaited, so
                             // it runs on its own while SignOut::run continues.
                             auto signOut = auth()->signOut();
                             Q_UNUSED(signOut);
                         }
                     });
    ASSERT_TRUE(auth()->currentUser());
    QCoro::waitFor(session::SignOut::run());
    // The account is gone by the time SignOut::run finishes, yet the profile mark below must still
    // have been written.
    EXPECT_FALSE(auth()->currentUser());
    EXPECT_EQ(get(QStringLiteral("users/") + uid).get(QStringLiteral("needs2faVerification")),
              firestore::Value(true));
}

} // namespace veltora::test
