// What the cloud backend puts on the wire, seen by a scripted in-process service:
// credentials and routing metadata, one Commit for a batch, resume tokens and fresh
// credentials when a broken Listen stream comes back.
#include "platform/firestore/cloud/cloud_firestore_backend.h"
#include "tests/firestore_cloud/fake_firestore_service.h"
#include "tests/peers/blocking_wait.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

using namespace veltora::firestore;
using veltora::testing::blockingWait;
using veltora::testing::FakeFirestoreService;

namespace {

class Wire : public ::testing::Test
{
protected:
    // Builds a backend against the fake service on localhost with a 50 ms first reconnect delay,
    // so broken streams come back quickly. The token callback records each force flag and answers
    // "token-N", where N counts the requests so far; the first request therefore gets token-1.
    std::unique_ptr<CloudFirestoreBackend> backend(FakeFirestoreService &service)
    {
        CloudFirestoreConfig config;
        config.projectId = QStringLiteral("demo-veltora");
        config.endpoint = QStringLiteral("127.0.0.1:%1").arg(service.port());
        config.reconnectInitialMs = 50;
        return std::make_unique<CloudFirestoreBackend>(config,
                                                       [this](bool force) -> QCoro::Task<QString> {
                                                           m_forced.append(force);
                                                           co_return QStringLiteral("token-%1")
                                                               .arg(m_forced.size());
                                                       });
    }

    // The force flag of every token request, in order. True means a fresh token was demanded
    // instead of a cached one.
    QList<bool> m_forced;
};

TEST_F(Wire, CallsCarryTheIdTokenAndTheDatabase)
{
    FakeFirestoreService service;
    auto db = backend(service);
    Write first;
    first.path = QStringLiteral("tasks/a");
    first.data = {{QStringLiteral("n"), Value(1)}};
    Write second;
    second.kind = Write::Kind::Delete;
    second.path = QStringLiteral("tasks/b");
    // The call runs on gRPC's threads; the caller resumes on its own.
    QThread *resumedOn = nullptr;
    // The coroutine lambda captures nothing and receives the backend, writes and out-pointer as
    // parameters, which its frame holds until the call ends.
    blockingWait(
        [](CloudFirestoreBackend *db, QList<Write> writes, QThread **thread) -> QCoro::Task<void> {
            auto commit = db->commit(writes);
            co_await std::move(commit);
            *thread = QThread::currentThread();
        }(db.get(), {first, second}, &resumedOn));
    // The commit runs on gRPC's threads, yet the coroutine resumes on the application's main
    // thread.
    EXPECT_EQ(resumedOn, QCoreApplication::instance()->thread());

    ASSERT_EQ(service.calls().size(), 1);
    const auto metadata = service.calls().first().metadata;
    const auto value = [&metadata](const std::string &key) {
        const auto it = metadata.find(key);
        return it == metadata.end() ? std::string("(none)") : it->second;
    };
    // The first request was not forced, so it carries token-1 as a Bearer credential.
    EXPECT_EQ(value("authorization"), "Bearer token-1");
    // Both routing headers name the project and the "(default)" database.
    EXPECT_EQ(value("google-cloud-resource-prefix"), "projects/demo-veltora/databases/(default)");
    EXPECT_EQ(value("x-goog-request-params"), "project_id=demo-veltora&database_id=(default)");
    EXPECT_TRUE(service.calls().first().hasDeadline);

    // A batch is one Commit with its writes in order.
    ASSERT_EQ(service.commits().size(), 1);
    // Two writes make one Commit, with the set first and the delete second.
    const v1::CommitRequest commit = service.commits().first();
    EXPECT_EQ(commit.database(), "projects/demo-veltora/databases/(default)");
    ASSERT_EQ(commit.writes_size(), 2);
    EXPECT_TRUE(commit.writes(0).has_update());
    EXPECT_FALSE(commit.writes(1).delete_().empty());
}

TEST_F(Wire, RefusedCommitsRaiseTheServerText)
{
    FakeFirestoreService service;
    service.commitStatus = grpc::Status(grpc::StatusCode::PERMISSION_DENIED,
                                        "Missing or insufficient permissions.");
    auto db = backend(service);
    Write write;
    write.path = QStringLiteral("tasks/a");
    try {
        // blockingWait rethrows the commit's failure here, so the next line runs only if the
        // commit was not refused.
        blockingWait(db->commit({write}));
        ADD_FAILURE() << "the commit was refused";
    } catch (const FirestoreException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("permission-denied"));
        EXPECT_EQ(e.message(), QStringLiteral("Missing or insufficient permissions."));
    }
}

