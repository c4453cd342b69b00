// The staff screens through a change of the signed-in account's role or permissions while
// their module stays open: the dashboard keeps the screen with what was typed into it,
// and the screen now acts for the new role.
#include "tests/dashboard/dashboard_fixture.h"

#include "app/dashboard/panel_module.h"
#include "app/staff/accounts/admin_management_view.h"
#include "app/staff/accounts/invitation_dialog.h"
#include "app/staff/chat/admin_chat_view.h"
#include "app/staff/chat/staff_chat_message_card.h"
#include "app/staff/chat/staff_chat_store.h"
#include "app/staff/guide/admin_guide_view.h"
#include "app/staff/staff_modules.h"
#include "app/staff/tasks/admin_tasks_view.h"
#include "app/staff/tasks/staff_task_store.h"
#include "app/ui/admin_header.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/modal_sheet.h"
#include "tests/stubs/write_marker.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

namespace veltora::test {
namespace {

using staff::AdminChatView;
using staff::AdminGuideView;
using staff::AdminManagementView;
using staff::AdminTasksView;

// Fixture for the role-change tests. SetUp registers the staff screens with the dashboard, and
// TearDown removes them again. The helpers sign in and open a module, change the signed-in profile
// and wait for the dashboard to apply it, and seed tasks into the task store.
class StaffRoleChangeTest : public DashboardFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the screens are registered, so the registration
        // happens on a ready dashboard environment.
        DashboardFixture::SetUp();
        // Without this registration, selectModule would find no staff screen to build, and each
        // openModule cast would return null.
        staff::StaffModules::registerScreens();
    }

    // The registered screens are removed before the base fixture is torn down, so no registration
    // carries over into the next test.
    void TearDown() override
    {
        // Unregisters each of these seven module titles, whether or not a given test opened that
        // module.
        for (const QString &title :
             {dashboard::PanelModule::kAdmins, dashboard::PanelModule::kGuide,
              dashboard::PanelModule::kPromoCodes, dashboard::PanelModule::kFeatures,
              dashboard::PanelModule::kTasks, dashboard::PanelModule::kStaffChat,
              dashboard::PanelModule::kStorefront})
            dashboard::AdminDashboard::unregisterScreen(title);
        DashboardFixture::TearDown();
    }

    /// Signs in with `profile`, shows the dashboard and opens the module `title`.
    template<typename Screen>
    Screen *openModule(const firestore::Map &profile, const QString &title)
    {
        // The uid from signIn is stored in the fixture. changeProfile uses it to find the profile
        // document, and the tests use it as the target of their own tasks.
        uid = signIn(profile);
        showDashboard();
        dashboard->selectModule(title);
        // qobject_cast yields null when the content screen is of another type, which is why every
        // caller asserts the result is not null.
        return qobject_cast<Screen *>(dashboard->contentScreen());
    }

