#include "content_modules.h"

#include "admin_dashboard.h"
#include "blog_management_view.h"
#include "panel_module.h"
#include "video_management_view.h"

namespace veltora::content {

void ContentModules::registerScreens()
{
    AdminDashboard::registerScreen(QStringLiteral("Video Yönetimi"),
                                   [](const AdminDashboard::ScreenArgs &) -> QWidget * {
                                       return new VideoManagementView;
                                   });
    // Blog authors, articles and comments.
    AdminDashboard::registerScreen(QStringLiteral("Makale ve Blog"),
                                   [](const AdminDashboard::ScreenArgs &args) -> QWidget * {
                                       return new BlogManagementView(args.staff.displayName);
                                   });
}

} // namespace veltora::content