TEST_F(Wire, AQueryRefusedForAMissingIndexRaisesTheConsoleAddress)
{
    FakeFirestoreService service;
    const std::string text
        = "The query requires an index. You can create it here: https://console.firebase."
          "google.com/v1/r/project/demo-veltora/firestore/indexes?create_composite=ClZwcm9q";
    // The fake refuses every RunQuery with this status. The whole text, including the link to
    // create the index, must reach the caller unchanged.
    service.runQueryStatus = grpc::Status(grpc::StatusCode::FAILED_PRECONDITION, text);
    auto db = backend(service);
    QueryDefinition query;
    query.collectionId = QStringLiteral("public_profiles");
    query.orderBy = {{QStringLiteral("gamificationData.xp"), true}};
    try {
        blockingWait(db->runQuery(query));
        ADD_FAILURE() << "the query was refused";
    } catch (const FirestoreException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("failed-precondition"));
        EXPECT_EQ(e.message().toStdString(), text);
    }
}

TEST_F(Wire, ABrokenListenResumesWithItsTokenAndFreshCredentials)
{
    FakeFirestoreService service;
    // The first two Listen streams are broken, so three streams are opened in all.
    service.breakListens = 2;
    // An expired token ends the stream as unauthenticated: the next one asks for a new.
    service.breakCode = grpc::StatusCode::UNAUTHENTICATED;
    // The stream that stays reports a marked document after its consistent point.
    service.sendMarker = true;
    auto db = backend(service);
    QList<bool> snapshots; // whether each raised snapshot's document exists
    QStringList errors;
    bool onUiThread = true;
    db->listenDocument(
        QStringLiteral("users/u1"),
        [&](const DocumentSnapshot &snapshot) {
            snapshots.append(snapshot.exists());
            onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
        },
        [&](const FirestoreException &e) { errors.append(e.code()); });

    ASSERT_TRUE(QTest::qWaitFor([&] { return service.listens().size() >= 3; }, 10000));
    const QList<v1::ListenRequest> listens = service.listens();
    // The first stream starts with no resume token. Each reconnect carries the last token received
    // on the broken stream, "resume-1" and then "resume-2".
    EXPECT_TRUE(listens[0].add_target().resume_token().empty());
    EXPECT_EQ(listens[1].add_target().resume_token(), "resume-1");
    EXPECT_EQ(listens[2].add_target().resume_token(), "resume-2");
    // Every stream, the reconnects included, targets the same database and document.
    for (const auto &listen : listens) {
        EXPECT_EQ(listen.database(), "projects/demo-veltora/databases/(default)");
        EXPECT_EQ(listen.add_target().documents().documents(0),
                  "projects/demo-veltora/databases/(default)/documents/users/u1");
    }
    ASSERT_GE(m_forced.size(), 3);
    // The first token request is not forced. Each unauthenticated break then demands a fresh one,
    // giving false, true, true.
    EXPECT_EQ(m_forced.mid(0, 3), QList<bool>({false, true, true}));
    // The missing document was raised once only: by the time the marked document
    // arrives on the last stream, nothing else was raised.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snapshots.isEmpty() && snapshots.last(); }, 10000));
    // Exactly two snapshots were raised: the missing document once, then the marked document.
    EXPECT_EQ(snapshots, QList<bool>({false, true}));
    // Every snapshot callback ran on the application's main thread.
    EXPECT_TRUE(onUiThread);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Wire, SeveralListenersHaveAStreamEach)
{
    FakeFirestoreService service;
    auto db = backend(service);
    QueryDefinition query;
    query.collectionId = QStringLiteral("tasks");
    query.limit = 5;
    db->listenQuery(
        query, [](const QuerySnapshot &) {}, [](const FirestoreException &) {});
    db->listenDocument(
        QStringLiteral("users/u1"), [](const DocumentSnapshot &) {},
        [](const FirestoreException &) {});
    // Each listener opens its own stream rather than sharing one with two targets. Each stream
    // therefore uses target id 1, and exactly one of the two carries a query.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.listens().size() == 2; }, 10000));
    int queries = 0;
    for (const auto &listen : service.listens()) {
        EXPECT_EQ(listen.add_target().target_id(), 1);
        if (listen.add_target().has_query()) {
            ++queries;
            EXPECT_EQ(listen.add_target().query().structured_query().limit().value(), 5);
        }
    }
    EXPECT_EQ(queries, 1);
}

