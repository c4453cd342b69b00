#pragma once

#include "platform/firestore/cloud/cloud_firestore_config.h"
#include "platform/firestore/cloud/firestore_proto_codec.h"
#include "platform/firestore/firestore_backend.h"

#include <google/firestore/v1/firestore.grpc.pb.h>

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

namespace veltora::firestore {

class ListenStream;
template<typename Response>
struct RpcResult;

/// The cloud backend: the Firestore RPC API over gRPC (Commit, BatchGetDocuments,
/// RunQuery, RunAggregationQuery, Listen) with the signed-in user's ID token as bearer
/// credentials. Calls run on gRPC's threads; results and listener callbacks come back
/// on the thread that owns this object (the UI thread).
class CloudFirestoreBackend : public FirestoreBackend
{
    Q_OBJECT
public:
    /// The signed-in user's ID token, renewed before it expires (or now, when forced);
    /// empty when nobody is signed in. Raising is taken as "no token".
    using IdTokenSource = std::function<QCoro::Task<QString>(bool forceRefresh)>;

    CloudFirestoreBackend(CloudFirestoreConfig config, IdTokenSource tokenSource,
                          QObject *parent = nullptr);
    ~CloudFirestoreBackend() override;

    QCoro::Task<DocumentSnapshot> getDocument(QString path) override;
    QCoro::Task<QuerySnapshot> runQuery(QueryDefinition query) override;
    QCoro::Task<qint64> runCount(QueryDefinition query) override;
    QCoro::Task<void> commit(QList<Write> writes) override;

    int listenDocument(const QString &path, DocumentCallback onNext, ErrorCallback onError) override;
    int listenQuery(const QueryDefinition &query, QueryCallback onNext,
                    ErrorCallback onError) override;
    void removeListener(int id) override;

    const FirestoreProtoCodec &codec() const { return m_codec; }
    const CloudFirestoreConfig &config() const { return m_config; }

private:
    QCoro::Task<std::unique_ptr<grpc::ClientContext>> newContext(bool forceTokenRefresh,
                                                                 bool withDeadline);
    /// Starts one call of \a Call on a fresh context and answers what it answered; raises
    /// when the call failed or this client was closed meanwhile.
    template<template<typename, typename> class Call, typename Request, typename Response>
    QCoro::Task<RpcResult<Response>> callRpc(Request request,
                                             typename Call<Request, Response>::Starter starter);
    int addListener(v1::Target target,
                    std::function<void(const QMap<QString, DocumentSnapshot> &)> onSnapshot,
                    ErrorCallback onError);

    CloudFirestoreConfig m_config;
    IdTokenSource m_tokenSource;
    FirestoreProtoCodec m_codec;
    std::shared_ptr<grpc::Channel> m_channel;
    std::shared_ptr<v1::Firestore::Stub> m_stub;
    QHash<int, QPointer<ListenStream>> m_listeners;
    int m_nextListenerId = 1;
};

} // namespace veltora::firestore