    /// Changes the profile and waits until the dashboard has heard it: the marker written
    /// after it arrives after the profile's snapshot.
    void changeProfile(const firestore::Map &fields, const QString &role)
    {
        // Dotted keys such as "permissions.<module>" in the field map change a single permission
        // and leave the rest of the profile as it was.
        update(QStringLiteral("users/") + uid, fields);
        // An ASSERT inside this void helper only returns from the helper. The calling test keeps
        // running after such a failure, so later checks may report follow-on errors.
        ASSERT_TRUE(markerDelivered(db()));
        // Checking the dashboard's own role shows that the snapshot was applied, not just
        // delivered.
        ASSERT_EQ(dashboard->role(), role);
        // Flushes objects queued with deleteLater. A screen the role change replaced is then
        // really destroyed before the test compares pointers or checks a QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString addTask(const QString &target, const QString &title)
    {
        // Blocks on the store's add coroutine. The task always comes from the sender "boss", never
        // from the signed-in account, so only the target decides who sees it.
        return QCoro::waitFor(staff::StaffTaskStore::add({.targetUid = target,
                                                          .senderUid = QStringLiteral("boss"),
                                                          .senderName = QStringLiteral("Mehmet"),
                                                          .title = title,
                                                          .description = {}}));
    }

    // Id of the account signed in by the latest openModule. It is reassigned on each call.
    QString uid;
};

// Collects the "title" field of every row and sorts the result, so the comparison does not depend
// on the live list's row order.
QStringList taskTitles(AdminTasksView *view)
{
    QStringList titles;
    for (int row = 0; row < view->tasks()->rowCount(); ++row)
        titles << view->tasks()->snapshotAt(row).data().value(QStringLiteral("title")).toString();
    titles.sort();
    return titles;
}

// As an admin with the tasks permission, only the task aimed at the account is listed. After a
// promotion, the same screen lists both tasks under the other header. After the return to admin,
// it lists only the account's own task again.
TEST_F(StaffRoleChangeTest, TasksFollowThePromotionOnTheSameScreen)
{
    auto *view = openModule<AdminTasksView>(adminWith({dashboard::PanelModule::kTasks}),
                                            dashboard::PanelModule::kTasks);
    ASSERT_NE(view, nullptr);
    addTask(uid, QStringLiteral("Kendi görevim"));
    addTask(QStringLiteral("other"), QStringLiteral("Başkasının görevi"));
    // Two tasks exist, but only the one targeted at uid is counted, so one row means the admin
    // filter is in force.
    ASSERT_TRUE(waitFor([&] { return view->tasks()->rowCount() == 1; }));
    EXPECT_EQ(view->header()->title(), QStringLiteral("Görevlerim"));
    // The QPointer goes null if the view is deleted. Comparing kept.data() with the content screen
    // therefore proves the very same object survived.
    QPointer<AdminTasksView> kept(view);

    changeProfile({{QStringLiteral("role"), QStringLiteral("yonetici")}},
                  QStringLiteral("yonetici"));
    ASSERT_EQ(dashboard->contentScreen(), kept.data());
    EXPECT_EQ(view->header()->title(), QStringLiteral("Görev Takibi"));
    // waitFor is used because the live list re-reads after the role change and does not fill at
    // once.
    ASSERT_TRUE(waitFor([&] { return view->tasks()->rowCount() == 2; }));
    EXPECT_EQ(taskTitles(view),
              QStringList({QStringLiteral("Başkasının görevi"), QStringLiteral("Kendi görevim")}));

    changeProfile({{QStringLiteral("role"), QStringLiteral("admin")}}, QStringLiteral("admin"));
    ASSERT_EQ(dashboard->contentScreen(), kept.data());
    EXPECT_EQ(view->header()->title(), QStringLiteral("Görevlerim"));
    ASSERT_TRUE(waitFor([&] { return view->tasks()->rowCount() == 1; }));
    EXPECT_EQ(taskTitles(view), QStringList{QStringLiteral("Kendi görevim")});
}

// An admin cannot delete another account's message. A typed answer and its reply target survive a
// promotion, and the message is then sent with the new role. A non-staff role hides the room and
// sends nothing.
TEST_F(StaffRoleChangeTest, TheChatKeepsTheTypedAnswerAndFollowsTheRole)
{
    // The message comes from another uid and is stored before the screen opens, so it is the
    // single card the list shows first.
    QCoro::waitFor(staff::StaffChatStore::add({.text = QStringLiteral("Merhaba ekip"),
                                               .displayName = QStringLiteral("Zeynep"),
                                               .uid = QStringLiteral("other"),
                                               .role = QStringLiteral("admin"),
                                               .replyTo = std::nullopt}));
    auto *view = openModule<AdminChatView>(adminWith({dashboard::PanelModule::kStaffChat}),
                                           dashboard::PanelModule::kStaffChat);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitFor([&] { return view->messageList()->cards().size() == 1; }));
    auto *other = qobject_cast<staff::StaffChatMessageCard *>(view->messageList()->cards().first());
    ASSERT_NE(other, nullptr);
    // As an admin, the delete button on another account's message starts hidden.
    EXPECT_TRUE(other->deleteButton()->isHidden());
    // Row 0 is the only message, so the reply target is that other account's message.
    view->setReplyTarget(view->messages()->snapshotAt(0).data());
    view->messageField()->setText(QStringLiteral("yarım kalan cevap"));
    QPointer<AdminChatView> kept(view);

