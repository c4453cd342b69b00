#include "tests/dashboard/dashboard_fixture.h"

#include "app/dashboard/access_denied_view.h"
#include "app/dashboard/admin_sidebar.h"
#include "app/dashboard/dashboard_header.h"
#include "app/dashboard/panel_module.h"
#include "app/dashboard/profile_settings_dialog.h"
#include "app/dashboard/sidebar_entry_button.h"
#include "app/ui/elided_label.h"
#include "app/ui/modal_sheet.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace veltora::test {

namespace {

/// Whether `entry` lies wholly inside the visible part of the sidebar's list.
bool inView(dashboard::AdminSidebar *sidebar, QWidget *entry)
{
    QWidget *viewport = sidebar->listArea()->viewport();
    return viewport->rect().contains(QRect(entry->mapTo(viewport, QPoint(0, 0)), entry->size()));
}

/// Whether `widget` lies wholly inside `area`, both as placed in their window.
bool inside(QWidget *area, QWidget *widget)
{
    QWidget *window = area->window();
    const QRect outer(area->mapTo(window, QPoint(0, 0)), area->size());
    return widget->isVisible()
           && outer.contains(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()));
}

/// Whether a label is large enough for its one-line text.
bool fitsItsText(QLabel *label)
{
    const QFontMetrics metrics(label->font());
    return label->contentsRect().width() >= metrics.horizontalAdvance(label->text())
           && label->contentsRect().height() >= metrics.height();
}

} // namespace

// The first recovery codes, made while the profile settings are open, appear in tiles that
// fit their text, with the buttons under them inside the dialog.
TEST_F(DashboardFixture, FreshRecoveryCodesFitTheirTiles)
{
    window->resize(1024, 640);
    signIn(adminWith({dashboard::PanelModule::kSummary}));
    showDashboard();
    dashboard->showProfileSettings();
    ASSERT_TRUE(waitFor(
        [this] { return ui::ModalSheet::topmost<dashboard::ProfileSettingsDialog>(dashboard); }));
    dashboard::ProfileSettingsDialog *profile
        = ui::ModalSheet::topmost<dashboard::ProfileSettingsDialog>(dashboard);
    profile->findChild<QPushButton *>(QStringLiteral("profileCreateCodes"))->click();
    ASSERT_TRUE(waitFor([profile] {
        return profile->findChildren<QLabel *>(QStringLiteral("codeText")).size() == 6;
    }));
    QWidget *surface = profile->surface();
    EXPECT_TRUE(waitFor([profile, surface] {
        const QList<QLabel *> tiles = profile->findChildren<QLabel *>(QStringLiteral("codeText"));
        for (QLabel *code : tiles) {
            if (!inside(surface, code) || !fitsItsText(code))
                return false;
        }
        return inside(surface, profile->findChild<QPushButton *>(QStringLiteral("profileSave")));
    }));
    for (QLabel *code : profile->findChildren<QLabel *>(QStringLiteral("codeText"))) {
        SCOPED_TRACE(code->text().toStdString());
        EXPECT_TRUE(fitsItsText(code)) << code->width() << "x" << code->height();
    }
}

// The page of a staff member without any module shows its shield, heading, text and
// button whole, in a window of the smallest size and in the content card.
TEST_F(DashboardFixture, AccessDeniedPageIsShownWhole)
{
    window->resize(1024, 640);
    signIn(adminWith({}));
    showDashboard();
    ASSERT_EQ(dashboard->view(), dashboard::AdminDashboard::View::AccessDenied);
    QWidget *denied = dashboard->accessDeniedView();
    ASSERT_TRUE(waitFor([denied] { return denied->isVisible(); }));
    const QList<QLabel *> labels = denied->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 3);
    for (QLabel *label : labels) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_TRUE(inside(denied, label));
        const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                             : QFontMetrics(label->font()).height();
        EXPECT_GE(label->height(), needed);
    }
    auto *button = denied->findChild<QPushButton *>(QStringLiteral("accessDeniedSignOut"));
    EXPECT_TRUE(inside(denied, button));
    EXPECT_GE(button->width(), button->sizeHint().width());
}

