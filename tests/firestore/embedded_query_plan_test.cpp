/*
 * Checks that the embedded store's indexed query planning gives the same answers as
 * QueryEvaluator::apply run over every document, on collections shaped to reach each plan: a
 * shared 3000-document suite, OR filters, ties at a limit, index rows rewritten by mixed batches,
 * counts and collection groups. Beyond equal results, tests read the static counters on
 * EmbeddedStore (sortedWalks, sortedQueries, sqlSteps, documentsRead) just before and after a
 * call. The difference shows how the answer was reached: without a sort, within bounded work, or
 * without reading documents. The counters are process-wide and only grow, so each check relies
 * only on the difference around one call.
 */
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/embedded_store.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/query_evaluator.h"
#include "tests/firestore/await_task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

namespace veltora::firestore {
namespace {

using conformance::awaitTask;

// Joins ids in result order, e.g. "d00001,d00042". Order and membership are both compared, and a
// mismatch prints readably in gtest.
std::string idsOf(const QList<DocumentSnapshot> &docs)
{
    QStringList out;
    for (const DocumentSnapshot &d : docs)
        out << d.id();
    return out.join(QLatin1Char(',')).toStdString();
}

/// The embedded store answers queries from its index on collections large enough for
/// every way it can plan them; the evaluator over all documents is the reference.
class EmbeddedQueryPlanTest : public ::testing::Test
{
protected:
    // Built once for the whole suite: 6 batches of 500 give ids d00000 to d02999. The ids are
    // zero-padded to five digits so that name order equals number order. Seed 7 gives the same
    // data on every run.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_db = new Firestore(std::make_unique<EmbeddedBackend>(s_dir->filePath("plan.db")));
        QRandomGenerator random(7);
        const QString longPrefix(300, QLatin1Char('q'));
        int id = 0;
        for (int b = 0; b < 6; ++b) {
            WriteBatch batch = s_db->batch();
            for (int i = 0; i < 500; ++i, ++id) {
                Map doc;
                const int g = random.bounded(10);
                // g is 0 to 9: values 0 to 6 give "a" (70%), 7 and 8 give "b", and 9 gives "c"
                // (10%).
                doc["team"] = g < 7 ? "a" : g < 9 ? "b" : "c"; // "a" is common, "c" rare
                // One document in twenty has no score. Of the rest, two thirds get an integer from
                // 0 to 39 and one third a half value such as 12.5, so numeric conditions meet ints
                // and doubles mixed.
                if (random.bounded(20) != 0)
                    doc["score"] = random.bounded(3) ? Value(qint64(random.bounded(40)))
                                                     : Value(random.bounded(40) + 0.5);
                // One name in ten is 300 'q's followed by a number from 0 to 29, for the
                // long-value cases. The others are n0 to n199, so names repeat across documents.
                doc["name"] = random.bounded(10) == 0
                                  ? longPrefix + QString::number(random.bounded(30))
                                  : QStringLiteral("n%1").arg(random.bounded(200));
                Array tags;
                // Zero to three tags from 0 to 9; repeats within one array are possible.
                for (int t = random.bounded(4); t > 0; --t)
                    tags << qint64(random.bounded(10));
                doc["tags"] = tags;
                // m.x steps by a quarter, from 0 to 24.75, for the range on a nested field.
                doc["m"] = Map{{"x", random.bounded(100) / 4.0}};
                batch.set(s_db->doc(QStringLiteral("items/d%1").arg(id, 5, 10, QLatin1Char('0'))),
                          doc);
            }
            awaitTask(batch.commit());
        }
        // The evaluator's reference input: every document, read once.
        s_all = awaitTask(s_db->collection("items").get()).docs();
    }
    // The Firestore is deleted before the directory, so the store closes before its file is
    // removed.
    static void TearDownTestSuite()
    {
        delete s_db;
        delete s_dir;
    }

