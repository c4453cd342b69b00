// Draws the public-chat moderation screen on a temporary embedded store with a few sample
// messages and writes pictures of it.
//   chat_screens FOLDER   writes chat_moderation.png and chat_moderation_1024x640.png

#include "app/members/chat/chat_management_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include "tools/demo_data/demo_data.h"
#include "tools/screenshot_kit/screenshot_kit.h"
#include "tools/screenshot_kit/screenshot_window.h"

#include <QApplication>
#include <QCoroTask>

#include <cstdio>

using namespace veltora;

using tools::ScreenshotHome;
using tools::ScreenshotKit;
using tools::ScreenshotWindow;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "chat_screens");
    if (folder.isEmpty())
        return 2;
    ScreenshotHome home;
    ui::Theme::apply(app);

    // The chat samples are written through the home's sample writer before the view exists.
    tools::DemoData::publicChat(home.samples());

    ScreenshotWindow window(folder);
    auto view = new members::ChatManagementView(QStringLiteral("staff"), window.widget());
    window.show(view);
    // Six messages and the slow-mode display must both have arrived; otherwise the tool exits with
    // 1 and writes no picture.
    if (!ScreenshotKit::waitFor(
            [&] { return view->messages()->rowCount() == 6 && view->slowModeShown(); })) {
        std::fprintf(stderr, "the messages did not arrive\n");
        return 1;
    }
    // Each picture waits 300 ms first; the second is taken at the window's minimum size, and
    // evaluating it before "&& ok" means it is attempted even if the first failed.
    bool ok = window.picture(QStringLiteral("chat_moderation.png"), 300);
    ok = window.minimumSizePicture(QStringLiteral("chat_moderation_1024x640.png"), 300) && ok;
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