TEST_F(Wire, AnOrOfTwoFieldsWithAnInListListensAsOneCompositeQuery)
{
    FakeFirestoreService service;
    auto db = backend(service);
    const Value profanity(Array{Value(QStringLiteral("profanity")),
                                Value(QStringLiteral("profanity_report")),
                                Value(QStringLiteral("report_msg"))});
    // An OR of equalities on two different fields, ANDed with an "in" list, is sent as one
    // composite filter rather than split into several listens.
    QueryDefinition counted;
    counted.collectionId = QStringLiteral("admin_requests");
    counted.filter = Filter::andOf({
        Filter::orOf({Filter::where(QStringLiteral("uid"), QStringLiteral("=="),
                                    Value(QStringLiteral("m1"))),
                      Filter::where(QStringLiteral("targetUid"), QStringLiteral("=="),
                                    Value(QStringLiteral("m1")))}),
        Filter::where(QStringLiteral("type"), QStringLiteral("in"), profanity),
    });
    QueryDefinition listed;
    listed.collectionId = QStringLiteral("admin_requests");
    listed.filter = Filter::where(QStringLiteral("type"), QStringLiteral("in"), profanity);
    listed.orderBy = {{QStringLiteral("createdAt"), true}};
    db->listenQuery(
        counted, [](const QuerySnapshot &) {}, [](const FirestoreException &) {});
    db->listenQuery(
        listed, [](const QuerySnapshot &) {}, [](const FirestoreException &) {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.listens().size() == 2; }, 10000));

    using SQ = v1::StructuredQuery;
    // ASSERT inside this lambda returns only from the lambda, so a failed check there does not
    // stop the loop.
    const auto expectIn = [](const SQ::Filter &filter) {
        ASSERT_TRUE(filter.has_field_filter());
        EXPECT_EQ(filter.field_filter().field().field_path(), "type");
        EXPECT_EQ(filter.field_filter().op(), SQ::FieldFilter::IN);
        const auto &values = filter.field_filter().value().array_value().values();
        ASSERT_EQ(values.size(), 3);
        EXPECT_EQ(values[0].string_value(), "profanity");
        EXPECT_EQ(values[2].string_value(), "report_msg");
    };
    for (const v1::ListenRequest &listen : service.listens()) {
        ASSERT_TRUE(listen.add_target().has_query());
        const SQ &q = listen.add_target().query().structured_query();
        ASSERT_EQ(q.from_size(), 1);
        EXPECT_EQ(q.from(0).collection_id(), "admin_requests");
        // The listed query is told apart by its order. Its where clause is the bare "in" filter,
        // with no composite around it.
        if (q.order_by_size() > 0) {
            EXPECT_EQ(q.order_by(0).field().field_path(), "createdAt");
            EXPECT_EQ(q.order_by(0).direction(), SQ::DESCENDING);
            expectIn(q.where());
            continue;
        }
        const auto &all = q.where().composite_filter();
        EXPECT_EQ(all.op(), SQ::CompositeFilter::AND);
        ASSERT_EQ(all.filters_size(), 2);
        const auto &either = all.filters(0).composite_filter();
        EXPECT_EQ(either.op(), SQ::CompositeFilter::OR);
        ASSERT_EQ(either.filters_size(), 2);
        EXPECT_EQ(either.filters(0).field_filter().field().field_path(), "uid");
        EXPECT_EQ(either.filters(0).field_filter().op(), SQ::FieldFilter::EQUAL);
        EXPECT_EQ(either.filters(0).field_filter().value().string_value(), "m1");
        EXPECT_EQ(either.filters(1).field_filter().field().field_path(), "targetUid");
        EXPECT_EQ(either.filters(1).field_filter().value().string_value(), "m1");
        expectIn(all.filters(1));
    }
}

} // namespace

TEST_F(Wire, ACollectionGroupListIsOneQueryOverEveryParent)
{
    FakeFirestoreService service;
    auto db = backend(service);
    QueryDefinition newest;
    newest.collectionId = QStringLiteral("comments");
    newest.allDescendants = true;
    newest.orderBy = {{QStringLiteral("createdAt"), true}};
    newest.limit = 40;
    db->listenQuery(
        newest, [](const QuerySnapshot &) {}, [](const FirestoreException &) {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.listens().size() == 1; }, 10000));
    // The same collection-group query is both listened to and run once, and both requests must
    // encode it the same way.
    blockingWait(db->runQuery(newest));

    const v1::Target::QueryTarget listened = service.listens().first().add_target().query();
    ASSERT_EQ(service.runQueries().size(), 1);
    const v1::RunQueryRequest asked = service.runQueries().first();
    for (const auto &[parent, query] : {std::pair{listened.parent(), listened.structured_query()},
                                        std::pair{asked.parent(), asked.structured_query()}}) {
        // The parent is the database's root: every "comments" collection below it.
        EXPECT_EQ(parent, "projects/demo-veltora/databases/(default)/documents");
        ASSERT_EQ(query.from_size(), 1);
        EXPECT_EQ(query.from(0).collection_id(), "comments");
        EXPECT_TRUE(query.from(0).all_descendants());
        ASSERT_GE(query.order_by_size(), 1);
        EXPECT_EQ(query.order_by(0).field().field_path(), "createdAt");
        EXPECT_EQ(query.order_by(0).direction(), v1::StructuredQuery::DESCENDING);
        EXPECT_EQ(query.limit().value(), 40);
    }
}
