#include "platform/firestore/cloud/cloud_firestore_backend.h"

#include "platform/firestore/cloud/listen_stream.h"
#include "platform/firestore/cloud/rpc_calls.h"
#include "platform/firestore/query_evaluator.h"

#include <QCoroFuture>
#include <QDebug>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

namespace veltora::firestore {

namespace {

/// One channel per endpoint for the life of the process. A call's context holds a
/// reference to its channel and is released on gRPC's callback threads; were that the
/// last reference, gRPC 1.51 would shut the channel down on its own callback thread and
/// break its completion queue. Kept channels never end there.
std::shared_ptr<grpc::Channel> openChannel(const CloudFirestoreConfig &config)
{
    static std::mutex mutex;
    static auto *channels = new std::map<std::string, std::shared_ptr<grpc::Channel>>();
    const std::string endpoint = config.endpoint.toStdString();
    std::lock_guard lock(mutex);
    auto &channel = (*channels)[endpoint];
    if (!channel) {
        // Plain text only to this machine (test peers, emulators); TLS everywhere else.
        const auto credentials = CloudFirestoreConfig::isLoopback(config.endpoint)
                                     ? grpc::InsecureChannelCredentials()
                                     : grpc::SslCredentials(grpc::SslCredentialsOptions());
        channel = grpc::CreateChannel(endpoint, credentials);
    }
    return channel;
}

FirestoreException closedError()
{
    return FirestoreException(QStringLiteral("cancelled"),
                              QStringLiteral("The database client was closed"));
}

template<typename Response>
void throwIfFailed(const RpcResult<Response> &result)
{
    if (!result.status.ok())
        throw FirestoreProtoCodec::errorFromStatus(result.status);
}

} // namespace

CloudFirestoreBackend::CloudFirestoreBackend(CloudFirestoreConfig config, IdTokenSource tokenSource,
                                             QObject *parent)
    : FirestoreBackend(parent)
    , m_config(std::move(config))
    , m_tokenSource(std::move(tokenSource))
    , m_codec(m_config.projectId, m_config.databaseId)
    , m_channel(openChannel(m_config))
    , m_stub(v1::Firestore::NewStub(m_channel))
{}

CloudFirestoreBackend::~CloudFirestoreBackend()
{
    for (const QPointer<ListenStream> &stream : std::as_const(m_listeners))
        delete stream.data();
}

QCoro::Task<std::unique_ptr<grpc::ClientContext>> CloudFirestoreBackend::newContext(
    bool forceTokenRefresh, bool withDeadline)
{
    QPointer<CloudFirestoreBackend> self(this);
    QString token;
    if (m_tokenSource) {
        try {
            // Calls are made before co_await: GCC 12 destroys temporaries of a
            // co_await expression twice.
            auto request = m_tokenSource(forceTokenRefresh);
            token = co_await std::move(request);
        } catch (const std::exception &error) {
            // Nobody signed in, or the token cannot be renewed: the call goes out
            // without credentials and the server's rules decide.
            qWarning().noquote() << "Firestore: no ID token:" << error.what();
        }
    }
    if (!self)
        throw closedError();
    auto context = std::make_unique<grpc::ClientContext>();
    if (!token.isEmpty())
        context->AddMetadata("authorization", "Bearer " + token.toStdString());
    const std::string database = m_codec.databaseName().toStdString();
    context->AddMetadata("google-cloud-resource-prefix", database);
    context->AddMetadata("x-goog-request-params",
                         "project_id=" + m_config.projectId.toStdString()
                             + "&database_id=" + m_config.databaseId.toStdString());
    if (withDeadline) {
        context->set_deadline(std::chrono::system_clock::now()
                              + std::chrono::milliseconds(m_config.callTimeoutMs));
    }
    co_return context;
}

template<template<typename, typename> class Call, typename Request, typename Response>
QCoro::Task<RpcResult<Response>> CloudFirestoreBackend::callRpc(
    Request request, typename Call<Request, Response>::Starter starter)
{
    QPointer<CloudFirestoreBackend> self(this);
    auto contextRequest = newContext(false, true);
    auto context = co_await std::move(contextRequest);
    if (!self)
        throw closedError();
    auto call = Call<Request, Response>::start(std::move(context), std::move(request), starter);
    auto result = co_await call;
    if (!self)
        throw closedError();
    throwIfFailed(result);
    co_return result;
}

QCoro::Task<DocumentSnapshot> CloudFirestoreBackend::getDocument(QString path)
{
    v1::BatchGetDocumentsRequest request;
    request.set_database(m_codec.databaseName().toStdString());
    request.add_documents(m_codec.documentName(path).toStdString());
    auto stub = m_stub;
    auto call = callRpc<ReadAllCall, v1::BatchGetDocumentsRequest,
                        v1::BatchGetDocumentsResponse>(std::move(request), [stub](auto *c, auto *r,
                                                                                  auto *reactor) {
        stub->async()->BatchGetDocuments(c, r, reactor);
    });
    const auto result = co_await call;
    for (const auto &response : result.responses) {
        if (response.has_found())
            co_return m_codec.decodeDocument(response.found());
        if (response.result_case() == v1::BatchGetDocumentsResponse::kMissing)
            co_return DocumentSnapshot(path, false);
    }
    throw FirestoreException(QStringLiteral("internal"),
                             QStringLiteral("The database did not answer for %1").arg(path));
}

QCoro::Task<QuerySnapshot> CloudFirestoreBackend::runQuery(QueryDefinition query)
{
    v1::RunQueryRequest request;
    request.set_parent(m_codec.queryParent(query).toStdString());
    *request.mutable_structured_query() = m_codec.encodeQuery(query);
    auto stub = m_stub;
    auto call = callRpc<ReadAllCall, v1::RunQueryRequest,
                        v1::RunQueryResponse>(std::move(request),
                                              [stub](auto *c, auto *r, auto *reactor) {
                                                  stub->async()->RunQuery(c, r, reactor);
                                              });
    const auto result = co_await call;
    QList<DocumentSnapshot> documents;
    for (const auto &response : result.responses) {
        if (response.has_document())
            documents.append(m_codec.decodeDocument(response.document()));
    }
    co_return QuerySnapshot(documents);
}

QCoro::Task<qint64> CloudFirestoreBackend::runCount(QueryDefinition query)
{
    v1::RunAggregationQueryRequest request;
    request.set_parent(m_codec.queryParent(query).toStdString());
    *request.mutable_structured_aggregation_query() = m_codec.encodeCount(query);
    auto stub = m_stub;
    auto call = callRpc<ReadAllCall, v1::RunAggregationQueryRequest,
                        v1::RunAggregationQueryResponse>(std::move(request), [stub](auto *c, auto *r,
                                                                                    auto *reactor) {
        stub->async()->RunAggregationQuery(c, r, reactor);
    });
    const auto result = co_await call;
    for (const auto &response : result.responses) {
        if (!response.has_result())
            continue;
        const auto &fields = response.result().aggregate_fields();
        const auto count = fields.find("count");
        if (count != fields.end())
            co_return qint64(count->second.integer_value());
    }
    throw FirestoreException(QStringLiteral("internal"),
                             QStringLiteral("The database answered the count without a result"));
}

QCoro::Task<void> CloudFirestoreBackend::commit(QList<Write> writes)
{
    v1::CommitRequest request;
    request.set_database(m_codec.databaseName().toStdString());
    for (const Write &write : writes)
        *request.add_writes() = m_codec.encodeWrite(write);
    auto stub = m_stub;
    auto call = callRpc<UnaryCall, v1::CommitRequest,
                        v1::CommitResponse>(std::move(request), [stub](auto *c, auto *r,
                                                                       auto *response, auto done) {
        stub->async()->Commit(c, r, response, std::move(done));
    });
    co_await call;
}

int CloudFirestoreBackend::addListener(
    v1::Target target, std::function<void(const QMap<QString, DocumentSnapshot> &)> onSnapshot,
    ErrorCallback onError)
{
    const int id = m_nextListenerId++;
    auto factory = [this](bool forceRefresh) {
        return newContext(forceRefresh, false);
    };
    auto *stream = new ListenStream(m_stub, m_codec, std::move(target), factory,
                                    m_config.reconnectInitialMs, m_config.reconnectMaxMs,
                                    std::move(onSnapshot), std::move(onError), this);
    m_listeners.insert(id, stream);
    stream->start();
    return id;
}

int CloudFirestoreBackend::listenDocument(const QString &path, DocumentCallback onNext,
                                          ErrorCallback onError)
{
    v1::Target target;
    target.mutable_documents()->add_documents(m_codec.documentName(path).toStdString());
    return addListener(
        std::move(target),
        [path, onNext](const QMap<QString, DocumentSnapshot> &documents) {
            onNext(documents.value(path, DocumentSnapshot(path, false)));
        },
        std::move(onError));
}

int CloudFirestoreBackend::listenQuery(const QueryDefinition &query, QueryCallback onNext,
                                       ErrorCallback onError)
{
    v1::Target target;
    target.mutable_query()->set_parent(m_codec.queryParent(query).toStdString());
    *target.mutable_query()->mutable_structured_query() = m_codec.encodeQuery(query);
    return addListener(
        std::move(target),
        [query, onNext](const QMap<QString, DocumentSnapshot> &documents) {
            // The stream reports a set; the query's order is ours to apply.
            QList<DocumentSnapshot> ordered = documents.values();
            std::stable_sort(ordered.begin(), ordered.end(),
                             [&query](const DocumentSnapshot &a, const DocumentSnapshot &b) {
                                 return QueryEvaluator::compare(query, a, b) < 0;
                             });
            onNext(QuerySnapshot(ordered));
        },
        std::move(onError));
}

void CloudFirestoreBackend::removeListener(int id)
{
    const QPointer<ListenStream> stream = m_listeners.take(id);
    if (!stream)
        return;
    // A callback may remove its own listener: end it now, free it later.
    stream->stop();
    stream->deleteLater();
}

} // namespace veltora::firestore
