#pragma once

#include <google/firestore/v1/firestore.grpc.pb.h>

#include <grpcpp/grpcpp.h>

#include <QList>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace veltora::testing {

namespace v1 = google::firestore::v1;

/// A scripted Firestore service on 127.0.0.1 that records what clients send: the call
/// metadata, commits, queries and listen requests. Each Listen call answers the target as
/// current with the resume token "resume-<n>" (n counting the calls); the first
/// `breakListens` calls then end with `breakCode`, later ones stay open until the client
/// leaves.
class FakeFirestoreService final : public v1::Firestore::Service
{
public:
    struct Call
    {
        std::multimap<std::string, std::string> metadata;
        bool hasDeadline = false;
    };

    FakeFirestoreService();
    ~FakeFirestoreService() override;

    int port() const { return m_port; }
    std::atomic<int> breakListens{0};
    /// How a broken Listen call ends.
    grpc::StatusCode breakCode = grpc::StatusCode::UNAVAILABLE;
    /// A Listen call that is not broken then reports its document target's document
    /// (with `marked` true) and a second consistent point: a change tests wait for.
    std::atomic<bool> sendMarker{false};
    /// The status the next Commit ends with.
    grpc::Status commitStatus = grpc::Status::OK;

    /// The status every RunQuery ends with, after no documents.
    grpc::Status runQueryStatus = grpc::Status::OK;

    QList<Call> calls() const;
    QList<v1::CommitRequest> commits() const;
    QList<v1::ListenRequest> listens() const;
    QList<v1::RunQueryRequest> runQueries() const;

    grpc::Status Commit(grpc::ServerContext *context, const v1::CommitRequest *request,
                        v1::CommitResponse *response) override;
    grpc::Status RunQuery(grpc::ServerContext *context, const v1::RunQueryRequest *request,
                          grpc::ServerWriter<v1::RunQueryResponse> *writer) override;
    grpc::Status Listen(
        grpc::ServerContext *context,
        grpc::ServerReaderWriter<v1::ListenResponse, v1::ListenRequest> *stream) override;

private:
    void record(grpc::ServerContext *context);

    mutable std::mutex m_mutex;
    QList<Call> m_calls;
    QList<v1::CommitRequest> m_commits;
    QList<v1::ListenRequest> m_listens;
    QList<v1::RunQueryRequest> m_runQueries;
    std::unique_ptr<grpc::Server> m_server;
    int m_port = 0;
};

} // namespace veltora::testing
