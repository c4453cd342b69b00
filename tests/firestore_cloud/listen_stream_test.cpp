// The Listen protocol as a ListenStream follows it, fed message by message.
#include "platform/firestore/cloud/listen_stream.h"

#include <grpcpp/grpcpp.h>

#include <gtest/gtest.h>

using namespace veltora::firestore;

namespace {

// The documents root of the project and database handed to the codec below. Names built on it
// decode to keys such as "tasks/a".
const std::string root = "projects/demo-veltora/databases/(default)/documents";

// Drives a ListenStream with no live call: responses go straight to handleResponse and stream ends
// to handleStreamEnd. Every effect can therefore be checked synchronously in the recorded keys,
// error codes and messages.
class ListenProtocol : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing listens there: these tests never open a stream.
        auto channel = grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials());
        v1::Target target;
        target.mutable_query()->set_parent(root);
        target.mutable_query()->mutable_structured_query()->add_from()->set_collection_id("tasks");
        // The context factory always throws "unauthenticated", so any attempt to really open a
        // call would fail. The snapshot callback keeps only each snapshot's keys, and the error
        // callback keeps each error's code and message.
        m_stream = std::make_unique<ListenStream>(
            v1::Firestore::NewStub(channel),
            FirestoreProtoCodec(QStringLiteral("demo-veltora"), QStringLiteral("(default)")),
            target,
            [](bool) -> QCoro::Task<std::unique_ptr<grpc::ClientContext>> {
                throw FirestoreException(QStringLiteral("unauthenticated"), QStringLiteral("test"));
                co_return std::unique_ptr<grpc::ClientContext>();
            },
            100, 1000,
            [this](const QMap<QString, DocumentSnapshot> &docs) { m_snapshots.append(docs.keys()); },
            [this](const FirestoreException &e) {
                m_errors.append(e.code());
                m_messages.append(e.message());
            });
    }

    // Resume token empty by default. With readTime a fixed read time is set, which is what makes a
    // change a consistent point.
    static v1::ListenResponse targetChange(v1::TargetChange::TargetChangeType type,
                                           std::initializer_list<int> ids,
                                           const std::string &resumeToken = {},
                                           bool readTime = false)
    {
        v1::ListenResponse r;
        auto *change = r.mutable_target_change();
        change->set_target_change_type(type);
        for (int id : ids)
            change->add_target_ids(id);
        change->set_resume_token(resumeToken);
        if (readTime)
            change->mutable_read_time()->set_seconds(1700000000);
        return r;
    }
    // No target ids plus a read time: a consistent point for the whole stream, the only kind of
    // message these tests raise snapshots at.
    static v1::ListenResponse global(const std::string &resumeToken = {})
    {
        return targetChange(v1::TargetChange::NO_CHANGE, {}, resumeToken, true);
    }
    // The version goes both into field "v" and the update time, so re-sending a version yields an
    // equal document and a higher one a changed document. Ids in removed mean the document left
    // that target.
    static v1::ListenResponse document(const std::string &id, qint64 version,
                                       std::initializer_list<int> targets,
                                       std::initializer_list<int> removed = {})
    {
        v1::ListenResponse r;
        auto *change = r.mutable_document_change();
        change->mutable_document()->set_name(root + "/tasks/" + id);
        (*change->mutable_document()->mutable_fields())["v"].set_integer_value(version);
        change->mutable_document()->mutable_update_time()->set_seconds(version);
        for (int t : targets)
            change->add_target_ids(t);
        for (int t : removed)
            change->add_removed_target_ids(t);
        return r;
    }
    static v1::ListenResponse deleted(const std::string &id)
    {
        v1::ListenResponse r;
        r.mutable_document_delete()->set_document(root + "/tasks/" + id);
        r.mutable_document_delete()->add_removed_target_ids(ListenStream::kTargetId);
        return r;
    }
    void feed(const QList<v1::ListenResponse> &responses)
    {
        for (const auto &r : responses)
            m_stream->handleResponse(r);
    }
    /// The initial state of a target: two documents, current, consistent.
    void becomeCurrent()
    {
        // Leaves exactly one snapshot, [tasks/a, tasks/b], and resume token "token-2". The
        // consistent point's token replaces the one CURRENT carried.
        feed({targetChange(v1::TargetChange::ADD, {1}), document("a", 1, {1}), document("b", 1, {1}),
              targetChange(v1::TargetChange::CURRENT, {1}, "token-1"), global("token-2")});
    }

    std::unique_ptr<ListenStream> m_stream;
    QList<QStringList> m_snapshots;
    QStringList m_errors;
    QStringList m_messages;
};

