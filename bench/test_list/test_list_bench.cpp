// Test list benchmark: the question bank's test list of a head manager over an embedded
// store holding 0, 100, 1,000 and 10,000 tests of 10 questions. For each size one child
// process fills a store and another opens the list and measures: the time from opening
// to the first painted card, resident memory once it is shown, and for one approval the
// time until its card shows it and the UI thread's longest block meanwhile.
// Each size is measured seven times, on copies of one filled store, and the medians are
// printed: one line per size ("| tests | first paint | memory | approval | block |"),
// ready for the README table, and whether the budgets hold.

#include "app/questions/bank/test_approval_card.h"
#include "app/questions/bank/test_list_view.h"
#include "app/questions/practice_test.h"
#include "app/ui/live_list_model.h"
#include "bench/common/bench_child.h"
#include "bench/firestore/ui_block_meter.h"
#include "bench/test_list/practice_test_seed.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QPushButton>

#include <cstdio>

namespace {

using namespace veltora;
using firestore::Array;
using firestore::Map;
using veltora::bench::residentKb;
using veltora::bench::runChildStep;
using veltora::bench::seedThenMeasure;

/// The embedded store inside the folder `dir` of one size.
QString storeIn(const QString &dir)
{
    return dir + QStringLiteral("/veltora_store.db");
}

int seed(const QString &dir, int tests)
{
    firestore::Firestore db(std::make_unique<firestore::EmbeddedBackend>(storeIn(dir)));
    bench::fillPracticeTests(db, tests);
    return 0;
}

/// Notes when a test card is painted, and when the card of `watchedId` is painted
/// showing a published test.
class PaintWatch : public QObject
{
public:
    QString watchedId;
    qint64 firstCardNs = -1;
    qint64 approvedNs = -1;
    QElapsedTimer clock;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            if (auto card = qobject_cast<questions::TestApprovalCard *>(watched)) {
                if (firstCardNs < 0)
                    firstCardNs = clock.nsecsElapsed();
                if (approvedNs < 0 && card->test().id == watchedId && card->test().isPublished())
                    approvedNs = clock.nsecsElapsed();
            }
        }
        return false;
    }
};

int measure(const QString &dir, int tests)
{
    firestore::Firestore db(std::make_unique<firestore::EmbeddedBackend>(storeIn(dir)));
    firestore::Firestore::setInstance(&db);
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    watch.clock.start();
    // A head manager with no account: the bench signs nobody in.
    dashboard::StaffContext staff;
    staff.role = QStringLiteral("yonetici");
    questions::TestListView list(staff, nullptr);
    list.resize(1280, 720);
    list.show();
    const bool painted = bench::runEventsUntil(
        [&] { return tests == 0 ? !list.isLoading() : watch.firstCardNs >= 0; }, 120000);
    const double firstPaintMs = tests == 0 ? watch.clock.nsecsElapsed() / 1e6
                                           : watch.firstCardNs / 1e6;
    // The memory once the whole list is read (its first cards come before).
    bench::runEventsUntil([&] { return !list.model()->isPartial(); }, 120000);
    bench::runEvents(500);
    const qint64 rssKb = residentKb();

    double approvalMs = 0;
    double blockMs = 0;
    if (tests > 0) {
        questions::TestApprovalCard *card = list.cards().first();
        watch.watchedId = card->test().id;
        bench::UiBlockMeter meter;
        meter.start();
        bench::runEvents(50);
        watch.clock.restart();
        card->approveButton()->click();
        bench::runEventsUntil([&] { return watch.approvedNs >= 0; }, 60000);
        approvalMs = watch.approvedNs / 1e6;
        bench::runEvents(200);
        meter.stop();
        blockMs = meter.longestBlockMs();
    }
    std::printf("%d %.1f %lld %.1f %.1f %d\n", tests, firstPaintMs, rssKb, approvalMs, blockMs,
                painted ? 1 : 0);
    firestore::Firestore::setInstance(nullptr);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Filling a store needs no windows; only the measuring child shows the list.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const auto seedStep = [&argc, argv](const QString &dir, int tests) {
        QCoreApplication app(argc, argv);
        return seed(dir, tests);
    };
    const auto measureStep = [&argc, argv](const QString &dir, int tests) {
        QApplication app(argc, argv);
        return measure(dir, tests);
    };
    if (const std::optional<int> child = runChildStep(args, seedStep, measureStep))
        return *child;

    QCoreApplication app(argc, argv);
    // Each figure is the median of seven measurements of the same store: one measurement
    // moves by half on a shared machine.
    const int rounds = 7;
    std::printf("test list, tests of 10 questions (head manager, 1280x720; medians of %d "
                "rounds):\n",
                rounds);
    std::printf("| tests | first paint | resident memory | approval shown | longest UI block |\n");
    std::printf("|---|---|---|---|---|\n");
    qint64 emptyKb = 0;
    bool withinBudget = true;
    for (int tests : {0, 100, 1000, 10000}) {
        const QList<QByteArray> f
            = seedThenMeasure(QCoreApplication::applicationFilePath(), tests, "tests", rounds);
        if (f.size() != 6) {
            std::printf("| %d | failed | | | |\n", tests);
            withinBudget = false;
            continue;
        }
        const double paint = f[1].toDouble();
        const qint64 kb = f[2].toLongLong();
        const double approval = f[3].toDouble();
        const double block = f[4].toDouble();
        if (tests == 0) {
            emptyKb = kb;
            std::printf("| 0 (empty list) | %.1f ms | %.1f MB | | |\n", paint, kb / 1024.0);
            continue;
        }
        std::printf("| %d | %.1f ms | %.1f MB (+%.1f MB) | %.1f ms | %.1f ms |\n", tests, paint,
                    kb / 1024.0, (kb - emptyKb) / 1024.0, approval, block);
        withinBudget = withinBudget && f[5] == "1" && approval < 50 && block < 16;
        if (tests == 10000)
            withinBudget = withinBudget && paint < 300 && (kb - emptyKb) < 60 * 1024;
    }
    std::printf("budgets (first paint < 300 ms and memory within 60 MB of the empty list at "
                "10,000 tests; approval shown < 50 ms, UI block < 16 ms): %s\n",
                withinBudget ? "met" : "NOT met");
    std::fflush(stdout);
    return 0;
}
