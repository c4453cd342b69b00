// Draws the member screens on a temporary embedded store with sample members and writes
// pictures of them.
//   member_screens FOLDER   writes members_list.png, members_dialog.png,
//                           members_rewards.png and members_leaderboard.png into FOLDER

#include "app/members/members/cosmetics_dialog.h"
#include "app/members/members/member_dialog.h"
#include "app/members/members/user_management_view.h"
#include "app/members/ranking/ranking_view.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include "tools/demo_data/demo_data.h"
#include "tools/screenshot_kit/screenshot_kit.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>

using namespace veltora;
using firestore::Array;
using firestore::Map;
using firestore::Timestamp;

using tools::ScreenshotHome;
using tools::ScreenshotKit;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "member_screens");
    if (folder.isEmpty())
        return 2;
    ScreenshotHome home;
    ui::Theme::apply(app);
    // The sample members are written through the home's writer before either view is created.
    tools::DemoData::members(home.samples());

    // ok stays true only if every grab succeeds; each grab comes before "&& ok", so all pictures
    // are attempted.
    bool ok = true;
    {
        QWidget window;
        window.resize(1280, 720);
        auto view = new members::UserManagementView(QStringLiteral("yonetici"),
                                                    {QStringLiteral("staff"),
                                                     {},
                                                     {},
                                                     QStringLiteral("yonetici")},
                                                    &window);
        view->resize(window.size());
        window.show();
        // Waits for seven rows, one for each sample member; if the wait gives up, the list is shot
        // anyway.
        ScreenshotKit::waitFor([&] { return view->model()->rowCount() == 7; });
        ScreenshotKit::settle(300);
        ok = ScreenshotKit::grab(&window, QDir(folder).filePath(QStringLiteral("members_list.png")))
             && ok;

        // Opens the management dialog of member0 and waits until it is the topmost MemberDialog.
        view->showUserManageDialog(QStringLiteral("member0"));
        ScreenshotKit::waitFor(
            [&] { return ui::ModalSheet::topmost<members::MemberDialog>(view) != nullptr; });
        ScreenshotKit::settle(300);
        ok = ScreenshotKit::grab(&window,
                                 QDir(folder).filePath(QStringLiteral("members_dialog.png")))
             && ok;
        // The dialog is dismissed, and 100 ms pass, before the cosmetics action opens its own
        // sheet.
        ui::ModalSheet::topmost<members::MemberDialog>(view)->dismiss();
        ScreenshotKit::settle(100);

        // The snapshot passes member0's title and frame directly, so the cosmetics sheet opens
        // without reading the store.
        view->showAction(members::MemberDialog::Action::Cosmetics,
                         members::MemberSnapshot::fromData(QStringLiteral("member0"),
                                                           {{"currentTitle", "Tarih Kurdu"},
                                                            {"currentFrame", "frame_neon"}}));
        ScreenshotKit::settle(300);
        ok = ScreenshotKit::grab(&window,
                                 QDir(folder).filePath(QStringLiteral("members_rewards.png")))
             && ok;
    }
    {
        QWidget window;
        window.resize(1280, 720);
        // A second window holds the leaderboard, which also waits for seven rows.
        auto view = new members::RankingView(&window);
        view->resize(window.size());
        window.show();
        ScreenshotKit::waitFor([&] { return view->model()->rowCount() == 7; });
        ScreenshotKit::settle(300);
        ok = ScreenshotKit::grab(&window,
                                 QDir(folder).filePath(QStringLiteral("members_leaderboard.png")))
             && ok;
    }
    // Clears Firestore's static instance before home and app go out of scope.
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
