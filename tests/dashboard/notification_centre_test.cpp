/*
 * Drives the admin dashboard's notification centre end to end against the fixture's database.
 * SetUp signs in an admin with the summary, questions and tasks modules and seeds four documents:
 * one pending task, two unread manager notifications (a task-completed report with no name or
 * time, and a test approval request) and one unread staff notification. It then shows the
 * dashboard and waits until the bell counts all four. Tests open the centre from the bell or the
 * stats chip, find sections and rows by object name and accessible name, tap rows or mark all
 * read, and check the stored documents and the bell count. A second fixture covers manager
 * notifications whose managerUid is absent or null, and rule tests call the static moduleForType
 * and timeLabel directly.
 */
#include "tests/dashboard/dashboard_fixture.h"

#include "app/dashboard/dashboard_counts.h"
#include "app/dashboard/dashboard_header.h"
#include "app/dashboard/notification_bell.h"
#include "app/dashboard/notification_centre.h"
#include "app/dashboard/panel_module.h"
#include "app/dashboard/quick_stats_bar.h"
#include "app/dashboard/stat_chip.h"
#include "app/services/admin_notification_service.h"
#include "tests/stubs/drawn_colour.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace veltora::test {

namespace {

// Gathers the text of every label under root that carries the given object name, in findChildren
// order; the list is empty when none match.
QStringList texts(QWidget *root, const QString &objectName)
{
    QStringList result;
    for (QLabel *l : root->findChildren<QLabel *>(objectName))
        result << l->text();
    return result;
}

// Section headers are found by the object name notificationSection and told apart by their
// accessible name, so the result is the list of section titles in findChildren order.
QStringList sections(QWidget *root)
{
    QStringList result;
    for (QWidget *w : root->findChildren<QWidget *>(QStringLiteral("notificationSection")))
        result << w->accessibleName();
    return result;
}

// Rows are matched on their accessible name, which the tests expect to equal the row's title;
// nullptr when no row has that title.
QWidget *row(QWidget *root, const QString &title)
{
    for (QWidget *w : root->findChildren<QWidget *>(QStringLiteral("notificationItem"))) {
        if (w->accessibleName() == title)
            return w;
    }
    return nullptr;
}

} // namespace

class NotificationCentreTest : public DashboardFixture
{
protected:
    // Each seeded document lands in a different part of the centre, so the tests can reach every
    // section and row kind from one setup.
    void SetUp() override
    {
        DashboardFixture::SetUp();
        uid = signIn(adminWith({dashboard::PanelModule::kSummary, dashboard::PanelModule::kQuestions,
                                dashboard::PanelModule::kTasks}));
        // The task has no title or assigner, so its row falls back to default words. Its createdAt
        // of one second after the epoch is old enough that its time label becomes a date instead
        // of an age.
        taskPath = add(QStringLiteral("admin_tasks"),
                       {{QStringLiteral("targetUid"), uid},
                        {QStringLiteral("status"), QStringLiteral("pending")},
                        {QStringLiteral("createdAt"),
                         firestore::Timestamp::fromMillisecondsSinceEpoch(1000)}});
        // No adminName and no timestamp: the title falls back to the generic admin wording, and
        // the test expects no time label for this row.
        managerPath = add(QStringLiteral("manager_notifications"),
                          {{QStringLiteral("type"), QStringLiteral("task_completed")},
                           {QStringLiteral("managerUid"), uid},
                           {QStringLiteral("read"), false},
                           {QStringLiteral("taskTitle"), QStringLiteral("Rapor")}});
        // The approval request's title and body are built from authorName and testTitle, and its
        // timestamp of now reads as "az önce".
        approvalPath = add(QStringLiteral("manager_notifications"),
                           {{QStringLiteral("type"), QStringLiteral("test_approval_request")},
                            {QStringLiteral("managerUid"), uid},
                            {QStringLiteral("read"), false},
                            {QStringLiteral("authorName"), QStringLiteral("Ayşe")},
                            {QStringLiteral("testTitle"), QStringLiteral("Deneme 1")},
                            {QStringLiteral("timestamp"), firestore::Timestamp::now()}});
        // A staff notification of type test_approved; tapping it later selects the questions
        // module.
        staffPath = add(QStringLiteral("admin_notifications"),
                        {{QStringLiteral("type"), QStringLiteral("test_approved")},
                         {QStringLiteral("targetUid"), uid},
                         {QStringLiteral("read"), false},
                         {QStringLiteral("title"), QStringLiteral("Testiniz onaylandı")},
                         {QStringLiteral("createdAt"), firestore::Timestamp::now()}});
        showDashboard();
        // Four means the pending task plus the three unread notifications. The assertion stops
        // every test before it runs against counts that are not loaded yet.
        ASSERT_TRUE(waitFor([this] { return dashboard->header()->bell()->count() == 4; }));
    }