    changeProfile({{QStringLiteral("role"), QStringLiteral("yonetici")}},
                  QStringLiteral("yonetici"));
    ASSERT_EQ(dashboard->contentScreen(), kept.data());
    EXPECT_EQ(view->messageField()->text(), QStringLiteral("yarım kalan cevap"));
    ASSERT_TRUE(view->replyTarget().has_value());
    EXPECT_FALSE(view->replyBar()->isHidden());
    // A head manager may delete every message.
    EXPECT_FALSE(other->deleteButton()->isHidden());

    // The spy is attached before the send, so a sendFinished emitted quickly is not missed.
    QSignalSpy sent(view, &AdminChatView::sendFinished);
    view->sendAdminMessage();
    ASSERT_TRUE(waitFor([&] { return sent.size() == 1; }));
    // The query filters on the signed-in uid, so the other account's message is left out. Exactly
    // one stored message means exactly one send happened.
    const firestore::QuerySnapshot stored = QCoro::waitFor(
        db()->collection(staff::StaffChatStore::kCollection)
            .where(QStringLiteral("uid"), QStringLiteral("=="), uid)
            .get());
    ASSERT_EQ(stored.size(), 1);
    // The stored role is the one in force at send time, not the one from when the text was typed.
    EXPECT_EQ(stored.docs().first().get(QStringLiteral("role")), firestore::Value("yonetici"));
    EXPECT_EQ(stored.docs().first().get(QStringLiteral("text")),
              firestore::Value("yarım kalan cevap"));

    // A role that is not staff sees the notice in the room's place and sends nothing.
    view->messageField()->setText(QStringLiteral("ikinci cevap"));
    changeProfile({{QStringLiteral("role"), QStringLiteral("ogretmen")}},
                  QStringLiteral("ogretmen"));
    ASSERT_EQ(dashboard->contentScreen(), kept.data());
    EXPECT_FALSE(view->showsRoom());
    EXPECT_FALSE(view->messageList()->isVisible());
    bool noticeShown = false;
    // Scans every child label, because the notice is found by its text and visibility rather than
    // through an accessor.
    for (QLabel *label : view->findChildren<QLabel *>()) {
        noticeShown = noticeShown
                      || (label->isVisible() && label->text() == AdminChatView::kNoAccess);
    }
    EXPECT_TRUE(noticeShown);
    view->sendAdminMessage();
    // Waiting for a marker gives any write from the send above time to land before the collection
    // is counted.
    ASSERT_TRUE(markerDelivered(db()));
    // Two messages means only the other account's message and the one sent as head manager exist,
    // so nothing was added under the non-staff role.
    EXPECT_EQ(QCoro::waitFor(db()->collection(staff::StaffChatStore::kCollection).get()).size(), 2);
    // The field keeps its text because no send took place.
    EXPECT_EQ(view->messageField()->text(), QStringLiteral("ikinci cevap"));
}

