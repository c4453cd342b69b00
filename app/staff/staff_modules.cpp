#include "staff_modules.h"

#include "admin_dashboard.h"
#include "panel_module.h"

namespace veltora::staff {

void StaffModules::registerScreens()
{
}

} // namespace veltora::staff
