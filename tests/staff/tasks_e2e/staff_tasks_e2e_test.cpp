// Tasks and the staff chat end to end: the head manager in this process, the admin in a
// second process (staff_tasks_peer), both signed in on one embedded store file; pushes go
// to a local endpoint.
#include "tests/peers/blocking_wait.h"
#include "tests/staff/staff_push_stub.h"
#include "tests/stubs/embedded_test_app.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/dashboard_counts.h"
#include "app/dashboard/dashboard_header.h"
#include "app/dashboard/notification_bell.h"
#include "app/dashboard/panel_module.h"
#include "app/staff/accounts/admin_management_view.h"
#include "app/staff/chat/admin_chat_view.h"
#include "app/staff/chat/staff_chat_message_card.h"
#include "app/staff/chat/staff_chat_store.h"
#include "app/staff/staff_modules.h"
#include "app/staff/tasks/admin_tasks_view.h"
#include "app/staff/tasks/assign_task_dialog.h"
#include "app/staff/tasks/staff_task_store.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "platform/auth/auth.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/firestore/firestore.h"
#include "tests/stubs/wait_for.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace veltora;
using namespace veltora::staff;
using firestore::Map;

namespace {

// Runs tasks and staff chat end to end across two processes sharing one embedded store file. Each
// test gets a fresh store, a push stub, and two accounts whose profiles grant the tasks and
// staff-chat modules. The test starts the peer with the admin's credentials and half of kAnswers,
// waits for its READY line, then drives the manager's dashboard. Progress is handed over through
// e2e_markers documents and read back from the peer's stdout (READY, COMPLETED, TASK…BELL, CHAT
// n). kPassword is shared by both accounts and passed to the peer.
const QString kPassword = QStringLiteral("Kalici-Sifre-2024!");
// 30 chat answers in all: the peer sends 15 and the manager answers each, plus one opening
// message, 31 messages.
constexpr int kAnswers = 30;

using veltora::test::waitFor;

class StaffTasksEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A new store per test, so no documents or accounts carry over between runs.
        store = std::make_unique<test::EmbeddedTestApp>();
        ASSERT_TRUE(store->isValid());
        ASSERT_TRUE(push.start());
        managerUid = addStaff(QStringLiteral("mudur@veltora.test"), QStringLiteral("Kemal Müdür"),
                              QStringLiteral("yonetici"), QStringLiteral("device-manager"));
        adminUid = addStaff(QStringLiteral("ayse@veltora.test"), QStringLiteral("Ayşe Yılmaz"),
                            QStringLiteral("admin"), QStringLiteral("device-admin"));
        // Registered before any dashboard is built so its modules have screens.
        StaffModules::registerScreens();
    }

    void TearDown() override
    {
        // A failed assertion can leave the peer running, so it is killed and reaped here.
        if (peer.state() != QProcess::NotRunning) {
            peer.kill();
            peer.waitForFinished();
        }
        // Objects queued with deleteLater are destroyed now, while the store still exists, rather
        // than after it is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        store.reset();
    }

    QString addStaff(const QString &email, const QString &name, const QString &role,
                     const QString &device)
    {
        // Creates the sign-in account in the same store file the peer opens, with the name as its
        // display name.
        auth::EmbeddedAccountAdmin accounts(store->storePath());
        const QString uid
            = veltora::testing::blockingWait(accounts.createUser(email, kPassword, name)).uid;
        // fcmToken is the device target the push stub reports; the permissions map unlocks the two
        // modules used.
        const Map profile{{QStringLiteral("role"), role},
                          {QStringLiteral("email"), email},
                          {QStringLiteral("displayName"), name},
                          {QStringLiteral("fcmToken"), device},
                          {QStringLiteral("permissions"),
                           Map{{dashboard::PanelModule::kTasks, true},
                               {dashboard::PanelModule::kStaffChat, true}}}};
        veltora::testing::blockingWait(
            firestore::Firestore::instance()->doc(QStringLiteral("users/") + uid).set(profile));
        return uid;
    }

    /// The pushes sent so far whose data type is `type`.
    QList<QJsonObject> pushesOf(const QString &type) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &message : push.messages()) {
            if (message["data"].toObject()["type"].toString() == type)
                found << message;
        }
        return found;
    }

    QString peerOutput()
    {
        // readAllStandardOutput drains the pipe, so everything read is kept in output and each
        // check sees all earlier lines.
        output += QString::fromUtf8(peer.readAllStandardOutput());
        return output;
    }

    std::unique_ptr<test::EmbeddedTestApp> store;
    test::StaffPushStub push;
    QProcess peer;
    QString output;
    QString managerUid;
    QString adminUid;
};

