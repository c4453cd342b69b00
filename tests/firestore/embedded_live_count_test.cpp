#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/embedded_store.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/live_count.h"
#include "tests/firestore/await_task.h"

#include <QCoreApplication>
#include <QThread>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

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

// The embedded store counts beside its listeners: no document reaches their thread,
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

// A count follows this program's commits from their own documents, those that entered its
// query and those that left it: after its first count nothing is counted again, not even a
// count that had to read every document (a long text no index row holds whole), while
// another program's commit still has the count made whole.
TEST(EmbeddedLiveCount, FollowsThisProgramsCommitsFromTheirDocumentsWithoutCountingAgain)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("counts.db"));
    Firestore db(std::make_unique<EmbeddedBackend>(file));
    const QString longText(400, QLatin1Char('x'));
    WriteBatch batch = db.batch();
    for (int i = 0; i < 400; ++i) {
        Map doc{{QStringLiteral("team"), i % 4 == 0 ? "a" : "b"}, {QStringLiteral("score"), i}};
        if (i % 10 == 0)
            doc.insert(QStringLiteral("note"), longText);
        batch.set(db.doc(QStringLiteral("items/d%1").arg(i, 3, 10, QLatin1Char('0'))), doc);
    }
    awaitTask(batch.commit());

    const Query items = db.collection(QStringLiteral("items"));
    QObject context;
    QList<qint64> unlike;  // read whole: every document with a note unlike the long one
    QList<qint64> teamA;   // from the index rows
    QList<qint64> ordered; // documents without a score are left out
    ListenerRegistration a = addCountListener(
        items.where(QStringLiteral("note"), QStringLiteral("!="), Value(longText)), &context,
        [&](qint64 n) { unlike << n; });
    ListenerRegistration b = addCountListener(
        items.where(QStringLiteral("team"), QStringLiteral("=="), Value("a")), &context,
        [&](qint64 n) { teamA << n; });
    ListenerRegistration c = addCountListener(
        items.where(QStringLiteral("team"), QStringLiteral("=="), Value("a"))
            .orderBy(QStringLiteral("score")),
        &context, [&](qint64 n) { ordered << n; });
    ASSERT_TRUE(waitUntil([&] { return !unlike.isEmpty() && !teamA.isEmpty()
                                       && !ordered.isEmpty(); }));
    ASSERT_EQ(unlike.last(), 0);
    ASSERT_EQ(teamA.last(), 100);
    ASSERT_EQ(ordered.last(), 100);
    // Counts come in commit order: once a mark's count arrives, every count of the step
    // before it has.
    qint64 marks = -1;
    ListenerRegistration sentinel = addCountListener(db.collection(QStringLiteral("marks")),
                                                     &context, [&](qint64 n) { marks = n; });
    ASSERT_TRUE(waitUntil([&] { return marks == 0; }));
    const qint64 read = EmbeddedStore::documentsRead();
    const qint64 steps = EmbeddedStore::sqlSteps();

    struct Step
    {
        const char *name;
        std::function<WriteBatch()> commit;
        qint64 unlike;
        qint64 teamA;
        qint64 ordered;
    };
    const QList<Step> steps_ = {
        {"a new document enters two counts",
         [&] { return db.batch().set(db.doc("items/new"), {{"team", "a"}, {"note", "kısa"}}); },
         1, 101, 100},
        {"a change moves one in and another out",
         [&] {
             return db.batch()
                 .update(db.doc("items/d000"), {{"team", "b"}})
                 .update(db.doc("items/d001"), {{"team", "a"}});
         },
         1, 101, 100},
        {"a field deleted leaves the ordered count",
         [&] { return db.batch().update(db.doc("items/d001"), {{"score", FieldValue::deleteField()}}); },
         1, 101, 99},
        {"a document deleted and one set over",
         [&] {
             return db.batch()
                 .remove(db.doc("items/new"))
                 .set(db.doc("items/d010"), {{"team", "a"}, {"note", "başka"}, {"score", 5}});
         },
         1, 101, 100},
        {"the same document written twice in one commit",
         [&] {
             return db.batch()
                 .set(db.doc("items/twice"), {{"team", "a"}, {"score", 1}})
                 .update(db.doc("items/twice"), {{"team", "b"}});
         },
         1, 101, 100},
    };
    for (const Step &step : steps_) {
        const qint64 mark = marks + 1;
        awaitTask(step.commit().commit());
        awaitTask(db.collection(QStringLiteral("marks")).doc().set({{"step", step.name}}));
        ASSERT_TRUE(waitUntil([&] { return marks == mark; })) << step.name;
        EXPECT_EQ(unlike.last(), step.unlike) << step.name;
        EXPECT_EQ(teamA.last(), step.teamA) << step.name;
        EXPECT_EQ(ordered.last(), step.ordered) << step.name;
    }
    // Never the same count twice.
    EXPECT_EQ(unlike, QList<qint64>({0, 1}));
    EXPECT_EQ(teamA, QList<qint64>({100, 101}));
    EXPECT_EQ(ordered, QList<qint64>({100, 99, 100}));
    EXPECT_EQ(EmbeddedStore::documentsRead(), read);
    EXPECT_EQ(EmbeddedStore::sqlSteps(), steps);

    // Another program's commit cannot be told apart: the counts are made whole again.
    Firestore other(std::make_unique<EmbeddedBackend>(file));
    awaitTask(other.doc(QStringLiteral("items/elsewhere"))
                  .set({{QStringLiteral("team"), "a"}, {QStringLiteral("note"), "öteki"}}));
    ASSERT_TRUE(waitUntil([&] { return unlike.last() == 2 && teamA.last() == 102; }));
    EXPECT_GT(EmbeddedStore::documentsRead(), read);
}

