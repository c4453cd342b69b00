#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/embedded_store.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/live_count.h"
#include "tests/firestore/await_task.h"
#include "tests/stubs/wait_for.h"

#include <QCoroTask>
#include <QSemaphore>
#include <QTemporaryDir>

#include <atomic>

#include <gtest/gtest.h>

namespace veltora::firestore {
namespace {

using conformance::awaitTask;
using test::waitFor;

/// Holds the first whole count made after it is set on the thread that counts, inside its
/// read of the file, until released (at the latest when it goes).
class HeldCount
{
public:
    HeldCount()
    {
        EmbeddedBackend::setBeforeWholeCount([this] {
            if (m_held.exchange(true))
                return;
            m_release.tryAcquire(1, 2 * test::kWaitMs);
        });
    }
    ~HeldCount()
    {
        EmbeddedBackend::setBeforeWholeCount({});
        release();
    }
    bool held() const { return m_held.load(); }
    void release() { m_release.release(); }

private:
    std::atomic<bool> m_held{false};
    QSemaphore m_release;
};

constexpr int teams = 4;

/// Documents of `items`: a team each (one in four is team "a") and a score.
void fill(Firestore &db, int documents)
{
    for (int i = 0; i < documents;) {
        WriteBatch batch = db.batch();
        for (int n = 0; n < 400 && i < documents; ++n, ++i)
            batch.set(db.doc(QStringLiteral("items/d%1").arg(i, 5, 10, QLatin1Char('0'))),
                      {{QStringLiteral("team"), QString(QLatin1Char('a' + i % teams))},
                       {QStringLiteral("score"), qint64(i)},
                       {QStringLiteral("note"), QString(120, QLatin1Char('n'))}});
        awaitTask(batch.commit());
    }
}

Query teamA(Firestore &db)
{
    return db.collection(QStringLiteral("items"))
        .where(QStringLiteral("team"), QStringLiteral("=="), Value(QStringLiteral("a")));
}

qint64 scoreSum(const QList<DocumentSnapshot> &docs)
{
    qint64 sum = 0;
    for (const DocumentSnapshot &doc : docs)
        sum += doc.get(QStringLiteral("score")).toInt(0);
    return sum;
}

// Whole counts are made beside the store's worker: while one of a large collection runs, a
// page read and a listener's first answer are answered (and a document written), whatever
// is being counted, and the count's answer comes after them, right.
TEST(EmbeddedWholeCount, ReadsAndFirstAnswersDoNotWaitForAWholeCount)
{
    constexpr int documents = 4000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("counts.db"));
    Firestore db(std::make_unique<EmbeddedBackend>(file));
    Firestore other(std::make_unique<EmbeddedBackend>(file));
    fill(db, documents);
    const Query items = db.collection(QStringLiteral("items"));
    // Read whole: no index row holds the long note.
    const Query unlike = items.where(QStringLiteral("note"), QStringLiteral("!="),
                                     Value(QString(300, QLatin1Char('x'))));

