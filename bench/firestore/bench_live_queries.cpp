// The embedded document store: what one live query costs a writer. One document of a
// collection is updated while 0, 1 or 10 live queries (all of it, or the first 50)
// watch it, at growing collection sizes; prints the writer's commit time and the time
// from the write to the snapshot that shows it, as rows of a Markdown table.
//
//   bench_live_queries [--sizes 100,1000,10000,100000] [--seconds S]
#include "bench/common/bench_child.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace veltora::firestore;
using veltora::bench::median;

namespace {

// Blocks until the task finishes and answers its result.
template<typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

// One member document. `version` tags each write so a listener can tell whose snapshot shows it.
// Every tenth member is a teacher, and xp is i*37 mod 50000; member 3 has 111.
Map member(int i, qint64 version)
{
    return {{"displayName", QStringLiteral("Member %1").arg(i)},
            {"email", QStringLiteral("member%1@example.org").arg(i)},
            {"role", i % 10 == 0 ? "teacher" : "student"},
            {"xp", qint64(i * 37 % 50000)},
            {"version", version}};
}

// Ids are zero-padded to seven digits, so 42 becomes "m0000042" and ids up to 9,999,999 sort in
// numeric order.
QString memberId(int i)
{
    return QStringLiteral("m%1").arg(i, 7, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    // The sizes must be ascending because seeding only ever adds documents. `seeded` carries over
    // from one size to the next, and a smaller size after a larger one would reuse the larger
    // collection.
    parser.addOption({"sizes", "Collection sizes, ascending.", "list", "100,1000,10000,100000"});
    parser.addOption({"seconds", "Time spent at most on one row.", "seconds", "4"});
    parser.process(app);
    QList<int> sizes;
    for (const QString &s : parser.value("sizes").split(QLatin1Char(',')))
        sizes << s.toInt();
    // Example: the default "4" gives 4000 ms per row.
    const double rowBudgetMs = parser.value("seconds").toDouble() * 1000;

    QTemporaryDir dir;
    // One store for the whole run. Each size tops up the collection left by the previous size.
    Firestore db(std::make_unique<EmbeddedBackend>(dir.filePath(QStringLiteral("live.db"))));
    const CollectionReference members = db.collection(QStringLiteral("members"));

    std::printf("| documents | live queries | commit, median | write -> snapshot, median |\n");
    std::printf("|---|---|---|---|\n");
    std::fflush(stdout);
    qint64 version = 0;
    int seeded = 0;
    for (int size : sizes) {
        // Only the documents that are missing are written, in batches of 500. Going from 1000 to
        // 10000 adds 9000 documents in 18 batches.
        while (seeded < size) {
            WriteBatch batch = db.batch();
            for (int n = 0; n < 500 && seeded < size; ++n, ++seeded)
                batch.set(members.doc(memberId(seeded)), member(seeded, 0));
            await(batch.commit());
        }
        struct Shape
        {
            int listeners;
            int limit;
        };
        // listeners is the number of live queries, and a limit of -1 means the whole collection.
        // {0, -1} is the baseline with no listener.
        const Shape shapes[] = {{0, -1}, {1, -1}, {10, -1}, {1, 50}, {10, 50}};
        for (const Shape &shape : shapes) {
            QObject context;
            std::vector<ListenerRegistration> live;
            // These locals are shared by reference with every listener's lambda, so they must
            // outlive `live`. They are declared before it, which makes them outlive it.
            int pending = 0; // listeners that have not shown the current write yet
            int target = 0;
            qint64 expected = -1;
            QEventLoop waiting;
            int firstSnapshots = 0;
            for (int l = 0; l < shape.listeners; ++l) {
                Query query = members;
                if (shape.limit > 0)
                    query = query.limit(shape.limit);
                // Each listener watches the same query. Its lambda quits `waiting` on the first
                // snapshot, or when the last pending listener shows the current write.
                live.push_back(query.addSnapshotListener(&context, [&](const QuerySnapshot &s) {
                    // While expected is still -1, each snapshot is an initial one. It is only
                    // counted, so the row can start once every listener has reported.
                    if (expected < 0) {
                        ++firstSnapshots;
                        waiting.quit();
                        return;
                    }
                    // The written document is one of the first 50 of the result.
                    const int n = std::min(s.size(), 50);
                    for (int k = 0; k < n; ++k) {
                        const DocumentSnapshot &d = s.docs().at(k);
                        // Both the id and the version must match. An older snapshot of the same
                        // document does not count the current write as delivered.
                        if (d.id() == memberId(target) && d.get("version").toInt() == expected) {
                            // Only the last listener to see the write ends the wait, so a delivery
                            // time is the time of the slowest listener.
                            if (--pending == 0)
                                waiting.quit();
                            return;
                        }
                    }
                }));
            }
            // Waits for every initial snapshot before anything is timed. With no listeners this
            // loop does not run.
            while (firstSnapshots < shape.listeners)
                waiting.exec();

            QList<double> commits;
            QList<double> deliveries;
            QElapsedTimer row;
            row.start();
            // At most 200 writes and at least 8. After the eighth write the row stops once
            // rowBudgetMs has passed.
            for (int i = 0; i < 200 && (i < 8 || row.elapsed() < rowBudgetMs); ++i) {
                // Cycles through the first 50 members, 0 to 49.
                target = i % 50;
                // The version keeps rising across rows and sizes, so a stale snapshot can never
                // carry the expected value.
                expected = ++version;
                pending = shape.listeners;
                QElapsedTimer since;
                since.start();
                await(members.doc(memberId(target)).set(member(target, expected)));
                const double commitMs = since.nsecsElapsed() / 1e6;
                // The listeners may have shown the write before the commit's await returned. In
                // that case there is no wait.
                if (pending > 0) {
                    QTimer::singleShot(60000, &waiting, &QEventLoop::quit);
                    waiting.exec();
                }
                if (pending > 0) {
                    std::printf("    a snapshot did not come within 60 s\n");
                    break;
                }
                // The first three writes of each row are dropped. Because at least 8 writes run,
                // the row keeps at least 5 values unless it stopped early on a timeout.
                if (i < 3)
                    continue; // the first ones warm the caches
                commits << commitMs;
                // Measured from before the write, so the delivery time includes the commit.
                deliveries << since.nsecsElapsed() / 1e6;
            }
            // A row label, for example "10 × limit 50", or "none" for the baseline.
            const QString listeners = shape.listeners == 0
                                          ? QStringLiteral("none")
                                          : QStringLiteral("%1 × %2")
                                                .arg(shape.listeners)
                                                .arg(shape.limit > 0 ? QStringLiteral("limit 50")
                                                                     : QStringLiteral("all"));
            // The baseline row prints a dash in place of a delivery time because it has no
            // listener.
            std::printf("| %d | %s | %.2f ms | %s |\n", size, qPrintable(listeners),
                        median(commits),
                        shape.listeners == 0
                            ? "—"
                            : qPrintable(
                                QStringLiteral("%1 ms").arg(median(deliveries), 0, 'f', 2)));
            std::fflush(stdout);
        }
    }
    return 0;
}
