#include "staff_modules.h"

#include "admin_dashboard.h"
#include "panel_module.h"
#include "promo_code_management_view.h"

namespace veltora::staff {

void StaffModules::registerScreens()
{
    AdminDashboard::registerScreen(QStringLiteral("Promosyon Kodları"),
                                   [](const AdminDashboard::ScreenArgs &) -> QWidget * {
                                       return new PromoCodeManagementView;
                                   });
}

} // namespace veltora::staff
