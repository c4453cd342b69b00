#include "content_modules.h"

#include "admin_dashboard.h"
#include "blog_management_view.h"
#include "panel_module.h"
#include "video_management_view.h"

#include "daily_content_management_view.h"
#include "poll_management_view.h"
#include "schedule_management_view.h"

namespace veltora::content {

void ContentModules::registerScreens()
{
    AdminDashboard::registerScreen(QStringLiteral("Video Yönetimi"),
                                   [](const AdminDashboard::ScreenArgs &) -> QWidget * {
                                       return new VideoManagementView;
                                   });

    // Daily cards, polls and study schedules.
    AdminDashboard::registerScreen(QStringLiteral("Güncel Bilgi Radarı"),
                                   [](const AdminDashboard::ScreenArgs &) -> QWidget * {
                                       return new DailyContentManagementView;
                                   });
    AdminDashboard::registerScreen(QStringLiteral("Anket Yönetimi"),
                                   [](const AdminDashboard::ScreenArgs &) -> QWidget * {
                                       return new PollManagementView;
                                   });
    AdminDashboard::registerScreen(QStringLiteral("Ders Programı"),
                                   [](const AdminDashboard::ScreenArgs &) -> QWidget * {
                                       return new ScheduleManagementView;
                                   });

    // Blog authors, articles and comments.
    AdminDashboard::registerScreen(QStringLiteral("Makale ve Blog"),
                                   [](const AdminDashboard::ScreenArgs &args) -> QWidget * {
                                       return new BlogManagementView(args.staff.displayName);
                                   });
}

} // namespace veltora::content
