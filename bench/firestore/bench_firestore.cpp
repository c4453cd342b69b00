// The embedded document store with 100,000 member profiles in `users`: how fast a live
// query hears of a write, a displayName prefix search, a count, the peak memory, and
// the longest time the UI thread was held up while the store worked.
//
//   bench_firestore [--docs N] [--store FILE]
#include "bench/common/bench_child.h"
#include "bench/firestore/member_profile.h"
#include "bench/firestore/ui_block_meter.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace veltora::firestore;
using veltora::bench::median;

namespace {

/// Runs a task to its end; the event loop keeps turning meanwhile.
template<typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

void report(const char *what, double value, const char *unit, double budget = -1)
{
    if (budget < 0) {
        std::printf("%-58s %9.2f %s\n", what, value, unit);
    } else {
        std::printf("%-58s %9.2f %s  (budget < %.0f %s%s)\n", what, value, unit, budget, unit,
                    value < budget ? "" : ", OVER BUDGET");
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"docs", "Documents in users.", "count", "100000"});
    parser.addOption({"store", "Store file to use (default: a temporary one).", "file"});
    parser.process(app);
    const int docs = parser.value("docs").toInt();
    QTemporaryDir dir;
    const QString file = parser.isSet("store") ? parser.value("store")
                                               : dir.filePath(QStringLiteral("bench.db"));

    // What the machine alone does to a 1 ms timer: the floor under the figure below.
    veltora::bench::UiBlockMeter meter;
    meter.start();
    QEventLoop idle;
    QTimer::singleShot(3000, &idle, &QEventLoop::quit);
    idle.exec();
    meter.stop();
    const double idleBlockMs = meter.longestBlockMs();

    Firestore db(std::make_unique<EmbeddedBackend>(file));
    meter.start();
    QRandomGenerator random(20261214);
    const CollectionReference users = db.collection(QStringLiteral("users"));

    QElapsedTimer clock;
    clock.start();
    const qint64 existing = await(users.count());
    for (int i = int(existing); i < docs;) {
        // Making the batch is the caller's work, not the store's.
        meter.pause();
        WriteBatch batch = db.batch();
        for (int n = 0; n < 500 && i < docs; ++n, ++i)
            batch.set(users.doc(QStringLiteral("u%1").arg(i, 6, 10, QLatin1Char('0'))),
                      veltora::bench::memberProfile(random, i));
        meter.resume();
        await(batch.commit());
    }
    std::printf("bench_firestore: %d documents in users (seeded in %.1f s)\n", docs,
                clock.elapsed() / 1000.0);

    meter.stop();
    const double seedingBlockMs = meter.longestBlockMs();
    meter.start();

    // (a) A live query: the first 50 members by name; each write puts one on top.
    meter.setPhase(QStringLiteral("live query"));
    QObject context;
    QString expectedFirst;
    qint64 deliveredAtNs = -1;
    QElapsedTimer since;
    QEventLoop waiting;
    ListenerRegistration live = users.orderBy("displayName")
                                    .limit(50)
                                    .addSnapshotListener(&context, [&](const QuerySnapshot &s) {
                                        if (!s.empty()
                                            && s.docs().first().get("displayName").toString()
                                                   == expectedFirst) {
                                            deliveredAtNs = since.nsecsElapsed();
                                            waiting.quit();
                                        }
                                    });
    // Names that sort before every generated one, and before those of earlier runs on
    // the same store ("!" comes before digits and letters; the number falls with time).
    const qint64 base = 9999999999LL - QDateTime::currentSecsSinceEpoch();
    QList<double> deliveries;
    QList<double> commits;
    for (int i = 0; i < 60; ++i) {
        expectedFirst = QStringLiteral("!%1%2")
                            .arg(base, 10, 10, QLatin1Char('0'))
                            .arg(99 - i, 2, 10, QLatin1Char('0'));
        deliveredAtNs = -1;
        since.start();
        await(users.doc(QStringLiteral("u%1").arg(random.bounded(docs), 6, 10, QLatin1Char('0')))
                  .update({{"displayName", expectedFirst}}));
        commits << since.nsecsElapsed() / 1e6;
        if (deliveredAtNs < 0) {
            QTimer::singleShot(5000, &waiting, &QEventLoop::quit);
            waiting.exec();
        }
        if (deliveredAtNs < 0)
            std::printf("    a snapshot did not come within 5 s\n");
        else if (i >= 10) // the first ones warm the caches
            deliveries << deliveredAtNs / 1e6;
    }
    live.remove();
    report("(a) write -> live query snapshot, median", median(deliveries), "ms", 10);
    report("    (the write's own commit, median)", median(commits), "ms");

    // (b) Prefix search on displayName, ordered, 50 at most.
    meter.setPhase(QStringLiteral("prefix query"));
    QList<double> searches;
    int found = 0;
    for (int i = 0; i < 60; ++i) {
        const QString prefix = veltora::bench::randomMemberName(random).left(1 + i % 3);
        clock.restart();
        const QuerySnapshot s = await(users.where("displayName", ">=", prefix)
                                          .where("displayName", "<", prefix + QChar(0xf8ff))
                                          .orderBy("displayName")
                                          .limit(50)
                                          .get());
        searches << clock.nsecsElapsed() / 1e6;
        found += s.size();
    }
    report("(b) displayName prefix query, orderBy, limit 50, median", median(searches), "ms", 20);

    // Other shapes the screens use, for the record.
    struct Shape
    {
        const char *name;
        Query query;
    };
    const QString someEmail = QStringLiteral("member%1@example.org").arg(docs / 2);
    const QList<Shape> shapes = {
        {"    equality (email ==), median", users.where("email", "==", someEmail)},
        {"    equality + orderBy displayName, limit 50, median",
         users.where("role", "==", "teacher").orderBy("displayName").limit(50)},
        {"    rare equality + orderBy displayName, limit 50, median",
         users.where("email", "==", someEmail).orderBy("displayName").limit(50)},
        {"    orderBy gamificationData.xp desc, limit 20, median",
         users.orderBy("gamificationData.xp", true).limit(20)},
    };
    for (const Shape &shape : shapes) {
        QList<double> times;
        meter.setPhase(QString::fromLatin1(shape.name).trimmed());
        for (int i = 0; i < 20; ++i) {
            clock.restart();
            found += await(shape.query.get()).size();
            times << clock.nsecsElapsed() / 1e6;
        }
        report(shape.name, median(times), "ms");
    }

    // (c) Counts.
    meter.setPhase(QStringLiteral("count"));
    QList<double> counts;
    QList<double> filteredCounts;
    for (int i = 0; i < 20; ++i) {
        clock.restart();
        await(users.count());
        counts << clock.nsecsElapsed() / 1e6;
        clock.restart();
        await(users.where("role", "==", "teacher").count());
        filteredCounts << clock.nsecsElapsed() / 1e6;
    }
    report("(c) count aggregation over users, median", median(counts), "ms", 50);
    report("    count where role == teacher, median", median(filteredCounts), "ms");

    meter.stop();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    report("(d) peak resident memory", usage.ru_maxrss / 1024.0, "MiB");
    report("UI thread held up while the store worked, longest", meter.longestBlockMs(), "ms", 16);
    std::printf("    (during: %s)\n", qPrintable(meter.longestBlockPhase()));
    report("    the same while seeding (500-write batches)", seedingBlockMs, "ms", 16);
    report("    the same timer on an idle loop for 3 s, longest", idleBlockMs, "ms");
    return found > 0 ? 0 : 1;
}