// A count that starts while a commit is on its way to the worker counts it once: counted
// whole after the commit, it holds the commit's documents already.
TEST(EmbeddedLiveCount, ACountStartedBehindACommitCountsItOnce)
{
    QTemporaryDir dir;
    Firestore db(std::make_unique<EmbeddedBackend>(dir.filePath(QStringLiteral("counts.db"))));
    awaitTask(db.doc(QStringLiteral("users/first")).set({{QStringLiteral("role"), "user"}}));
    QObject context;
    QList<qint64> users;
    QCoro::Task<void> write = db.doc(QStringLiteral("users/second"))
                                  .set({{QStringLiteral("role"), QStringLiteral("user")}});
    ListenerRegistration count = addCountListener(db.collection(QStringLiteral("users")),
                                                  &context, [&](qint64 n) { users << n; });
    awaitTask(std::move(write));
    // A later count of the same collection is the sentinel: it comes after the first.
    qint64 sentinel = -1;
    ListenerRegistration after = addCountListener(db.collection(QStringLiteral("users")),
                                                  &context, [&](qint64 n) { sentinel = n; });
    ASSERT_TRUE(waitUntil([&] { return sentinel == 2; }));
    awaitTask(db.doc(QStringLiteral("users/third")).set({{QStringLiteral("role"), "user"}}));
    ASSERT_TRUE(waitUntil([&] { return sentinel == 3; }));
    EXPECT_EQ(users, QList<qint64>({2, 3}));
}

