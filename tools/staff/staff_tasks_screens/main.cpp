// Draws the task list, the task dialog and the staff chat on a temporary embedded store
// with a few sample documents and writes pictures of them.
//   staff_tasks_screens FOLDER   writes staff_tasks*.png and staff_chat*.png

#include "app/staff/chat/admin_chat_view.h"
#include "app/staff/chat/staff_chat_store.h"
#include "app/staff/tasks/admin_tasks_view.h"
#include "app/staff/tasks/assign_task_dialog.h"
#include "app/staff/tasks/staff_task_store.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include "tools/demo_data/demo_data.h"
#include "tools/screenshot_kit/screenshot_kit.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QVBoxLayout>

using namespace veltora;
using firestore::Map;
using tools::ScreenshotHome;
using tools::ScreenshotKit;

namespace {

/// The staff member of the sample tasks and messages, as the screens take one.
dashboard::StaffContext contextOf(const tools::DemoData::Staff &staff)
{
    // Field order follows StaffContext's own order: uid, email, displayName, role.
    return {staff.uid, staff.email, staff.displayName, staff.role};
}

// These are built once at static initialisation from the demo data, before main runs.
const dashboard::StaffContext kManager = contextOf(tools::DemoData::manager());
const dashboard::StaffContext kAdmin = contextOf(tools::DemoData::admin());

/// Shows `view` in a window and saves it at 1280x720 and at 1024x640.
bool grabBoth(QWidget &window, const QString &folder, const QString &name)
{
    // Each size gets its own settle before its grab. Both grabs are always attempted, and the
    // result is false if either fails. The window returns to 1280 x 720 afterwards, so later grabs
    // in the same window use the default size.
    window.resize(1280, 720);
    ScreenshotKit::settle(400);
    bool ok = ScreenshotKit::grab(&window, QDir(folder).filePath(name + QStringLiteral(".png")));
    window.resize(1024, 640);
    ScreenshotKit::settle(400);
    ok = ScreenshotKit::grab(&window, QDir(folder).filePath(name + QStringLiteral("_1024x640.png")))
         && ok;
    window.resize(1280, 720);
    ScreenshotKit::settle(300);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // An empty folder means the argument check failed, and the run answers 2.
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "staff_tasks_screens");
    if (folder.isEmpty())
        return 2;
    ScreenshotHome home;
    ui::Theme::apply(app);

    // Tasks and chat messages are written before any view exists, so each view's first read
    // already finds them.
    tools::DemoData::staffTasks(home.samples());
    tools::DemoData::staffChat(home.samples());

    bool ok = true;
    {
        QWidget window;
        auto layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The same window holds the admin's task list, then the assign dialog opened over it.
        auto view = new staff::AdminTasksView(kAdmin.role, kAdmin, &window);
        layout->addWidget(view);
        window.show();
        ScreenshotKit::waitFor([&] { return view->tasks()->rowCount() == 3; });
        ok = grabBoth(window, folder, QStringLiteral("staff_tasks")) && ok;
        // The assign dialog is pictured at 1280 x 720 only, because grabBoth has already restored
        // that size.
        staff::AssignTaskDialog::showFor(view, kManager, kAdmin.uid, kAdmin.displayName);
        ScreenshotKit::settle(600);
        ok = ScreenshotKit::grab(&window,
                                 QDir(folder).filePath(QStringLiteral("staff_tasks_assign.png")))
             && ok;
    }
    {
        QWidget window;
        auto layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The second window shows the manager's view of the same tasks.
        auto view = new staff::AdminTasksView(kManager.role, kManager, &window);
        layout->addWidget(view);
        window.show();
        ScreenshotKit::waitFor([&] { return view->tasks()->rowCount() == 2; });
        window.resize(1280, 720);
        ScreenshotKit::settle(400);
        ok = ScreenshotKit::grab(&window,
                                 QDir(folder).filePath(QStringLiteral("staff_tasks_overview.png")))
             && ok;
    }
    {
        QWidget window;
        auto layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto view = new staff::AdminChatView(kAdmin.role, kAdmin, &window);
        layout->addWidget(view);
        window.show();
        ScreenshotKit::waitFor([&] { return view->messages()->rowCount() == 3; });
        ok = grabBoth(window, folder, QStringLiteral("staff_chat")) && ok;
        // The reply target is the last row's data, so the answering picture quotes that message.
        const int newest = view->messages()->rowCount() - 1;
        view->setReplyTarget(view->messages()->snapshotAt(newest).data());
        ScreenshotKit::settle(400);
        ok = ScreenshotKit::grab(&window,
                                 QDir(folder).filePath(QStringLiteral("staff_chat_answering.png")))
             && ok;
    }

    // The global store instance is cleared while `home` is still alive, because `home` is
    // destroyed only after this return.
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