TEST_F(StaffTasksEndToEnd, AManagerAndAnAdminWorkThroughATaskAndChatInTwoProcesses)
{
    // The admin signs in in a second process on the same store file.
    peer.setProcessChannelMode(QProcess::SeparateChannels);
    // The peer gets the admin's email, the password and the number of answers it should send (15).
    peer.start(QStringLiteral(STAFF_TASKS_PEER),
               {QStringLiteral("ayse@veltora.test"), kPassword, QString::number(kAnswers / 2)});
    ASSERT_TRUE(peer.waitForStarted());
    ASSERT_TRUE(waitFor([&] {
        return peerOutput().contains(QStringLiteral("READY"))
               || peer.state() == QProcess::NotRunning;
    })) << output.toStdString();
    // Reached also when the peer exited early; this assert then fails with both of its output
    // streams.
    ASSERT_TRUE(output.contains(QStringLiteral("READY")))
        << output.toStdString() << peer.readAllStandardError().constData();

    // The head manager assigns the task from the staff card.
    QCoro::waitFor(
        auth::Auth::instance()->signInWithEmailAndPassword(QStringLiteral("mudur@veltora.test"),
                                                           kPassword));
    QWidget window;
    window.resize(1280, 720);
    auto dashboard = new dashboard::AdminDashboard(&window);
    dashboard->resize(window.size());
    window.show();
    ASSERT_TRUE(
        waitFor([&] { return dashboard->view() == dashboard::AdminDashboard::View::Frame; }));
    dashboard->selectModule(dashboard::PanelModule::kAdmins);
    auto staffScreen = qobject_cast<AdminManagementView *>(dashboard->contentScreen());
    ASSERT_NE(staffScreen, nullptr);
    emit staffScreen->assignTaskRequested(adminUid, QStringLiteral("Ayşe Yılmaz"));
    auto dialog = ui::ModalSheet::topmost<AssignTaskDialog>(staffScreen);
    ASSERT_NE(dialog, nullptr);
    dialog->titleField()->setText(QStringLiteral("Deneme sınavını yayına al"));
    // Not waited on: the overview below shows the task once the write lands.
    dialog->submit();

    // The overview shows it until the admin completes it in the other process.
    dashboard->selectModule(dashboard::PanelModule::kTasks);
    auto overview = qobject_cast<AdminTasksView *>(dashboard->contentScreen());
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(waitFor([&] { return overview->tasks()->rowCount() == 1; }));
    // Written only once the overview lists the task; the peer's COMPLETED line is awaited after
    // it.
    veltora::testing::blockingWait(
        firestore::Firestore::instance()->doc(QStringLiteral("e2e_markers/assigned")).set({}));
    ASSERT_TRUE(waitFor([&] {
        return peerOutput().contains(QStringLiteral("COMPLETED"))
               || peer.state() == QProcess::NotRunning;
    })) << output.toStdString();
    // The admin's bell counted the task (and its notification) live.
    EXPECT_TRUE(output.contains(QStringLiteral("TASK Deneme sınavını yayına al BELL ")))
        << output.toStdString();
    // Once completed, the task leaves the head manager's overview, which lists only pending tasks.
    ASSERT_TRUE(waitFor([&] { return overview->tasks()->rowCount() == 0; }));
    // The manager's bell and notifications follow.
    ASSERT_TRUE(waitFor([&] {
        // Both the bell and the notification list must reach one before the note is read.
        return dashboard->header()->bell()->count() == 1
               && dashboard->counts()->managerNotifications().size() == 1;
    }));
    const QList<firestore::DocumentSnapshot> managerNotes = dashboard->counts()
                                                                ->managerNotifications();
    ASSERT_EQ(managerNotes.size(), 1);
    EXPECT_EQ(managerNotes[0].get(QStringLiteral("adminName")).toString(),
              QStringLiteral("Ayşe Yılmaz"));

    // The pushes of both processes reached the endpoint with their bodies. Neither sender
    // waits for its push, so each one read here is waited for: they arrive in any order.
    ASSERT_TRUE(waitFor([&] {
        return pushesOf(QStringLiteral("task_assigned")).size() == 1
               && pushesOf(QStringLiteral("task_completed")).size() == 1;
    }));
    const QJsonObject assigned = pushesOf(QStringLiteral("task_assigned")).value(0);
    EXPECT_EQ(test::StaffPushStub::targetOf(assigned), QStringLiteral("device-admin"));
    EXPECT_EQ(assigned["notification"].toObject()["title"].toString(),
              QStringLiteral("📋 Yeni Görev Atandı!"));
    EXPECT_EQ(assigned["notification"].toObject()["body"].toString(),
              QStringLiteral("Kemal Müdür size yeni bir görev atadı: 'Deneme sınavını yayına al'"));
    const QJsonObject completed = pushesOf(QStringLiteral("task_completed")).value(0);
    EXPECT_EQ(test::StaffPushStub::targetOf(completed), QStringLiteral("device-manager"));
    EXPECT_EQ(completed["notification"].toObject()["body"].toString(),
              QStringLiteral("Ayşe Yılmaz, 'Deneme sınavını yayına al' görevini tamamladı."));

    // The chat: the manager opens, then both answer the other's newest message in turn.
    dashboard->selectModule(dashboard::PanelModule::kStaffChat);
    auto chat = qobject_cast<AdminChatView *>(dashboard->contentScreen());
    ASSERT_NE(chat, nullptr);
    // Connects to sendFinished before pressing Return and disconnects afterwards, so later sends
    // do not set this call's flag. It succeeds only if the send finished and the field was
    // cleared.
    const auto send = [&](const QString &text) {
        bool finished = false;
        const auto c = QObject::connect(chat, &AdminChatView::sendFinished, chat,
                                        [&] { finished = true; });
        chat->messageField()->setText(text);
        QTest::keyClick(chat->messageField(), Qt::Key_Return);
        const bool done = waitFor([&] { return finished; });
        QObject::disconnect(c);
        return done && chat->messageField()->text().isEmpty();
    };
    ASSERT_TRUE(send(QStringLiteral("Görev için teşekkürler, yarınki plan?")));
    // Each round waits up to 60 s for the peer's "Admin yanıtı n" to be the last row. It then
    // clicks reply on that card, so the manager's answer quotes it.
    for (int answer = 1; answer <= kAnswers / 2; ++answer) {
        // The admin's answer arrives live; the manager answers it.
        ASSERT_TRUE(waitFor(
            [&] {
                const int rows = chat->messages()->rowCount();
                return rows > 0
                       && chat->messages()
                                  ->snapshotAt(rows - 1)
                                  .get(QStringLiteral("text"))
                                  .toString()
                              == QStringLiteral("Admin yanıtı %1").arg(answer);
            },
            60000))
            << peerOutput().toStdString() << peer.readAllStandardError().constData();
        // Cards are laid out before cardAt so the newest row has a card to click.
        chat->messageList()->layoutCards();
        auto newest = static_cast<StaffChatMessageCard *>(
            chat->messageList()->cardAt(chat->messages()->rowCount() - 1));
        QTest::mouseClick(newest->replyButton(), Qt::LeftButton);
        ASSERT_TRUE(send(QStringLiteral("Yönetici yanıtı %1").arg(answer)));
    }
    // Every answer is stored and quotes the message before it.
    const QList<firestore::DocumentSnapshot> room
        = veltora::testing::blockingWait(StaffChatStore::newestFirst().get()).docs();
    ASSERT_EQ(room.size(), kAnswers + 1);
    for (int i = 0; i < kAnswers; ++i) {
        EXPECT_EQ(room[i].get(QStringLiteral("replyTo.text")).toString(),
                  room[i + 1].get(QStringLiteral("text")).toString())
            << i;
    }
    EXPECT_EQ(room[0].get(QStringLiteral("text")).toString(),
              QStringLiteral("Yönetici yanıtı %1").arg(kAnswers / 2));
    // Every message was announced to the staff's topic.
    ASSERT_TRUE(
        waitFor([&] { return pushesOf(QStringLiteral("admin_chat")).size() == kAnswers + 1; }));
    for (const QJsonObject &message : pushesOf(QStringLiteral("admin_chat")))
        EXPECT_EQ(test::StaffPushStub::targetOf(message),
                  QStringLiteral("topic:admin_private_chat"));

    // The admin's process may end now.
    veltora::testing::blockingWait(
        firestore::Firestore::instance()->doc(QStringLiteral("e2e_markers/done")).set({}));
    ASSERT_TRUE(waitFor([&] { return peer.state() == QProcess::NotRunning; }));
    EXPECT_EQ(peer.exitCode(), 0) << peerOutput().toStdString();
    EXPECT_TRUE(peerOutput().contains(QStringLiteral("CHAT %1").arg(kAnswers / 2)));
    delete dashboard;
}

} // namespace