// A count ordered by a field leaves out the documents without it, whether every document
// had the field so far or not, and whichever connection committed: the count of two
// equalities in order follows commits that add, remove and fill in such documents.
TEST(EmbeddedLiveCount, AnOrderedCountLeavesOutDocumentsWithoutTheOrderingField)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("counts.db"));
    Firestore db(std::make_unique<EmbeddedBackend>(file));
    Firestore other(std::make_unique<EmbeddedBackend>(file));
    const auto deck = [](const QString &lesson, const QString &group, std::optional<qint64> order) {
        Map doc{{QStringLiteral("lesson"), lesson}, {QStringLiteral("examGroup"), group}};
        if (order)
            doc.insert(QStringLiteral("order"), *order);
        return doc;
    };
    WriteBatch batch = db.batch();
    for (int i = 0; i < 300; ++i)
        batch.set(db.doc(QStringLiteral("decks/d%1").arg(i, 3, 10, QLatin1Char('0'))),
                  deck(i % 3 ? "Tarih" : "Türkçe", i % 2 ? "kpss" : "yks", i));
    awaitTask(batch.commit());

    const Query decks = db.collection(QStringLiteral("decks"));
    QObject context;
    QList<qint64> history;
    QList<qint64> all;
    const qint64 before = EmbeddedStore::documentsRead();
    ListenerRegistration a = addCountListener(decks.where(QStringLiteral("lesson"),
                                                          QStringLiteral("=="), "Tarih")
                                                  .where(QStringLiteral("examGroup"),
                                                         QStringLiteral("=="), "kpss")
                                                  .orderBy(QStringLiteral("order")),
                                              &context, [&](qint64 n) { history << n; });
    // Counted after the first and delivered with it: the sentinel of each commit.
    ListenerRegistration b = addCountListener(decks, &context, [&](qint64 n) { all << n; });
    ASSERT_TRUE(waitUntil([&] { return !history.isEmpty() && !all.isEmpty(); }));
    EXPECT_EQ(history.last(), 100);

    // One deck of the lesson goes, one without an order comes: as many documents as rows
    // of `order` before, but one fewer deck counted.
    batch = db.batch();
    batch.remove(db.doc(QStringLiteral("decks/d001")));
    batch.set(db.doc(QStringLiteral("decks/plain")), deck("Tarih", "kpss", std::nullopt));
    awaitTask(batch.commit());
    ASSERT_TRUE(waitUntil([&] { return history.last() == 99; }));
    // The order filled in, from another program.
    awaitTask(other.doc(QStringLiteral("decks/plain")).update({{QStringLiteral("order"), 7}}));
    ASSERT_TRUE(waitUntil([&] { return history.last() == 100; }));
    // Another deck without an order, from the other program: counted by no one.
    awaitTask(other.doc(QStringLiteral("decks/plain2")).set(deck("Tarih", "kpss", std::nullopt)));
    ASSERT_TRUE(waitUntil([&] { return all.last() == 301; }));
    EXPECT_EQ(history, QList<qint64>({100, 99, 100}));
    // An order stored as null is there.
    awaitTask(db.doc(QStringLiteral("decks/plain2")).update({{QStringLiteral("order"), nullptr}}));
    ASSERT_TRUE(waitUntil([&] { return history.last() == 101; }));
    EXPECT_EQ(EmbeddedStore::documentsRead(), before);
    EXPECT_EQ(awaitTask(decks.where(QStringLiteral("lesson"), QStringLiteral("=="), "Tarih")
                            .where(QStringLiteral("examGroup"), QStringLiteral("=="), "kpss")
                            .orderBy(QStringLiteral("order"))
                            .get())
                  .size(),
              101);
}

