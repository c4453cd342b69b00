// Pictures of the panel as an X display shows it: the screen's own pixels around the
// window, so that menus and drop-down lists (windows of their own) are in them as they
// are drawn. Meant for Xvfb without a window manager or compositing manager:
//   QT_QPA_PLATFORM=xcb desktop_screenshots FOLDER
// writes desktop_<width>x<height>_{sidebar_collapsed,sidebar_open,account_menu,
// dropdown_list,feature_switches}.png at 1024x640 and 1280x720 into FOLDER.

#include "app/content/content_modules.h"
#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/admin_sidebar.h"
#include "app/dashboard/dashboard_header.h"
#include "app/dashboard/panel_module.h"
#include "app/members/member_modules.h"
#include "app/questions/question_modules.h"
#include "app/staff/staff_modules.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/modal_sheet.h"
#include "app/ui/theme.h"
#include "tools/screenshot_kit/screenshot_kit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include <cstdio>

using namespace veltora;
using tools::ScreenshotKit;

namespace {

/// Saves what the display shows of `window` and below it (where menus open).
bool shoot(QWidget *window, const QString &folder, const QString &name)
{
    // ScreenshotKit::settle(500) lets half a second pass first, so that whatever was opened or
    // resized just before has been painted; the grab reads the screen's pixels, not the widget.
    ScreenshotKit::settle(500);
    QScreen *screen = window->screen();
    // The window's rectangle in screen coordinates, clipped to the screen so grabWindow is never
    // asked for pixels off the screen; adjusted(0, 0, 0, 0) leaves it as it is. For example, a
    // 1280x720 window at (0, 0) on a 1024x768 screen gives a 1024x720 area.
    const QRect area = QRect(window->mapToGlobal(QPoint()), window->size())
                           .adjusted(0, 0, 0, 0)
                           .intersected(screen->geometry());
    // Window id 0 grabs the whole screen in that area, so pop-up windows lying over the panel,
    // such as menus and combo-box lists, are in the picture as drawn.
    const QPixmap shown = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QString file = QDir(folder).filePath(name);
    const bool saved = shown.save(file);
    // Each file is reported on stdout when saved and on stderr when not; the result feeds main's
    // failure count.
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write",
                 qPrintable(file));
    return saved;
}

// Expands or collapses the sidebar and returns whether its width reached that state's fixed width
// before waitFor gave up; main ignores the result and shoots either way.
bool setSidebar(dashboard::AdminDashboard *dashboard, bool expanded)
{
    dashboard::AdminSidebar *sidebar = dashboard->sidebar();
    sidebar->setExpanded(expanded);
    const int width = expanded ? dashboard::AdminSidebar::kExpandedWidth
                               : dashboard::AdminSidebar::kCollapsedWidth;
    // Comparing the width with the target waits out any resizing; for example, collapsing waits
    // until the width equals kCollapsedWidth.
    return ScreenshotKit::waitFor([sidebar, width] { return sidebar->width() == width; });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("desktop_screenshots"));
    // An empty folder means no usable folder argument was given, and the tool exits with 2 without
    // drawing anything.
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "desktop_screenshots");
    if (folder.isEmpty())
        return 2;
    // Off X the tool still runs and writes its pictures; it only warns that pop-up windows will be
    // missing from them.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        std::fprintf(stderr, "desktop_screenshots: not on an X display; the pictures show "
                             "no pop-up windows\n");
    ui::Theme::apply(app);

    // The home and its head-manager sign-in are set up, and every module's screens registered,
    // before the loop creates any dashboard.
    tools::ScreenshotHome home;
    home.signInHeadManager();
    questions::QuestionModules::registerScreens();
    content::ContentModules::registerScreens();
    members::MemberModules::registerScreens();
    staff::StaffModules::registerScreens();

    int failures = 0;
    // Each size gets its own window and dashboard, and its pictures are prefixed, e.g.
    // "desktop_1024x640_".
    for (const QSize &size : {QSize(1024, 640), QSize(1280, 720)}) {
        const QString prefix = QStringLiteral("desktop_%1x%2_").arg(size.width()).arg(size.height());
        QWidget window;
        window.setWindowTitle(QStringLiteral("Veltora - Yönetici Paneli"));
        // Without a window manager the window stays where it is put, so at (0, 0) its area starts
        // at the screen's origin.
        window.move(0, 0);
        window.resize(size);
        auto *dashboard = new dashboard::AdminDashboard(&window);
        dashboard->resize(size);
        window.show();
        // Waits for the dashboard's frame view, lets 800 ms pass, then dismisses any modal sheets
        // it opened so they cover nothing in the pictures.
        ScreenshotKit::waitFor(
            [dashboard] { return dashboard->view() == dashboard::AdminDashboard::View::Frame; });
        ScreenshotKit::settle(800);
        for (ui::ModalSheet *sheet : ui::ModalSheet::openSheets(dashboard))
            sheet->dismiss();

        // Collapsed first, then open; every picture that is not saved adds one to failures.
        for (const bool open : {false, true}) {
            setSidebar(dashboard, open);
            failures += shoot(&window, folder,
                              prefix
                                  + (open ? QStringLiteral("sidebar_open.png")
                                          : QStringLiteral("sidebar_collapsed.png")))
                            ? 0
                            : 1;
        }

        // The account menu, a window of its own.
        dashboard->header()->accountButton()->click();
        // The picture is taken once the active pop-up is a QMenu; if the wait gives up, the
        // picture is still taken.
        ScreenshotKit::waitFor(
            [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); });
        failures += shoot(&window, folder, prefix + QStringLiteral("account_menu.png")) ? 0 : 1;
        // Closes the menu before switching modules, so it does not appear in the pictures that
        // follow.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();

        // A drop-down's list, on the broadcasts' form.
        dashboard->selectModule(QStringLiteral("Duyuru Yönetimi"));
        // Gives the broadcasts module 600 ms to build its form before the drop-downs are looked
        // up.
        ScreenshotKit::settle(600);
        const QList<ui::AdminDropdown *> dropdowns = dashboard->contentScreen()
                                                         ->findChildren<ui::AdminDropdown *>();
        // Only the first visible drop-down is used: its list is opened, shot and hidden, and the
        // loop stops; with none visible no picture is taken and nothing counts as a failure.
        for (ui::AdminDropdown *dropdown : dropdowns) {
            if (!dropdown->isVisible())
                continue;
            dropdown->comboBox()->showPopup();
            failures += shoot(&window, folder, prefix + QStringLiteral("dropdown_list.png")) ? 0
                                                                                             : 1;
            dropdown->comboBox()->hidePopup();
            break;
        }

        // The feature switches are shot first with the sidebar still open from the loop above,
        // then collapsed for a second picture.
        dashboard->selectModule(dashboard::PanelModule::kFeatures);
        failures += shoot(&window, folder, prefix + QStringLiteral("feature_switches.png")) ? 0 : 1;
        setSidebar(dashboard, false);
        failures += shoot(&window, folder,
                          prefix + QStringLiteral("feature_switches_sidebar_collapsed.png"))
                        ? 0
                        : 1;
        // The dashboard is deleted here; the window, its parent, goes at the end of this
        // iteration.
        delete dashboard;
    }
    // Exit code 0 only when every picture was saved.
    return failures == 0 ? 0 : 1;
}