TEST_F(ListenProtocol, TheOpeningRequestCarriesOneTargetAndLaterTheResumeToken)
{
    // Before any response the request carries no resume token, so the server sends the target from
    // scratch.
    v1::ListenRequest request = m_stream->openRequest();
    EXPECT_EQ(request.database(), "projects/demo-veltora/databases/(default)");
    EXPECT_EQ(request.add_target().target_id(), ListenStream::kTargetId);
    EXPECT_EQ(request.add_target().query().structured_query().from(0).collection_id(), "tasks");
    EXPECT_TRUE(request.add_target().resume_token().empty());

    becomeCurrent();
    request = m_stream->openRequest();
    // The token of the latest consistent point, not "token-1" from CURRENT.
    EXPECT_EQ(request.add_target().resume_token(), "token-2");
}

TEST_F(ListenProtocol, SnapshotsOnlyAtConsistentPointsAfterCurrent)
{
    // A consistent point before CURRENT raises nothing, even with documents known.
    feed({targetChange(v1::TargetChange::ADD, {1}), document("a", 1, {1}), global()});
    EXPECT_TRUE(m_snapshots.isEmpty()) << "not current yet";

    feed({document("b", 1, {1}), targetChange(v1::TargetChange::CURRENT, {1})});
    EXPECT_TRUE(m_snapshots.isEmpty()) << "current, but no consistent point yet";
    feed({global()});
    ASSERT_EQ(m_snapshots.size(), 1);
    EXPECT_EQ(m_snapshots.last(),
              QStringList({QStringLiteral("tasks/a"), QStringLiteral("tasks/b")}));

    feed({document("c", 1, {1}), deleted("a"), global()});
    ASSERT_EQ(m_snapshots.size(), 2);
    EXPECT_EQ(m_snapshots.last(),
              QStringList({QStringLiteral("tasks/b"), QStringLiteral("tasks/c")}));

    // Still sent, but with target 1 among its removed ids, so b leaves the result.
    feed({document("b", 1, {}, {1}), global()});
    ASSERT_EQ(m_snapshots.size(), 3);
    EXPECT_EQ(m_snapshots.last(), QStringList({QStringLiteral("tasks/c")})) << "left the query";
}

TEST_F(ListenProtocol, AnUnchangedStateIsNotRaisedAgain)
{
    becomeCurrent();
    // Extra consistent points and a NO_CHANGE on the target, with the same documents, add no
    // snapshot.
    feed({global(), targetChange(v1::TargetChange::NO_CHANGE, {1}, "token-3"), global()});
    EXPECT_EQ(m_snapshots.size(), 1);

    // A reset that sends the same documents again changes nothing either.
    feed({targetChange(v1::TargetChange::RESET, {1}), document("a", 1, {1}), document("b", 1, {1}),
          targetChange(v1::TargetChange::CURRENT, {1}), global()});
    // The reset re-sent the same two documents at the same version. The set is equal, so no new
    // snapshot.
    EXPECT_EQ(m_snapshots.size(), 1);
    feed({document("b", 2, {1}), global()});
    EXPECT_EQ(m_snapshots.size(), 2) << "a new version is a change";
}

TEST_F(ListenProtocol, AResetDropsWhatWasKnown)
{
    becomeCurrent();
    // The reset drops the known documents and the current state, so this consistent point raises
    // nothing until CURRENT arrives.
    feed({targetChange(v1::TargetChange::RESET, {1}), document("b", 1, {1}), global()});
    EXPECT_EQ(m_snapshots.size(), 1) << "not current again until the server says so";
    feed({targetChange(v1::TargetChange::CURRENT, {1}), global()});
    ASSERT_EQ(m_snapshots.size(), 2);
    // Only b remains: a was known before the reset and was not sent again.
    EXPECT_EQ(m_snapshots.last(), QStringList({QStringLiteral("tasks/b")}));
}