// A summary is made off the listener's thread from the asked fields alone, again after
// each commit into the collection, and delivered only when it changes.
TEST(EmbeddedLiveSummary, SummarisesOffTheListenersThreadFromTheAskedFieldsOnly)
{
    // Made before the store, whose threads the summary runs on: they outlive it.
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

/// Article-like documents whose counts are every kind of value a field can hold.
struct TotalsCase
{
    const char *name;
    QList<Map> documents; ///< stored as d<index>, written from the last to the first
    TotalsRequest request;
};

TotalsRequest viewsAndReactions(int ranked = 5)
{
    return {.summed = {QStringLiteral("views"), QStringLiteral("reactions.clap"),
                       QStringLiteral("reactions.heart")},
            .rankedBy = QStringLiteral("views"),
            .ranked = ranked,
            .rankedFields = {QStringLiteral("title"), QStringLiteral("views")}};
}

QList<Map> withViews(const QList<Value> &views)
{
    QList<Map> docs;
    for (const Value &v : views)
        docs.append({{QStringLiteral("views"), v},
                     {QStringLiteral("title"), QStringLiteral("t%1").arg(docs.size())},
                     {QStringLiteral("content"), QString(300, QLatin1Char('c'))}});
    return docs;
}

std::string totalsText(const Totals &t)
{
    QStringList out{QString::number(t.documents)};
    for (qint64 sum : t.sums)
        out << QString::number(sum);
    for (const DocumentSnapshot &doc : t.ranked)
        out << doc.id() + QLatin1Char('=') + Value(doc.data()).debugString();
    return out.join(QLatin1Char(' ')).toStdString();
}

// The store works totals out from its index rows and reads only the ranked documents;
// reading and totalling every document is the measure, for every kind of value.
TEST(EmbeddedTotals, AgreeWithTotallingEveryDocumentWhileReadingOnlyTheRanked)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QList<Value> manyTied(300, Value(qint64(7)));
    manyTied << Value(qint64(9)) << Value(8.5);
    const QList<TotalsCase> cases = {
        {"numbers of every kind", withViews({qint64(12), 3.7, -2.5, 0.4, -0.9, qint64(0),
                                             qint64(-4), qint64(9007199254740993LL), 1e300 * 0,
                                             qint64(5)}),
         viewsAndReactions()},
        {"values that are not numbers count 0",
         withViews({QStringLiteral("12"), true, Value(), Map{{QStringLiteral("n"), 4}},
                    Array{qint64(5)}, Timestamp{100, 0}, nan, qint64(2)}),
         viewsAndReactions()},
        {"fewer positive than ranked: zeros in name order, then the negative",
         withViews({qint64(-3), QStringLiteral("x"), qint64(4), 0.2, qint64(-1), nan}),
         viewsAndReactions()},
        {"ties at the cut in name order", withViews(QList<Value>(8, Value(qint64(5)))),
         viewsAndReactions()},
        {"fractions that cut to the same whole tie",
         withViews({3.2, qint64(3), 3.9, qint64(4), 2.99, qint64(3)}), viewsAndReactions(3)},
        {"a large tie at the cut", withViews(manyTied), viewsAndReactions()},
        {"many without a count", withViews(QList<Value>(280, Value(QStringLiteral("-")))),
         viewsAndReactions()},
        {"infinities at the ends", withViews({-inf, qint64(1), inf}),
         {.rankedBy = QStringLiteral("views"), .ranked = 3,
          .rankedFields = {QStringLiteral("views")}}},
        {"reactions of every shape",
         {{{QStringLiteral("reactions"),
            Map{{QStringLiteral("clap"), 2}, {QStringLiteral("heart"), 2.9},
                {QStringLiteral("fire"), 100}}}},
          {{QStringLiteral("reactions"), QStringLiteral("clap")}},
          {{QStringLiteral("reactions"),
            Map{{QStringLiteral("clap"), QStringLiteral("3")}, {QStringLiteral("heart"), -1}}}},
          {{QStringLiteral("reactions.clap"), 40}},
          {{QStringLiteral("reactions"), Map{{QStringLiteral("clap"), Map{{"n", 1}}}}}},
          {}},
         viewsAndReactions()},
        {"no documents", {}, viewsAndReactions()},
        {"sums alone", withViews({qint64(1), qint64(2)}),
         {.summed = {QStringLiteral("views"), QStringLiteral("missing")}}},
    };

    QTemporaryDir dir;
    Firestore db(std::make_unique<EmbeddedBackend>(dir.filePath(QStringLiteral("totals.db"))));
    for (qsizetype c = 0; c < cases.size(); ++c) {
        const TotalsCase &tc = cases.at(c);
        const CollectionReference collection = db.collection(QStringLiteral("c%1").arg(c));
        // Written against their name order: row ids do not order them.
        for (qsizetype i = tc.documents.size() - 1; i >= 0;) {
            WriteBatch batch = db.batch();
            for (int n = 0; n < 400 && i >= 0; ++n, --i)
                batch.set(collection.doc(QStringLiteral("d%1").arg(i, 4, 10, QLatin1Char('0'))),
                          tc.documents.at(i));
            awaitTask(batch.commit());
        }
        const QList<DocumentSnapshot> all = awaitTask(collection.get()).docs();
        const Totals expected = totalsOf(all, tc.request);

        QObject context;
        std::optional<Totals> got;
        const qint64 readBefore = EmbeddedStore::documentsRead();
        ListenerRegistration r = addTotalsListener(collection, tc.request, &context,
                                                   [&](const Totals &t) { got = t; });
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); })) << tc.name;
        EXPECT_EQ(totalsText(*got), totalsText(expected)) << tc.name;
        EXPECT_TRUE(*got == expected) << tc.name;
        EXPECT_LE(EmbeddedStore::documentsRead() - readBefore, tc.request.ranked) << tc.name;

        // A query the index cannot total reads its documents, with the same result.
        const Query filtered = collection.where(QStringLiteral("views"), "!=", QStringLiteral("zz"));
        got.reset();
        ListenerRegistration f = addTotalsListener(filtered, tc.request, &context,
                                                   [&](const Totals &t) { got = t; });
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); })) << tc.name;
        const Totals filteredExpected
            = totalsOf(awaitTask(filtered.get()).docs(), tc.request);
        EXPECT_EQ(totalsText(*got), totalsText(filteredExpected)) << tc.name;
    }
}