    // Clicking the bell opens the centre as a modal sheet; callers check the returned pointer
    // against nullptr themselves.
    dashboard::NotificationCentre *openFromBell()
    {
        dashboard->header()->bell()->click();
        return ui::ModalSheet::topmost<dashboard::NotificationCentre>(dashboard);
    }

    bool isRead(const QString &path) { return get(path).get(QStringLiteral("read")).toBool(); }

    QString uid, taskPath, managerPath, approvalPath, staffPath;
};

TEST_F(NotificationCentreTest, BellOpensAllThreeSectionsWithTheirRows)
{
    dashboard::NotificationCentre *centre = openFromBell();
    ASSERT_NE(centre, nullptr);
    // Section order is fixed: the user's new tasks, then incoming staff notifications and
    // statuses, then manager reports.
    EXPECT_EQ(sections(centre), (QStringList{QStringLiteral("YENİ GÖREVLERİNİZ"),
                                             QStringLiteral("GELEN BİLDİRİMLER & DURUMLAR"),
                                             QStringLiteral("YÖNETİCİ RAPORLARI")}));
    const QStringList titles = texts(centre, QStringLiteral("notificationTitle"));
    EXPECT_TRUE(titles.contains(QStringLiteral("Başlıksız Görev")));
    // Absent names and titles read as the row's default words.
    EXPECT_TRUE(titles.contains(QStringLiteral("Bir admin görevini tamamladı!")));
    EXPECT_TRUE(titles.contains(QStringLiteral("📝 Test Onay İsteği!")));
    const QStringList bodies = texts(centre, QStringLiteral("notificationBody"));
    EXPECT_TRUE(bodies.contains(QStringLiteral("Atayan: Bilinmiyor")));
    // Joining the bodies checks that no absent field is printed as the word null in any row.
    EXPECT_FALSE(bodies.join(QChar('|')).contains(QStringLiteral("null")));
    EXPECT_TRUE(bodies.contains(QStringLiteral("Ayşe adlı admin 'Deneme 1' testini onaya sundu.")));
    // A time reads as its age; the task from 1970 shows its date, the task-completed
    // notification has no time at all.
    const QDateTime old = firestore::Timestamp::fromMillisecondsSinceEpoch(1000).toDateTime();
    // Labels come in row order: the old task shows its date as dd.MM.yyyy, and the staff
    // notification and the approval request, both stamped now, read "az önce". The task-completed
    // row adds no label, so only three are listed.
    EXPECT_EQ(texts(centre, QStringLiteral("notificationTime")),
              (QStringList{old.toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("az önce"),
                           QStringLiteral("az önce")}));
    EXPECT_NE(centre->findChild<QPushButton *>(QStringLiteral("markAllRead")), nullptr);
}

