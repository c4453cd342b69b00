#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/embedded_store.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/live_count.h"
#include "tests/firestore/await_task.h"

#include <QCoreApplication>
#include <QThread>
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

// Counts of an inequality and of an OR follow commits from the index rows alone: no
// document is read for the first count nor for the counts after each commit.
TEST(EmbeddedLiveCount, RecountsInequalitiesAndOrsWithoutReadingDocuments)
{
    QTemporaryDir dir;
    Firestore db(std::make_unique<EmbeddedBackend>(dir.filePath(QStringLiteral("counts.db"))));
    WriteBatch batch = db.batch();
    for (int i = 0; i < 300; ++i) {
        Map doc{{QStringLiteral("type"), i % 3 == 0 ? "shake_report" : "question_report"}};
        if (i % 5 != 0)
            doc.insert(QStringLiteral("status"), i % 2 ? "pending" : "resolved");
        batch.set(db.doc(QStringLiteral("reports/r%1").arg(i)), doc);
    }
    awaitTask(batch.commit());

    const Query reports = db.collection(QStringLiteral("reports"));
    QObject context;
    QList<qint64> decided;
    QList<qint64> shaken;
    const qint64 before = EmbeddedStore::documentsRead();
    ListenerRegistration a = addCountListener(
        reports.where(QStringLiteral("status"), QStringLiteral("!="), Value("pending")), &context,
        [&](qint64 n) { decided << n; });
    ListenerRegistration b = addCountListener(
        reports.where(Filter::orOf(
            {Filter::where(QStringLiteral("type"), QStringLiteral("=="), "shake_report"),
             Filter::where(QStringLiteral("status"), QStringLiteral("=="), "ignored")})),
        &context, [&](qint64 n) { shaken << n; });
    ASSERT_TRUE(waitUntil([&] { return !decided.isEmpty() && !shaken.isEmpty(); }));
    // Of 300: 240 with a status, half of them resolved; 100 shake reports, none ignored.
    EXPECT_EQ(decided.last(), 120);
    EXPECT_EQ(shaken.last(), 100);

    awaitTask(db.doc(QStringLiteral("reports/r1"))
                  .update({{QStringLiteral("status"), QStringLiteral("ignored")}}));
    ASSERT_TRUE(waitUntil([&] { return decided.last() == 121 && shaken.last() == 101; }));
    awaitTask(db.doc(QStringLiteral("reports/r0")).remove());
    ASSERT_TRUE(waitUntil([&] { return shaken.last() == 100; }));
    EXPECT_EQ(decided, QList<qint64>({120, 121}));
    EXPECT_EQ(EmbeddedStore::documentsRead(), before);
}

// A summary is made on the store's worker from the asked fields alone, again after each
// commit into the collection, and delivered only when it changes.
TEST(EmbeddedLiveSummary, SummarisesOnTheWorkerFromTheAskedFieldsOnly)
{
    // Made before the store, whose worker the summary runs on: they outlive it.
    std::atomic<bool> onListenerThread = false;
    std::atomic<bool> readOtherFields = false;
    QThread *listenerThread = QThread::currentThread();
    QTemporaryDir dir;
    Firestore db(std::make_unique<EmbeddedBackend>(dir.filePath(QStringLiteral("sums.db"))));
    const QString text(3000, QLatin1Char('t'));
    WriteBatch batch = db.batch();
    for (int i = 0; i < 40; ++i)
        batch.set(db.doc(QStringLiteral("articles/a%1").arg(i)),
                  {{QStringLiteral("views"), qint64(i)}, {QStringLiteral("content"), text}});
    awaitTask(batch.commit());

    const Summarise sum = [&](const QList<DocumentSnapshot> &docs) {
        onListenerThread = onListenerThread || QThread::currentThread() == listenerThread;
        qint64 total = 0;
        for (const DocumentSnapshot &doc : docs) {
            readOtherFields = readOtherFields || doc.data().contains(QStringLiteral("content"));
            total += doc.get(QStringLiteral("views")).toInt(0);
        }
        return QVariant(total);
    };
    QObject context;
    QList<qint64> sums;
    ListenerRegistration r = addSummaryListener(
        db.collection(QStringLiteral("articles")), {QStringLiteral("views")}, sum, &context,
        [&](const QVariant &v) { sums << v.toLongLong(); });
    ASSERT_TRUE(waitUntil([&] { return !sums.isEmpty(); }));
    EXPECT_EQ(sums.last(), 780);

    awaitTask(db.doc(QStringLiteral("articles/a1"))
                  .update({{QStringLiteral("views"), qint64(11)}}));
    ASSERT_TRUE(waitUntil([&] { return sums.last() == 790; }));
    // A change the summary does not see is not delivered; the next one is.
    awaitTask(db.doc(QStringLiteral("articles/a2")).update({{QStringLiteral("content"), "k"}}));
    awaitTask(db.doc(QStringLiteral("articles/a0")).remove());
    awaitTask(db.doc(QStringLiteral("articles/new"))
                  .set({{QStringLiteral("views"), qint64(5)}}));
    ASSERT_TRUE(waitUntil([&] { return sums.last() == 795; }));
    EXPECT_EQ(sums, QList<qint64>({780, 790, 795}));
    EXPECT_FALSE(onListenerThread);
    EXPECT_FALSE(readOtherFields);
    auto backend = static_cast<EmbeddedBackend *>(db.backend());
    EXPECT_EQ(backend->queryListenersOn(QStringLiteral("articles")), 0);
}

} // namespace
} // namespace veltora::firestore
