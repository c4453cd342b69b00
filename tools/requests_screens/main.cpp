// Draws the requests centre on a temporary embedded store with sample requests and writes
// pictures of it.
//   requests_screens FOLDER   writes requests_centre.png (and _1024x640),
//                             requests_exam_change.png, requests_collaborations.png,
//                             requests_history.png and requests_manual_mute.png

#include "app/members/quick_action_button.h"
#include "app/members/report_card.h"
#include "app/members/reports_management_view.h"
#include "app/members/request_card.h"
#include "app/ui/live_list_model.h"
#include "app/ui/modal_sheet.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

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

namespace {

// Writes one document and blocks until it is stored, so seeding finishes before any view reads.
void put(firestore::Firestore &db, const QString &path, const Map &data)
{
    QCoro::waitFor(db.doc(path).set(data));
}

// Seeds two members, seven admin requests and two collaborations. Their times count back from one
// clock reading: r1 is 60 s old, r5 3000 s, r6 4000 s, r7 5000 s, r2 7200 s, r4 9000 s and r3
// 86400 s.
void seed(firestore::Firestore &db)
{
    // A single reading keeps the relative ages of all documents consistent.
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    // mutedUntil lies 21,000 s ahead of now, about 5 h 50 min, so member m1 is muted when the
    // pictures are taken.
    put(db, QStringLiteral("users/m1"),
        {{"email", "ayse.yildirim@ornek.com"},
         {"role", "user"},
         {"mutedUntil", Timestamp::fromDateTime(QDateTime::currentDateTime().addSecs(21'000))}});
    put(db, QStringLiteral("users/m3"), {{"email", "kemal@ornek.com"}, {"role", "user"}});
    put(db, QStringLiteral("admin_requests/r1"),
        {{"type", "profanity"},
         {"uid", "m1"},
         {"displayName", "Ayşe Yıldırım"},
         {"reporterName", "Mehmet Çağlar"},
         {"messageId", "msg1"},
         {"blockedMessage", "Sohbette başka bir üyeye hakaret eden mesaj."},
         {"status", "pending"},
         {"createdAt", Timestamp{start - 60, 0}}});
    // This request names its member with targetUid instead of uid, and it is already resolved, as
    // is r3.
    put(db, QStringLiteral("admin_requests/r2"),
        {{"type", "report_msg"},
         {"targetUid", "m1"},
         {"status", "resolved"},
         {"message", "Sürekli aynı bağlantıyı paylaşıyor."},
         {"createdAt", Timestamp{start - 7200, 0}}});
    put(db, QStringLiteral("admin_requests/r3"),
        {{"type", "profanity_report"},
         {"uid", "m1"},
         {"status", "resolved"},
         {"blockedMessage", "Küfürlü mesaj"},
         {"createdAt", Timestamp{start - 86'400, 0}}});
    put(db, QStringLiteral("admin_requests/r4"),
        {{"type", "bug"},
         {"uid", "m3"},
         {"displayName", "Kemal Arslan"},
         {"reporterName", "Kemal Arslan"},
         {"message", "Deneme sonuçları sayfası açılmıyor, uygulama kapanıyor."},
         {"status", "pending"},
         {"createdAt", Timestamp{start - 9000, 0}}});
    put(db, QStringLiteral("admin_requests/r5"),
        {{"type", "exam_change"},
         {"uid", "m1"},
         {"displayName", "Ayşe Yıldırım"},
         {"email", "ayse.yildirim@ornek.com"},
         {"currentExam", "kpss_lisans"},
         {"requestedExam", "yks_sayisal"},
         {"reason", "Bu yıl üniversite sınavına hazırlanmaya karar verdim."},
         {"status", "pending"},
         {"createdAt", Timestamp{start - 3000, 0}}});
    // A second exam change that has no email, requested exam or reason.
    put(db, QStringLiteral("admin_requests/r6"),
        {{"type", "exam_change"},
         {"uid", "m3"},
         {"displayName", "Kemal Arslan"},
         {"currentExam", "yks"},
         {"status", "pending"},
         {"createdAt", Timestamp{start - 4000, 0}}});
    put(db, QStringLiteral("admin_requests/r7"),
        {{"type", "suggestion"},
         {"message", "Karanlık tema için daha koyu bir renk olsun."},
         {"status", "pending"},
         {"createdAt", Timestamp{start - 5000, 0}}});
    // The collaborations are stamped with submittedAt rather than createdAt. One is pending and
    // one is approved.
    put(db, QStringLiteral("teacher_collaborations/t1"),
        {{"displayName", "Zeynep Ak"},
         {"title", "Matematik Öğretmeni"},
         {"branch", "Matematik"},
         {"email", "zeynep@ornek.com"},
         {"status", "pending"},
         {"submittedAt", Timestamp{start - 100, 0}}});
    put(db, QStringLiteral("teacher_collaborations/t2"),
        {{"displayName", "Emre Kaya"},
         {"title", "Tarih Öğretmeni"},
         {"branch", "Tarih"},
         {"email", "emre@ornek.com"},
         {"status", "approved"},
         {"submittedAt", Timestamp{start - 90'000, 0}}});
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "requests_screens");
    if (folder.isEmpty())
        return 2;
    ScreenshotHome home;
    firestore::Firestore &db = home.db();
    ui::Theme::apply(app);

    seed(db);

    ScreenshotWindow window(folder);
    auto view = new ReportsManagementView(window.widget());
    window.show(view);
    bool ok = true;
    // Selects the tab and reads its model: the collaboration tab uses collaborations() and every
    // other tab uses requests(tab). It waits for the exact row count; on a timeout it logs, marks
    // the run failed and takes no picture.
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
    // Tab 0 expects seven rows, the number of admin_requests documents seeded, resolved ones
    // included.
    shoot(0, 7, QStringLiteral("requests_centre.png"));
    // The same tab again at the smaller window size.
    window.resize(1024, 640);
    shoot(0, 7, QStringLiteral("requests_centre_1024x640.png"));
    window.resize(1280, 720);
    // Tab 4 expects two rows, matching the two exam_change requests r5 and r6.
    shoot(4, 2, QStringLiteral("requests_exam_change.png"));
    // Two rows: the pending collaboration t1 and the approved t2.
    shoot(ReportsManagementView::kCollaborationTab, 2,
          QStringLiteral("requests_collaborations.png"));

    // cardOf below looks on tab 0, so that tab must be showing.
    view->selectTab(0);
    // The button is chosen through a plain function pointer; the captureless lambdas passed in
    // convert to one. A missing card for r1 fails the run. Otherwise the click opens a sheet, the
    // picture is taken, and every sheet is dismissed before the next call.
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
    // Clears the process-wide store instance before home is destroyed.
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
