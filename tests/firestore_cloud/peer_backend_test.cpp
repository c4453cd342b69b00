// The cloud backend against the database's emulator of tests/peers: calls, errors and
// live listeners, including streams whose connection breaks.
#include "platform/firestore/cloud/cloud_firestore_backend.h"
#include "platform/firestore/cloud/listen_stream.h"
#include "tests/peers/blocking_wait.h"
#include "tests/peers/test_peers.h"

#include <QSet>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace veltora::firestore;
using veltora::testing::blockingWait;
using veltora::testing::TestPeers;

namespace {

// Exercises CloudFirestoreBackend against the database emulator, reached through a relay whose
// port comes from TestPeers. Each test gets a new backend and a collection named with a random
// eight-character suffix, so tests on the shared emulator never see each other's documents. The
// set helper commits one write and waits for it, allTasks gives a query over the whole collection,
// and errorCode turns a thrown FirestoreException into its code. Tests check one-shot reads,
// queries and counts, then live listeners that append snapshots, counts or totals to local lists,
// which QTest::qWaitFor polls while it processes events.
class CloudPeer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VELTORA_REQUIRE_FIRESTORE_PEER();
        // Through the relay, whose connections a test can cut.
        const int port = TestPeers::firestoreRelayPort();
        // A fatal assertion in SetUp stops the test before its body runs, so no test reaches the
        // backend without a relay port.
        ASSERT_GT(port, 0) << "the relay to the database emulator is not running";
        CloudFirestoreConfig config;
        config.projectId = QStringLiteral("demo-veltora");
        config.endpoint = QStringLiteral("127.0.0.1:%1").arg(port);
        config.callTimeoutMs = 10000;
        config.reconnectInitialMs = 100;
        // The token callback answers every request, forced or not, with the same string. It logs
        // each force flag so a test can see that a token was asked for.
        m_backend
            = std::make_unique<CloudFirestoreBackend>(config,
                                                      [this](bool force) -> QCoro::Task<QString> {
                                                          m_tokenRequests.append(force);
                                                          co_return QStringLiteral("owner");
                                                      });
        // QUuid's Id128 form is 32 hex digits with no braces or dashes, and left(8) keeps the
        // first eight. This gives a fresh collection per test.
        m_collection = QStringLiteral("tasks_")
                       + QUuid::createUuid().toString(QUuid::Id128).left(8);
    }

    // Joins the collection and the id with a slash, e.g. tasks_1a2b3c4d/t1.
    QString docPath(const QString &id) const { return m_collection + QLatin1Char('/') + id; }

    // Sets only path and data, leaving the write's kind and merge flag at their defaults, which
    // create or overwrite the document. Blocks until the commit ends, and a failed commit throws
    // out of the test.
    void set(const QString &id, const Map &data)
    {
        Write write;
        write.path = docPath(id);
        write.data = data;
        blockingWait(m_backend->commit({write}));
    }

    // No filter, order or limit; callers copy it and add those.
    QueryDefinition allTasks() const
    {
        QueryDefinition query;
        query.collectionId = m_collection;
        return query;
    }

    // Gives the FirestoreException code if the task throws one, or the word none if the task
    // completes. Other exception types pass through. The task is taken by value and consumed.
    template<typename T>
    static QString errorCode(QCoro::Task<T> task)
    {
        try {
            blockingWait(std::move(task));
        } catch (const FirestoreException &e) {
            return e.code();
        }
        return QStringLiteral("none");
    }

    std::unique_ptr<CloudFirestoreBackend> m_backend;
    QString m_collection;
    // One entry per token request, true when the backend asked for a forced one.
    QList<bool> m_tokenRequests;
};