    /// `start` starts the whole count, after `prepare` (if any); `answer` is set to what it
    /// answers, as a number.
    using Step = std::function<void(QObject *context, std::optional<qint64> &answer)>;
    struct Case
    {
        const char *name;
        Step start;
        qint64 expected;
        Step prepare;
    };
    std::vector<ListenerRegistration> kept;
    const QList<Case> cases = {
        {"a live count's start",
         [&](QObject *context, std::optional<qint64> &answer) {
             kept.push_back(
                 addCountListener(unlike, context, [&answer](qint64 n) { answer = n; }));
         },
         documents},
        {"a count query",
         [&](QObject *context, std::optional<qint64> &answer) {
             QCoro::connect(teamA(db).count(), context, [&answer](qint64 n) { answer = n; });
         },
         documents / teams},
        {"totals",
         [&](QObject *context, std::optional<qint64> &answer) {
             kept.push_back(addTotalsListener(
                 unlike, {.summed = {QStringLiteral("score")}}, context,
                 [&answer](const Totals &t) { answer = t.sums.first(); }));
         },
         qint64(documents) * (documents - 1) / 2},
        {"a summary",
         [&](QObject *context, std::optional<qint64> &answer) {
             kept.push_back(addSummaryListener(
                 items, {QStringLiteral("score")},
                 [](const QList<DocumentSnapshot> &docs) { return QVariant(scoreSum(docs)); },
                 context, [&answer](const QVariant &v) { answer = v.toLongLong(); }));
         },
         qint64(documents) * (documents - 1) / 2},
        {"a count made whole after another program's commit",
         [&](QObject *, std::optional<qint64> &) {
             // Found by the file's watcher: the count is made whole.
             awaitTask(other.doc(QStringLiteral("items/elsewhere"))
                           .set({{QStringLiteral("team"), QStringLiteral("a")}}));
         },
         documents / teams + 1,
         [&](QObject *context, std::optional<qint64> &answer) {
             // The next answer after the first.
             auto first = std::make_shared<bool>(false);
             kept.push_back(addCountListener(teamA(db), context, [first, &answer](qint64 n) {
                 if (*first)
                     answer = n;
                 *first = true;
             }));
             ASSERT_TRUE(waitFor([&] { return *first; }));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QObject context;
        std::optional<qint64> answer;
        if (c.prepare)
            c.prepare(&context, answer);
        std::optional<HeldCount> hold;
        hold.emplace();
        c.start(&context, answer);
        ASSERT_TRUE(waitFor([&] { return hold->held(); }));

        // A page of documents in order (the worker's: no equality to look up by), a
        // listener's first answer and a write, all while the count is held.
        std::optional<int> page;
        QCoro::connect(items.orderBy(QStringLiteral("score"), true).limit(20).get(), &context,
                       [&page](const QuerySnapshot &s) { page = int(s.size()); });
        std::optional<int> first;
        ListenerRegistration listener = items.where(QStringLiteral("score"), QStringLiteral(">="),
                                                    Value(qint64(documents - 5)))
                                            .addSnapshotListener(&context,
                                                                 [&first](const QuerySnapshot &s) {
                                                                     if (!first)
                                                                         first = int(s.size());
                                                                 });
        bool written = false;
        QCoro::connect(db.doc(QStringLiteral("marks/m")).set({{QStringLiteral("case"), c.name}}),
                       &context, [&written] { written = true; });
        ASSERT_TRUE(waitFor([&] { return page && first && written; }));
        EXPECT_EQ(*page, 20);
        EXPECT_EQ(*first, 5);
        // The count is still held: it answers after them.
        EXPECT_FALSE(answer.has_value());
        hold->release();
        ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.expected);
        hold.reset();
        kept.clear();
    }
}

// A count that starts while this program commits ends exact: the commits before its moment
// of the file are in what it counts, those after it are added from their documents as they
// come (or, for a summary, it is made again), none twice and none missed; another program's
// commit after its moment has it made again.
TEST(EmbeddedWholeCount, ACountStartedDuringCommitsEndsExact)
{
    struct Case
    {
        const char *name;
        bool summary;
    };
    const QList<Case> cases = {{"a count", false}, {"a summary", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("c.db"));
        Firestore db(std::make_unique<EmbeddedBackend>(file));
        Firestore other(std::make_unique<EmbeddedBackend>(file));
        fill(db, 2000);
        const Query query = teamA(db);
        const auto truth = [&] {
            const QList<DocumentSnapshot> docs = awaitTask(query.get()).docs();
            return c.summary ? scoreSum(docs) : qint64(docs.size());
        };
        QObject context;
        QList<qint64> seen;
        HeldCount hold;

        // On their way when the count starts: before its moment.
        QCoro::Task<void> before = db.batch()
                                       .set(db.doc(QStringLiteral("items/b1")),
                                            {{QStringLiteral("team"), QStringLiteral("a")},
                                             {QStringLiteral("score"), qint64(7)}})
                                       .update(db.doc(QStringLiteral("items/d00001")),
                                               {{QStringLiteral("team"), QStringLiteral("a")}})
                                       .commit();
        ListenerRegistration r
            = c.summary ? addSummaryListener(
                  query, {QStringLiteral("score")},
                  [](const QList<DocumentSnapshot> &docs) { return QVariant(scoreSum(docs)); },
                  &context, [&seen](const QVariant &v) { seen << v.toLongLong(); })
                        : addCountListener(query, &context, [&seen](qint64 n) { seen << n; });
        awaitTask(std::move(before));
        ASSERT_TRUE(waitFor([&] { return hold.held(); }));

        // After its moment: documents come, go, move in and out, and one is written twice;
        // two more come than go.
        const QList<std::function<WriteBatch()>> during = {
            [&] {
                return db.batch().set(db.doc(QStringLiteral("items/n1")),
                                      {{QStringLiteral("team"), QStringLiteral("a")},
                                       {QStringLiteral("score"), qint64(1000000)}});
            },
            [&] { return db.batch().remove(db.doc(QStringLiteral("items/d00000"))); },
            [&] {
                return db.batch()
                    .update(db.doc(QStringLiteral("items/d00004")),
                            {{QStringLiteral("team"), QStringLiteral("b")}})
                    .update(db.doc(QStringLiteral("items/d00002")),
                            {{QStringLiteral("team"), QStringLiteral("a")}});
            },
            [&] {
                return db.batch()
                    .set(db.doc(QStringLiteral("items/n2")),
                         {{QStringLiteral("team"), QStringLiteral("a")},
                          {QStringLiteral("score"), qint64(3)}})
                    .update(db.doc(QStringLiteral("items/n2")),
                            {{QStringLiteral("score"), qint64(5)}});
            },
            [&] {
                return db.batch()
                    .remove(db.doc(QStringLiteral("items/b1")))
                    .set(db.doc(QStringLiteral("items/n4")),
                         {{QStringLiteral("team"), QStringLiteral("a")},
                          {QStringLiteral("score"), qint64(4)}})
                    .set(db.doc(QStringLiteral("items/n5")),
                         {{QStringLiteral("team"), QStringLiteral("a")},
                          {QStringLiteral("score"), qint64(5)}});
            },
        };
        for (const auto &commit : during)
            awaitTask(commit().commit());
        // Another program's: once this program's listener has it, the count was told too.
        bool arrived = false;
        ListenerRegistration elsewhere = db.doc(QStringLiteral("items/o1"))
                                             .addSnapshotListener(
                                                 &context, [&arrived](const DocumentSnapshot &d) {
                                                     arrived = d.exists();
                                                 });
        awaitTask(other.doc(QStringLiteral("items/o1"))
                      .set({{QStringLiteral("team"), QStringLiteral("a")},
                            {QStringLiteral("score"), qint64(100)}}));
        ASSERT_TRUE(waitFor([&] { return arrived; }));
        // Read on the worker after the commits' news: they are all noted.
        awaitTask(db.collection(QStringLiteral("items")).limit(1).get());
        EXPECT_TRUE(seen.isEmpty());
        const qint64 expected = truth();

        hold.release();
        ASSERT_TRUE(waitFor([&] { return !seen.isEmpty() && seen.last() == expected; }))
            << (seen.isEmpty() ? -1 : seen.last()) << " instead of " << expected;
        // And it goes on from there.
        awaitTask(db.doc(QStringLiteral("items/n3"))
                      .set({{QStringLiteral("team"), QStringLiteral("a")},
                            {QStringLiteral("score"), qint64(11)}}));
        const qint64 next = truth();
        ASSERT_TRUE(waitFor([&] { return seen.last() == next; }));
        // What it answered before the other program's commit was in is handed on as well;
        // never the same answer twice.
        EXPECT_EQ(seen.mid(seen.size() - 2), QList<qint64>({expected, next}));
        for (qsizetype i = 1; i < seen.size(); ++i)
            EXPECT_NE(seen.at(i), seen.at(i - 1));
        if (!c.summary)
            EXPECT_EQ(awaitTask(query.count()), next);
    }
}

} // namespace
} // namespace veltora::firestore
