/*
 * Registers five screens with AdminDashboard, each as a factory lambda under a module key. Each
 * call of a factory builds a new widget from the ScreenArgs it receives and passes on only what
 * that screen uses. Summary and members are keyed by PanelModule constants; ranking, chat and
 * reports are keyed by literal titles.
 */
#include "app/members/member_modules.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/panel_module.h"
#include "app/members/chat/chat_management_view.h"
#include "app/members/members/user_management_view.h"
#include "app/members/ranking/ranking_view.h"
#include "app/members/requests/reports_management_view.h"
#include "app/members/summary/summary_view.h"

namespace veltora::members {

void MemberModules::registerScreens()
{
    dashboard::AdminDashboard::registerScreen(dashboard::PanelModule::kSummary,
                                              [](const dashboard::AdminDashboard::ScreenArgs &args)
                                                  -> QWidget * {
                                                  // The summary gets the dashboard's module-selection
                                                  // callback, so it can switch the dashboard to
                                                  // another module.
                                                  return new SummaryView(args.onModuleSelected,
                                                                         args.staff);
                                              });
    dashboard::AdminDashboard::registerScreen(dashboard::PanelModule::kUsers,
                                              [](const dashboard::AdminDashboard::ScreenArgs &args)
                                                  -> QWidget * {
                                                  // The members screen gets the viewer's role together
                                                  // with the staff account.
                                                  return new UserManagementView(args.viewerRole,
                                                                                args.staff);
                                              });
    // Ranking needs no arguments, so the parameter is unnamed.
    dashboard::AdminDashboard::registerScreen(QStringLiteral("Sıralama"),
                                              [](const dashboard::AdminDashboard::ScreenArgs &)
                                                  -> QWidget * { return new RankingView; });
    dashboard::AdminDashboard::registerScreen(QStringLiteral("Canlı Sohbet Denetimi"),
                                              [](const dashboard::AdminDashboard::ScreenArgs &args)
                                                  -> QWidget * {
                                                  // The chat screen takes only the staff uid; an empty
                                                  // uid makes it refuse to send messages.
                                                  return new ChatManagementView(args.staff.uid);
                                              });
    dashboard::AdminDashboard::registerScreen(QStringLiteral("Raporlar ve Şikayetler"),
                                              [](const dashboard::AdminDashboard::ScreenArgs &)
                                                  -> QWidget * {
                                                  return new ReportsManagementView;
                                              });
}

} // namespace veltora::members
