#include "member_modules.h"

#include "admin_dashboard.h"
#include "chat_management_view.h"
#include "panel_module.h"

namespace veltora::members {

void MemberModules::registerScreens()
{
    AdminDashboard::registerScreen(QStringLiteral("Canlı Sohbet Denetimi"),
                                   [](const AdminDashboard::ScreenArgs &args) -> QWidget * {
                                       return new ChatManagementView(args.staff.uid);
                                   });
}

} // namespace veltora::members