TEST_F(CloudPeer, WritesReadsQueriesAndCounts)
{
    set(QStringLiteral("t1"), {{QStringLiteral("status"), Value(QStringLiteral("pending"))},
                               {QStringLiteral("n"), Value(1)}});
    set(QStringLiteral("t2"), {{QStringLiteral("status"), Value(QStringLiteral("completed"))},
                               {QStringLiteral("n"), Value(2)}});
    // Only the presence of a request is checked, not how many were made for the two commits.
    EXPECT_FALSE(m_tokenRequests.isEmpty());

    const DocumentSnapshot t1 = blockingWait(m_backend->getDocument(docPath(QStringLiteral("t1"))));
    EXPECT_TRUE(t1.exists());
    EXPECT_EQ(t1.data().value(QStringLiteral("n")), Value(1));
    // A missing document comes back as a snapshot whose exists() is false, not as an exception.
    EXPECT_FALSE(blockingWait(m_backend->getDocument(docPath(QStringLiteral("nope")))).exists());

    QueryDefinition pending = allTasks();
    pending.filter = Filter::where(QStringLiteral("status"), QStringLiteral("=="),
                                   Value(QStringLiteral("pending")));
    // Of t1 (pending) and t2 (completed), only t1 matches.
    const QuerySnapshot result = blockingWait(m_backend->runQuery(pending));
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result.docs().first().id(), QStringLiteral("t1"));
    EXPECT_EQ(blockingWait(m_backend->runCount(allTasks())), 2);

    // Unlike the default kind used by set, an Update on a document that does not exist fails, and
    // the code not-found is expected.
    Write update;
    update.kind = Write::Kind::Update;
    update.path = docPath(QStringLiteral("missing"));
    update.data = {{QStringLiteral("n"), Value(3)}};
    EXPECT_EQ(errorCode(m_backend->commit({update})), QStringLiteral("not-found"));
}

TEST_F(CloudPeer, ListenersFollowChangesAndSurviveABrokenStream)
{
    // One document listener and one query listener watch the same collection. Writes, a cut
    // connection and a removal are each checked by counting the snapshots appended to these lists.
    QList<DocumentSnapshot> docSnapshots;
    QList<QuerySnapshot> querySnapshots;
    QStringList errors;
    const int docListener = m_backend->listenDocument(
        docPath(QStringLiteral("t1")), [&](const DocumentSnapshot &s) { docSnapshots.append(s); },
        [&](const FirestoreException &e) { errors.append(e.code()); });
    m_backend->listenQuery(
        allTasks(), [&](const QuerySnapshot &s) { querySnapshots.append(s); },
        [&](const FirestoreException &e) { errors.append(e.code()); });

    // The first snapshots describe the state before any write: t1 absent and the collection empty.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !docSnapshots.isEmpty() && !querySnapshots.isEmpty(); }));
    EXPECT_FALSE(docSnapshots.last().exists());
    EXPECT_TRUE(querySnapshots.last().empty());

    set(QStringLiteral("t1"), {{QStringLiteral("n"), Value(1)}});
    // One write to t1 reaches both listeners, taking each list to two entries.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return docSnapshots.size() == 2 && querySnapshots.size() == 2; }));
    EXPECT_EQ(docSnapshots.last().data().value(QStringLiteral("n")), Value(1));

    // The connection breaks under both streams; they come back without presenting the unchanged
    // state as a new one. Once both are current again, a marker write reaches each after
    // anything the new streams raised.
    const QList<ListenStream *> streams = m_backend->findChildren<ListenStream *>();
    // Two listeners are open, and the test expects one ListenStream child for each.
    ASSERT_EQ(streams.size(), 2);
    // On a loaded machine a stream may have been opened again since its snapshot; it is
    // current once the peer has caught it up.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(streams.cbegin(), streams.cend(),
                           [](ListenStream *s) { return s->isCurrent(); });
    }));
    ASSERT_TRUE(TestPeers::breakFirestoreConnections());
    QSet<ListenStream *> broken;
    // A stream can become current again quickly, so every stream seen not current at any poll is
    // kept in broken. Checking only the present state could miss one.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (ListenStream *stream : streams) {
            if (!stream->isCurrent())
                broken.insert(stream);
        }
        return broken.size() == streams.size();
    }));
    // Waiting for all streams to be current again ensures the marker write below lands on the new
    // streams.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(streams.cbegin(), streams.cend(),
                           [](ListenStream *s) { return s->isCurrent(); });
    }));
    set(QStringLiteral("t1"),
        {{QStringLiteral("n"), Value(1)}, {QStringLiteral("marker"), Value(true)}});
    const auto marked = [](const DocumentSnapshot &doc) {
        return doc.data().contains(QStringLiteral("marker"));
    };
    // The query snapshot holds only t1, so its first document is where the marker must appear.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return marked(docSnapshots.last()) && !querySnapshots.last().empty()
               && marked(querySnapshots.last().docs().first());
    }));
    // Three snapshots each: the initial one, the first write and the marker. The reconnection
    // itself added none.
    EXPECT_EQ(docSnapshots.size(), 3);
    EXPECT_EQ(querySnapshots.size(), 3);
    EXPECT_TRUE(errors.isEmpty());

    set(QStringLiteral("t2"), {{QStringLiteral("n"), Value(2)}});
    set(QStringLiteral("t1"), {{QStringLiteral("n"), Value(5)}});
    // After t2 and then t1 change, the document listener shows n = 5 and the query holds both t1
    // and t2.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !docSnapshots.isEmpty()
               && docSnapshots.last().data().value(QStringLiteral("n")) == Value(5)
               && querySnapshots.last().size() == 2;
    }));
    EXPECT_TRUE(errors.isEmpty());

    // A removed listener hears nothing more; the other goes on.
    m_backend->removeListener(docListener);
    // Taken after removal; the document listener's list must stay at this size.
    const qsizetype docCount = docSnapshots.size();
    set(QStringLiteral("t3"), {{QStringLiteral("n"), Value(3)}});
    // The query listener sees t3 join, giving three documents.
    ASSERT_TRUE(QTest::qWaitFor([&] { return querySnapshots.last().size() == 3; }));
    set(QStringLiteral("t1"), {{QStringLiteral("n"), Value(6)}});
    // A marker written after the change: once the query listener has it, the change has
    // been sent to every stream that still listens.
    set(QStringLiteral("marker"), {{QStringLiteral("marker"), Value(true)}});
    // Four documents means the marker arrived after the t1 change to n = 6. The unchanged docCount
    // then shows the removed listener got no snapshot for that change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return querySnapshots.last().size() == 4; }));
    EXPECT_EQ(docSnapshots.size(), docCount);
}

