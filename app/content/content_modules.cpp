#include "content_modules.h"

#include "admin_dashboard.h"
#include "panel_module.h"
#include "video_management_view.h"

namespace veltora::content {

void ContentModules::registerScreens()
{
    AdminDashboard::registerScreen(QStringLiteral("Video Yönetimi"),
                                   [](const AdminDashboard::ScreenArgs &) -> QWidget * {
                                       return new VideoManagementView;
                                   });
}

} // namespace veltora::content