// The sums of a library shown newest first come from the index as those of the whole
// collection while every document has the ordering field; once one lacks it, that document
// is left out (the documents are then read). Ranked documents that tie follow the query's
// order: those are read.
TEST(EmbeddedTotals, SumsInAnOrderEveryDocumentFollowsComeFromTheIndex)
{
    QTemporaryDir dir;
    Firestore db(std::make_unique<EmbeddedBackend>(dir.filePath(QStringLiteral("totals.db"))));
    const CollectionReference videos = db.collection(QStringLiteral("videos"));
    WriteBatch batch = db.batch();
    for (int i = 0; i < 300; ++i) {
        Map doc = withViews({qint64(i % 37)}).first();
        doc.insert(QStringLiteral("createdAt"), Timestamp{1000 + i, 0});
        batch.set(videos.doc(QStringLiteral("v%1").arg(i, 3, 10, QLatin1Char('0'))), doc);
    }
    awaitTask(batch.commit());
    const Query newestFirst = videos.orderBy(QStringLiteral("createdAt"), true);
    const TotalsRequest sums{.summed = {QStringLiteral("views"), QStringLiteral("title")}};
    const auto totalsOfQuery = [&](const TotalsRequest &request) {
        QObject context;
        std::optional<Totals> got;
        ListenerRegistration r = addTotalsListener(
            newestFirst, request, &context, [&](const Totals &t) { got = t; },
            [](const FirestoreException &e) { ADD_FAILURE() << e.text().toStdString(); });
        EXPECT_TRUE(waitUntil([&] { return got.has_value(); }));
        return got.value_or(Totals());
    };
    const auto expected = [&](const TotalsRequest &request) {
        return totalsText(totalsOf(awaitTask(newestFirst.get()).docs(), request));
    };

    const std::string whole = expected(sums);
    qint64 read = EmbeddedStore::documentsRead();
    EXPECT_EQ(totalsText(totalsOfQuery(sums)), whole);
    EXPECT_EQ(EmbeddedStore::documentsRead(), read);
    EXPECT_EQ(totalsText(totalsOfQuery(viewsAndReactions())), expected(viewsAndReactions()));

    awaitTask(videos.doc(QStringLiteral("undated")).set(withViews({qint64(1000)}).first()));
    read = EmbeddedStore::documentsRead();
    const Totals got = totalsOfQuery(sums);
    EXPECT_GE(EmbeddedStore::documentsRead() - read, 300);
    EXPECT_EQ(got.documents, 300);
    EXPECT_EQ(totalsText(got), expected(sums));
}

TEST(EmbeddedTotals, FollowCommitsAndSkipThoseThatLeaveThemAlone)
{
    QTemporaryDir dir;
    Firestore db(std::make_unique<EmbeddedBackend>(dir.filePath(QStringLiteral("live.db"))));
    WriteBatch batch = db.batch();
    for (int i = 0; i < 40; ++i)
        batch.set(db.doc(QStringLiteral("articles/a%1").arg(i, 2, 10, QLatin1Char('0'))),
                  {{QStringLiteral("views"), qint64(i)},
                   {QStringLiteral("title"), QStringLiteral("t%1").arg(i)},
                   {QStringLiteral("content"), QString(3000, QLatin1Char('t'))}});
    awaitTask(batch.commit());

    QObject context;
    QList<Totals> seen;
    ListenerRegistration r = addTotalsListener(db.collection(QStringLiteral("articles")),
                                               viewsAndReactions(2), &context,
                                               [&](const Totals &t) { seen << t; });
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen.last().sums.first(), 780);
    ASSERT_EQ(seen.last().ranked.size(), 2);
    EXPECT_EQ(seen.last().ranked.first().id(), QStringLiteral("a39"));

    awaitTask(db.doc(QStringLiteral("articles/a01"))
                  .update({{QStringLiteral("views"), qint64(100)}}));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.last().sums.first(), 879);
    EXPECT_EQ(seen.last().ranked.first().id(), QStringLiteral("a01"));
    // A change the totals do not see is not delivered; the next one is.
    awaitTask(db.doc(QStringLiteral("articles/a02")).update({{QStringLiteral("content"), "k"}}));
    awaitTask(db.doc(QStringLiteral("articles/a01"))
                  .update({{QStringLiteral("title"), QStringLiteral("yeni")}}));
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen.last().ranked.first().data().value(QStringLiteral("title")).toString(),
              QStringLiteral("yeni"));
    awaitTask(db.doc(QStringLiteral("articles/a00")).remove());
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 4; }));
    EXPECT_EQ(seen.last().documents, 39);
    auto backend = static_cast<EmbeddedBackend *>(db.backend());
    EXPECT_EQ(backend->queryListenersOn(QStringLiteral("articles")), 0);
}

} // namespace
} // namespace veltora::firestore