TEST_F(CloudPeer, ListenerSnapshotsFollowTheQueryOrder)
{
    // rank is i for even i and 10 - i for odd i: d0=0, d1=9, d2=2, d3=7.
    for (int i = 0; i < 4; ++i)
        set(QStringLiteral("d%1").arg(i),
            {{QStringLiteral("rank"), Value(qint64(i % 2 ? 10 - i : i))}});
    QueryDefinition byRank = allTasks();
    // The true flag orders descending, as the expected 9, 7, 2, 0 shows.
    byRank.orderBy = {{QStringLiteral("rank"), true}};
    QList<QuerySnapshot> snapshots;
    m_backend->listenQuery(
        byRank, [&](const QuerySnapshot &s) { snapshots.append(s); },
        [](const FirestoreException &) {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snapshots.isEmpty(); }));
    QList<qint64> ranks;
    for (const DocumentSnapshot &doc : snapshots.last().docs())
        ranks.append(doc.data().value(QStringLiteral("rank")).toInt());
    EXPECT_EQ(ranks, QList<qint64>({9, 7, 2, 0}));
}

// The leaderboard's order: a nested field, descending, with a limit, asked once and live.
TEST_F(CloudPeer, NestedFieldOrdersQueriesAndListeners)
{
    // Descending by xp this is bora 75, deniz 60, ayse 40, cem 10. The limit of 3 drops cem.
    const QList<QPair<QString, qint64>> xps{{QStringLiteral("ayse"), 40},
                                           {QStringLiteral("bora"), 75},
                                           {QStringLiteral("cem"), 10},
                                           {QStringLiteral("deniz"), 60}};
    for (const auto &[id, xp] : xps)
        set(id, {{QStringLiteral("gamificationData"), Value(Map{{QStringLiteral("xp"), Value(xp)}})}});
    // A member without the field is left out of the order.
    set(QStringLiteral("eda"), {{QStringLiteral("displayName"), Value(QStringLiteral("Eda"))}});
    QueryDefinition top = allTasks();
    // The dotted path names the xp field inside the gamificationData map.
    top.orderBy = {{QStringLiteral("gamificationData.xp"), true}};
    top.limit = 3;
    const QStringList expected{QStringLiteral("bora"), QStringLiteral("deniz"),
                               QStringLiteral("ayse")};
    const auto idsOf = [](const QuerySnapshot &snapshot) {
        QStringList ids;
        for (const DocumentSnapshot &doc : snapshot.docs())
            ids.append(doc.id());
        return ids;
    };
    EXPECT_EQ(idsOf(blockingWait(m_backend->runQuery(top))), expected);

    QList<QuerySnapshot> snapshots;
    QStringList errors;
    m_backend->listenQuery(
        top, [&](const QuerySnapshot &s) { snapshots.append(s); },
        [&](const FirestoreException &e) { errors.append(e.code() + QLatin1Char(' ') + e.message()); });
    // Waits for either outcome, so an error is reported with its message instead of timing out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snapshots.isEmpty() || !errors.isEmpty(); }));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(idsOf(snapshots.last()), expected);
    set(QStringLiteral("cem"),
        {{QStringLiteral("gamificationData"), Value(Map{{QStringLiteral("xp"), Value(90)}})}});
    // cem rises to 90 and leads, and ayse falls out of the three-document limit.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return idsOf(snapshots.last())
               == QStringList({QStringLiteral("cem"), QStringLiteral("bora"),
                               QStringLiteral("deniz")});
    }));
    EXPECT_TRUE(errors.isEmpty());
}

