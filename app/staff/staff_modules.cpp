/*
 * Registers a screen factory with AdminDashboard for each of seven panel modules: admins, guide,
 * promo codes, features, tasks, staff chat and storefront. Each factory reads only the ScreenArgs
 * fields its view needs and returns a new widget each time it is called. Only the admins screen
 * connects signals: a task request opens AssignTaskDialog, and a deck-studio request pushes the
 * deck management screen as a full page over the view.
 */
#include "app/staff/staff_modules.h"

#include "app/content/decks/hap_bilgi_yonetim_screen.h"
#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/panel_module.h"
#include "app/staff/accounts/admin_management_view.h"
#include "app/staff/chat/admin_chat_view.h"
#include "app/staff/features/feature_management_view.h"
#include "app/staff/guide/admin_guide_view.h"
#include "app/staff/promo_codes/promo_code_management_view.h"
#include "app/staff/storefront/market_management_view.h"
#include "app/staff/tasks/admin_tasks_view.h"
#include "app/staff/tasks/assign_task_dialog.h"
#include "app/ui/full_page.h"

namespace veltora::staff {

void StaffModules::registerScreens()
{
    // `args` is a reference that is only valid during this call, so anything the view's
    // connections need later must be copied out of it.
    dashboard::AdminDashboard::registerScreen(
        dashboard::PanelModule::kAdmins,
        [](const dashboard::AdminDashboard::ScreenArgs &args) -> QWidget * {
            auto view = new AdminManagementView(args.viewerRole, args.staff);
            // A copy of the staff context, captured by value below, so the connection does not
            // depend on `args` once the factory has returned.
            const dashboard::StaffContext sender = args.staff;
            // The view is the connection's context object, so the connection ends when the view is
            // destroyed.
            QObject::connect(view, &AdminManagementView::assignTaskRequested, view,
                             [view, sender](const QString &uid, const QString &name) {
                                 // The uid and name arrive with the signal; the sender is the
                                 // viewer's copied context.
                                 AssignTaskDialog::showFor(view, sender, uid, name);
                             });
            // The deck studio over the whole dashboard; going back shows the staff again.
            QObject::connect(view, &AdminManagementView::deckStudioRequested, view, [view] {
                // Only the view is captured; a new deck screen is built on each request.
                ui::FullPage::push(view, new content::HapBilgiYonetimScreen);
            });
            return view;
        });
    dashboard::AdminDashboard::registerScreen(dashboard::PanelModule::kGuide,
                                              [](const dashboard::AdminDashboard::ScreenArgs &args)
                                                  -> QWidget * {
                                                  // The guide takes the viewer's permissions rather
                                                  // than the staff context.
                                                  return new AdminGuideView(args.viewerRole,
                                                                            args.permissions);
                                              });
    // The promo code and storefront views take no arguments, so these factories ignore `args`.
    dashboard::AdminDashboard::registerScreen(dashboard::PanelModule::kPromoCodes,
                                              [](const dashboard::AdminDashboard::ScreenArgs &)
                                                  -> QWidget * {
                                                  return new PromoCodeManagementView;
                                              });
    dashboard::AdminDashboard::registerScreen(dashboard::PanelModule::kFeatures,
                                              [](const dashboard::AdminDashboard::ScreenArgs &args)
                                                  -> QWidget * {
                                                  // The feature view needs only the staff context and
                                                  // not the role.
                                                  return new FeatureManagementView(args.staff);
                                              });
    dashboard::AdminDashboard::registerScreen(dashboard::PanelModule::kTasks,
                                              [](const dashboard::AdminDashboard::ScreenArgs &args)
                                                  -> QWidget * {
                                                  return new AdminTasksView(args.viewerRole,
                                                                            args.staff);
                                              });
    dashboard::AdminDashboard::registerScreen(dashboard::PanelModule::kStaffChat,
                                              [](const dashboard::AdminDashboard::ScreenArgs &args)
                                                  -> QWidget * {
                                                  return new AdminChatView(args.viewerRole,
                                                                           args.staff);
                                              });
    dashboard::AdminDashboard::registerScreen(dashboard::PanelModule::kStorefront,
                                              [](const dashboard::AdminDashboard::ScreenArgs &)
                                                  -> QWidget * { return new MarketManagementView; });
}

} // namespace veltora::staff
