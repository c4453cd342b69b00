#include "app/members/member_modules.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/panel_module.h"
#include "app/members/chat_management_view.h"
#include "app/members/ranking_view.h"
#include "app/members/reports_management_view.h"
#include "app/members/summary_view.h"
#include "app/members/user_management_view.h"

namespace veltora::members {

void MemberModules::registerScreens()
{
    AdminDashboard::registerScreen(PanelModule::kSummary,
                                   [](const AdminDashboard::ScreenArgs &args) -> QWidget * {
                                       return new SummaryView(args.onModuleSelected, args.staff);
                                   });
    AdminDashboard::registerScreen(PanelModule::kUsers,
                                   [](const AdminDashboard::ScreenArgs &args) -> QWidget * {
                                       return new UserManagementView(args.viewerRole, args.staff);
                                   });
    AdminDashboard::registerScreen(QStringLiteral("Sıralama"),
                                   [](const AdminDashboard::ScreenArgs &) -> QWidget * {
                                       return new RankingView;
                                   });
    AdminDashboard::registerScreen(QStringLiteral("Canlı Sohbet Denetimi"),
                                   [](const AdminDashboard::ScreenArgs &args) -> QWidget * {
                                       return new ChatManagementView(args.staff.uid);
                                   });
    AdminDashboard::registerScreen(QStringLiteral("Raporlar ve Şikayetler"),
                                   [](const AdminDashboard::ScreenArgs &) -> QWidget * {
                                       return new ReportsManagementView;
                                   });
}

} // namespace veltora::members
