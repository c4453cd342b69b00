/*
 * Defines the screen entries of the admin dashboard's requests centre. Each entry seeds sample
 * requests through seedRequests and uses the dashboard as its page. Its prepare step is a tabShown
 * predicate that opens the requests module, picks a tab and polls until that tab's list model has
 * the expected row count. The two cardDialog entries then find the card of report kReport on tab
 * 0, click one of its buttons and return the sheet that the click opened.
 */
#include "tests/screens/screen_table.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/members/requests/manual_mute_dialog.h"
#include "app/members/requests/quick_action_button.h"
#include "app/members/requests/report_card.h"
#include "app/members/requests/reports_management_view.h"
#include "app/members/requests/request_card.h"
#include "app/members/requests/user_history_dialog.h"
#include "app/ui/live_list_model.h"
#include "app/ui/modal_sheet.h"
#include "platform/firestore/firestore.h"
#include "tools/demo_data/demo_data.h"
#include "tools/demo_data/demo_writer.h"

#include <QCoroTask>

namespace veltora::test {

namespace {

using members::ReportsManagementView;

// Title passed to selectModule; if no dashboard module has it, requestsCentreOf yields null and
// tabShown reports failure.
const QString kRequestsModule = QStringLiteral("Raporlar ve Şikayetler");
// Document id of the report whose card cardDialog looks up on tab 0; if the seeded requests lack
// it, the dialog step returns null.
const QString kReport = QStringLiteral("r1");

/// The requests centre's sample documents (tools/demo_data): requests of every kind about
/// a muted member, exam changes and teacher applications; in the long-content variant
/// written once more as the context lengthens them.
void seedRequests(ScreenContext &context)
{
    tools::DemoWriter samples(*context.db(), tools::DemoWriter::Mode::Replace);
    tools::DemoData::requests(samples);
    // Short-content runs stop after the demo writer; only the long-content variant reads the
    // documents back and writes them again.
    if (!context.longContent())
        return;
    for (const char *collection :
         {"admin_requests", "teacher_collaborations", "users", "public_profiles"}) {
        // waitFor blocks on the query, so each document the demo writer stored in this collection
        // is read back before the loop rewrites it through context.set.
        const firestore::QuerySnapshot written = QCoro::waitFor(
            context.db()->collection(QString::fromLatin1(collection)).get());
        for (const firestore::DocumentSnapshot &doc : written.docs()) {
            // The staff member's own document is skipped and keeps the values the demo writer gave
            // it.
            if (doc.id() != context.staffUid())
                context.set(doc.path(), doc.data());
        }
    }
}

// qobject_cast gives null while the content card holds another module, so callers can test for the
// centre; the static_cast assumes the page is an AdminDashboard.
ReportsManagementView *requestsCentreOf(QWidget *page)
{
    return qobject_cast<ReportsManagementView *>(
        static_cast<dashboard::AdminDashboard *>(page)->contentScreen());
}

/// The centre on the tab `tab` with its rows loaded.
std::function<bool(ScreenContext &, QWidget *)> tabShown(int tab, int rows)
{
    return [tab, rows](ScreenContext &context, QWidget *page) {
        auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
        if (!context.dashboardShown(dashboard))
            return false;
        // The centre is checked right after selectModule, with no wait, so prepare succeeds only
        // if the module creates it at once.
        dashboard->selectModule(kRequestsModule);
        if (!requestsCentreOf(page))
            return false;
        requestsCentreOf(page)->selectTab(tab);
        // The centre is fetched again on each poll. For example, tabShown(4, 2) polls until
        // requests(4) holds two rows, while the collaboration tab reads its own collaborations()
        // model.
        return context.waitFor([&] {
            ReportsManagementView *centre = requestsCentreOf(page);
            ui::LiveListModel *model = tab == ReportsManagementView::kCollaborationTab
                                           ? centre->collaborations()
                                           : centre->requests(tab);
            return model->rowCount() == rows;
        });
    };
}

ScreenEntry cardDialog(const QString &name,
                       std::function<QPushButton *(members::ReportCard *)> button)
{
    return {.name = name,
            .seed = seedRequests,
            .page = dashboardPage,
            .prepare = tabShown(0, 7),
            .dialog = [button](ScreenContext &context, QWidget *page) -> ui::ModalSheet * {
                // Searches tab 0, which prepare waited on with seven rows; a missing card gives
                // null and nothing is clicked.
                members::RequestCard *card = requestsCentreOf(page)->cardOf(0, kReport);
                if (!card)
                    return nullptr;
                button(card->reportCard())->click();
                const QList<ui::ModalSheet *> open = ui::ModalSheet::openSheets(page);
                // Returns the last sheet listed under the page, or null when the click opened
                // none.
                return open.isEmpty() ? nullptr : open.last();
            }};
}

} // namespace

QList<ScreenEntry> requestScreens()
{
    return {
        {.name = "requests/all",
         .seed = seedRequests,
         .page = dashboardPage,
         .prepare = tabShown(0, 7)},
        {.name = "requests/exam-changes",
         .seed = seedRequests,
         .page = dashboardPage,
         .prepare = tabShown(4, 2)},
        {.name = "requests/collaborations",
         .seed = seedRequests,
         .page = dashboardPage,
         .prepare = tabShown(ReportsManagementView::kCollaborationTab, 2)},
        cardDialog("requests/history",
                   [](members::ReportCard *card) -> QPushButton * { return card->historyButton(); }),
        cardDialog("requests/manual-mute",
                   [](members::ReportCard *card) -> QPushButton * {
                       return card->manualMuteButton();
                   }),
    };
}

} // namespace veltora::test
