/*
 * Registers the content-management screens with the admin dashboard, each under its Turkish menu
 * title together with a factory lambda. No view is built at registration; the dashboard calls a
 * factory when it needs that screen, and every call allocates a new view. Only the blog screen
 * reads the screen arguments; every other factory ignores them.
 */
#include "app/content/content_modules.h"

#include "app/content/blog/blog_management_view.h"
#include "app/content/broadcasts/announcement_view.h"
#include "app/content/daily_cards/daily_content_management_view.h"
#include "app/content/decks/hap_bilgi_yonetim_screen.h"
#include "app/content/polls/poll_management_view.h"
#include "app/content/study_plans/schedule_management_view.h"
#include "app/content/videos/video_management_view.h"
#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/panel_module.h"

namespace veltora::content {

// Each title is the key the dashboard uses for its screen, so these strings must match the titles
// the dashboard asks for.
void ContentModules::registerScreens()
{
    // Each factory returns a fresh heap-allocated view on every call instead of reusing one.
    dashboard::AdminDashboard::registerScreen(QStringLiteral("Video Yönetimi"),
                                              [](const dashboard::AdminDashboard::ScreenArgs &)
                                                  -> QWidget * { return new VideoManagementView; });

    // Daily cards, polls and study schedules.
    dashboard::AdminDashboard::registerScreen(QStringLiteral("Güncel Bilgi Radarı"),
                                              [](const dashboard::AdminDashboard::ScreenArgs &)
                                                  -> QWidget * {
                                                  return new DailyContentManagementView;
                                              });
    // The poll screen needs no arguments, like the other screens in this group.
    dashboard::AdminDashboard::registerScreen(QStringLiteral("Anket Yönetimi"),
                                              [](const dashboard::AdminDashboard::ScreenArgs &)
                                                  -> QWidget * { return new PollManagementView; });
    // The study-schedule screen is built with no arguments.
    dashboard::AdminDashboard::registerScreen(QStringLiteral("Ders Programı"),
                                              [](const dashboard::AdminDashboard::ScreenArgs &)
                                                  -> QWidget * {
                                                  return new ScheduleManagementView;
                                              });

    // Blog authors, articles and comments.
    dashboard::AdminDashboard::registerScreen(QStringLiteral("Makale ve Blog"),
                                              [](const dashboard::AdminDashboard::ScreenArgs &args)
                                                  -> QWidget * {
                                                  // The blog view is the only one built from the
                                                  // screen arguments, taking the staff member's
                                                  // display name from them.
                                                  return new BlogManagementView(
                                                      args.staff.displayName);
                                              });

    // Broadcasts and quick-info decks.
    dashboard::AdminDashboard::registerScreen(QStringLiteral("Duyuru Yönetimi"),
                                              [](const dashboard::AdminDashboard::ScreenArgs &)
                                                  -> QWidget * { return new AnnouncementView; });
    // The quick-info deck screen is built with no arguments, like the broadcast screen above it.
    dashboard::AdminDashboard::registerScreen(QStringLiteral("Hap Bilgi Yönetimi"),
                                              [](const dashboard::AdminDashboard::ScreenArgs &)
                                                  -> QWidget * {
                                                  return new HapBilgiYonetimScreen;
                                              });
}

} // namespace veltora::content
