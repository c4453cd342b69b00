#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/live_count.h"
#include "tests/firestore/await_task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veltora::firestore {
namespace {

using conformance::awaitTask;

bool waitUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(30000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// The embedded store counts on its worker: no document reaches the listener's thread,
// and its listener registry holds a count, not a query.
TEST(EmbeddedLiveCount, FollowsCommitsOfThisAndAnotherConnectionWithoutAQueryListener)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("counts.db"));
    Firestore db(std::make_unique<EmbeddedBackend>(file));
    Firestore other(std::make_unique<EmbeddedBackend>(file));
    auto backend = static_cast<EmbeddedBackend *>(db.backend());

    WriteBatch batch = db.batch();
    for (int i = 0; i < 400; ++i)
        batch.set(db.collection(QStringLiteral("requests")).doc(),
                  {{QStringLiteral("status"), i % 4 == 0 ? "pending" : "done"}});
    awaitTask(batch.commit());

    QObject context;
    QList<qint64> pending;
    QList<qint64> all;
    const Query requests = db.collection(QStringLiteral("requests"));
    ListenerRegistration a = addCountListener(requests.where(QStringLiteral("status"),
                                                             QStringLiteral("=="),
                                                             Value(QStringLiteral("pending"))),
                                              &context, [&](qint64 n) { pending << n; });
    ListenerRegistration b = addCountListener(requests, &context, [&](qint64 n) { all << n; });
    ASSERT_TRUE(waitUntil([&] { return !pending.isEmpty() && !all.isEmpty(); }));
    EXPECT_EQ(pending.last(), 100);
    EXPECT_EQ(all.last(), 400);
    EXPECT_EQ(backend->countListenersOn(QStringLiteral("requests")), 2);
    EXPECT_EQ(backend->queryListenersOn(QStringLiteral("requests")), 0);

    // Another program's commit arrives by the file.
    awaitTask(other.doc(QStringLiteral("requests/new"))
                  .set({{QStringLiteral("status"), QStringLiteral("pending")}}));
    ASSERT_TRUE(waitUntil([&] { return pending.last() == 101 && all.last() == 401; }));
    // This program's own: a change of status alters one count only.
    awaitTask(db.doc(QStringLiteral("requests/new"))
                  .update({{QStringLiteral("status"), QStringLiteral("done")}}));
    ASSERT_TRUE(waitUntil([&] { return pending.last() == 100; }));
    EXPECT_EQ(all, QList<qint64>({400, 401}));

    a.remove();
    EXPECT_EQ(backend->countListenersOn(QStringLiteral("requests")), 1);
    b.remove();
    EXPECT_EQ(backend->countListenersOn(QStringLiteral("requests")), 0);
}

} // namespace
} // namespace veltora::firestore
