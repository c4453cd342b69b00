// Draws the daily information cards, the polls and the study schedules on a temporary
// embedded store with a few sample documents and writes pictures of them.
//   cards_polls_schedules_screens FOLDER   writes daily_*.png, polls_*.png and
//                                          schedules_*.png into FOLDER

#include "app/content/daily_cards/daily_content_management_view.h"
#include "app/content/polls/poll_create_dialog.h"
#include "app/content/polls/poll_management_view.h"
#include "app/content/study_plans/schedule_management_view.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include "tools/demo_data/demo_data.h"
#include "tools/screenshot_kit/screenshot_kit.h"
#include "tools/screenshot_kit/screenshot_window.h"

#include <QApplication>
#include <QPlainTextEdit>

using namespace veltora;
using firestore::Array;
using firestore::Map;
using tools::ScreenshotHome;
using tools::ScreenshotKit;
using tools::ScreenshotWindow;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = ScreenshotKit::folderArgument(argc, argv,
                                                         "cards_polls_schedules_screens");
    if (folder.isEmpty())
        return 2;
    ScreenshotHome home;
    ui::Theme::apply(app);

    // The three seeders fill the sample store before any view exists.
    tools::DemoData::dailyCards(home.samples());
    tools::DemoData::polls(home.samples());
    tools::DemoData::schedules(home.samples());

    bool ok = true;
    {
        ScreenshotWindow window(folder);
        auto view = new content::DailyContentManagementView;
        window.show(view);
        // The first stat is compared as the text "4", one for each seeded daily card.
        ScreenshotKit::waitFor([&] { return view->statValues().first() == "4"; });
        ok = window.picture(QStringLiteral("daily_create.png"), 400) && ok;
        // The window is widened to 1600x900 and the title and description are filled in for the
        // wide picture, then it goes back to 1280x720.
        window.resize(1600, 900);
        view->titleField()->setText(QStringLiteral("Haftanın Ekonomi Takip Listesi"));
        view->descriptionField()->setText(QStringLiteral("Faiz kararı, enflasyon verisi ve "
                                                         "bütçe açıklaması bu hafta gündemde."));
        ok = window.picture(QStringLiteral("daily_create_wide.png"), 400) && ok;
        window.resize(1280, 720);
        view->selectTab(content::DailyContentManagementView::ShareTab);
        // The share centre is expected to show four tiles, one per card.
        ScreenshotKit::waitFor([&] { return view->shareTiles().size() == 4; });
        ok = window.picture(QStringLiteral("daily_share_centre.png"), 400) && ok;
        view->selectTab(content::DailyContentManagementView::PublishedTab);
        ScreenshotKit::waitFor([&] { return view->publishedModel()->rowCount() == 4; });
        ok = window.picture(QStringLiteral("daily_published.png"), 400) && ok;
        ok = window.minimumSizePicture(QStringLiteral("daily_published_1024x640.png"), 400) && ok;
        // idAt(0) is the first of the four published rows that the wait above requires.
        view->showShareDialog(view->publishedModel()->idAt(0));
        ok = window.picture(QStringLiteral("daily_share_dialog.png"), 400) && ok;
    }
    {
        ScreenshotWindow window(folder);
        auto view = new content::PollManagementView;
        window.show(view);
        ScreenshotKit::waitFor([&] { return view->model()->rowCount() == 2; });
        ok = window.picture(QStringLiteral("polls_list.png"), 400) && ok;
        ok = window.minimumSizePicture(QStringLiteral("polls_list_1024x640.png"), 300) && ok;
        // The dialog pointer is used to add one more option row before the picture.
        content::PollCreateDialog *dialog = view->showCreatePollDialog();
        dialog->addOption();
        ok = window.picture(QStringLiteral("polls_new_poll.png"), 400) && ok;
    }
    {
        ScreenshotWindow window(folder);
        auto view = new content::ScheduleManagementView;
        window.show(view);
        // The list is pictured once loading has ended; switchToBulkMode then shows the schedules
        // as text.
        ScreenshotKit::waitFor([&] { return !view->isLoading(); });
        ok = window.picture(QStringLiteral("schedules_list.png"), 400) && ok;
        ok = window.minimumSizePicture(QStringLiteral("schedules_list_1024x640.png"), 300) && ok;
        view->switchToBulkMode();
        ok = window.picture(QStringLiteral("schedules_text.png"), 300) && ok;
    }

    // Clears the global store instance; the exit code is 0 only when every picture succeeded.
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