TEST_F(ListenProtocol, ABrokenStreamStaysSilentUntilCurrentAgain)
{
    becomeCurrent();
    const int firstDelay = m_stream->nextReconnectDelay();
    // UNAVAILABLE counts as retryable. The stream is no longer current, nothing is reported, and
    // the backoff grows.
    m_stream->handleStreamEnd(grpc::Status(grpc::StatusCode::UNAVAILABLE, "gone"));
    EXPECT_FALSE(m_stream->isCurrent());
    EXPECT_TRUE(m_errors.isEmpty()) << "a broken stream is retried, not reported";
    EXPECT_GT(m_stream->nextReconnectDelay(), firstDelay) << "the delay grows";

    // Messages of the reopened stream before it is current raise nothing.
    feed({document("z", 1, {1}), global()});
    // The reopened stream's messages are held until it is current again.
    EXPECT_EQ(m_snapshots.size(), 1);
    feed({targetChange(v1::TargetChange::CURRENT, {1}, "token-9"), global()});
    EXPECT_EQ(m_snapshots.size(), 2);
    // Reaching CURRENT brings the delay back to its first value.
    EXPECT_EQ(m_stream->nextReconnectDelay(), firstDelay) << "a current stream resets the delay";
}

// Only a server that cannot be reached makes a broken stream count as lost; a current
// stream counts as the server answering again.
TEST_F(ListenProtocol, AStreamLostToAnUnreachableServerSaysSoAndSaysItsReturn)
{
    QList<bool> told;
    // The callback reports true when the stream becomes current and false when it is lost.
    m_stream->setConnectionCallback([&told](bool reachable) { told.append(reachable); });
    becomeCurrent();
    ASSERT_EQ(told, QList<bool>{true});
    const struct
    {
        grpc::StatusCode code;
        bool lost;
    } ends[] = {
        {grpc::StatusCode::OK, false},
        {grpc::StatusCode::UNAUTHENTICATED, false},
        {grpc::StatusCode::DEADLINE_EXCEEDED, false},
        {grpc::StatusCode::UNAVAILABLE, true},
    };
    for (const auto &end : ends) {
        told.clear();
        // Of these four ends only UNAVAILABLE reports the server unreachable. The other three
        // leave told empty.
        m_stream->handleStreamEnd(grpc::Status(end.code, "ended"));
        // Two empty lists are not compared: Qt's comparison hands memcmp null pointers.
        if (end.lost)
            EXPECT_EQ(told, QList<bool>{false}) << int(end.code);
        else
            EXPECT_TRUE(told.isEmpty()) << int(end.code);
        // CURRENT again reports the server reachable. told.value on an empty list would give false
        // and fail the check.
        feed({targetChange(v1::TargetChange::CURRENT, {1}, "token-3")});
        EXPECT_EQ(told.value(told.size() - 1), true) << int(end.code);
    }
}

TEST_F(ListenProtocol, FatalErrorsAreReportedOnceAndEndTheStream)
{
    // A fatal error arrives either as a REMOVE whose cause holds the status, or as a stream end
    // with a status that is not retried.
    const struct
    {
        v1::ListenResponse response;
        grpc::Status end;
        const char *code;
    } cases[] = {
        {[] {
             auto r = targetChange(v1::TargetChange::REMOVE, {1});
             r.mutable_target_change()->mutable_cause()->set_code(
                 int(grpc::StatusCode::PERMISSION_DENIED));
             r.mutable_target_change()->mutable_cause()->set_message(
                 "Missing or insufficient permissions.");
             return r;
         }(),
         grpc::Status::OK, "permission-denied"},
        {global(),
         grpc::Status(grpc::StatusCode::FAILED_PRECONDITION, "The query requires an index"),
         "failed-precondition"},
        {global(), grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "bad"), "invalid-argument"},
    };
    for (const auto &c : cases) {
        // SetUp builds a fresh stream in place of the old one. m_snapshots is not cleared by
        // SetUp, which is why it is cleared at the end of each case.
        SetUp();
        m_errors.clear();
        becomeCurrent();
        feed({c.response});
        // An OK end means the error came in the message itself.
        if (!c.end.ok())
            m_stream->handleStreamEnd(c.end);
        ASSERT_EQ(m_errors, QStringList({QString::fromLatin1(c.code)}));
        // Nothing after the error.
        m_stream->handleStreamEnd(grpc::Status(grpc::StatusCode::UNAVAILABLE, "x"));
        EXPECT_EQ(m_errors.size(), 1);
        EXPECT_EQ(m_snapshots.size(), 1);
        m_snapshots.clear();
    }
}

