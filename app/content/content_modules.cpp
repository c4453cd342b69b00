#include "content_modules.h"

#include "admin_dashboard.h"
#include "panel_module.h"

namespace veltora::content {

void ContentModules::registerScreens()
{
}

} // namespace veltora::content
