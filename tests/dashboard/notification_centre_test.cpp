#include "dashboard_fixture.h"

#include "dashboard_counts.h"
#include "notification_bell.h"
#include "notification_centre.h"
#include "panel_module.h"
#include "quick_stats_bar.h"
#include "stat_chip.h"
#include "dashboard_header.h"

#include <QLabel>
#include <QPushButton>

namespace veltora::test {

namespace {

QStringList texts(QWidget *root, const QString &objectName)
{
    QStringList result;
    for (QLabel *l : root->findChildren<QLabel *>(objectName))
        result << l->text();
    return result;
}

QStringList sections(QWidget *root)
{
    QStringList result;
    for (QWidget *w : root->findChildren<QWidget *>(QStringLiteral("notificationSection")))
        result << w->accessibleName();
    return result;
}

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
    void SetUp() override
    {
        DashboardFixture::SetUp();
        uid = signIn(adminWith({PanelModule::kSummary, PanelModule::kQuestions,
                                PanelModule::kTasks}));
        taskPath = add(QStringLiteral("admin_tasks"),
                       {{QStringLiteral("targetUid"), uid},
                        {QStringLiteral("status"), QStringLiteral("pending")},
                        {QStringLiteral("createdAt"),
                         firestore::Timestamp::fromMillisecondsSinceEpoch(1000)}});
        managerPath = add(QStringLiteral("manager_notifications"),
                          {{QStringLiteral("type"), QStringLiteral("task_completed")},
                           {QStringLiteral("managerUid"), uid},
                           {QStringLiteral("read"), false},
                           {QStringLiteral("taskTitle"), QStringLiteral("Rapor")}});
        approvalPath = add(QStringLiteral("manager_notifications"),
                           {{QStringLiteral("type"), QStringLiteral("test_approval_request")},
                            {QStringLiteral("managerUid"), uid},
                            {QStringLiteral("read"), false},
                            {QStringLiteral("authorName"), QStringLiteral("Ayşe")},
                            {QStringLiteral("testTitle"), QStringLiteral("Deneme 1")},
                            {QStringLiteral("timestamp"), firestore::Timestamp::now()}});
        staffPath = add(QStringLiteral("admin_notifications"),
                        {{QStringLiteral("type"), QStringLiteral("test_approved")},
                         {QStringLiteral("targetUid"), uid},
                         {QStringLiteral("read"), false},
                         {QStringLiteral("title"), QStringLiteral("Testiniz onaylandı")},
                         {QStringLiteral("createdAt"), firestore::Timestamp::now()}});
        showDashboard();
        ASSERT_TRUE(waitFor([this] { return dashboard->header()->bell()->count() == 4; }));
    }

    NotificationCentre *openFromBell()
    {
        dashboard->header()->bell()->click();
        return ModalSheet::topmost<NotificationCentre>(dashboard);
    }

    bool isRead(const QString &path) { return get(path).get(QStringLiteral("read")).toBool(); }