TEST_F(NotificationCentreTest, TappingRows)
{
    // A task-completed report does nothing and stays unread.
    dashboard::NotificationCentre *centre = openFromBell();
    // Tapping a task-completed report leaves the centre open and the stored read flag false.
    QTest::mouseClick(row(centre, QStringLiteral("Bir admin görevini tamamladı!")), Qt::LeftButton);
    EXPECT_TRUE(centre->isOpen());
    EXPECT_FALSE(isRead(managerPath));

    // A task row closes and opens the tasks module without touching the task.
    QTest::mouseClick(row(centre, QStringLiteral("Başlıksız Görev")), Qt::LeftButton);
    // topmost finds no centre once the task row has closed it.
    EXPECT_FALSE(ui::ModalSheet::topmost<dashboard::NotificationCentre>(dashboard));
    EXPECT_EQ(dashboard->selectedIndex(),
              dashboard::PanelModule::indexOf(dashboard::PanelModule::kTasks));
    EXPECT_EQ(get(taskPath).get(QStringLiteral("status")).toString(), QStringLiteral("pending"));

    // A staff notification is marked read, then its type selects the question bank.
    centre = openFromBell();
    // The QPointer turns null if the centre is deleted on close, so the wait accepts either a
    // deleted or a merely closed centre.
    QPointer<dashboard::NotificationCentre> open(centre);
    QTest::mouseClick(row(centre, QStringLiteral("Testiniz onaylandı")), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&open] { return open.isNull() || !open->isOpen(); }));
    EXPECT_TRUE(isRead(staffPath));
    EXPECT_EQ(dashboard->selectedIndex(),
              dashboard::PanelModule::indexOf(dashboard::PanelModule::kQuestions));
    // Reading the staff notification drops the bell from four to three.
    EXPECT_TRUE(waitFor([this] { return dashboard->header()->bell()->count() == 3; }));
}

TEST_F(NotificationCentreTest, MarkAllReadMarksEveryListedNotificationAndCloses)
{
    dashboard::NotificationCentre *centre = openFromBell();
    QPointer<dashboard::NotificationCentre> open(centre);
    // Every listed notification is marked read and the sheet closes. The pending task's status
    // stays untouched, and the task alone keeps the bell at one.
    centre->findChild<QPushButton *>(QStringLiteral("markAllRead"))->click();
    EXPECT_TRUE(waitFor([&open] { return open.isNull() || !open->isOpen(); }));
    EXPECT_TRUE(isRead(managerPath));
    EXPECT_TRUE(isRead(approvalPath));
    EXPECT_TRUE(isRead(staffPath));
    EXPECT_EQ(get(taskPath).get(QStringLiteral("status")).toString(), QStringLiteral("pending"));
    EXPECT_TRUE(waitFor([this] { return dashboard->header()->bell()->count() == 1; }));
}

TEST_F(NotificationCentreTest, FailedWriteStopsMarkAllAndKeepsTheDialog)
{
    // The second manager notification disappears before the press: its update fails.
    dashboard::NotificationCentre *centre = openFromBell();
    // Removing the approval document while the centre still lists it makes the write for that row
    // fail.
    QCoro::waitFor(db()->doc(approvalPath).remove());
    QPointer<dashboard::NotificationCentre> open(centre);
    // markAllEnded carries a success flag as its first argument; the spy records it even if the
    // signal fires before waitFor polls.
    QSignalSpy ended(centre, &dashboard::NotificationCentre::markAllEnded);
    centre->markAllRead();
    // The sequence may end before the loop runs again: the spy keeps the signal.
    ASSERT_TRUE(waitFor([&ended] { return !ended.isEmpty(); }));
    // The first argument of the first emission; false reports that the sequence failed.
    EXPECT_EQ(ended.first().first().toBool(), false);
    ASSERT_FALSE(open.isNull());
    EXPECT_TRUE(open->isOpen());
    // The staff notification stays unread, so marking stops at the failed write and the centre
    // stays open.
    EXPECT_FALSE(isRead(staffPath));
}

TEST_F(NotificationCentreTest, ChipOpensWithoutStaffNotifications)
{
    // The unread-notification chip opens a centre with no staff section: only the tasks and the
    // manager reports.
    dashboard::StatChip *chip = dashboard->statsBar()->chip(QStringLiteral("Okunmamış Bildirim"));
    ASSERT_TRUE(chip->hasAction());
    QTest::mouseClick(chip, Qt::LeftButton);
    ASSERT_TRUE(waitFor(
        [this] { return ui::ModalSheet::topmost<dashboard::NotificationCentre>(dashboard); }));
    dashboard::NotificationCentre *centre = ui::ModalSheet::topmost<dashboard::NotificationCentre>(
        dashboard);
    EXPECT_EQ(sections(centre), (QStringList{QStringLiteral("YENİ GÖREVLERİNİZ"),
                                             QStringLiteral("YÖNETİCİ RAPORLARI")}));
}

