#include "member_modules.h"

#include "admin_dashboard.h"
#include "panel_module.h"

namespace veltora::members {

void MemberModules::registerScreens()
{
}

} // namespace veltora::members
