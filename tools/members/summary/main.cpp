// Draws the summary screen on a temporary embedded store with sample members and pending
// requests and writes pictures of it.
//   summary_screens FOLDER   writes summary.png and summary_1024x640.png

#include "app/members/summary/summary_view.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include "tools/screenshot_kit/screenshot_kit.h"
#include "tools/screenshot_kit/screenshot_window.h"

#include <QApplication>
#include <QCoroTask>

#include <cstdio>

using namespace veltora;

using tools::ScreenshotHome;
using tools::ScreenshotKit;
using tools::ScreenshotWindow;

// Returns 2 when no output folder is given, 1 when the view's figures never arrive or either
// picture fails, and 0 otherwise.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // An empty result means the folder argument was unusable; exit code 2 tells that apart from a
    // drawing failure.
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "summary_screens");
    if (folder.isEmpty())
        return 2;
    ScreenshotHome home;
    firestore::Firestore &db = home.db();
    ui::Theme::apply(app);

    // Writes 1280 member documents in batches of at most 400 writes: first = 0, 400, 800 and 1200,
    // and the last batch holds only members 1200 to 1279, which is 80 documents.
    for (int first = 0; first < 1280; first += 400) {
        firestore::WriteBatch members = db.batch();
        for (int i = first; i < first + 400 && i < 1280; ++i)
            members.set(db.doc(QStringLiteral("users/member-%1").arg(i)), {{"role", "user"}});
        // Blocks until each batch is stored, so the view finds every member already in the store.
        QCoro::waitFor(members.commit());
    }
    // A second batch holds 8 pending writes: three announcements, one collaboration and the four
    // requests below.
    firestore::WriteBatch batch = db.batch();
    for (int i = 0; i < 3; ++i)
        batch.set(db.doc(QStringLiteral("announcements/a%1").arg(i)), {{"status", "pending"}});
    batch.set(db.doc(QStringLiteral("teacher_collaborations/t1")), {{"status", "pending"}});
    const firestore::Timestamp now = firestore::Timestamp::now();
    // Each row adds one extra field named by field and sets createdAt to now minus age seconds.
    // For example, r1 gets 50 * 60 = 3000 s, which is 50 minutes ago, and r3 gets 2 * 86400 s,
    // which is two days ago.
    const struct
    {
        const char *id;
        const char *type;
        const char *field;
        const char *value;
        qint64 age;
    } requests[] = {
        {"r1", "ban_user", "reason", "sohbette tekrarlanan hakaret", 50 * 60},
        {"r2", "report_msg", "reporterName", "Işıl Güneş", 5 * 3600},
        {"r3", "exam_change", "displayName", "Çağla Öztürk", 2 * 86400},
        {"r4", "suggestion_complaint", "message", "Karanlık tema gelsin lütfen!", 90},
    };
    for (const auto &request : requests) {
        batch.set(db.doc(QStringLiteral("admin_requests/") + QString::fromUtf8(request.id)),
                  {{"status", "pending"},
                   {"type", request.type},
                   {"targetEmail", "uye@veltora.test"},
                   {request.field, QString::fromUtf8(request.value)},
                   {"createdAt", firestore::Timestamp{now.seconds - request.age, 0}}});
    }
    QCoro::waitFor(batch.commit());

    ScreenshotWindow window(folder);
    // The view gets a callback that does nothing, a four-part staff context and the window's
    // widget as its Qt parent.
    auto view = new members::SummaryView([](const QString &) {},
                                         {QStringLiteral("staff"), QString(),
                                          QStringLiteral("İlker Şahin"), QStringLiteral("yonetici")},
                                         window.widget());
    window.show(view);
    // Waits for exactly 4 request rows, the number of admin_requests documents seeded above.
    if (!ScreenshotKit::waitFor(
            [&] { return !view->isLoadingStats() && view->requestRows().size() == 4; })) {
        std::fprintf(stderr, "the figures did not arrive\n");
        return 1;
    }
    bool ok = window.picture(QStringLiteral("summary.png"), 400);
    // The picture call sits on the left of &&, so the second picture is still taken when the first
    // one failed.
    ok = window.minimumSizePicture(QStringLiteral("summary_1024x640.png"), 400) && ok;
    // Clears the process-wide store instance before returning destroys home.
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
