#pragma once

#include "platform/firestore/cloud/firestore_proto_codec.h"
#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/firestore_exception.h"

#include <google/firestore/v1/firestore.grpc.pb.h>

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace veltora::firestore {

struct ListenStreamLink;

/// One live target (a document or a query) on its own Listen stream. Lives on the UI
/// thread; the stream's messages arrive on gRPC's threads and are handed over to it.
///
/// The target's documents are kept as the stream reports them. A snapshot is raised
/// only at a consistent point (the server's global "no change" after the target became
/// current) and only when the documents differ from the last one raised. A broken
/// stream is opened again after a growing delay, resuming from the last resume token;
/// until the new stream is current nothing is raised, so an outdated state is never
/// presented as new. Errors that retrying cannot cure (a removed target, a refused
/// query such as a missing index) are reported once and end the stream.
class ListenStream : public QObject
{
    Q_OBJECT
public:
    using ContextFactory
        = std::function<QCoro::Task<std::unique_ptr<grpc::ClientContext>>(bool forceTokenRefresh)>;
    using SnapshotCallback = std::function<void(const QMap<QString, DocumentSnapshot> &)>;
    using ErrorCallback = std::function<void(const FirestoreException &)>;

    /// The target id of every stream's one target.
    static constexpr int kTargetId = 1;

    ListenStream(std::shared_ptr<v1::Firestore::Stub> stub, FirestoreProtoCodec codec,
                 v1::Target target, ContextFactory contextFactory, int reconnectInitialMs,
                 int reconnectMaxMs, SnapshotCallback onSnapshot, ErrorCallback onError,
                 QObject *parent = nullptr);
    ~ListenStream() override;

    /// Keeps of each document its name and times alone, its fields never decoded: for a
    /// target watched only for its changes. Such a target may start at a read time (set in
    /// it) and then does not hold every document, so a server's differing count asks for
    /// a delivery instead of a fresh start, and so does every stream (re)opened. Before
    /// start().
    void setKeysOnly(bool keysOnly) { m_keysOnly = keysOnly; }
    /// Called with false when the stream is lost to a server it cannot reach, with true
    /// when a stream is current (again). Before start().
    void setConnectionCallback(std::function<void(bool reachable)> callback)
    {
        m_onConnection = std::move(callback);
    }

    void start();
    /// Ends the stream; no callback is called afterwards.
    void stop();

    /// The request that opens (or reopens) the stream.
    v1::ListenRequest openRequest() const;
    /// Handles one message of the current stream (public for tests of the protocol).
    void handleResponse(const v1::ListenResponse &response);
    /// Handles the end of the current stream.
    void handleStreamEnd(const grpc::Status &status);

    QByteArray resumeToken() const { return m_resumeToken; }
    bool isCurrent() const { return m_current; }
    /// The delay before the next reconnection attempt, in ms.
    int nextReconnectDelay() const;

private:
    friend class ListenReactor;

    QCoro::Task<void> openStream();
    void restartNow();
    void scheduleReconnect();
    void deliverIfChanged();
    void fail(const FirestoreException &error);
    bool concernsUs(const google::protobuf::RepeatedField<int32_t> &targetIds) const;
    void postResponse(quint64 generation, const v1::ListenResponse &response);
    void postEnd(quint64 generation, const grpc::Status &status);

    std::shared_ptr<v1::Firestore::Stub> m_stub;
    FirestoreProtoCodec m_codec;
    v1::Target m_target;
    ContextFactory m_contextFactory;
    int m_reconnectInitialMs;
    int m_reconnectMaxMs;
    SnapshotCallback m_onSnapshot;
    ErrorCallback m_onError;
    std::function<void(bool)> m_onConnection;

    std::shared_ptr<ListenStreamLink> m_link;
    quint64 m_generation = 0;
    bool m_stopped = false;
    bool m_current = false;
    bool m_delivered = false;
    bool m_forceTokenRefresh = false;
    bool m_keysOnly = false;
    bool m_forceDelivery = false;
    int m_attempt = 0;
    QByteArray m_resumeToken;
    QMap<QString, DocumentSnapshot> m_documents;
    QMap<QString, DocumentSnapshot> m_lastDelivered;
    QTimer m_reconnectTimer;
};

} // namespace veltora::firestore