TEST_F(NotificationCentreTest, OnlyTasksHaveNoMarkAllButton)
{
    // Opening with only the pending tasks and two empty lists leaves nothing to mark, and the
    // centre shows no markAllRead button.
    dashboard::NotificationCentre *centre
        = dashboard::NotificationCentre::open(dashboard, dashboard->counts()->pendingTasks(), {},
                                              {});
    EXPECT_EQ(centre->findChild<QPushButton *>(QStringLiteral("markAllRead")), nullptr);
}

TEST(NotificationCentreRules, ModuleForType)
{
    // Both test_rejected and test_task_chat lead to the questions module. An announcement or an
    // empty type maps to an empty string, meaning no module is selected.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("test_rejected"), dashboard::PanelModule::kQuestions},
        {QStringLiteral("task_assigned"), dashboard::PanelModule::kTasks},
        {QStringLiteral("chat_message"), dashboard::PanelModule::kStaffChat},
        {QStringLiteral("test_task_chat"), dashboard::PanelModule::kQuestions},
        {QStringLiteral("announcement"), QString()},
        {QString(), QString()},
    };
    for (const auto &[type, module] : cases)
        EXPECT_EQ(dashboard::NotificationCentre::moduleForType(type), module) << type.toStdString();
}

} // namespace veltora::test

namespace veltora::test {

// Covers manager notifications whose managerUid is null or missing. addNote writes an unread
// task_completed note merged with the given fields and returns its path.
class ManagerNotificationsForNobody : public DashboardFixture
{
protected:
    QString addNote(const firestore::Map &extra)
    {
        firestore::Map data{{QStringLiteral("type"), QStringLiteral("task_completed")},
                            {QStringLiteral("read"), false}};
        data.insert(extra);
        return add(QStringLiteral("manager_notifications"), data);
    }
};

TEST_F(ManagerNotificationsForNobody, HeadManagersSeeThemInTheBellAndTheCentre)
{
    // The user is signed in as a head manager, which is what lets notes without a recipient show.
    const QString uid = signIn(headManager());
    // As the staff notification service writes a test approval request: no managerUid.
    QCoro::waitFor(services::AdminNotificationService::notifyTestSubmittedForApproval(
        QStringLiteral("Ayşe"), QStringLiteral("author-1"), QStringLiteral("TYT"),
        QStringLiteral("test-1"), QStringLiteral("Deneme 1")));
    // Three notes go in: one with a null managerUid, one addressed to the signed-in head manager,
    // and one addressed to another manager. With the approval request, the bell is expected to
    // count three, because the other manager's note is left out.
    addNote({{QStringLiteral("managerUid"), firestore::Value(nullptr)},
             {QStringLiteral("adminName"), QStringLiteral("Boş Alıcı")}});
    addNote({{QStringLiteral("managerUid"), uid},
             {QStringLiteral("adminName"), QStringLiteral("Kendisi")}});
    addNote({{QStringLiteral("managerUid"), QStringLiteral("another-manager")},
             {QStringLiteral("adminName"), QStringLiteral("Başkası")}});
    showDashboard();
    ASSERT_TRUE(waitFor([this] { return dashboard->header()->bell()->count() == 3; }));
    EXPECT_EQ(dashboard->counts()->managerNotifications().size(), 3);

    dashboard->header()->bell()->click();
    dashboard::NotificationCentre *centre = ui::ModalSheet::topmost<dashboard::NotificationCentre>(
        dashboard);
    ASSERT_NE(centre, nullptr);
    const QStringList titles = texts(centre, QStringLiteral("notificationTitle"));
    EXPECT_TRUE(titles.contains(QStringLiteral("📝 Test Onay İsteği!")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Boş Alıcı görevini tamamladı!")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Kendisi görevini tamamladı!")));
    EXPECT_FALSE(titles.contains(QStringLiteral("Başkası görevini tamamladı!")));

    // Marked read once, it is read for every head manager: the stored shape stays.
    centre->findChild<QPushButton *>(QStringLiteral("markAllRead"))->click();
    ASSERT_TRUE(waitFor([this] { return dashboard->header()->bell()->count() == 0; }));
    // The query runs over all unread manager notifications, whoever they are addressed to.
    const auto unread = QCoro::waitFor(
        db()->collection(QStringLiteral("manager_notifications"))
            .where(QStringLiteral("read"), QStringLiteral("=="), false)
            .get());
    // Only the other manager's note is still unread. The null-recipient note and the approval
    // request were marked read, yet their managerUid stays as stored.
    ASSERT_EQ(unread.docs().size(), 1);
    EXPECT_EQ(unread.docs().first().data().value(QStringLiteral("managerUid")).toString(),
              QStringLiteral("another-manager"));
}