// For each case, a fresh dashboard opens the guide scrolled to 200 pixels. After the profile
// change, the same view shows or hides the tasks and polls cards as the case expects and keeps its
// scroll value.
TEST_F(StaffRoleChangeTest, TheGuideFollowsRoleAndPermissionsAtItsReadingPosition)
{
    const QString polls = QStringLiteral("Anket Yönetimi");
    // Every card of the guide but the tasks', so that the guide is long.
    QStringList granted{dashboard::PanelModule::kGuide};
    // Grants the guide plus each card's permission key except the tasks key. A key that several
    // cards share is appended more than once.
    for (const AdminGuideView::Section &section : AdminGuideView::sections()) {
        for (const AdminGuideView::Card &card : section.cards) {
            if (card.permissionKey != dashboard::PanelModule::kTasks)
                granted << card.permissionKey;
        }
    }
    // Each case gives the profile fields to change, the role the dashboard must report afterwards,
    // and whether the tasks and polls cards are visible then.
    const struct
    {
        const char *name;
        firestore::Map change;
        QString role;
        bool seesTasks;
        bool seesPolls;
    } cases[] = {
        {"promoted", {{"role", "yonetici"}}, "yonetici", true, true},
        {"granted", {{"permissions." + dashboard::PanelModule::kTasks, true}}, "admin", true, true},
        {"revoked", {{"permissions." + polls, false}}, "admin", false, false},
    };
    // Every iteration signs in again with a new profile and shows a new dashboard, because the
    // previous dashboard is deleted at the end of the loop.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *view = openModule<AdminGuideView>(adminWith(granted), dashboard::PanelModule::kGuide);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->canSee(polls));
        ASSERT_FALSE(view->canSee(dashboard::PanelModule::kTasks));
        QScrollBar *bar = view->scrollArea()->verticalScrollBar();
        // The guide is built asynchronously. Waiting until its scroll range exceeds 400 makes sure
        // that setting 200 is not clamped to a smaller maximum.
        ASSERT_TRUE(waitFor([&] { return bar->maximum() > 400; }));
        bar->setValue(200);
        QPointer<AdminGuideView> kept(view);

        changeProfile(c.change, c.role);
        ASSERT_EQ(dashboard->contentScreen(), kept.data());
        EXPECT_EQ(view->canSee(dashboard::PanelModule::kTasks), c.seesTasks);
        EXPECT_EQ(view->canSee(polls), c.seesPolls);
        // Still 200 after cards appear or disappear, so the reading position is kept across the
        // re-layout.
        EXPECT_EQ(view->scrollArea()->verticalScrollBar()->value(), 200);
        // Deletes this iteration's dashboard before the next case shows its own.
        delete dashboard;
    }
}

// The staff management belongs to head managers only: a change of their permissions keeps
// it with an invitation being typed; a demotion takes the module away with its content.
TEST_F(StaffRoleChangeTest, StaffManagementKeepsItsDialogAndIsTakenAwayByADemotion)
{
    // The management screen's content is shown to a head manager.
    auto *view = openModule<AdminManagementView>(headManager(), dashboard::PanelModule::kAdmins);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->showsContent());
    view->showAddAdminDialog();
    // The invitation is a modal sheet over the view, found as the topmost sheet of that type.
    auto *dialog = ui::ModalSheet::topmost<staff::InvitationDialog>(view);
    ASSERT_NE(dialog, nullptr);
    auto *field = dialog->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("Yeni Yönetici"));
    QPointer<AdminManagementView> kept(view);

    // Only a permission changes here. The role stays the head manager's, so the screen must stay.
    changeProfile({{QStringLiteral("permissions.") + dashboard::PanelModule::kTasks, true}},
                  QStringLiteral("yonetici"));
    // The dashboard's permission map already holds the new value when the screen is checked.
    ASSERT_TRUE(dashboard->permissions().value(dashboard::PanelModule::kTasks));
    ASSERT_EQ(dashboard->contentScreen(), kept.data());
    // The same dialog instance is still topmost, not a rebuilt one, which is why the typed name is
    // still there.
    EXPECT_EQ(ui::ModalSheet::topmost<staff::InvitationDialog>(view), dialog);
    EXPECT_EQ(field->text(), QStringLiteral("Yeni Yönetici"));

    changeProfile({{QStringLiteral("role"), QStringLiteral("admin")}}, QStringLiteral("admin"));
    // On the demotion the view is destroyed. The deletion may be deferred, so the test waits for
    // the QPointer to clear.
    EXPECT_TRUE(waitFor([&] { return kept.isNull(); }));
    EXPECT_EQ(qobject_cast<AdminManagementView *>(dashboard->contentScreen()), nullptr);
}

} // namespace
} // namespace veltora::test
