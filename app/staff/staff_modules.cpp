#include "staff_modules.h"

#include "admin_dashboard.h"
#include "admin_guide_view.h"
#include "panel_module.h"

namespace veltora::staff {

void StaffModules::registerScreens()
{
    AdminDashboard::registerScreen(PanelModule::kGuide,
                                   [](const AdminDashboard::ScreenArgs &args) -> QWidget * {
                                       return new AdminGuideView(args.viewerRole,
                                                                 args.permissions);
                                   });
}

} // namespace veltora::staff