// With all 22 entries in a low window the list scrolls: it shows its bar, and choosing a
// lower entry keeps the list where it was scrolled, with the chosen entry in view.
TEST_F(DashboardFixture, SidebarKeepsItsScrollingAndShowsItsBar)
{
    window->resize(1024, 640);
    signIn(headManager());
    showDashboard();
    dashboard::AdminSidebar *sidebar = dashboard->sidebar();
    for (bool expanded : {false, true}) {
        SCOPED_TRACE(expanded);
        if (sidebar->isExpanded() != expanded)
            sidebar->toggleButton()->click();
        // The list is made again when the sidebar opens.
        QScrollBar *bar = sidebar->listArea()->verticalScrollBar();
        ASSERT_TRUE(waitFor([bar] { return bar->maximum() > 0 && bar->isVisible(); }));
        bar->setValue(bar->maximum());
        const int scrolled = bar->value();
        const int last = int(sidebar->entries().size()) - 1;
        ASSERT_TRUE(inView(sidebar, sidebar->entryButton(last)));
        sidebar->entryButton(last)->click();
        ASSERT_EQ(dashboard->selectedIndex(), last);
        EXPECT_EQ(sidebar->listArea()->verticalScrollBar()->value(), scrolled);
        EXPECT_TRUE(inView(sidebar, sidebar->entryButton(last)));
        // Chosen elsewhere (the quick search), the entry is brought into view.
        dashboard->selectModule(dashboard::PanelModule::titles().first());
        EXPECT_TRUE(inView(sidebar, sidebar->entryButton(0)));
    }
}

// Collapsed, each of the 22 entries shows its whole label under the icon, in at most two
// lines that fit the entry (a smaller size where a word is too wide), also while the list
// shows its bar in a low window.
TEST_F(DashboardFixture, CollapsedSidebarShowsEveryLabelWhole)
{
    window->resize(1024, 640);
    signIn(headManager());
    showDashboard();
    dashboard::AdminSidebar *sidebar = dashboard->sidebar();
    ASSERT_FALSE(sidebar->isExpanded());
    QScrollBar *bar = sidebar->listArea()->verticalScrollBar();
    ASSERT_TRUE(waitFor([bar] { return bar->isVisible(); }));
    const QList<dashboard::AdminSidebar::Entry> entries = sidebar->entries();
    ASSERT_EQ(entries.size(), 22);
    for (int i = 0; i < entries.size(); ++i) {
        auto entry = qobject_cast<dashboard::SidebarEntryButton *>(sidebar->entryButton(i));
        ASSERT_NE(entry, nullptr);
        SCOPED_TRACE(entries.at(i).label.toStdString());
        const QStringList lines = entry->labelLines();
        EXPECT_EQ(lines.join(QLatin1Char(' ')), entries.at(i).label);
        EXPECT_LE(lines.size(), 2);
        const QFontMetrics metrics(entry->labelFont());
        const QRect room = entry->labelRect();
        EXPECT_TRUE(entry->rect().contains(room));
        EXPECT_LE(metrics.height() * lines.size(), room.height());
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), room.width()) << line.toStdString();
    }
}

// The frame (sidebar, header with every tool and the idle timer, statistics) leaves room
// for the whole page title of every module in a window of 1024: the window never has to
// grow for it.
TEST_F(DashboardFixture, FrameFitsTheSmallestWindowWithEveryPageTitle)
{
    const QStringList all = dashboard::PanelModule::titles();
    struct Case
    {
        const char *name;
        firestore::Map profile;
    };
    const QList<Case> cases{{"head manager", headManager()}, {"admin", adminWith(all)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window = std::make_unique<QWidget>();
        window->resize(1024, 640);
        if (auth()->currentUser())
            QCoro::waitFor(auth()->signOut());
        signIn(c.profile);
        showDashboard();
        for (const QString &title : dashboard->visibleModules()) {
            SCOPED_TRACE(title.toStdString());
            dashboard->selectModule(title);
            QCoreApplication::processEvents();
            EXPECT_LE(dashboard->minimumSizeHint().width(), 1024);
            // Beside the collapsed sidebar the header shows the whole title.
            auto shown = dashboard->header()->findChild<ui::ElidedLabel *>("headerTitle");
            ASSERT_NE(shown, nullptr);
            ASSERT_TRUE(waitFor([&] { return shown->text() == shown->fullText(); }))
                << shown->text().toStdString();
        }
    }
}

} // namespace veltora::test
