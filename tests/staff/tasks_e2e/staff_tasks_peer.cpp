// The admin's side of the tasks and chat end-to-end test, in a process of its own on the
// test's store file: signs in, waits for the assigned task on the bell and in the task list,
// completes it, then answers every message of the head manager in the staff chat until the
// chain holds the given number of answers. Prints one line per step; exits 0 when done.
//   staff_tasks_peer EMAIL PASSWORD ANSWERS   (store and settings from the environment)

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/dashboard_header.h"
#include "app/dashboard/notification_bell.h"
#include "app/dashboard/panel_module.h"
#include "app/staff/chat/admin_chat_view.h"
#include "app/staff/staff_modules.h"
#include "app/staff/tasks/admin_tasks_view.h"
#include "app/staff/tasks/staff_task_card.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "platform/auth/auth.h"
#include "platform/core/default_app.h"
#include "platform/core/project_options.h"
#include "platform/firestore/firestore.h"

#include <QApplication>
#include <QCoroTask>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "app/staff/chat/staff_chat_message_card.h"
#include "tests/stubs/wait_for.h"

#include <cstdio>

using namespace veltora;

namespace {

int fail(const char *step)
{
    std::printf("FAILED %s\n", step);
    std::fflush(stdout);
    return 1;
}

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

using veltora::test::waitFor;

/// Waits until the test writes the marker document `e2e_markers/<name>`.
bool waitForMarker(QObject *context, const QString &name)
{
    bool seen = false;
    const firestore::ListenerRegistration marker
        = firestore::Firestore::instance()
              ->doc(QStringLiteral("e2e_markers/") + name)
              .addSnapshotListener(context, [&seen](const firestore::DocumentSnapshot &doc) {
                  seen = seen || doc.exists();
              });
    return waitFor([&] { return seen; }, 60000);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return fail("usage: staff_tasks_peer EMAIL PASSWORD ANSWERS");
    const int answers = args.at(3).toInt();
    QObject owner;
    core::DefaultApp::initialize(core::ProjectOptions(), &owner);
    staff::StaffModules::registerScreens();
    try {
        QCoro::waitFor(auth::Auth::instance()->signInWithEmailAndPassword(args.at(1), args.at(2)));
    } catch (const std::exception &) {
        return fail("sign-in");
    }

    QWidget window;
    window.resize(1280, 720);
    auto dashboard = new dashboard::AdminDashboard(&window);
    dashboard->resize(window.size());
    window.show();
    if (!waitFor([&] { return dashboard->view() == dashboard::AdminDashboard::View::Frame; }))
        return fail("dashboard");
    say(QStringLiteral("READY"));

    // The task arrives live: on the bell and in the task list.
    dashboard->selectModule(dashboard::PanelModule::kTasks);
    auto tasks = qobject_cast<staff::AdminTasksView *>(dashboard->contentScreen());
    if (!tasks)
        return fail("task list");
    if (!waitFor([&] {
            return tasks->tasks()->rowCount() == 1 && dashboard->header()->bell()->count() >= 1;
        }))
        return fail("task arrives");
    say(QStringLiteral("TASK %1 BELL %2")
            .arg(tasks->tasks()->snapshotAt(0).get(QStringLiteral("title")).toString())
            .arg(dashboard->header()->bell()->count()));
    // Completed once the head manager's overview has shown the task.
    if (!waitForMarker(tasks, QStringLiteral("assigned")))
        return fail("assigned marker");
    tasks->taskList()->layoutCards();
    auto card = static_cast<staff::StaffTaskCard *>(tasks->taskList()->cardAt(0));
    bool completed = false;
    QObject::connect(tasks, &staff::AdminTasksView::taskActionFinished, tasks,
                     [&] { completed = true; });
    QTest::mouseClick(card->completeButton(), Qt::LeftButton);
    if (!waitFor([&] { return completed && card->isCompleted(); }))
        return fail("complete");
    say(QStringLiteral("COMPLETED"));

    // The chat: answer every message of the head manager until the chain is long enough.
    dashboard->selectModule(dashboard::PanelModule::kStaffChat);
    auto chat = qobject_cast<staff::AdminChatView *>(dashboard->contentScreen());
    if (!chat)
        return fail("chat");
    int sent = 0;
    QString answered;
    while (sent < answers) {
        // The newest message is a new one of the head manager: answer it.
        // The newest message is the lowest row.
        const auto newestRow = [&] {
            return chat->messages()->rowCount() - 1;
        };
        if (!waitFor([&] {
                return newestRow() >= 0 && chat->messages()->idAt(newestRow()) != answered
                       && chat->messages()
                                  ->snapshotAt(newestRow())
                                  .get(QStringLiteral("role"))
                                  .toString()
                              == QLatin1String("yonetici");
            }))
            return fail("manager message");
        chat->messageList()->layoutCards();
        auto newest = static_cast<staff::StaffChatMessageCard *>(
            chat->messageList()->cardAt(newestRow()));
        answered = chat->messages()->idAt(newestRow());
        QTest::mouseClick(newest->replyButton(), Qt::LeftButton);
        bool finished = false;
        const auto c = QObject::connect(chat, &staff::AdminChatView::sendFinished, chat,
                                        [&] { finished = true; });
        chat->messageField()->setText(QStringLiteral("Admin yanıtı %1").arg(++sent));
        QTest::keyClick(chat->messageField(), Qt::Key_Return);
        if (!waitFor([&] { return finished; }) || !chat->messageField()->text().isEmpty())
            return fail("send");
        QObject::disconnect(c);
    }
    say(QStringLiteral("CHAT %1").arg(sent));
    // Stays until the test has seen everything this process sent, pushes included.
    if (!waitForMarker(&window, QStringLiteral("done")))
        return fail("done marker");
    delete dashboard;
    QCoro::waitFor(auth::Auth::instance()->signOut());
    return 0;
}