    QString uid, taskPath, managerPath, approvalPath, staffPath;
};

TEST_F(NotificationCentreTest, BellOpensAllThreeSectionsWithTheirRows)
{
    NotificationCentre *centre = openFromBell();
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(sections(centre),
              (QStringList{QStringLiteral("YENİ GÖREVLERİNİZ"),
                           QStringLiteral("GELEN BİLDİRİMLER & DURUMLAR"),
                           QStringLiteral("YÖNETİCİ RAPORLARI")}));
    const QStringList titles = texts(centre, QStringLiteral("notificationTitle"));
    EXPECT_TRUE(titles.contains(QStringLiteral("Başlıksız Görev")));
    EXPECT_TRUE(titles.contains(QStringLiteral("null görevini tamamladı!")));
    EXPECT_TRUE(titles.contains(QStringLiteral("📝 Test Onay İsteği!")));
    const QStringList bodies = texts(centre, QStringLiteral("notificationBody"));
    EXPECT_TRUE(bodies.contains(QStringLiteral("Atayan: null")));
    EXPECT_TRUE(
        bodies.contains(QStringLiteral("Ayşe adlı admin 'Deneme 1' testini onaya sundu.")));
    // Every row with a time value says "Az önce", however old; the task-completed
    // notification has none.
    EXPECT_EQ(texts(centre, QStringLiteral("notificationTime")).size(), 3);
    EXPECT_EQ(texts(centre, QStringLiteral("notificationTime")).first(),
              QStringLiteral("Az önce"));
    EXPECT_NE(centre->findChild<QPushButton *>(QStringLiteral("markAllRead")), nullptr);
}

TEST_F(NotificationCentreTest, TappingRows)
{
    // A task-completed report does nothing and stays unread.
    NotificationCentre *centre = openFromBell();
    QTest::mouseClick(row(centre, QStringLiteral("null görevini tamamladı!")), Qt::LeftButton);
    EXPECT_TRUE(centre->isOpen());
    EXPECT_FALSE(isRead(managerPath));

    // A task row closes and opens the tasks module without touching the task.
    QTest::mouseClick(row(centre, QStringLiteral("Başlıksız Görev")), Qt::LeftButton);
    EXPECT_FALSE(ModalSheet::topmost<NotificationCentre>(dashboard));
    EXPECT_EQ(dashboard->selectedIndex(), PanelModule::indexOf(PanelModule::kTasks));
    EXPECT_EQ(get(taskPath).get(QStringLiteral("status")).toString(), QStringLiteral("pending"));

    // A staff notification is marked read, then its type selects the question bank.
    centre = openFromBell();
    QPointer<NotificationCentre> open(centre);
    QTest::mouseClick(row(centre, QStringLiteral("Testiniz onaylandı")), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&open] { return open.isNull() || !open->isOpen(); }));
    EXPECT_TRUE(isRead(staffPath));
    EXPECT_EQ(dashboard->selectedIndex(), PanelModule::indexOf(PanelModule::kQuestions));
    EXPECT_TRUE(waitFor([this] { return dashboard->header()->bell()->count() == 3; }));
}

TEST_F(NotificationCentreTest, MarkAllReadMarksEveryListedNotificationAndCloses)
{
    NotificationCentre *centre = openFromBell();
    QPointer<NotificationCentre> open(centre);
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
    NotificationCentre *centre = openFromBell();
    QCoro::waitFor(db()->doc(approvalPath).remove());
    QPointer<NotificationCentre> open(centre);
    centre->markAllRead();
    QTest::qWait(300);
    ASSERT_FALSE(open.isNull());
    EXPECT_TRUE(open->isOpen());
    EXPECT_FALSE(isRead(staffPath));
}

TEST_F(NotificationCentreTest, ChipOpensWithoutStaffNotifications)
{
    StatChip *chip = dashboard->statsBar()->chip(QStringLiteral("Okunmamış Bildirim"));
    ASSERT_TRUE(chip->hasAction());
    QTest::mouseClick(chip, Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return ModalSheet::topmost<NotificationCentre>(dashboard); }));
    NotificationCentre *centre = ModalSheet::topmost<NotificationCentre>(dashboard);
    EXPECT_EQ(sections(centre), (QStringList{QStringLiteral("YENİ GÖREVLERİNİZ"),
                                             QStringLiteral("YÖNETİCİ RAPORLARI")}));
}

TEST_F(NotificationCentreTest, OnlyTasksHaveNoMarkAllButton)
{
    NotificationCentre *centre = NotificationCentre::open(
        dashboard, dashboard->counts()->pendingTasks(), {}, {});
    EXPECT_EQ(centre->findChild<QPushButton *>(QStringLiteral("markAllRead")), nullptr);
}

TEST(NotificationCentreRules, ModuleForType)
{
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("test_rejected"), PanelModule::kQuestions},
        {QStringLiteral("task_assigned"), PanelModule::kTasks},
        {QStringLiteral("chat_message"), PanelModule::kStaffChat},
        {QStringLiteral("test_task_chat"), PanelModule::kQuestions},
        {QStringLiteral("announcement"), QString()},
        {QString(), QString()},
    };
    for (const auto &[type, module] : cases)
        EXPECT_EQ(NotificationCentre::moduleForType(type), module) << type.toStdString();
}

} // namespace veltora::test
