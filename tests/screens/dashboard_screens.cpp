/*
 * Registers screenshot entries for the dashboard frame and the sheets it opens, plus a
 * whole-window access-denied view. Most entries go through dashboardDialog, which shows the
 * dashboard page, waits for it and then calls an opener that returns the sheet to capture. Openers
 * that only trigger a dashboard action poll until their sheet is topmost and then fetch it, which
 * gives null if it never appeared.
 */
#include "tests/screens/screen_table.h"

#include "app/dashboard/access_denied_view.h"
#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/guncelleme_dialog.h"
#include "app/dashboard/notification_centre.h"
#include "app/dashboard/profile_settings_dialog.h"
#include "app/dashboard/quick_notes_dialog.h"
#include "app/dashboard/quick_search_dialog.h"
#include "app/dashboard/work_calendar_dialog.h"

#include <QCoroTask>
#include <QLabel>
#include <QPushButton>

namespace veltora::test {

namespace {

using firestore::DocumentSnapshot;
using firestore::Map;

// Adapter that lets a plain function serve as a prepare step; the page is cast without a check, so
// it must be the AdminDashboard from dashboardPage.
bool dashboardShown(ScreenContext &context, QWidget *page)
{
    return context.dashboardShown(static_cast<dashboard::AdminDashboard *>(page));
}

/// A task and reports with long Turkish texts for the notification centre.
void seedNotifications(ScreenContext &context)
{
    // add stores documents under generated ids. The task targets context.staffUid(), and the two
    // notifications are unread and of different types, so the centre has one task and two reports
    // to list.
    context.add("admin_tasks",
                {{"title", "Çarşamba günkü İngilizce sınavının sorularını gözden geçir"},
                 {"senderName", "Özge Işıklı"},
                 {"targetUid", context.staffUid()},
                 {"status", "pending"},
                 {"createdAt", firestore::FieldValue::serverTimestamp()}});
    context.add("admin_notifications", {{"type", "test_approval_request"},
                                        {"authorName", "Şükrü Öztürk"},
                                        {"testTitle", "YKS Fizik - Işık ve Optik"},
                                        {"read", false},
                                        {"timestamp", firestore::FieldValue::serverTimestamp()}});
    context.add("admin_notifications", {{"type", "task_completed"},
                                        {"adminName", "Gülşen İnce"},
                                        {"taskTitle", "Ünite özetlerini yükle"},
                                        {"read", false},
                                        {"timestamp", firestore::FieldValue::serverTimestamp()}});
}

// Blocks on the collection query and returns every document in it, so the notification centre
// entry reads back exactly what seedNotifications wrote.
QList<DocumentSnapshot> all(ScreenContext &context, const QString &collection)
{
    return QCoro::waitFor(context.db()->collection(collection).get()).docs();
}

// seed defaults to an empty function, so entries built without one write nothing to the store
// before the page is shown.
ScreenEntry dashboardDialog(
    const QString &name,
    std::function<ui::ModalSheet *(ScreenContext &, dashboard::AdminDashboard *)> open,
    std::function<void(ScreenContext &)> seed = {})
{
    return {.name = name,
            .seed = seed,
            .page = dashboardPage,
            .prepare = dashboardShown,
            .dialog = [open](ScreenContext &context, QWidget *page) {
                return open(context, static_cast<dashboard::AdminDashboard *>(page));
            }};
}

} // namespace

QList<ScreenEntry> dashboardScreens()
{
    return {
        // The whole window of a staff member without any module.
        {.name = "dashboard/access-denied",
         .page = [](ScreenContext &) -> QWidget * {
             // Built directly rather than through dashboardPage, with no seed and no prepare step,
             // and captured as the whole window.
             return new dashboard::AccessDeniedView(QStringLiteral("Panel"),
                                                    ui::AdminPalette::dark(), {});
         },
         .wholeWindow = true},
        {.name = "dashboard/frame",
         .seed = seedNotifications,
         .page = dashboardPage,
         .prepare = dashboardShown},
        dashboardDialog(
            "dashboard/notification-centre",
            [](ScreenContext &context, dashboard::AdminDashboard *dashboard) -> ui::ModalSheet * {
                // Both collections are loaded before open is called, so the centre receives its
                // data up front.
                return dashboard::NotificationCentre::open(dashboard, all(context, "admin_tasks"),
                                                           all(context, "admin_notifications"));
            },
            seedNotifications),
        dashboardDialog("dashboard/quick-notes",
                        [](ScreenContext &,
                           dashboard::AdminDashboard *dashboard) -> ui::ModalSheet * {
                            // The notes are read before the dialog opens.
                            dashboard->showQuickNotes();
                            // The wait's result is dropped, so if the sheet never shows, the
                            // return below yields null.
                            ScreenContext::waitFor([dashboard] {
                                return ui::ModalSheet::topmost<dashboard::QuickNotesDialog>(
                                    dashboard);
                            });
                            return ui::ModalSheet::topmost<dashboard::QuickNotesDialog>(dashboard);
                        }),
        dashboardDialog("dashboard/work-calendar",
                        [](ScreenContext &,
                           dashboard::AdminDashboard *dashboard) -> ui::ModalSheet * {
                            return dashboard::WorkCalendarDialog::open(dashboard);
                        }),
        dashboardDialog("dashboard/profile-settings",
                        [](ScreenContext &,
                           dashboard::AdminDashboard *dashboard) -> ui::ModalSheet * {
                            dashboard->showProfileSettings();
                            ScreenContext::waitFor([dashboard] {
                                return ui::ModalSheet::topmost<dashboard::ProfileSettingsDialog>(
                                    dashboard);
                            });
                            return ui::ModalSheet::topmost<dashboard::ProfileSettingsDialog>(
                                dashboard);
                        }),
        // Right after the first codes are made in the dialog: their tiles and buttons
        // appear in the open sheet.
        dashboardDialog("dashboard/profile-settings-fresh-codes",
                        [](ScreenContext &,
                           dashboard::AdminDashboard *dashboard) -> ui::ModalSheet * {
                            dashboard->showProfileSettings();
                            ScreenContext::waitFor([dashboard] {
                                return ui::ModalSheet::topmost<dashboard::ProfileSettingsDialog>(
                                    dashboard);
                            });
                            auto *dialog = ui::ModalSheet::topmost<dashboard::ProfileSettingsDialog>(
                                dashboard);
                            // A missing dialog or a missing create button yields null instead of a
                            // sheet.
                            if (!dialog)
                                return nullptr;
                            auto *create = dialog->findChild<QPushButton *>("profileCreateCodes");
                            if (!create)
                                return nullptr;
                            create->click();
                            // After the click, the capture waits until six labels named codeText
                            // exist in the dialog; the wait's result is dropped.
                            ScreenContext::waitFor([dialog] {
                                return dialog->findChildren<QLabel *>("codeText").size() == 6;
                            });
                            return dialog;
                        }),
        dashboardDialog("dashboard/quick-search",
                        [](ScreenContext &,
                           dashboard::AdminDashboard *dashboard) -> ui::ModalSheet * {
                            // The search sheet receives the modules the dashboard currently
                            // reports as visible.
                            return dashboard::QuickSearchDialog::open(dashboard,
                                                                      dashboard->visibleModules());
                        }),
        dashboardDialog("dashboard/release-notes",
                        [](ScreenContext &,
                           dashboard::AdminDashboard *dashboard) -> ui::ModalSheet * {
                            return dashboard::GuncellemeDialog::show(dashboard);
                        }),
    };
}

} // namespace veltora::test