TEST_F(ListenProtocol, AMissingIndexKeepsTheConsoleAddressInTheError)
{
    // The server refuses the target with its cause, or ends the stream with the status:
    // either way the listener gets the whole text, address included.
    const std::string text
        = "The query requires an index. You can create it here: https://console.firebase."
          "google.com/v1/r/project/demo-veltora/firestore/indexes?create_composite=ClZwcm9q";
    // A REMOVE whose cause is FAILED_PRECONDITION carrying the full text.
    const auto removed = [&text] {
        v1::ListenResponse r = targetChange(v1::TargetChange::REMOVE, {1});
        r.mutable_target_change()->mutable_cause()->set_code(
            int(grpc::StatusCode::FAILED_PRECONDITION));
        r.mutable_target_change()->mutable_cause()->set_message(text);
        return r;
    };
    for (const bool byCause : {true, false}) {
        SetUp();
        m_errors.clear();
        m_messages.clear();
        // Only ADD before the error, so no snapshot can have been raised.
        feed({targetChange(v1::TargetChange::ADD, {1})});
        if (byCause)
            feed({removed()});
        else
            m_stream->handleStreamEnd(grpc::Status(grpc::StatusCode::FAILED_PRECONDITION, text));
        ASSERT_EQ(m_errors, QStringList({QStringLiteral("failed-precondition")})) << byCause;
        // The message reaches the listener unchanged, address included.
        EXPECT_EQ(m_messages.first().toStdString(), text) << byCause;
        EXPECT_TRUE(m_snapshots.isEmpty()) << byCause;
    }
}

TEST_F(ListenProtocol, ExistenceFilterMismatchStartsTheTargetAfresh)
{
    becomeCurrent();
    // The filter's count of 2 matches the two known documents a and b, so the resume token stays.
    v1::ListenResponse matching;
    matching.mutable_filter()->set_target_id(1);
    matching.mutable_filter()->set_count(2);
    feed({matching});
    EXPECT_EQ(m_stream->resumeToken(), QByteArray("token-2"));

    v1::ListenResponse mismatch = matching;
    // A count of 3 disagrees with the two known documents. The token is dropped and the stream
    // stops being current, so the next open request asks for the whole target again.
    mismatch.mutable_filter()->set_count(3);
    feed({mismatch});
    EXPECT_TRUE(m_stream->resumeToken().isEmpty());
    EXPECT_FALSE(m_stream->isCurrent());
    EXPECT_TRUE(m_stream->openRequest().add_target().resume_token().empty());
}

// A target watched only for its changes: no field is decoded, every change is told, and
// a differing count from the server is told as a change instead of starting afresh.
TEST_F(ListenProtocol, AKeysOnlyTargetDecodesNoFieldAndTellsEveryChange)
{
    m_stream->setKeysOnly(true);
    // A process-wide count of decoded documents. Ending unchanged shows the stream decoded no
    // document.
    const qint64 decoded = FirestoreProtoCodec::decodedDocuments();
    becomeCurrent();
    ASSERT_EQ(m_snapshots.size(), 1);
    EXPECT_EQ(m_snapshots.last(), QStringList({QStringLiteral("tasks/a"), QStringLiteral("tasks/b")}));

    // A new version of a raises a snapshot, while a consistent point alone does not.
    feed({document("a", 2, {1}), global("token-3")});
    EXPECT_EQ(m_snapshots.size(), 2);
    feed({global("token-4")});
    EXPECT_EQ(m_snapshots.size(), 2);

    v1::ListenResponse mismatch;
    mismatch.mutable_filter()->set_target_id(1);
    mismatch.mutable_filter()->set_count(7);
    // In keys-only mode the mismatch is told as a change. The next consistent point raises a
    // snapshot, keeps the stream current and takes "token-5".
    feed({mismatch, global("token-5")});
    EXPECT_EQ(m_snapshots.size(), 3);
    EXPECT_TRUE(m_stream->isCurrent());
    EXPECT_EQ(m_stream->resumeToken(), QByteArray("token-5"));
    EXPECT_EQ(FirestoreProtoCodec::decodedDocuments(), decoded);
}

} // namespace
