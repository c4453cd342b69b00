#include "staff_modules.h"

#include "admin_dashboard.h"
#include "admin_guide_view.h"
#include "admin_management_view.h"
#include "panel_module.h"

namespace veltora::staff {

void StaffModules::registerScreens()
{
    AdminDashboard::registerScreen(PanelModule::kAdmins,
                                   [](const AdminDashboard::ScreenArgs &args) -> QWidget * {
                                       return new AdminManagementView(args.viewerRole,
                                                                      args.staff);
                                   });
    AdminDashboard::registerScreen(PanelModule::kGuide,
                                   [](const AdminDashboard::ScreenArgs &args) -> QWidget * {
                                       return new AdminGuideView(args.viewerRole,
                                                                 args.permissions);
                                   });
}

} // namespace veltora::staff