// The question reports' chips: an `in` on the type beside a `!=`, an `==` and an OR of
// other fields, counted once and live.
TEST_F(CloudPeer, InBesideOtherFiltersAndAnOrCounts)
{
    // Builds a report map with a type, a status and the isShakeReport flag.
    const auto report = [](const char *type, const char *status, bool shake) {
        return Map{{QStringLiteral("type"), Value(QString::fromLatin1(type))},
                   {QStringLiteral("status"), Value(QString::fromLatin1(status))},
                   {QStringLiteral("isShakeReport"), Value(shake)}};
    };
    set(QStringLiteral("r1"), report("question_report", "pending", false));
    set(QStringLiteral("r2"), report("question_report", "resolved", true));
    set(QStringLiteral("r3"), report("wrong_answer", "ignored", false));
    set(QStringLiteral("r4"), report("shake_report", "pending", false));
    set(QStringLiteral("r5"), report("suggestion", "resolved", true));
    const Value types(Array{Value(QStringLiteral("question_report")),
                            Value(QStringLiteral("wrong_answer")),
                            Value(QStringLiteral("shake_report"))});
    const Filter ofTypes = Filter::where(QStringLiteral("type"), QStringLiteral("in"), types);
    // Expected counts: the type filter keeps r1 to r4 and drops r5, giving 4. Of those, r2 and r3
    // are not pending, giving 2. Only r2 is resolved, giving 1. r2 has the shake flag and r4 has
    // the shake_report type, giving 2.
    const struct
    {
        const char *name;
        Filter filter;
        qint64 count;
    } cases[] = {
        {"all", ofTypes, 4},
        {"decided",
         Filter::andOf({ofTypes, Filter::where(QStringLiteral("status"), QStringLiteral("!="),
                                               Value(QStringLiteral("pending")))}),
         2},
        {"resolved",
         Filter::andOf({ofTypes, Filter::where(QStringLiteral("status"), QStringLiteral("=="),
                                               Value(QStringLiteral("resolved")))}),
         1},
        {"shaken",
         Filter::andOf({ofTypes,
                        Filter::orOf({Filter::where(QStringLiteral("isShakeReport"),
                                                    QStringLiteral("=="), Value(true)),
                                      Filter::where(QStringLiteral("type"), QStringLiteral("=="),
                                                    Value(QStringLiteral("shake_report")))})}),
         2},
    };
    // Each case is checked three ways: a one-shot count, the size of a one-shot query, and a live
    // count.
    for (const auto &c : cases) {
        QueryDefinition query = allTasks();
        query.filter = c.filter;
        EXPECT_EQ(blockingWait(m_backend->runCount(query)), c.count) << c.name;
        EXPECT_EQ(blockingWait(m_backend->runQuery(query)).size(), c.count) << c.name;
        QList<qint64> counts;
        QStringList errors;
        m_backend->listenCount(
            query, [&](qint64 n) { counts.append(n); },
            [&](const FirestoreException &e) { errors.append(e.code() + QLatin1Char(' ') + e.message()); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !counts.isEmpty() || !errors.isEmpty(); }))
            << c.name;
        EXPECT_TRUE(errors.isEmpty()) << c.name << ": " << errors.join(QLatin1Char('\n')).toStdString();
        // On an error no count arrived, and only the error expectation above reports it.
        if (!counts.isEmpty()) {
            EXPECT_EQ(counts.last(), c.count) << c.name;
        }
    }
}

