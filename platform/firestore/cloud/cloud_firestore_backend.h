#pragma once

#include "platform/firestore/cloud/cloud_firestore_config.h"
#include "platform/firestore/cloud/firestore_proto_codec.h"
#include "platform/firestore/firestore_backend.h"
#include "platform/firestore/live_count.h"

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
///
/// Live counts and live totals of sums are the server's aggregation, asked again
/// whenever the query's listener reports a change; that listener starts at the first
/// aggregation's read time and keeps only the names of the documents it is sent. The
/// database's listeners cannot project fields, so summaries and rankings are made from
/// a plain listener's deliveries.
class CloudFirestoreBackend : public FirestoreBackend, public LiveCountSource, public LiveSummarySource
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

    int listenCount(const QueryDefinition &query, CountCallback onNext,
                    ErrorCallback onError) override;
    int listenSummary(const QueryDefinition &query, const QStringList &fields,
                      Summarise summarise, SummaryCallback onNext,
                      ErrorCallback onError) override;
    /// Totals that rank documents come from a plain listener's deliveries.
    int listenTotals(const QueryDefinition &query, const TotalsRequest &request,
                     TotalsCallback onNext, ErrorCallback onError) override;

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
    /// Tells isReachable() and isProjectMissing() what a call's status says of them.
    void noteOutcome(const grpc::Status &status);
    int addListener(v1::Target target,
                    std::function<void(const QMap<QString, DocumentSnapshot> &)> onSnapshot,
                    ErrorCallback onError);
    void openStream(int id, v1::Target target,
                    std::function<void(const QMap<QString, DocumentSnapshot> &)> onSnapshot,
                    ErrorCallback onError, bool keysOnly);
    v1::Target queryTarget(const QueryDefinition &query) const;
    /// The answer of RunAggregationQuery with its result.
    QCoro::Task<v1::RunAggregationQueryResponse> aggregate(
        QueryDefinition query, v1::StructuredAggregationQuery aggregation);

    using AggregateFields = google::protobuf::Map<std::string, v1::Value>;
    struct AggregationWatch;
    /// The aggregation now and after each change the query's keys-only listener reports;
    /// results come in order, one aggregation at a time.
    int watchAggregation(const QueryDefinition &query, v1::StructuredAggregationQuery aggregation,
                         std::function<void(const AggregateFields &)> onResult,
                         ErrorCallback onError);
    QCoro::Task<void> refresh(int id, std::shared_ptr<AggregationWatch> watch);

    CloudFirestoreConfig m_config;
    IdTokenSource m_tokenSource;
    FirestoreProtoCodec m_codec;
    std::shared_ptr<grpc::Channel> m_channel;
    std::shared_ptr<v1::Firestore::Stub> m_stub;
    QHash<int, QPointer<ListenStream>> m_listeners;
    QHash<int, std::shared_ptr<AggregationWatch>> m_watches;
    int m_nextListenerId = 1;
};

} // namespace veltora::firestore
