#pragma once

// The seed program run from a test, and what each module screen of the dashboard shows, for
// the tests that open every module.
#include "tests/seed/seed_program_run.h"

#include "app/content/daily_cards/daily_content_management_view.h"
#include "app/content/study_plans/schedule_management_view.h"
#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/panel_module.h"
#include "app/staff/features/feature_management_view.h"
#include "app/staff/guide/admin_guide_view.h"
#include "app/ui/live_list_model.h"

#include "tests/stubs/wait_for.h"

#include <QLabel>
#include <QMap>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace veltora::seed::test {

template<typename Screen>
inline Screen *screenOf(QWidget *content)
{
    if (auto *screen = qobject_cast<Screen *>(content))
        return screen;
    return content->findChild<Screen *>();
}

/// What one module screen shows once its lists have answered.
struct Shown
{
    int rows = 0;
    bool settled = false;
    bool failed = false; ///< a list answered with an error
    bool fixed = false;  ///< the screen's rows are its own, not the store's
};

/// The study programme's days, the feature switches and the guide's cards, or else the
/// rows of every live list the screen holds.
inline Shown shownBy(QWidget *content)
{
    Shown shown;
    if (auto *schedule = screenOf<content::ScheduleManagementView>(content)) {
        shown.settled = !schedule->isLoading();
        shown.rows = int(schedule->dayCards().size());
        return shown;
    }
    if (auto *features = screenOf<staff::FeatureManagementView>(content)) {
        shown.settled = features->hasAnswer();
        shown.failed = features->errorLine() && features->errorLine()->isVisible();
        shown.rows = int(features->shownCards().size());
        shown.fixed = true;
        return shown;
    }
    if (auto *guide = screenOf<staff::AdminGuideView>(content)) {
        for (const staff::AdminGuideView::Section &section : guide->visibleSections())
            shown.rows += int(section.cards.size());
        shown.settled = true;
        shown.fixed = true;
        return shown;
    }
    // The daily cards open on the form that writes a card; their cards are listed on the
    // published tab.
    if (auto *daily = screenOf<content::DailyContentManagementView>(content);
        daily && daily->currentTab() != content::DailyContentManagementView::PublishedTab) {
        daily->selectTab(content::DailyContentManagementView::PublishedTab);
    }
    // Lists of tabs not shown yet wait for their tab: one answer is enough.
    const QList<ui::LiveListModel *> models = content->findChildren<ui::LiveListModel *>();
    shown.settled = models.isEmpty();
    for (const ui::LiveListModel *model : models) {
        shown.settled = shown.settled || model->state() != ui::LiveListModel::State::Loading;
        shown.failed = shown.failed || model->state() == ui::LiveListModel::State::Error;
        shown.rows += model->rowCount();
    }
    return shown;
}

/// Opens every module of the table in turn and waits until `done` holds for what it shows;
/// no list may answer with an error. Answers what each module showed, by title.
inline QMap<QString, Shown> visitModules(
    dashboard::AdminDashboard *dashboard,
    const std::function<bool(const QString &title, const Shown &shown)> &done)
{
    QMap<QString, Shown> screens;
    for (const dashboard::PanelModule &module : dashboard::PanelModule::all()) {
        dashboard->selectModule(module.title);
        QWidget *screen = dashboard->contentScreen();
        EXPECT_NE(screen, nullptr) << module.title.toStdString();
        if (!screen)
            continue;
        Shown shown;
        EXPECT_TRUE(veltora::test::waitFor([&] {
            shown = shownBy(screen);
            return done(module.title, shown);
        })) << module.title.toStdString()
            << ": " << shown.rows << " rows";
        EXPECT_FALSE(shown.failed) << module.title.toStdString();
        screens.insert(module.title, shown);
    }
    return screens;
}

} // namespace veltora::seed::test