// The seed's permission road: a merge whose map keys are module titles with spaces and
// Turkish letters, then an update of one of them by its quoted path.
TEST_F(CloudPeer, MergeKeepsMapKeysWithSpaces)
{
    set(QStringLiteral("u1"), {{QStringLiteral("role"), Value(QStringLiteral("admin"))}});
    // With merge set and only permissions given, role must survive. The keys hold spaces,
    // non-ASCII letters, an ampersand, a dot and a backtick.
    Write merge;
    merge.path = docPath(QStringLiteral("u1"));
    merge.merge = true;
    merge.data = {{QStringLiteral("permissions"),
                   Value(Map{{QStringLiteral("Soru Bankası"), Value(true)},
                             {QStringLiteral("Duyurular & Bildirimler"), Value(true)},
                             {QStringLiteral("a.b`c"), Value(false)}})}};
    blockingWait(m_backend->commit({merge}));
    Map stored = blockingWait(m_backend->getDocument(docPath(QStringLiteral("u1")))).data();
    EXPECT_EQ(stored.value(QStringLiteral("role")), Value(QStringLiteral("admin")));
    EXPECT_EQ(stored.value(QStringLiteral("permissions")),
              Value(Map{{QStringLiteral("Soru Bankası"), Value(true)},
                        {QStringLiteral("Duyurular & Bildirimler"), Value(true)},
                        {QStringLiteral("a.b`c"), Value(false)}}));

    // A second merge adds a key and leaves the others.
    merge.data = {{QStringLiteral("permissions"),
                   Value(Map{{QStringLiteral("Üye Yönetimi"), Value(true)}})}};
    blockingWait(m_backend->commit({merge}));
    stored = blockingWait(m_backend->getDocument(docPath(QStringLiteral("u1")))).data();
    const Map permissions = stored.value(QStringLiteral("permissions")).toMap();
    // The three earlier keys plus the new one: the nested map is merged, not replaced.
    EXPECT_EQ(permissions.size(), 4);
    EXPECT_EQ(permissions.value(QStringLiteral("Soru Bankası")), Value(true));
    EXPECT_EQ(permissions.value(QStringLiteral("Üye Yönetimi")), Value(true));
}

