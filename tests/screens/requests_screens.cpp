/*
 * Builds the requests module's entries for the rendered-screens check. seedRequests writes a muted
 * member, five admin requests and two teacher applications through the context, so the
 * long-content variant lengthens their names and texts. Each entry shows an AdminDashboard, and
 * tabShown, as prepare, selects this module and a tab and waits until that tab's list holds the
 * expected number of rows. The dialog entries then click a button on the r1 report's card and
 * answer the sheet it opened. The row counts in prepare must match the seeded documents, or
 * prepare times out.
 */
#include "tests/screens/screen_table.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/members/manual_mute_dialog.h"
#include "app/members/quick_action_button.h"
#include "app/members/report_card.h"
#include "app/members/reports_management_view.h"
#include "app/members/request_card.h"
#include "app/members/user_history_dialog.h"
#include "app/ui/live_list_model.h"
#include "app/ui/modal_sheet.h"

#include <QDateTime>

namespace veltora::test {

namespace {

using firestore::Timestamp;
using members::ReportsManagementView;

const QString kModule = QStringLiteral("Raporlar ve Şikayetler");
// The id of the request whose card cardDialog opens; seedRequests writes it as admin_requests/r1.
const QString kReport = QStringLiteral("r1");

/// Requests of every kind about a muted member, an exam change and teacher applications.
void seedRequests(ScreenContext &context)
{
    // A fixed time in epoch seconds; the requests are stamped start, start-600, start-1200,
    // start-1800 and start-2400, so each has a distinct creation time.
    const qint64 start = 1'765'000'000;
    // mutedUntil is taken from the current clock plus 21000 seconds, so it lies in the future
    // whenever the test runs.
    context.set(QStringLiteral("users/m1"),
                {{"email", "ayse.yildirim@ornek.com"},
                 {"role", "user"},
                 {"mutedUntil",
                  Timestamp::fromDateTime(QDateTime::currentDateTime().addSecs(21'000))}});
    context.set(QStringLiteral("admin_requests/") + kReport,
                {{"type", "profanity"},
                 {"uid", "m1"},
                 {"displayName", "Ayşe Yıldırım"},
                 {"reporterName", "Mehmet Çağlar"},
                 {"messageId", "msg1"},
                 {"blockedMessage", "Sohbette başkalarına hakaret içeren uzun bir mesaj; "
                                    "ekran görüntüsü de eklenmiş."},
                 {"status", "pending"},
                 {"createdAt", Timestamp{start, 0}}});
    // This request points at the member through targetUid, not uid, and is already resolved.
    context.set(QStringLiteral("admin_requests/r2"), {{"type", "report_msg"},
                                                      {"targetUid", "m1"},
                                                      {"status", "resolved"},
                                                      {"message", "Spam"},
                                                      {"createdAt", Timestamp{start - 600, 0}}});
    context.set(QStringLiteral("admin_requests/r3"),
                {{"type", "bug"},
                 {"email", "kemal@ornek.com"},
                 {"message", "Deneme sonuçları sayfası açılmıyor."},
                 {"createdAt", Timestamp{start - 1200, 0}}});
    context.set(QStringLiteral("admin_requests/r4"),
                {{"type", "exam_change"},
                 {"uid", "m1"},
                 {"displayName", "Ayşe Yıldırım"},
                 {"email", "ayse.yildirim@ornek.com"},
                 {"currentExam", "kpss_lisans"},
                 {"requestedExam", "yks_sayisal"},
                 {"reason", "Bu yıl üniversite sınavına hazırlanmaya karar verdim."},
                 {"status", "pending"},
                 {"createdAt", Timestamp{start - 1800, 0}}});
    // A second exam change that has no e-mail, reason or requested exam.
    context.set(QStringLiteral("admin_requests/r5"), {{"type", "exam_change"},
                                                      {"uid", "m2"},
                                                      {"displayName", "Can Demir"},
                                                      {"currentExam", "yks"},
                                                      {"status", "pending"},
                                                      {"createdAt", Timestamp{start - 2400, 0}}});
    // The two teacher applications give the collaboration tab its two rows.
    context.set(QStringLiteral("teacher_collaborations/t1"), {{"displayName", "Zeynep Ak"},
                                                              {"title", "Matematik Öğretmeni"},
                                                              {"branch", "Matematik"},
                                                              {"email", "zeynep@ornek.com"},
                                                              {"status", "pending"},
                                                              {"submittedAt", Timestamp{start, 0}}});
    context.set(QStringLiteral("teacher_collaborations/t2"),
                {{"displayName", "Emre Kaya"},
                 {"title", "Tarih Öğretmeni"},
                 {"branch", "Tarih"},
                 {"email", "emre@ornek.com"},
                 {"status", "approved"},
                 {"submittedAt", Timestamp{start - 3600, 0}}});
}

QWidget *dashboardPage(ScreenContext &)
{
    return new dashboard::AdminDashboard;
}

// The static_cast assumes the page came from dashboardPage. The qobject_cast answers null while
// the content screen is not the reports view, for example before selectModule has run.
ReportsManagementView *centreOf(QWidget *page)
{
    return qobject_cast<ReportsManagementView *>(
        static_cast<dashboard::AdminDashboard *>(page)->contentScreen());
}

/// The centre on the tab `tab` with its rows loaded.
std::function<bool(ScreenContext &, QWidget *)> tabShown(int tab, int rows)
{
    // tab and rows are captured by value because the function outlives tabShown's call.
    return [tab, rows](ScreenContext &context, QWidget *page) {
        auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
        if (!context.dashboardShown(dashboard))
            return false;
        dashboard->selectModule(kModule);
        if (!centreOf(page))
            return false;
        centreOf(page)->selectTab(tab);
        // centreOf is fetched again on each poll rather than kept from before the wait.
        return context.waitFor([&] {
            ReportsManagementView *centre = centreOf(page);
            // The collaboration tab has its own model; every other tab reads requests(tab).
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
            .prepare = tabShown(0, 5),
            .dialog = [button](ScreenContext &context, QWidget *page) -> ui::ModalSheet * {
                // Null while tab 0 has not loaded r1's card; the nullptr then fails the check's
                // sheet assertion.
                members::RequestCard *card = centreOf(page)->cardOf(0, kReport);
                if (!card)
                    return nullptr;
                button(card->reportCard())->click();
                // The last open sheet is taken to be the one the click just opened.
                const QList<ui::ModalSheet *> open = ui::ModalSheet::openSheets(page);
                return open.isEmpty() ? nullptr : open.last();
            }};
}

} // namespace

QList<ScreenEntry> requestScreens()
{
    // Tab 0 expects all five admin requests. Tab 4 expects 2, which matches the two exam_change
    // documents, r4 and r5. The collaboration tab expects t1 and t2.
    return {
        {.name = "requests/all",
         .seed = seedRequests,
         .page = dashboardPage,
         .prepare = tabShown(0, 5)},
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
