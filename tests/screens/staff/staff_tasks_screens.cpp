/*
 * Lists the rendered screens of staff tasks and staff chat: the task overview, the assign-task
 * dialog, and the staff chat with and without a reply being written. Each entry opens a dashboard
 * and uses moduleShown to select a panel module. Then tasksShown or chatShown waits until the
 * view, found through screenOf, lists the three seeded tasks or messages. The answering entry
 * builds on chatShown by setting a reply target on the chat view.
 */
#include "tests/screens/screen_table.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/panel_module.h"
#include "app/staff/accounts/admin_management_view.h"
#include "app/staff/chat/admin_chat_view.h"
#include "app/staff/chat/staff_chat_store.h"
#include "app/staff/tasks/admin_tasks_view.h"
#include "app/staff/tasks/assign_task_dialog.h"
#include "app/staff/tasks/staff_task_store.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"

namespace veltora::test {

namespace {

using staff::AdminChatView;
using staff::AdminManagementView;
using staff::AdminTasksView;
using staff::AssignTaskDialog;

/// Open tasks with long titles and details, one of them the viewer's own.
void seedTasks(ScreenContext &context)
{
    // Each row is a title and a description. The second row's description is empty, so a task
    // without details is drawn too.
    const QString texts[][2] = {
        {QStringLiteral("Haftalık soru bankası raporunu hazırla ve onaya gönder"),
         QStringLiteral("KPSS Lisans ve YKS Sayısal testlerinde bildirilen hataları kontrol "
                        "edip düzeltilen soruların listesini cuma gününe kadar paylaşın.")},
        {QStringLiteral("Duyuru metnini gözden geçir"), QString()},
        {QStringLiteral("Çağrı merkezi şikâyetlerini yanıtla"),
         QStringLiteral("Öncelik: premium üyeler.")},
    };
    int n = 0;
    for (const auto &text : texts) {
        context.add(staff::StaffTaskStore::kCollection,
                    {{"targetUid", n == 2 ? context.staffUid() : QStringLiteral("admin-%1").arg(n)},
                     {"senderUid", context.staffUid()},
                     {"senderName", QStringLiteral("İlker Şahin Güçlü")},
                     {"title", text[0]},
                     {"description", text[1]},
                     {"status", "pending"},
                     {"createdAt", firestore::Timestamp{1'735'000'000 + n * 3600, 0}}});
        ++n;
    }
}

/// A conversation of both roles with an answer and a long message.
void seedStaffChat(ScreenContext &context)
{
    // The first message comes from the viewer; the answer below quotes it.
    const firestore::Map first{{"text", QStringLiteral(
                                            "Yarınki yayın planını herkes kontrol etsin lütfen.")},
                               {"createdAt", firestore::Timestamp{1'735'000'000, 0}},
                               {"displayName", QStringLiteral("İlker Şahin Güçlü")},
                               {"uid", context.staffUid()},
                               {"role", "yonetici"},
                               {"nameColor", "#F59E0B"}};
    context.add(staff::StaffChatStore::kCollection, first);
    // The whole first message is stored under replyTo, so the answer is drawn with its quote. It
    // also comes from a second person with a different name color.
    firestore::Map answer{{"text",
                           QStringLiteral(
                               "Kontrol ettim; video listesinde iki eksik kapak görseli var, "
                               "akşam tamamlayıp yeniden yayına alacağım. Test onayları da "
                               "bekliyor, sabah ilk iş bakarım.")},
                          {"createdAt", firestore::Timestamp{1'735'000'600, 0}},
                          {"displayName", QStringLiteral("Ayşe Nur Yılmazoğlu")},
                          {"uid", "admin-1"},
                          {"role", "admin"},
                          {"nameColor", "#38BDF8"},
                          {"replyTo", first}};
    context.add(staff::StaffChatStore::kCollection, answer);
    // A short message with an emoji follows, so short and long bubbles appear together.
    context.add(staff::StaffChatStore::kCollection,
                {{"text", QStringLiteral("Teşekkürler 👍")},
                 {"createdAt", firestore::Timestamp{1'735'000'900, 0}},
                 {"displayName", QStringLiteral("İlker Şahin Güçlü")},
                 {"uid", context.staffUid()},
                 {"role", "yonetici"},
                 {"nameColor", "#F59E0B"}});
}

// Waits only until some content screen exists. Callers check its type themselves with screenOf.
bool moduleShown(ScreenContext &context, QWidget *page, const QString &title)
{
    auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
    if (!context.dashboardShown(dashboard))
        return false;
    dashboard->selectModule(title);
    return context.waitFor([&] { return dashboard->contentScreen() != nullptr; });
}

bool tasksShown(ScreenContext &context, QWidget *page)
{
    if (!moduleShown(context, page, dashboard::PanelModule::kTasks))
        return false;
    return context.waitFor([&] {
        // Reads the view anew on each check, since screenOf is null until the content screen is a
        // tasks view.
        AdminTasksView *view = screenOf<AdminTasksView>(page);
        return view && view->tasks()->rowCount() == 3;
    });
}

bool chatShown(ScreenContext &context, QWidget *page)
{
    if (!moduleShown(context, page, dashboard::PanelModule::kStaffChat))
        return false;
    return context.waitFor([&] {
        AdminChatView *view = screenOf<AdminChatView>(page);
        return view && view->messages()->rowCount() == 3;
    });
}

} // namespace

QList<ScreenEntry> staffTaskScreens()
{
    return {
        {.name = "staff-tasks/task-overview",
         .seed = seedTasks,
         .page = dashboardPage,
         .prepare = tasksShown},
        {.name = "staff-tasks/assign-task",
         .page = dashboardPage,
         .prepare =
             [](ScreenContext &context, QWidget *page) {
                 // No seed is used. The dialog is opened over whatever content screen the admins
                 // module shows.
                 return moduleShown(context, page, dashboard::PanelModule::kAdmins);
             },
         .dialog = [](ScreenContext &context, QWidget *page) -> ui::ModalSheet * {
             auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
             // The task is assigned to the viewer's own uid with a fixed display name, using the
             // dashboard's staff context.
             return AssignTaskDialog::showFor(dashboard->contentScreen(), dashboard->staffContext(),
                                              context.staffUid(),
                                              QStringLiteral("Ayşe Nur Yılmazoğlu"));
         }},
        {.name = "staff-tasks/staff-chat",
         .seed = seedStaffChat,
         .page = dashboardPage,
         .prepare = chatShown},
        {.name = "staff-tasks/staff-chat-answering",
         .seed = seedStaffChat,
         .page = dashboardPage,
         .prepare =
             [](ScreenContext &context, QWidget *page) {
                 if (!chatShown(context, page))
                     return false;
                 AdminChatView *view = screenOf<AdminChatView>(page);
                 // chatShown has already seen three rows, so row 1 exists. Its data becomes the
                 // reply target, and the screen is drawn while answering that message.
                 view->setReplyTarget(view->messages()->snapshotAt(1).data());
                 return true;
             }},
    };
}

} // namespace veltora::test
