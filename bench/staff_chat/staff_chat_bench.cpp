// Staff chat benchmark on the embedded store: opening the room (from building the screen to
// its first page of messages drawn) with no messages and with 50,000 stored messages, some of
// them answers with quotes. Each store is filled by one child process and measured by
// another. Prints the medians, whether the first page stays under 100 ms, and the resident
// memory of the open room for both sizes (budget: within 20 MB).

#include "bench/common/bench_child.h"

#include "app/staff/chat/admin_chat_view.h"
#include "app/staff/chat/staff_chat_store.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"

#include "platform/core/default_app.h"
#include "platform/core/project_options.h"
#include "platform/firestore/firestore.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

using veltora::bench::median;
using veltora::bench::residentKb;
using veltora::bench::useStore;

using namespace veltora;
using firestore::Map;
using firestore::Timestamp;

// Messages per committed batch: 50,000 messages take 100 commits, and 0 messages take none.
constexpr int kBatch = 500;
// Number of times the room is opened in one measuring process. The last view stays open for the
// row count and the memory reading.
constexpr int kRounds = 11;
constexpr double kBudgetMs = 100.0;
constexpr double kMemoryBudgetMb = 20.0;

// Runs in the filling child. `createdAt` starts `messages` seconds before now and rises one second
// per message, so with 50,000 messages the last one lands at about now minus one second.
int seed(const QString &dir, int messages)
{
    useStore(dir);
    QObject owner;
    core::DefaultApp::initialize(core::ProjectOptions(), &owner);
    firestore::Firestore *db = firestore::Firestore::instance();
    const qint64 start = Timestamp::now().seconds - messages;
    Map previous;
    for (int done = 0; done < messages;) {
        firestore::WriteBatch batch = db->batch();
        for (int i = 0; i < kBatch && done < messages; ++i, ++done) {
            // Every third message is the manager's (0, 3, 6, …); the rest are the admin's.
            const bool manager = done % 3 == 0;
            Map message{{QStringLiteral("text"),
                         QStringLiteral(
                             "Mesaj %1: yayın planı, test onayları ve duyurular hakkında "
                             "kısa bir not.")
                             .arg(done)},
                        {QStringLiteral("createdAt"), Timestamp{start + done, 0}},
                        {QStringLiteral("displayName"),
                         manager ? QStringLiteral("İlker Şahin") : QStringLiteral("Ayşe Yılmaz")},
                        {QStringLiteral("uid"),
                         manager ? QStringLiteral("manager") : QStringLiteral("admin")},
                        {QStringLiteral("role"),
                         manager ? QStringLiteral("yonetici") : QStringLiteral("admin")},
                        {QStringLiteral("nameColor"), manager
                                                          ? staff::StaffChatStore::kHeadManagerColor
                                                          : staff::StaffChatStore::kAdminColor}};
            // Messages 4, 8, 12, … quote the message written just before them. Message 0 has
            // nothing before it to quote, so it never gets a `replyTo`.
            if (done % 4 == 0 && !previous.isEmpty())
                message.insert(QStringLiteral("replyTo"), staff::StaffChatStore::quoteOf(previous));
            batch.set(db->collection(staff::StaffChatStore::kCollection).doc(), message);
            previous = message;
        }
        // Blocks until this batch is committed before the next one is built, so there is never
        // more than one batch in flight.
        QCoro::waitFor(batch.commit());
    }
    return 0;
}

