#pragma once

#include "tests/screens/screen_catalog.h"

#include "app/dashboard/admin_dashboard.h"

// The table of every module's pages and dialogs for the rendered-screens check. A module
// adds its file <module>_screens.cpp here, with one ScreenEntry per page and dialog, and
// one line below.

namespace veltora::test {

QList<ScreenEntry> dashboardScreens();
QList<ScreenEntry> questionScreens();
QList<ScreenEntry> staffScreens();
QList<ScreenEntry> videoScreens();
QList<ScreenEntry> memberScreens();
QList<ScreenEntry> staffStoreScreens();
QList<ScreenEntry> chatScreens();
QList<ScreenEntry> summaryScreens();
QList<ScreenEntry> staffTaskScreens();
QList<ScreenEntry> cardsPollsSchedulesScreens();
QList<ScreenEntry> blogScreens();
QList<ScreenEntry> broadcastDeckScreens();
QList<ScreenEntry> requestScreens();
QList<ScreenEntry> storefrontScreens();

inline QList<ScreenModule> screenModules()
{
    return {
        {QStringLiteral("dashboard"), dashboardScreens},
        {QStringLiteral("questions"), questionScreens},
        {QStringLiteral("staff"), staffScreens},
        {QStringLiteral("videos"), videoScreens},
        {QStringLiteral("members"), memberScreens},
        {QStringLiteral("staff-store"), staffStoreScreens},
        {QStringLiteral("chat"), chatScreens},
        {QStringLiteral("summary"), summaryScreens},
        {QStringLiteral("staff-tasks"), staffTaskScreens},
        {QStringLiteral("cards-polls-schedules"), cardsPollsSchedulesScreens},
        {QStringLiteral("blog"), blogScreens},
        {QStringLiteral("broadcasts-decks"), broadcastDeckScreens},
        {QStringLiteral("requests"), requestScreens},
        {QStringLiteral("storefront"), storefrontScreens},
    };
}

/// A new dashboard: the page that a module's screens are opened in.
inline QWidget *dashboardPage(ScreenContext &)
{
    return new dashboard::AdminDashboard;
}

/// The module screen that the dashboard `page` shows, if it is a T.
template<typename T>
T *screenOf(QWidget *page)
{
    return qobject_cast<T *>(static_cast<dashboard::AdminDashboard *>(page)->contentScreen());
}

} // namespace veltora::test
