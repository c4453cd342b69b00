#include "staff_modules.h"

#include "admin_dashboard.h"
#include "feature_management_view.h"
#include "panel_module.h"
#include "promo_code_management_view.h"

namespace veltora::staff {

void StaffModules::registerScreens()
{
    AdminDashboard::registerScreen(QStringLiteral("Promosyon Kodları"),
                                   [](const AdminDashboard::ScreenArgs &) -> QWidget * {
                                       return new PromoCodeManagementView;
                                   });
    AdminDashboard::registerScreen(QStringLiteral("Özellik & Modül Kontrolü"),
                                   [](const AdminDashboard::ScreenArgs &args) -> QWidget * {
                                       return new FeatureManagementView(args.staff);
                                   });
}

} // namespace veltora::staff