// Runs in the measuring child. It prints one line with four space-separated fields (messages,
// median ms, rows, resident kB), which is what `run` parses.
int measure(const QString &dir, int messages)
{
    useStore(dir);
    QObject owner;
    core::DefaultApp::initialize(core::ProjectOptions(), &owner);
    const dashboard::StaffContext viewer{QStringLiteral("admin"),
                                         QStringLiteral("ayse@veltora.test"),
                                         QStringLiteral("Ayşe Yılmaz"), QStringLiteral("admin")};
    QWidget window;
    window.resize(1280, 720);
    window.show();
    QList<double> firstPage;
    staff::AdminChatView *kept = nullptr;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        // The clock starts before the view is built, so building it counts toward the first-page
        // time.
        auto chat = new staff::AdminChatView(viewer.role, viewer, &window);
        chat->resize(window.size());
        chat->show();
        double ms = -1;
        // Only the first delivery counts; later ones return at once. Before the time is taken, the
        // cards are laid out and painted synchronously, so the figure covers drawing, not just
        // data arrival.
        QObject::connect(chat->messages(), &ui::LiveListModel::delivered, chat, [&ms, &clock, chat] {
            if (ms >= 0)
                return;
            chat->messageList()->layoutCards();
            chat->repaint();
            ms = clock.nsecsElapsed() / 1e6;
        });
        // Waits up to 10 s. If nothing is delivered by then, `ms` stays -1 and that -1 goes into
        // the list.
        QTest::qWaitFor([&ms] { return ms >= 0; }, 10000);
        firstPage << ms;
        // Earlier views are deleted so they do not add to memory. The last one is kept so the
        // reading is taken with the room open.
        if (round + 1 < kRounds)
            delete chat;
        else
            kept = chat;
    }
    // Lets events run for two more seconds before resident memory is read.
    QTest::qWait(2000);
    const qint64 after = residentKb();
    std::printf("%d %.2f %d %lld\n", messages, median(firstPage),
                kept ? kept->messages()->rowCount() : -1, static_cast<long long>(after));
    return 0;
}

struct Figure
{
    // A -1 in any field means the child's line could not be read.
    double firstPage = -1;
    int rows = -1;
    qint64 residentKb = -1;
};

Figure run(const QString &program, int messages)
{
    Figure figure;
    // `f[0]` is the message count echoed back by the child. A line that does not have four fields
    // leaves every figure at -1.
    const QList<QByteArray> f = veltora::bench::seedThenMeasure(program, messages, "messages");
    if (f.size() == 4)
        figure = {f[1].toDouble(), f[2].toInt(), f[3].toLongLong()};
    return figure;
}

} // namespace

int main(int argc, char **argv)
{
    // Runs on the offscreen platform unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // In a child step, the result of `seed` or `measure` becomes the exit status. Otherwise this
    // is the parent, which runs both sizes.
    if (const std::optional<int> child = veltora::bench::runChildStep(app.arguments(), seed,
                                                                      measure))
        return *child;

    const Figure empty = run(app.applicationFilePath(), 0);
    const Figure full = run(app.applicationFilePath(), 50000);
    bool ok = true;
    for (const auto &[messages, f] : {std::pair{0, empty}, std::pair{50000, full}}) {
        std::printf("messages=%-5d median ms to the first drawn page: %.2f (%d rows shown); "
                    "resident %lld kB\n",
                    messages, f.firstPage, f.rows, static_cast<long long>(f.residentKb));
        // A missing time (-1) fails the budget just as a slow one does.
        ok = ok && f.firstPage >= 0 && f.firstPage < kBudgetMs;
    }
    // Extra memory of the full room over the empty one. For example, 60,000 kB against 45,000 kB
    // gives 15,000 / 1024 ≈ 14.6 MB, which is within budget.
    const double diffMb = double(full.residentKb - empty.residentKb) / 1024.0;
    std::printf("first page under %.0f ms: %s\n", kBudgetMs, ok ? "yes" : "NO");
    std::printf("resident difference 50,000 vs 0 messages: %.1f MB (budget %.0f MB): %s\n", diffMb,
                kMemoryBudgetMb, diffMb <= kMemoryBudgetMb ? "within" : "OVER");
    // The exit status is 0 only when both first pages are under 100 ms and the memory difference
    // is within budget.
    return ok && diffMb <= kMemoryBudgetMb ? 0 : 1;
}
