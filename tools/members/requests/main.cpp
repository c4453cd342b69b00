// Draws the requests centre on a temporary embedded store with sample requests and writes
// pictures of it.
//   requests_screens FOLDER   writes requests_centre.png (and _1024x640),
//                             requests_exam_change.png, requests_collaborations.png,
//                             requests_history.png and requests_manual_mute.png

#include "app/members/requests/quick_action_button.h"
#include "app/members/requests/report_card.h"
#include "app/members/requests/reports_management_view.h"
#include "app/members/requests/request_card.h"
#include "app/ui/live_list_model.h"
#include "app/ui/modal_sheet.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include "tools/demo_data/demo_data.h"
#include "tools/screenshot_kit/screenshot_kit.h"
#include "tools/screenshot_kit/screenshot_window.h"

#include <QApplication>
#include <QCoroTask>
#include <QDateTime>

#include <cstdio>

using namespace veltora;

using firestore::Map;
using firestore::Timestamp;
using members::ReportsManagementView;
using tools::ScreenshotHome;
using tools::ScreenshotKit;
using tools::ScreenshotWindow;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "requests_screens");
    if (folder.isEmpty())
        return 2;
    ScreenshotHome home;
    ui::Theme::apply(app);

    // The sample requests and teacher applications are written through the home's writer before
    // the view opens.
    tools::DemoData::requests(home.samples());

    ScreenshotWindow window(folder);
    auto view = new ReportsManagementView(window.widget());
    window.show(view);
    bool ok = true;
    // Selects a tab and waits for its model to reach the expected row count; the collaboration tab
    // reads its own model, every other tab reads requests(tab). On a timeout it logs the tab,
    // marks failure and takes no picture.
    const auto shoot = [&](int tab, int rows, const QString &name) {
        view->selectTab(tab);
        ui::LiveListModel *model = tab == ReportsManagementView::kCollaborationTab
                                       ? view->collaborations()
                                       : view->requests(tab);
        if (!ScreenshotKit::waitFor([&] { return model->rowCount() == rows; })) {
            std::fprintf(stderr, "the requests of tab %d did not arrive\n", tab);
            ok = false;
            return;
        }
        ok = window.picture(name, 400) && ok;
    };
    // Tab 0 is shot at 1280x720 and at 1024x640, then the window returns to 1280x720 for the other
    // tabs.
    shoot(0, 7, QStringLiteral("requests_centre.png"));
    window.resize(1024, 640);
    shoot(0, 7, QStringLiteral("requests_centre_1024x640.png"));
    window.resize(1280, 720);
    // Tab 4 and the collaboration tab each expect two rows.
    shoot(4, 2, QStringLiteral("requests_exam_change.png"));
    shoot(ReportsManagementView::kCollaborationTab, 2,
          QStringLiteral("requests_collaborations.png"));

    // Back to tab 0, because the dialogs below are opened from the card of request r1 on that tab.
    view->selectTab(0);
    // The button is chosen by a plain function pointer, which the capture-free lambdas below
    // convert to. A missing card marks failure; otherwise the click's dialog is shot after 600 ms,
    // every open sheet is dismissed, and 200 ms pass so the next dialog starts clear.
    const auto dialogShot = [&](QPushButton *(*button)(members::ReportCard *), const QString &name) {
        members::RequestCard *card = view->cardOf(0, QStringLiteral("r1"));
        if (!card) {
            ok = false;
            return;
        }
        button(card->reportCard())->click();
        ok = window.picture(name, 600) && ok;
        for (ui::ModalSheet *sheet : ui::ModalSheet::openSheets(view))
            sheet->dismiss();
        ScreenshotKit::settle(200);
    };
    dialogShot([](members::ReportCard *card) -> QPushButton * { return card->historyButton(); },
               QStringLiteral("requests_history.png"));
    dialogShot([](members::ReportCard *card) -> QPushButton * { return card->manualMuteButton(); },
               QStringLiteral("requests_manual_mute.png"));
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