    // Static, because SetUpTestSuite is static and every test in the suite reads the same store.
    static QTemporaryDir *s_dir;
    static Firestore *s_db;
    static QList<DocumentSnapshot> s_all;
};

QTemporaryDir *EmbeddedQueryPlanTest::s_dir = nullptr;
Firestore *EmbeddedQueryPlanTest::s_db = nullptr;
QList<DocumentSnapshot> EmbeddedQueryPlanTest::s_all;

TEST_F(EmbeddedQueryPlanTest, AgreesWithTheEvaluator)
{
    // 6 × 500 documents; a wrong total would invalidate every comparison below.
    ASSERT_EQ(s_all.size(), 3000);
    const CollectionReference items = s_db->collection("items");
    // The same prefix as in SetUpTestSuite, so the prefix range finds names that really exist.
    const QString longPrefix(300, QLatin1Char('q'));
    struct Case
    {
        const char *name;
        Query query;
    };
    const QList<Case> cases = {
        {"common equality, ordered, limit",
         items.where("team", "==", "a").orderBy("score", true).limit(7)},
        {"rare equality, ordered, limit", items.where("team", "==", "c").orderBy("score").limit(7)},
        {"two orderBy fields, limit in a tie",
         items.orderBy("score").orderBy("name", true).limit(25)},
        {"order desc, limit", items.orderBy("name", true).limit(40)},
        {"range, ordered, limit",
         items.where("score", ">", 10).where("score", "<=", 20.5).limit(30)},
        {"range on nested field", items.where("m.x", ">=", 12.5).orderBy("m.x").limit(15)},
        {"long values, prefix range",
         items.where("name", ">=", longPrefix + "1").where("name", "<", longPrefix + "2")},
        {"long value equality", items.where("name", "==", longPrefix + "7")},
        {"array-contains, ordered",
         items.where("tags", "array-contains", 3).orderBy("score").limit(20)},
        {"array-contains-any", items.where("tags", "array-contains-any", Array{1, 8}).limit(50)},
        {"in, ordered", items.where("team", "in", Array{"b", "c"}).orderBy("name").limit(33)},
        {"in, name order, limit", items.where("team", "in", Array{"a", "b"}).limit(45)},
        {"in of values of two types", items.where("score", "in", Array{3, 7.5, "n1"}).limit(40)},
        {"not-in", items.where("team", "not-in", Array{"a"}).limit(40)},
        {"!=", items.where("score", "!=", 5).limit(40)},
        {"or", items
                   .where(Filter::orOf(
                       {Filter::where("team", "==", "c"), Filter::where("score", "==", 3)}))
                   .limit(60)},
        {"equality and range", items.where("team", "==", "b").where("score", ">=", 30)},
        {"no order, limit", items.limit(17)},
        {"everything", items},
        {"prefix range, ordered, limit",
         items.where("name", ">=", "n1").where("name", "<", "n2").orderBy("name").limit(50)},
    };
    for (const Case &c : cases) {
        // The reference answer: the query definition applied to all 3000 documents in memory.
        const QList<DocumentSnapshot> expected = QueryEvaluator::apply(c.query.definition(), s_all);
        const qint64 sortedBefore = EmbeddedStore::sortedWalks();
        EXPECT_EQ(idsOf(awaitTask(c.query.get()).docs()), idsOf(expected)) << c.name;
        // A walk in the order of an index stops at the limit: SQLite never sorts it first.
        EXPECT_EQ(EmbeddedStore::sortedWalks(), sortedBefore) << c.name;
        // count must match the limited answer, e.g. at most 7 for limit(7), not the size of the
        // whole match.
        EXPECT_EQ(awaitTask(c.query.count()), expected.size()) << c.name;
    }
}

/// The work SQLite does for `read`, in steps of its virtual machine.
template<typename Read>
qint64 stepsOf(Read read)
{
    // Counts the virtual-machine steps SQLite took during read(), as a measure of work that does
    // not depend on timing.
    const qint64 before = EmbeddedStore::sqlSteps();
    read();
    return EmbeddedStore::sqlSteps() - before;
}

TEST_F(EmbeddedQueryPlanTest, InReadsOnlyTheIndexRowsOfItsValues)
{
    // "c" is rare and "a" common; no document has "z" or the tag 99. An in (or an
    // array-contains-any) looks its values up as an equality does, instead of reading every
    // index row of the field: its work stays that of the rows of its values.
    const CollectionReference items = s_db->collection("items");
    struct Case
    {
        const char *name;
        Query query;
        Query sameDocuments; ///< one value, looked up directly
    };
    const QList<Case> cases = {
        {"in", items.where("team", "in", Array{"c", "z"}), items.where("team", "==", "c")},
        {"array-contains-any", items.where("tags", "array-contains-any", Array{4, 99}),
         items.where("tags", "array-contains", 4)},
    };
    for (const Case &c : cases) {
        // The single-value query gives the reference count, because "z" and 99 add no documents.
        const qint64 expected = awaitTask(c.sameDocuments.count());
        // Baselines for the cost of counting and of reading the same documents by direct lookup.
        const qint64 counting = stepsOf([&] { awaitTask(c.sameDocuments.count()); });
        const qint64 reading = stepsOf([&] { awaitTask(c.sameDocuments.get()); });
        // More than 100 rows, so that reading the whole field's rows would clearly break the step
        // bounds below.
        ASSERT_GT(expected, 100) << c.name;
        EXPECT_EQ(awaitTask(c.query.count()), expected) << c.name;
        // A count of several array elements also sets aside each document it counted.
        EXPECT_LT(stepsOf([&] { awaitTask(c.query.count()); }), 4 * counting) << c.name;
        // Reading the in-query's documents may cost at most twice the direct lookup.
        EXPECT_LT(stepsOf([&] { awaitTask(c.query.get()); }), 2 * reading) << c.name;
    }
}

TEST_F(EmbeddedQueryPlanTest, ABroadConditionInNameOrderStopsAtTheLimit)
{
    // Most documents meet these conditions: the first ones in name order are found by
    // walking the names and checking each, not by reading and sorting all that meet them.
    const CollectionReference items = s_db->collection("items");
    // "a" or "b" takes about nine documents in ten, so sorting every match would be far costlier
    // than walking names.
    const Query broad = items.where("team", "in", Array{"a", "b"});
    struct Case
    {
        const char *name;
        Query query;
    };
    const QList<Case> cases = {
        {"in, first page", broad.limit(20)},
        {"in, the first alone", broad.limit(1)},
        {"in, last names first", broad.orderBy("__name__", true).limit(30)},
        {"common equality", items.where("team", "==", "a").limit(25)},
        {"array-contains-any",
         items.where("tags", "array-contains-any", Array{1, 2, 3, 4, 5}).limit(40)},
    };
    for (const Case &c : cases) {
        const QList<DocumentSnapshot> expected = QueryEvaluator::apply(c.query.definition(), s_all);
        // sortedQueries must not change: none of these answers may be read and then sorted.
        const qint64 sortedBefore = EmbeddedStore::sortedQueries();
        EXPECT_EQ(idsOf(awaitTask(c.query.get()).docs()), idsOf(expected)) << c.name;
        EXPECT_EQ(EmbeddedStore::sortedQueries(), sortedBefore) << c.name;
    }
}

TEST(EmbeddedOrPlan, AMembersRequestsAreReadFromTheIndexRowsOfEachBranch)
{
    // 3,000 requests about 300 members, written by one and about another: a query for the
    // requests a member wrote or is named in reads that member's requests alone (the union
    // of each branch's index rows), whatever its other filters, order and limit.
    QTemporaryDir dir;
    Firestore db(std::make_unique<EmbeddedBackend>(dir.filePath("or.db")));
    const QStringList types = {"profanity", "chat_profanity", "suggestion", "error"};
    for (int b = 0; b < 6; ++b) {
        WriteBatch batch = db.batch();
        for (int n = 0; n < 500; ++n) {
            // i runs from 0 to 2999. uid is u(i % 300), so each member writes 10 requests. Since 7
            // and 300 share no factor, (7i + 3) % 300 also names each member exactly 10 times.
            // createdAt = i·37 % 1000 gives each value three times, so ties exist.
            const int i = b * 500 + n;
            batch.set(db.doc(QStringLiteral("requests/r%1").arg(i, 5, 10, QLatin1Char('0'))),
                      {{"uid", QStringLiteral("u%1").arg(i % 300)},
                       {"targetUid", QStringLiteral("u%1").arg((i * 7 + 3) % 300)},
                       {"type", types.at(i % types.size())},
                       {"createdAt", qint64(i * 37 % 1000)}});
        }
        awaitTask(batch.commit());
    }
    const QList<DocumentSnapshot> all = awaitTask(db.collection("requests").get()).docs();
    ASSERT_EQ(all.size(), 3000);
    const CollectionReference requests = db.collection("requests");
    // u42 writes when i % 300 = 42 and is named when i % 300 = 177 (7·177 + 3 = 1242, and 1242 %
    // 300 = 42). The two sets do not overlap, so own comes to 20.
    const Filter aboutMember = Filter::orOf(
        {Filter::where("uid", "==", "u42"), Filter::where("targetUid", "==", "u42")});
    // Counts directly over the documents, without the store's query code, as a bound for the
    // reads.
    const auto membersOwn = [&](const QString &uid) {
        qsizetype n = 0;
        for (const DocumentSnapshot &d : all)
            n += d.get("uid").toString() == uid || d.get("targetUid").toString() == uid;
        return n;
    };
    const qsizetype own = membersOwn("u42");
    // At least 15 matching requests, so the bound on reads is tight relative to the 3000
    // documents.
    ASSERT_GE(own, 15);
    struct Case
    {
        const char *name;
        Query query;
    };
    const QList<Case> cases = {
        {"history", requests.where(aboutMember)},
        {"history, newest first", requests.where(aboutMember).orderBy("createdAt", true)},
        {"history, first page", requests.where(aboutMember).orderBy("createdAt", true).limit(5)},
        {"violations",
         requests.where(Filter::andOf(
             {aboutMember, Filter::where("type", "in", Array{"profanity", "chat_profanity"})}))},
        {"an OR of ANDs",
         requests.where(Filter::orOf(
             {Filter::andOf({Filter::where("uid", "==", "u42"),
                             Filter::where("type", "==", "profanity")}),
              Filter::andOf({Filter::where("createdAt", ">=", 0),
                             Filter::where("targetUid", "==", "u42")})}))},
        {"nested OR",
         requests.where(Filter::orOf(
             {Filter::where("uid", "==", "u42"),
              Filter::orOf({Filter::where("targetUid", "==", "u42"),
                            Filter::where("uid", "==", "u42")})}))},
    };
    for (const Case &c : cases) {
        const QList<DocumentSnapshot> expected = QueryEvaluator::apply(c.query.definition(), all);
        // documentsRead may grow by at most own: only documents reached through each branch's
        // index rows are read.
        const qint64 before = EmbeddedStore::documentsRead();
        EXPECT_EQ(idsOf(awaitTask(c.query.get()).docs()), idsOf(expected)) << c.name;
        EXPECT_LE(EmbeddedStore::documentsRead() - before, own) << c.name;
        EXPECT_EQ(awaitTask(c.query.count()), expected.size()) << c.name;
    }

    // A live listener's first answer reads the same documents.
    QList<QuerySnapshot> answers;
    QObject context;
    // Taken before the listener is added, so the difference below covers its first answer alone.
    const qint64 before = EmbeddedStore::documentsRead();
    ListenerRegistration history = requests.where(aboutMember).addSnapshotListener(
        &context, [&](const QuerySnapshot &s) { answers << s; });
    // Pumps events in 50 ms slices for up to 30 seconds until the first snapshot arrives.
    QDeadlineTimer deadline(30000);
    while (answers.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Exactly one snapshot: nothing was written, so no second answer should follow.
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first().size(), own);
    EXPECT_EQ(EmbeddedStore::documentsRead() - before, own);

    // An OR with a branch the index cannot narrow still answers right (by reading all).
    const Query unnarrowed = requests.where(Filter::orOf(
        {Filter::where("uid", "==", "u42"), Filter::where("type", "!=", "error")}));
    // Here only equality with the evaluator is checked; the number of documents read is not
    // bounded.
    EXPECT_EQ(idsOf(awaitTask(unnarrowed.get()).docs()),
              idsOf(QueryEvaluator::apply(unnarrowed.definition(), all)));
}

TEST(EmbeddedQueryTies, TiesAtTheLimitComeInNameOrder)
{
    // Documents written against their name order: rows with equal keys follow the
    // documents' row ids, so a limit that falls in a tie has to put the tie in name order,
    // whether the tie is read whole, walked in the collection's name order or sorted.
    QTemporaryDir dir;
    Firestore db(std::make_unique<EmbeddedBackend>(dir.filePath("ties.db")));
    for (int b = 0; b < 6; ++b) {
        WriteBatch batch = db.batch();
        for (int n = 0; n < 500; ++n) {
            // i counts down from 2999 to 0, so d02999 is written first and gets the lowest row id,
            // against name order.
            const int i = 2999 - (b * 500 + n);
            batch.set(db.doc(QStringLiteral("t/d%1").arg(i, 5, 10, QLatin1Char('0'))),
                      {{"bucket", i % 3 == 0 ? "b" : "a"}, {"odd", i % 2 == 1}});
        }
        awaitTask(batch.commit());
    }
    const QList<DocumentSnapshot> all = awaitTask(db.collection("t").get()).docs();
    ASSERT_EQ(all.size(), 3000);
    const CollectionReference t = db.collection("t");
    struct Case
    {
        const char *name;
        Query query;
    };
    const QList<Case> cases = {
        {"large dense tie", t.orderBy("bucket").limit(50)},
        {"tie read whole", t.orderBy("bucket", true).limit(50)},
        {"large tie, most of it", t.orderBy("bucket").limit(1500)},
        {"second tie, descending", t.orderBy("bucket", true).limit(1020)},
        {"tie with a condition", t.where("odd", "==", true).orderBy("bucket").limit(40)},
    };
    for (const Case &c : cases) {
        const QList<DocumentSnapshot> expected = QueryEvaluator::apply(c.query.definition(), all);
        EXPECT_EQ(idsOf(awaitTask(c.query.get()).docs()), idsOf(expected)) << c.name;
    }
}

TEST(EmbeddedIndexWrites, BatchesThatAddChangeAndRemoveRowsAgreeWithTheEvaluator)
{
    // A commit writes the index rows of all its documents together, after the documents:
    // batches that set, merge and delete documents (several times each, a deleted one set
    // again) must leave exactly the rows that the documents now have.
    QTemporaryDir dir;
    Firestore db(std::make_unique<EmbeddedBackend>(dir.filePath("batches.db")));
    const CollectionReference items = db.collection("items");
    // A fixed seed makes the sequence of writes repeatable.
    QRandomGenerator random(11);
    const auto someFields = [&random] {
        // team is "a" two times in three; m.x is 0 to 3.
        Map doc{{"team", random.bounded(3) ? "a" : "b"}, {"m", Map{{"x", random.bounded(4)}}}};
        // n is absent in a quarter of the documents, so the queries on n also test removed rows.
        if (random.bounded(4) != 0)
            doc["n"] = qint64(random.bounded(8));
        Array tags;
        for (int t = random.bounded(4); t > 0; --t)
            tags << qint64(random.bounded(6));
        doc["tags"] = tags;
        return doc;
    };
    const QList<Query> queries = {
        items.where("team", "==", "b"),
        items.where("n", ">=", 4).orderBy("n"),
        items.where("n", "in", Array{1, 2, 7}),
        items.where("tags", "array-contains", 3),
        items.where("tags", "array-contains-any", Array{0, 5}),
        items.where("m.x", "==", 2),
        items.where("m", "==", Map{{"x", 1}}),
        items.orderBy("m.x", true).orderBy("n").limit(7),
    };
    // Compares each query, and its count, with the evaluator over the documents as they stand now.
    const auto agree = [&](const std::string &when) {
        const QList<DocumentSnapshot> all = awaitTask(items.get()).docs();
        for (qsizetype q = 0; q < queries.size(); ++q) {
            const QList<DocumentSnapshot> expected
                = QueryEvaluator::apply(queries[q].definition(), all);
            EXPECT_EQ(idsOf(awaitTask(queries[q].get()).docs()), idsOf(expected))
                << when << ", query " << q;
            EXPECT_EQ(awaitTask(queries[q].count()), expected.size()) << when << ", query " << q;
        }
    };
    for (int round = 0; round < 15; ++round) {
        WriteBatch batch = db.batch();
        for (int w = 0; w < 60; ++w) {
            // Only 40 ids for 60 writes per batch, so one batch usually writes the same document
            // several times.
            const DocumentReference ref = items.doc(QStringLiteral("d%1").arg(random.bounded(40)));
            // One write in five deletes. One sets with true to merge in n and the tag 3. The other
            // three replace the whole document.
            switch (random.bounded(5)) {
            case 0:
                batch.remove(ref);
                break;
            case 1:
                // Merging keeps the team and m fields the document already had, so the index rows
                // must hold old and new fields together.
                batch.set(ref, {{"n", qint64(random.bounded(8))}, {"tags", Array{3}}}, true);
                break;
            default:
                batch.set(ref, someFields());
            }
        }
        awaitTask(batch.commit());
        agree("round " + std::to_string(round));
    }
    // The newest document holds the highest row id, which a document added after its
    // deletion in the same commit takes again, with the same index rows.
    const Map same{{"team", "c"}, {"n", 70}, {"tags", Array{30, 50}}, {"m", Map{{"x", 10}}}};
    // team "c", n 70, tags 30 and 50, and m.x 10 never come from someFields, so any row left from
    // "newest" would show up.
    awaitTask(items.doc("newest").set(same));
    // One commit deletes "newest" and creates "next" with the same fields.
    awaitTask(db.batch().remove(items.doc("newest")).set(items.doc("next"), same).commit());
    agree("row id taken again");
    for (const Query &only : {items.where("team", "==", "c"), items.where("n", "==", 70),
                              items.where("tags", "array-contains", 50),
                              items.where("m", "==", Map{{"x", 10}})})
        EXPECT_EQ(idsOf(awaitTask(only.get()).docs()), "next");
}

TEST(EmbeddedCount, EveryFilterCountsAsTheQueryResultsSize)
{
    // Documents that miss fields, hold null, NaN, other types, long texts (cut index
    // keys), arrays and nested maps; some in sub-collections for a collection group.
    QTemporaryDir dir;
    Firestore db(std::make_unique<EmbeddedBackend>(dir.filePath("count.db")));
    const QString longText(300, QLatin1Char('x'));
    // Seven scores cycle: the int 3 and the double 3.0, 7.5, null, NaN, the text "3" and 12.
    const QList<Value> scores{Value(qint64(3)), Value(3.0), Value(7.5), Value(nullptr),
                              Value(std::nan("")), Value("3"), Value(qint64(12))};
    WriteBatch batch = db.batch();
    for (int i = 0; i < 420; ++i) {
        Map doc;
        // status is missing for i % 9 = 0. Otherwise it is "resolved" or "pending", or, when i % 3
        // = 2, a 301-character text ending in "a" for odd i and in "b" for even i.
        if (i % 9 != 0)
            doc["status"] = i % 3 == 0 ? Value("resolved")
                            : i % 3 == 1 ? Value("pending")
                                         : Value(i % 2 ? longText + "a" : longText + "b");
        // score is missing for i % 11 = 0, so != and not-in must leave out documents without the
        // field.
        if (i % 11 != 0)
            doc["score"] = scores.at(i % scores.size());
        doc["type"] = i % 5 == 0 ? "shake_report" : i % 5 < 3 ? "question_report" : "other";
        // isShakeReport exists only when i % 4 = 0, and it is true only when i % 8 = 0.
        if (i % 4 == 0)
            doc["isShakeReport"] = i % 8 == 0;
        Array tags;
        for (int t = i % 4; t > 0; --t)
            tags << qint64((i + t) % 6);
        doc["tags"] = tags;
        if (i % 6 != 0)
            doc["m"] = Map{{"x", qint64(i % 4)}};
        // Four documents far apart, for the case where an equality seeks through a common one.
        if (i == 31 || i == 211 || i == 303 || i == 401)
            doc["rare"] = true;
        // One document in seven goes to owners/o{i%3}/items. The "items" collection leaves these
        // out, but the "items" collection group includes them.
        const QString path = i % 7 == 0 ? QStringLiteral("owners/o%1/items/s%2").arg(i % 3).arg(i)
                                         : QStringLiteral("items/d%1").arg(i, 4, 10, QLatin1Char('0'));
        batch.set(db.doc(path), doc);
    }
    awaitTask(batch.commit());

    const CollectionReference items = db.collection("items");
    const Array reportTypes{"question_report", "shake_report"};
    const Filter shaken = Filter::orOf({Filter::where("isShakeReport", "==", true),
                                        Filter::where("type", "==", "shake_report")});
    struct Case
    {
        const char *name;
        Query query;
        // Cases marked false (long texts, NaN equality, an in with a long value) may read
        // documents to count.
        bool fromIndex; ///< counted without reading a document
    };
    const QList<Case> cases = {
        {"!= text", items.where("status", "!=", "pending"), true},
        {"!= null", items.where("score", "!=", nullptr), true},
        {"!= NaN", items.where("score", "!=", std::nan("")), true},
        {"!= number, int and double alike", items.where("score", "!=", 3), true},
        {"!= nested field", items.where("m.x", "!=", 1), true},
        {"!= ordered by its field, limit", items.where("score", "!=", 12).orderBy("score").limit(9),
         true},
        {"not-in", items.where("status", "not-in", Array{"pending", "resolved"}), true},
        {"not-in with null and NaN", items.where("score", "not-in", Array{nullptr, std::nan("")}),
         true},
        {"in", items.where("type", "in", reportTypes), true},
        {"in of values of several types", items.where("score", "in", Array{3, "3", 7.5}), true},
        {"in of several types, one of them long",
         items.where("status", "in", Array{"pending", longText + "a", 3}), false},
        {"array-contains", items.where("tags", "array-contains", 2), true},
        {"array-contains-any", items.where("tags", "array-contains-any", Array{1, 4}), true},
        {"or across fields", items.where(shaken), true},
        {"in and != (a status other than one)",
         items.where("type", "in", reportTypes).where("status", "!=", "pending"), true},
        {"in and or", items.where("type", "in", reportTypes).where(shaken), true},
        {"or with != (its field must be there)",
         items.where(
             Filter::orOf({Filter::where("score", "!=", 3), Filter::where("type", "==", "other")})),
         true},
        {"or with an upper bound (NaN below every number)",
         items.where(
             Filter::orOf({Filter::where("score", "<", 5), Filter::where("type", "==", "other")})),
         true},
        {"and inside or",
         items.where(Filter::orOf({Filter::andOf({Filter::where("type", "==", "other"),
                                                  Filter::where("tags", "array-contains", 3)}),
                                   Filter::where("m.x", ">=", 3)})),
         true},
        {"equality and order on another field", items.where("type", "==", "other").orderBy("m.x"),
         true},
        {"range", items.where("score", ">", 3).where("score", "<=", 12), true},
        {"two equalities", items.where("type", "==", "other").where("status", "==", "pending"),
         true},
        {"three equalities: an array's element, a nested field",
         items.where("type", "==", "question_report")
             .where("tags", "array-contains", 2)
             .where("m.x", "in", Array{1}),
         true},
        {"equalities far apart in a common one (seeking)",
         items.where("type", "==", "question_report").where("rare", "==", true), true},
        {"equalities ordered by a field of every document",
         items.where("type", "==", "other").where("status", "==", "pending").orderBy("tags"),
         true},
        {"equalities ordered by a field some lack",
         items.where("type", "==", "other").where("status", "==", "pending").orderBy("score"),
         true},
        {"equalities, one of a field no document has",
         items.where("type", "==", "other").where("missing", "==", 1), true},
        {"equalities, one of a value no document has",
         items.where("type", "==", "other").where("status", "==", "unknown"), true},
        {"in beside an equality, counted value by value",
         items.where("type", "in", reportTypes).where("status", "==", "pending"), true},
        {"in naming a value twice, and a number as int and double, beside an equality",
         items.where("score", "in", Array{3, 3.0, 7.5, 7.5, "3"}).where("status", "==", "pending"),
         true},
        {"two ins beside each other",
         items.where("type", "in", reportTypes).where("status", "in", Array{"pending", "resolved"}),
         true},
        {"collection group, !=", db.collectionGroup("items").where("status", "!=", "resolved"),
         true},
        {"collection group, or", db.collectionGroup("items").where(shaken), true},
        {"!= a long text", items.where("status", "!=", longText + "a"), false},
        {"== NaN", items.where("score", "==", std::nan("")), false},
        {"or with a long text",
         items.where(Filter::orOf(
             {Filter::where("status", "==", longText + "b"), Filter::where("score", "==", 3)})),
         false},
    };
    for (const Case &c : cases) {
        // The query's own result size is the reference for its count.
        const qint64 expected = awaitTask(c.query.get()).size();
        const qint64 before = EmbeddedStore::documentsRead();
        EXPECT_EQ(awaitTask(c.query.count()), expected) << c.name;
        // For index-only cases documentsRead must not move at all during the count.
        if (c.fromIndex)
            EXPECT_EQ(EmbeddedStore::documentsRead(), before) << c.name;
    }
}

TEST(EmbeddedQueryGroups, LimitedGroupQueriesWalkTheIndexAndAgreeWithTheEvaluator)
{
    // Comments under many articles, written against their name order, with ties on `at`
    // and some without it; a collection of another id and one whose id only ends the same
    // hold `at` too, and a deeper collection of the same id counts.
    QTemporaryDir dir;
    Firestore db(std::make_unique<EmbeddedBackend>(dir.filePath("groups.db")));
    WriteBatch batch = db.batch();
    // Comments are written from c599 down to c000, against name order. Committing at i == 299
    // splits the writes into two batches: 300 comments and 9 extra documents, then the rest.
    for (int i = 599; i >= 0; --i) {
        if (i == 299) {
            awaitTask(batch.commit());
            batch = db.batch();
        }
        Map comment{{"text", QStringLiteral("Yorum %1").arg(i)}};
        // The 12 comments with i % 50 = 7 have no "at", so ordering by it leaves them out.
        if (i % 50 != 7)
            comment["at"] = qint64(i / 4);
        batch.set(db.doc(QStringLiteral("articles/a%1/comments/c%2").arg(i % 30).arg(i, 3, 10,
                                                                                     QLatin1Char('0'))),
                  comment);
        if (i % 100 == 0) {
            // An "articles" document and an "old_comments" document also hold "at", but neither
            // collection is "comments", so the group must not include them.
            batch.set(db.doc(QStringLiteral("articles/a%1").arg(i)), {{"at", qint64(1000 + i)}});
            batch.set(db.doc(QStringLiteral("old_comments/o%1").arg(i)), {{"at", qint64(2000 + i)}});
            // A deeper "comments" collection does belong to the group: 600 comments plus these 6
            // make 606.
            batch.set(db.doc(QStringLiteral("users/u/articles/b/comments/d%1").arg(i)),
                      {{"at", qint64(i / 4)}});
        }
    }
    awaitTask(batch.commit());
    const Query group = db.collectionGroup("comments");
    const QList<DocumentSnapshot> all = awaitTask(group.get()).docs();
    ASSERT_EQ(all.size(), 600 + 6);
    struct Case
    {
        const char *name;
        Query query;
    };
    const QList<Case> cases = {
        {"newest first", group.orderBy("at", true).limit(40)},
        {"limit inside a tie", group.orderBy("at").limit(9)},
        {"ties put in order by a second field", group.orderBy("at", true).orderBy("text").limit(6)},
        {"more than the group", group.orderBy("at").limit(1000)},
        {"the newest alone", group.orderBy("at", true).limit(1)},
    };
    // The newest forty read about forty documents, not the whole group.
    const qint64 before = EmbeddedStore::documentsRead();
    EXPECT_EQ(awaitTask(group.orderBy("at", true).limit(40).get()).size(), 40);
    // Reading fewer than 60 documents for 40 results shows a walk down the index, not a read of
    // all 606.
    EXPECT_LT(EmbeddedStore::documentsRead() - before, 60);
    for (const Case &c : cases) {
        const QList<DocumentSnapshot> expected = QueryEvaluator::apply(c.query.definition(), all);
        const qint64 sortedBefore = EmbeddedStore::sortedWalks();
        // Paths rather than ids are compared, because the group spans many parent documents.
        QStringList expectedPaths, paths;
        for (const DocumentSnapshot &d : expected)
            expectedPaths << d.path();
        for (const DocumentSnapshot &d : awaitTask(c.query.get()).docs())
            paths << d.path();
        EXPECT_EQ(paths.join(QLatin1Char(',')).toStdString(),
                  expectedPaths.join(QLatin1Char(',')).toStdString())
            << c.name;
        // The collections' index rows are merged in order, not sorted all together first.
        EXPECT_EQ(EmbeddedStore::sortedWalks(), sortedBefore) << c.name;
    }
}

} // namespace
} // namespace veltora::firestore
