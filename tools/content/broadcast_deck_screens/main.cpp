// Draws the broadcast centre and the quick-info deck studio (its three levels and a
// deck's card editor) on a temporary embedded store with sample documents.
//   broadcast_deck_screens FOLDER   writes broadcasts.png, broadcasts_1024x640.png,
//                                   decks_exam_groups.png, decks_lessons.png,
//                                   decks_grid.png and decks_card_editor.png into FOLDER

#include "app/content/broadcasts/announcement_view.h"
#include "app/content/decks/hap_bilgi_yonetim_screen.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include "tools/demo_data/demo_data.h"
#include "tools/screenshot_kit/screenshot_kit.h"
#include "tools/screenshot_kit/screenshot_window.h"

#include <QApplication>

using namespace veltora;
using firestore::Array;
using firestore::Map;
using tools::ScreenshotHome;
using tools::ScreenshotKit;
using tools::ScreenshotWindow;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "broadcast_deck_screens");
    if (folder.isEmpty())
        return 2;
    ScreenshotHome home;
    ui::Theme::apply(app);
    // Both seeders fill the same sample store before any view is made.
    tools::DemoData::broadcasts(home.samples());
    tools::DemoData::decks(home.samples());

    // ok collects every picture's result; the picture is evaluated before ok, so one failure never
    // skips the rest.
    bool ok = true;
    {
        ScreenshotWindow window(folder);
        auto view = new content::AnnouncementView(window.widget());
        window.show(view);
        // The wait needs exactly one row in each list and its result is ignored, so the pictures
        // follow even on a timeout.
        ScreenshotKit::waitFor([&] {
            return view->announcements()->rowCount() == 1 && view->urgentAlerts()->rowCount() == 1;
        });
        ok = window.picture(QStringLiteral("broadcasts.png"), 600) && ok;
        ok = window.minimumSizePicture(QStringLiteral("broadcasts_1024x640.png"), 400) && ok;
    }
    {
        ScreenshotWindow window(folder);
        auto studio = new content::HapBilgiYonetimScreen(window.widget());
        window.show(studio);
        // After the studio is first shown and after each choice, the tool waits for loading to
        // end, so every level is drawn with its data.
        ScreenshotKit::waitFor([&] { return !studio->isLoading(); });
        ok = window.picture(QStringLiteral("decks_exam_groups.png"), 400) && ok;
        studio->chooseExamGroup(QStringLiteral("kpss"));
        ScreenshotKit::waitFor([&] { return !studio->isLoading(); });
        ok = window.picture(QStringLiteral("decks_lessons.png"), 400) && ok;
        studio->chooseLesson(QStringLiteral("Tarih"));
        ScreenshotKit::waitFor([&] { return !studio->isLoading(); });
        ok = window.picture(QStringLiteral("decks_grid.png"), 400) && ok;
        // shownDecks().first() needs at least one deck under kpss/Tarih; the editor picture waits
        // until cardEditor() is no longer null.
        studio->openDeck(studio->shownDecks().first().id);
        ScreenshotKit::waitFor([&] { return studio->cardEditor() != nullptr; });
        ok = window.picture(QStringLiteral("decks_card_editor.png"), 400) && ok;
    }
    // The global store instance is cleared before home is destroyed; the exit code is 1 if any
    // picture failed.
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