// Live counts and sums are the peer's aggregation, asked again on each change the
// query's listener reports; that listener decodes no document. Ranked totals still come
// from a listener's documents.
TEST_F(CloudPeer, LiveCountsAndSumsFollowCommitsWithoutDecodingDocuments)
{
    // Builds a task map with a status and a number n.
    const auto task = [](const char *status, qint64 n) {
        return Map{{QStringLiteral("status"), Value(QString::fromLatin1(status))},
                   {QStringLiteral("n"), Value(n)}};
    };
    set(QStringLiteral("t1"), task("pending", 1));
    set(QStringLiteral("t2"), task("pending", 2));
    set(QStringLiteral("t3"), task("completed", 4));
    // The decoded-document counter is read before any listener starts. The aggregation listeners
    // below must leave it unchanged.
    const qint64 decodedBefore = FirestoreProtoCodec::decodedDocuments();

    QueryDefinition pending = allTasks();
    pending.filter = Filter::where(QStringLiteral("status"), QStringLiteral("=="),
                                   Value(QStringLiteral("pending")));
    QList<qint64> counts;
    QList<Totals> totals;
    QStringList errors;
    const auto failed = [&](const FirestoreException &e) { errors.append(e.code()); };
    m_backend->listenCount(pending, [&](qint64 n) { counts.append(n); }, failed);
    TotalsRequest sums;
    sums.summed = {QStringLiteral("n")};
    m_backend->listenTotals(allTasks(), sums, [&](const Totals &t) { totals.append(t); }, failed);
    // Waits up to 60000 ms until the last count and the last totals both match.
    const auto reach = [&](qint64 count, qint64 documents, qint64 sum) {
        return QTest::qWaitFor(
            [&] {
                return !counts.isEmpty() && counts.last() == count && !totals.isEmpty()
                       && totals.last().documents == documents
                       && totals.last().sums == QList<qint64>{sum};
            },
            60000);
    };
    // Pending t1 and t2 give a count of 2. All three documents are counted, and their n sum is 1 +
    // 2 + 4 = 7.
    ASSERT_TRUE(reach(2, 3, 7));

    // Traced: t4 joins pending with n 8 (3, 4, 15). t3 becomes 5 (sum 16). t1 turns completed
    // (count 2). Deleting t4 leaves count 1, 3 documents and sum 1 + 2 + 5 = 8.
    const struct
    {
        const char *name;
        std::function<void()> write;
        qint64 count, documents, sum;
    } steps[] = {
        {"a document joins", [&] { set(QStringLiteral("t4"), task("pending", 8)); }, 3, 4, 15},
        {"a summed field changes", [&] { set(QStringLiteral("t3"), task("completed", 5)); }, 3, 4,
         16},
        {"one leaves the count by an update",
         [&] { set(QStringLiteral("t1"), task("completed", 1)); }, 2, 4, 16},
        {"one is deleted",
         [&] {
             Write remove;
             remove.kind = Write::Kind::Delete;
             remove.path = docPath(QStringLiteral("t4"));
             blockingWait(m_backend->commit({remove}));
         },
         1, 3, 8},
    };
    for (const auto &step : steps) {
        step.write();
        EXPECT_TRUE(reach(step.count, step.documents, step.sum)) << step.name;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char(' ')).toStdString();
    // A number is told only when it changed.
    for (qsizetype i = 1; i < counts.size(); ++i)
        EXPECT_NE(counts.at(i), counts.at(i - 1));
    for (qsizetype i = 1; i < totals.size(); ++i)
        EXPECT_FALSE(totals.at(i) == totals.at(i - 1));
    // None of these listeners decoded a document.
    EXPECT_EQ(FirestoreProtoCodec::decodedDocuments(), decodedBefore);

    // Ranked totals read the documents, through a plain listener.
    TotalsRequest ranked = sums;
    ranked.rankedBy = QStringLiteral("n");
    ranked.ranked = 1;
    ranked.rankedFields = {QStringLiteral("status")};
    QList<Totals> rankings;
    m_backend->listenTotals(allTasks(), ranked, [&](const Totals &t) { rankings.append(t); },
                            failed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rankings.isEmpty(); }, 60000));
    // The sum is unchanged at 8, and t3 with n 5 ranks above t2 (2) and t1 (1).
    EXPECT_EQ(rankings.last().sums, QList<qint64>{8});
    ASSERT_EQ(rankings.last().ranked.size(), 1);
    EXPECT_EQ(rankings.last().ranked.first().id(), QStringLiteral("t3"));
    // The ranked listener did decode documents, unlike the aggregation listeners above.
    EXPECT_GT(FirestoreProtoCodec::decodedDocuments(), decodedBefore);
}

} // namespace