TEST_F(ManagerNotificationsForNobody, OtherStaffSeeOnlyTheirOwn)
{
    // This staff member is not a head manager. One note has no managerUid field at all, and the
    // other is addressed to the user.
    const QString uid = signIn(adminWith({dashboard::PanelModule::kSummary}));
    addNote({{QStringLiteral("adminName"), QStringLiteral("Boş Alıcı")}});
    addNote({{QStringLiteral("managerUid"), uid}});
    // DashboardCounts is built directly for the uid, with no dashboard shown.
    dashboard::DashboardCounts counts(uid);
    ASSERT_TRUE(waitFor([&counts] { return counts.managerNotifications().size() == 1; }));
    // Turning on head-manager mode adds the unaddressed note to the list, and turning it off
    // removes it again. The list is watched live, so waitFor is needed each time.
    counts.setHeadManager(true);
    EXPECT_TRUE(waitFor([&counts] { return counts.managerNotifications().size() == 2; }));
    counts.setHeadManager(false);
    EXPECT_TRUE(waitFor([&counts] { return counts.managerNotifications().size() == 1; }));
    EXPECT_EQ(
        counts.managerNotifications().first().data().value(QStringLiteral("managerUid")).toString(),
        uid);
}

TEST_F(NotificationCentreTest, LightPaletteRowsUseThePaletteTextColours)
{
    // The test switches to the light palette before opening, so the rows are built with it.
    dashboard->setDark(false);
    dashboard::NotificationCentre *centre = openFromBell();
    ASSERT_NE(centre, nullptr);
    const ui::AdminPalette light = ui::AdminPalette::of(false);
    // Every row's letters are drawn in the palette's text colours, never in white.
    struct Case
    {
        QString objectName;
        QColor color;
    };
    const QList<Case> cases = {
        {QStringLiteral("notificationTitle"), light.textPrimary},
        {QStringLiteral("notificationBody"), light.textSecondary},
        {QStringLiteral("notificationTime"), light.textTertiary},
    };
    for (const Case &c : cases) {
        // findChild returns the first matching label; one row per object name is enough for this
        // check.
        QLabel *label = centre->findChild<QLabel *>(c.objectName);
        ASSERT_NE(label, nullptr) << c.objectName.toStdString();
        EXPECT_TRUE(drawsColour(label, c.color)) << c.objectName.toStdString();
        EXPECT_FALSE(drawsColour(label, Qt::white)) << c.objectName.toStdString();
    }
}

TEST(NotificationCentreRules, TimeLabelIsTheRelativeAge)
{
    // A fixed now makes every age deterministic. 20 s reads "az önce", 5 min "5 dk önce" and 3 h
    // "3 sa önce". The previous day at 08:00, 31 hours back, reads "dün", and nine days back shows
    // the date. A null value or a string gives an empty label.
    const QDateTime now(QDate(2026, 3, 10), QTime(15, 0));
    const auto at = [](const QDateTime &t) {
        return firestore::Value(firestore::Timestamp::fromDateTime(t));
    };
    const QList<QPair<firestore::Value, QString>> cases = {
        {at(now.addSecs(-20)), QStringLiteral("az önce")},
        {at(now.addSecs(-5 * 60)), QStringLiteral("5 dk önce")},
        {at(now.addSecs(-3 * 3600)), QStringLiteral("3 sa önce")},
        {at(QDateTime(QDate(2026, 3, 9), QTime(8, 0))), QStringLiteral("dün")},
        {at(QDateTime(QDate(2026, 3, 1), QTime(8, 0))), QStringLiteral("01.03.2026")},
        {firestore::Value(), QString()},
        {firestore::Value(QStringLiteral("yesterday")), QString()},
    };
    for (const auto &[value, label] : cases)
        EXPECT_EQ(dashboard::NotificationCentre::timeLabel(value, now), label)
            << label.toStdString();
}

} // namespace veltora::test
