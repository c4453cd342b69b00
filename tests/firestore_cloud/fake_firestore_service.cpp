/*
 * A gRPC Firestore server on a free localhost port that tests run clients against. Every call
 * first records its metadata and whether it carried a deadline. Commit, RunQuery and Listen then
 * store their requests under the same mutex, and the accessors hand back copies. Commit answers a
 * fixed commit time with the scripted status, and RunQuery streams no documents. Listen answers
 * its first request with a current target and a consistent point, then breaks the call or sends a
 * marker change as scripted, and otherwise stays open until the client cancels or the server shuts
 * down.
 */
#include "tests/firestore_cloud/fake_firestore_service.h"

#include <chrono>
#include <thread>

namespace veltora::testing {

// Port 0 lets the OS choose a free port, which gRPC writes into m_port when the server starts. The
// service registers itself, so this object must outlive m_server; the destructor shuts it down
// first.
FakeFirestoreService::FakeFirestoreService()
{
    grpc::ServerBuilder builder;
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &m_port);
    builder.RegisterService(this);
    m_server = builder.BuildAndStart();
}

FakeFirestoreService::~FakeFirestoreService()
{
    // Calls still running after two seconds are cancelled. That is what ends Listen calls polling
    // IsCancelled.
    m_server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
}

void FakeFirestoreService::record(grpc::ServerContext *context)
{
    Call call;
    for (const auto &[key, value] : context->client_metadata())
        call.metadata.emplace(std::string(key.data(), key.size()),
                              std::string(value.data(), value.size()));
    // A call without a client deadline reports one far in the future. Any deadline under an hour
    // away is counted as set by the client.
    call.hasDeadline = context->deadline()
                       < std::chrono::system_clock::now() + std::chrono::hours(1);
    // The context is read before the lock is taken. The lock guards only the list.
    std::lock_guard lock(m_mutex);
    m_calls.append(call);
}

// Returns copies under the lock, so tests can read while handler threads still append.
QList<FakeFirestoreService::Call> FakeFirestoreService::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

QList<v1::CommitRequest> FakeFirestoreService::commits() const
{
    std::lock_guard lock(m_mutex);
    return m_commits;
}

QList<v1::ListenRequest> FakeFirestoreService::listens() const
{
    std::lock_guard lock(m_mutex);
    return m_listens;
}

QList<v1::RunQueryRequest> FakeFirestoreService::runQueries() const
{
    std::lock_guard lock(m_mutex);
    return m_runQueries;
}

grpc::Status FakeFirestoreService::Commit(grpc::ServerContext *context,
                                          const v1::CommitRequest *request,
                                          v1::CommitResponse *response)
{
    // record locks and unlocks m_mutex on its own before this lock is taken. std::mutex is not
    // recursive, so calling record while holding the lock would deadlock.
    record(context);
    std::lock_guard lock(m_mutex);
    m_commits.append(*request);
    response->mutable_commit_time()->set_seconds(1700000000);
    // Every commit ends with whatever commitStatus holds when it runs.
    return commitStatus;
}

grpc::Status FakeFirestoreService::RunQuery(grpc::ServerContext *context,
                                            const v1::RunQueryRequest *request,
                                            grpc::ServerWriter<v1::RunQueryResponse> *)
{
    record(context);
    std::lock_guard lock(m_mutex);
    m_runQueries.append(*request);
    // No response is written, so the client sees an empty result that ends with runQueryStatus.
    return runQueryStatus;
}

grpc::Status FakeFirestoreService::Listen(
    grpc::ServerContext *context,
    grpc::ServerReaderWriter<v1::ListenResponse, v1::ListenRequest> *stream)
{
    record(context);
    v1::ListenRequest request;
    // A client that leaves before sending a request ends the call OK, and no listen request is
    // stored.
    if (!stream->Read(&request))
        return grpc::Status::OK;
    int number = 0;
    {
        std::lock_guard lock(m_mutex);
        m_listens.append(request);
        // Counts from 1, including this call. The second Listen gets token "resume-2" and read
        // time 1700000002, so each call's consistent point is distinct.
        number = int(m_listens.size());
    }
    const int target = request.add_target().target_id();
    v1::ListenResponse current;
    current.mutable_target_change()->set_target_change_type(v1::TargetChange::CURRENT);
    current.mutable_target_change()->add_target_ids(target);
    current.mutable_target_change()->set_resume_token("resume-" + std::to_string(number));
    // CURRENT on the target alone raises nothing. The following NO_CHANGE with a read time and no
    // target ids is the consistent point a client can raise a snapshot at.
    stream->Write(current);
    v1::ListenResponse consistent;
    consistent.mutable_target_change()->set_target_change_type(v1::TargetChange::NO_CHANGE);
    consistent.mutable_target_change()->mutable_read_time()->set_seconds(1700000000 + number);
    consistent.mutable_target_change()->set_resume_token("resume-" + std::to_string(number));
    stream->Write(consistent);

    // Each call decrements the counter and breaks while the old value was positive. With
    // breakListens = 2, calls 1 and 2 break (2→1, 1→0) and call 3 sees 0 and goes on. Later calls
    // push the counter below zero, which still means no break.
    if (breakListens.fetch_sub(1) > 0)
        return grpc::Status(breakCode, "scripted break");
    // Only for a document target naming at least one document; the marker reuses the first name.
    if (sendMarker && request.add_target().has_documents()
        && request.add_target().documents().documents_size() > 0) {
        v1::ListenResponse marker;
        v1::DocumentChange *change = marker.mutable_document_change();
        change->mutable_document()->set_name(request.add_target().documents().documents(0));
        (*change->mutable_document()->mutable_fields())["marked"].set_boolean_value(true);
        // 1800000000 lies after every read time sent so far, so the marked document is a newer
        // version.
        change->mutable_document()->mutable_update_time()->set_seconds(1800000000);
        change->mutable_document()->mutable_create_time()->set_seconds(1800000000);
        change->add_target_ids(target);
        stream->Write(marker);
        // The copy keeps the call's resume token and moves the read time up to the marker's,
        // giving a second consistent point after the change.
        v1::ListenResponse after = consistent;
        after.mutable_target_change()->mutable_read_time()->set_seconds(1800000000);
        stream->Write(after);
    }
    // Polls every 20 ms until the client cancels or Shutdown's deadline passes. The call always
    // ends as CANCELLED.
    while (!context->IsCancelled())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return grpc::Status::CANCELLED;
}

} // namespace veltora::testing
