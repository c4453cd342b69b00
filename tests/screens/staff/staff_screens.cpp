/*
 * Lists the rendered screens of the staff module: the admin management page, the deck studio
 * opened over the dashboard, a standalone admin viewer, the invitation, credentials, permission
 * editor and audit log dialogs, and the guide. Most entries seed staff accounts, open a dashboard
 * and use staffShown to select the admins module and wait for its list. The dialog entries then
 * build their sheet over the view that staffOf finds. staffDialog bundles that shared seed, page
 * and prepare, so each dialog entry only supplies how its sheet is built.
 */
#include "tests/screens/screen_table.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/panel_module.h"
#include "app/staff/accounts/admin_management_view.h"
#include "app/staff/accounts/audit_log_dialog.h"
#include "app/staff/accounts/credentials_dialog.h"
#include "app/staff/accounts/invitation_dialog.h"
#include "app/staff/accounts/permission_editor_dialog.h"
#include "app/staff/guide/admin_guide_view.h"
#include "app/ui/full_page.h"
#include "app/ui/live_list_model.h"

namespace veltora::test {

namespace {

using firestore::Map;
using staff::AdminManagementView;

/// Staff accounts with long Turkish names and addresses, one of each role.
void seedStaff(ScreenContext &context)
{
    // The admin account carries a permissions map and a last login time. The manager account has
    // only the base fields, so both kinds of card are drawn.
    context.set("users/staff-admin",
                {{"role", "admin"},
                 {"displayName", "Gülşen İnce Işıklıoğlu"},
                 {"email", "gulsen.ince.isiklioglu@veltora-egitim.test"},
                 {"permissions", Map{{"Soru Bankası", true}, {"Görevlerim", true}}},
                 {"lastSuccessfulLogin", firestore::Timestamp::now()}});
    context.set("users/staff-manager", {{"role", "yonetici"},
                                        {"displayName", "Şükrü Öztürk"},
                                        {"email", "sukru@veltora.test"}});
}

void seedAuditLog(ScreenContext &context)
{
    seedStaff(context);
    // Adds one log entry per action code, all for the same admin and with the same description, so
    // the audit log lists four rows of long text.
    for (const char *action : {"login_failed", "2fa_login_success", "qr_login_success",
                               "recovery_code_reuse_rejected"}) {
        context.add("admin_audit_logs",
                    {{"uid", "staff-admin"},
                     {"email", "gulsen.ince.isiklioglu@veltora-egitim.test"},
                     {"adminName", "Gülşen İnce Işıklıoğlu"},
                     {"role", "admin"},
                     {"action", action},
                     {"description", "Şifre doğrulandı, İkinci adım için kod gönderildi."},
                     {"device", "Windows Desktop"},
                     {"timestamp", firestore::FieldValue::serverTimestamp()}});
    }
}

// Returns null while the dashboard's content screen is not the staff view. The static_cast assumes
// `page` came from dashboardPage.
AdminManagementView *staffOf(QWidget *page)
{
    return qobject_cast<AdminManagementView *>(
        static_cast<dashboard::AdminDashboard *>(page)->contentScreen());
}

/// The staff screen in the dashboard's content card with its three accounts, the
/// first admin's card open.
bool staffShown(ScreenContext &context, QWidget *page)
{
    auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
    // If the dashboard never shows, the entry fails before any module is selected.
    if (!context.dashboardShown(dashboard))
        return false;
    dashboard->selectModule(dashboard::PanelModule::kAdmins);
    // The content screen is not yet the staff view right after selectModule, so the code waits for
    // it instead of reading it at once.
    if (!context.waitFor([&] { return staffOf(page) != nullptr; }))
        return false;
    AdminManagementView *view = staffOf(page);
    // Waits until the staff list holds three rows, so the page is drawn with its data and not
    // while it is still loading.
    if (!context.waitFor([&] { return view->staffModel()->rowCount() == 3; }))
        return false;
    // Opens the seeded admin's card, so the page is drawn with one card open.
    view->toggleCard("staff-admin");
    return true;
}

// By default a dialog entry uses the two seeded accounts. The audit-log entry passes seedAuditLog,
// so its dialog has rows to show.
ScreenEntry staffDialog(const QString &name,
                        std::function<ui::ModalSheet *(AdminManagementView *)> open,
                        std::function<void(ScreenContext &)> seed = seedStaff)
{
    return {.name = name,
            .seed = seed,
            .page = dashboardPage,
            .prepare = staffShown,
            .dialog = [open](ScreenContext &, QWidget *page) {
                return open(staffOf(page));
            }};
}

} // namespace

QList<ScreenEntry> staffScreens()
{
    return {
        {.name = "staff/admin-management",
         .seed = seedStaff,
         .page = dashboardPage,
         .prepare = staffShown},
        {.name = "staff/deck-studio-over-the-dashboard",
         .seed = seedStaff,
         .page = dashboardPage,
         .prepare =
             [](ScreenContext &context, QWidget *page) {
                 if (!staffShown(context, page))
                     return false;
                 // Emits the view's signal directly to open the deck studio. The entry counts as
                 // ready only once a FullPage exists in the dashboard's window.
                 emit staffOf(page)->deckStudioRequested();
                 return page->window()->findChild<ui::FullPage *>() != nullptr;
             }},
        {.name = "staff/admin-management-admin-viewer",
         .page = [](ScreenContext &context) -> QWidget * {
             // Builds the management view by itself with the "admin" role and the context's staff
             // uid, with no dashboard around it and no seed.
             return new AdminManagementView("admin", {context.staffUid(), {}, {}, "admin"});
         }},
        staffDialog("staff/invitation",
                    [](AdminManagementView *view) -> ui::ModalSheet * {
                        return new staff::InvitationDialog(view);
                    }),
        // What the invitation typed: in the typed-input variant a name and an address as
        // long as the check types into the invitation's fields.
        {.name = "staff/credentials",
         .seed = seedStaff,
         .page = dashboardPage,
         .prepare = staffShown,
         .dialog = [](ScreenContext &context, QWidget *page) -> ui::ModalSheet * {
             // The name and address come through typedName and typed, so in the typed-input
             // variant the dialog shows what the invitation's fields received.
             return new staff::CredentialsDialog(staffOf(page),
                                                 {context.typedName("Gülşen İnce Işıklıoğlu"),
                                                  context.typed(
                                                      "gulsen.ince.isiklioglu@veltora-egitim.test"),
                                                  "Vt!4821#Qm", "yonetici", "604219"});
         }},
        staffDialog("staff/permission-editor",
                    [](AdminManagementView *view) -> ui::ModalSheet * {
                        // Passes the same two permissions that seedStaff gives this account, so
                        // the editor opens on the seeded state.
                        return new staff::PermissionEditorDialog(view, "staff-admin",
                                                                 "Gülşen İnce Işıklıoğlu",
                                                                 {{"Soru Bankası", true},
                                                                  {"Görevlerim", true}});
                    }),
        staffDialog(
            "staff/audit-log",
            [](AdminManagementView *view) -> ui::ModalSheet * {
                // Uses the same dialog as the fallback entry below. Only this one is seeded with
                // log entries.
                return new staff::AuditLogDialog(view);
            },
            seedAuditLog),
        staffDialog("staff/audit-log-fallback",
                    [](AdminManagementView *view) -> ui::ModalSheet * {
                        // Seeds only the accounts and no log entries, so the dialog is drawn with
                        // an empty audit log.
                        return new staff::AuditLogDialog(view);
                    }),
        {.name = "staff/guide",
         .page = dashboardPage,
         .prepare =
             [](ScreenContext &context, QWidget *page) {
                 auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
                 if (!context.dashboardShown(dashboard))
                     return false;
                 // The guide needs no seed. The wait ends once the content screen is the guide
                 // view.
                 dashboard->selectModule(dashboard::PanelModule::kGuide);
                 return context.waitFor([&] {
                     return qobject_cast<staff::AdminGuideView *>(dashboard->contentScreen())
                            != nullptr;
                 });
             }},
    };
}

} // namespace veltora::test
