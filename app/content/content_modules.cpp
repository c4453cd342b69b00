#include "content_modules.h"

#include "admin_dashboard.h"
#include "announcement_view.h"
#include "hap_bilgi_yonetim_screen.h"
#include "panel_module.h"
#include "video_management_view.h"

namespace veltora::content {

void ContentModules::registerScreens()
{
    AdminDashboard::registerScreen(QStringLiteral("Video Yönetimi"),
                                   [](const AdminDashboard::ScreenArgs &) -> QWidget * {
                                       return new VideoManagementView;
                                   });
    // Broadcasts and quick-info decks.
    AdminDashboard::registerScreen(QStringLiteral("Duyuru Yönetimi"),
                                   [](const AdminDashboard::ScreenArgs &) -> QWidget * {
                                       return new AnnouncementView;
                                   });
    AdminDashboard::registerScreen(QStringLiteral("Hap Bilgi Yönetimi"),
                                   [](const AdminDashboard::ScreenArgs &) -> QWidget * {
                                       return new HapBilgiYonetimScreen;
                                   });
}

} // namespace veltora::content
