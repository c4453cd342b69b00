/*
 * Implements the document-database backend on the Firestore v1 RPC stubs. One-time reads, queries,
 * counts and commits each go through callRpc, which gets a fresh authorised context from
 * newContext, awaits the call, records reachability through noteOutcome and raises on failure.
 * Live document and query listeners are ListenStream objects kept in m_listeners under ids from
 * m_nextListenerId, and removeListener stops and frees them. Live counts and totals are
 * AggregationWatch records in m_watches that share the same ids: refresh runs the aggregation,
 * then opens a keys-only stream under that id, and each of the stream's deliveries calls refresh
 * again.
 */
#include "platform/firestore/cloud/cloud_firestore_backend.h"

#include "platform/firestore/cloud/listen_stream.h"
#include "platform/firestore/cloud/rpc_calls.h"
#include "platform/firestore/projection.h"
#include "platform/firestore/query_evaluator.h"

#include <QCoroFuture>
#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace veltora::firestore {

namespace {

/// One channel per endpoint for the life of the process. A call's context holds a
/// reference to its channel and is released on gRPC's callback threads; were that the
/// last reference, gRPC 1.51 would shut the channel down on its own callback thread and
/// break its completion queue. Kept channels never end there.
std::shared_ptr<grpc::Channel> openChannel(const CloudFirestoreConfig &config)
{
    // One mutex guards the map for every backend in the process, whichever thread builds it.
    static std::mutex mutex;
    // The map is allocated on the heap and never deleted, so its channels are never destroyed, not
    // even during static destruction at exit.
    static auto *channels = new std::map<std::string, std::shared_ptr<grpc::Channel>>();
    const std::string endpoint = config.endpoint.toStdString();
    std::lock_guard lock(mutex);
    // operator[] inserts an empty pointer the first time an endpoint is seen, and the branch below
    // fills it. A later config with the same endpoint reuses that channel, even if its
    // reconnectMaxMs differs.
    auto &channel = (*channels)[endpoint];
    if (!channel) {
        // Plain text only to this machine (test peers, emulators); TLS everywhere else.
        const auto credentials = CloudFirestoreConfig::isLoopback(config.endpoint)
                                     ? grpc::InsecureChannelCredentials()
                                     : grpc::SslCredentials(grpc::SslCredentialsOptions());
        // gRPC's own pause between connection attempts grows to two minutes unless
        // bounded: listeners would wait that long for a database that is back.
        grpc::ChannelArguments arguments;
        // The first pause is one second but never more than the maximum: with reconnectMaxMs 4000
        // it is 1000, and with 500 it is 500.
        arguments.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS,
                         std::min(1000, config.reconnectMaxMs));
        arguments.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, config.reconnectMaxMs);
        channel = grpc::CreateCustomChannel(endpoint, credentials, arguments);
    }
    return channel;
}

// Raised by coroutines that resume after the backend was destroyed, so that callers see a
// cancellation rather than touching freed members.
FirestoreException closedError()
{
    return FirestoreException(QStringLiteral("cancelled"),
                              QStringLiteral("The database client was closed"));
}

template<typename Response>
void throwIfFailed(const RpcResult<Response> &result)
{
    // The exception carries the status code's name from FirestoreProtoCodec::codeName, for example
    // "unavailable", which refresh tests for.
    if (!result.status.ok())
        throw FirestoreProtoCodec::errorFromStatus(result.status);
}

/// An aggregation's number under `alias`, as Value::toInt reads it: doubles truncated,
/// none as 0.
qint64 aggregateNumber(const google::protobuf::Map<std::string, v1::Value> &fields,
                       const std::string &alias)
{
    // An alias the answer does not contain counts as 0.
    const auto it = fields.find(alias);
    if (it == fields.end())
        return 0;
    // A sum over doubles comes back as a double, so 2.75 gives 2.
    if (it->second.value_type_case() == v1::Value::kDoubleValue)
        return qint64(it->second.double_value());
    return qint64(it->second.integer_value());
}

} // namespace

// Shared by m_watches, the running refresh coroutine, the retry timer and the stream's callbacks,
// so it outlives removeListener. Its stopped flag is how all of them learn that they must stop
// delivering.
struct CloudFirestoreBackend::AggregationWatch
{
    QueryDefinition query;
    v1::StructuredAggregationQuery aggregation;
    std::function<void(const AggregateFields &)> onResult;
    ErrorCallback onError;
    bool running = false; ///< an aggregation is under way
    bool again = false;   ///< a change was reported meanwhile
    bool stopped = false; ///< removed, failed or the backend is gone
};

CloudFirestoreBackend::CloudFirestoreBackend(CloudFirestoreConfig config, IdTokenSource tokenSource,
                                             QObject *parent)
    : FirestoreBackend(parent)
    , m_config(std::move(config))
    , m_tokenSource(std::move(tokenSource))
    , m_codec(m_config.projectId, m_config.databaseId)
    , m_channel(openChannel(m_config))
    , m_stub(v1::Firestore::NewStub(m_channel))
{}

// Marking every watch stopped makes pending refresh coroutines and retry timers return without
// calling back. The streams are deleted at once rather than later because their callbacks capture
// this.
CloudFirestoreBackend::~CloudFirestoreBackend()
{
    for (const std::shared_ptr<AggregationWatch> &watch : std::as_const(m_watches))
        watch->stopped = true;
    for (const QPointer<ListenStream> &stream : std::as_const(m_listeners))
        delete stream.data();
}

// Builds the per-call metadata after awaiting the ID token. It is shared by one-time calls, which
// pass a deadline, and listen streams, which pass none.
QCoro::Task<std::unique_ptr<grpc::ClientContext>> CloudFirestoreBackend::newContext(
    bool forceTokenRefresh, bool withDeadline)
{
    QPointer<CloudFirestoreBackend> self(this);
    QString token;
    // With no token source, and with a source that answers an empty token, the call carries no
    // authorization header.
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
    // Fetching the token may suspend, and the backend may have been destroyed meanwhile.
    if (!self)
        throw closedError();
    auto context = std::make_unique<grpc::ClientContext>();
    if (!token.isEmpty())
        context->AddMetadata("authorization", "Bearer " + token.toStdString());
    // The routing headers name the database as "projects/<project>/databases/<database>", the same
    // name the codec puts into requests.
    const std::string database = m_codec.databaseName().toStdString();
    context->AddMetadata("google-cloud-resource-prefix", database);
    context->AddMetadata("x-goog-request-params",
                         "project_id=" + m_config.projectId.toStdString()
                             + "&database_id=" + m_config.databaseId.toStdString());
    // Listen streams get no deadline because they stay open; one-time calls end after
    // callTimeoutMs, 60000 by default.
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
    // Both suspensions, for the context and for the call, can outlive the backend, so each is
    // followed by a check.
    QPointer<CloudFirestoreBackend> self(this);
    auto contextRequest = newContext(false, true);
    auto context = co_await std::move(contextRequest);
    if (!self)
        throw closedError();
    auto call = Call<Request, Response>::start(std::move(context), std::move(request), starter);
    auto result = co_await call;
    if (!self)
        throw closedError();
    // Reachability is recorded before raising, so a failed call still updates isReachable() and
    // isProjectMissing().
    noteOutcome(result.status);
    throwIfFailed(result);
    co_return result;
}

QCoro::Task<DocumentSnapshot> CloudFirestoreBackend::getDocument(QString path)
{
    v1::BatchGetDocumentsRequest request;
    request.set_database(m_codec.databaseName().toStdString());
    request.add_documents(m_codec.documentName(path).toStdString());
    // The starter captures the stub's shared pointer rather than this, so it never reaches into
    // the backend.
    auto stub = m_stub;
    auto call = callRpc<ReadAllCall, v1::BatchGetDocumentsRequest,
                        v1::BatchGetDocumentsResponse>(std::move(request), [stub](auto *c, auto *r,
                                                                                  auto *reactor) {
        stub->async()->BatchGetDocuments(c, r, reactor);
    });
    const auto result = co_await call;
    // The first response that either found the document or reports it missing decides the answer.
    for (const auto &response : result.responses) {
        if (response.has_found())
            co_return m_codec.decodeDocument(response.found());
        if (response.result_case() == v1::BatchGetDocumentsResponse::kMissing)
            co_return DocumentSnapshot(path, false);
    }
    // Reached when the stream ended without a response that found or missed the document.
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
    // Responses that carry no document are skipped, and the documents keep the server's order.
    for (const auto &response : result.responses) {
        if (response.has_document())
            documents.append(m_codec.decodeDocument(response.document()));
    }
    co_return QuerySnapshot(documents);
}

QCoro::Task<v1::RunAggregationQueryResponse> CloudFirestoreBackend::aggregate(
    QueryDefinition query, v1::StructuredAggregationQuery aggregation)
{
    v1::RunAggregationQueryRequest request;
    request.set_parent(m_codec.queryParent(query).toStdString());
    *request.mutable_structured_aggregation_query() = std::move(aggregation);
    auto stub = m_stub;
    auto call = callRpc<ReadAllCall, v1::RunAggregationQueryRequest,
                        v1::RunAggregationQueryResponse>(std::move(request), [stub](auto *c, auto *r,
                                                                                    auto *reactor) {
        stub->async()->RunAggregationQuery(c, r, reactor);
    });
    const auto result = co_await call;
    // Only the first response that carries a result is answered.
    for (const auto &response : result.responses) {
        if (response.has_result())
            co_return response;
    }
    throw FirestoreException(QStringLiteral("internal"),
                             QStringLiteral("The database answered the count without a result"));
}

QCoro::Task<qint64> CloudFirestoreBackend::runCount(QueryDefinition query)
{
    // Runs the query as a count aggregation under the alias "count", which aggregateNumber then
    // reads.
    auto call = aggregate(query, m_codec.encodeCount(query));
    const v1::RunAggregationQueryResponse answer = co_await call;
    co_return aggregateNumber(answer.result().aggregate_fields(), "count");
}

QCoro::Task<void> CloudFirestoreBackend::commit(QList<Write> writes)
{
    v1::CommitRequest request;
    request.set_database(m_codec.databaseName().toStdString());
    // All writes go into one CommitRequest in their given order. encodeWrite may raise
    // invalid-argument before any call is made.
    for (const Write &write : writes)
        *request.add_writes() = m_codec.encodeWrite(write);
    auto stub = m_stub;
    auto call = callRpc<UnaryCall, v1::CommitRequest,
                        v1::CommitResponse>(std::move(request), [stub](auto *c, auto *r,
                                                                       auto *response, auto done) {
        stub->async()->Commit(c, r, response, std::move(done));
    });
    // The response is not read: success is the absence of an exception from callRpc.
    co_await call;
}

void CloudFirestoreBackend::noteOutcome(const grpc::Status &status)
{
    // UNAVAILABLE marks the server out of reach. Any status that shows the server answered, OK
    // included, marks it reachable.
    switch (status.error_code()) {
    case grpc::StatusCode::UNAVAILABLE:
        setReachable(false);
        return;
    // A not-found or permission-denied error that is not about a missing project falls through to
    // the break, because the server still answered.
    case grpc::StatusCode::NOT_FOUND:
    case grpc::StatusCode::PERMISSION_DENIED:
        if (FirestoreProtoCodec::errorFromStatus(status).isMissingProject()) {
            setProjectMissing(true);
            return;
        }
        break;
    case grpc::StatusCode::DEADLINE_EXCEEDED:
    case grpc::StatusCode::CANCELLED:
        // Neither says whether the server answers.
        return;
    default:
        break;
    }
    setReachable(true);
}

int CloudFirestoreBackend::addListener(
    v1::Target target, std::function<void(const QMap<QString, DocumentSnapshot> &)> onSnapshot,
    ErrorCallback onError)
{
    // Ids start at 1 and are shared with aggregation watches, so one id names at most one entry in
    // each map.
    const int id = m_nextListenerId++;
    openStream(id, std::move(target), std::move(onSnapshot), std::move(onError), false);
    return id;
}

void CloudFirestoreBackend::openStream(
    int id, v1::Target target,
    std::function<void(const QMap<QString, DocumentSnapshot> &)> onSnapshot, ErrorCallback onError,
    bool keysOnly)
{
    // The stream calls the factory for each connection, asking for a forced token refresh when it
    // needs one. The context it gets has no deadline.
    auto factory = [this](bool forceRefresh) {
        return newContext(forceRefresh, false);
    };
    // Wraps the caller's error callback so that a missing-project error also sets
    // isProjectMissing().
    auto failed = [this, onError = std::move(onError)](const FirestoreException &error) {
        if (error.isMissingProject())
            setProjectMissing(true);
        onError(error);
    };
    // The stream is parented to the backend and also kept in m_listeners; the destructor and
    // removeListener free it.
    auto *stream = new ListenStream(m_stub, m_codec, std::move(target), factory,
                                    m_config.reconnectInitialMs, m_config.reconnectMaxMs,
                                    std::move(onSnapshot), std::move(failed), this);
    stream->setKeysOnly(keysOnly);
    stream->setConnectionCallback([this](bool reachable) { setReachable(reachable); });
    m_listeners.insert(id, stream);
    stream->start();
}

// Builds the Listen target for a query: the parent resource and the structured query, both encoded
// by the codec.
v1::Target CloudFirestoreBackend::queryTarget(const QueryDefinition &query) const
{
    v1::Target target;
    target.mutable_query()->set_parent(m_codec.queryParent(query).toStdString());
    // The database refuses a selection in a live query: the listener is sent without it
    // and cuts the documents it delivers itself.
    QueryDefinition listened = query;
    listened.select.reset();
    *target.mutable_query()->mutable_structured_query() = m_codec.encodeQuery(listened);
    return target;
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
    return addListener(
        queryTarget(query),
        [query, onNext](const QMap<QString, DocumentSnapshot> &documents) {
            // The stream reports a set; the query's order is ours to apply.
            QList<DocumentSnapshot> ordered = documents.values();
            // A stable sort keeps documents that compare equal in the order of the delivered map.
            std::stable_sort(ordered.begin(), ordered.end(),
                             [&query](const DocumentSnapshot &a, const DocumentSnapshot &b) {
                                 return QueryEvaluator::compare(query, a, b) < 0;
                             });
            // Passed through selectedOf with the query, since the target was sent without its
            // selection.
            onNext(QuerySnapshot(selectedOf(query, std::move(ordered))));
        },
        std::move(onError));
}

void CloudFirestoreBackend::removeListener(int id)
{
    // Handles both kinds of id. For a watch, the flag stops its refresh loop and callbacks, and
    // the stream under the same id is then stopped below.
    if (const std::shared_ptr<AggregationWatch> watch = m_watches.take(id))
        watch->stopped = true;
    const QPointer<ListenStream> stream = m_listeners.take(id);
    if (!stream)
        return;
    // A callback may remove its own listener: end it now, free it later.
    stream->stop();
    // Stopping first ensures no further callbacks, even though the object lives until the event
    // loop deletes it.
    stream->deleteLater();
}

int CloudFirestoreBackend::watchAggregation(const QueryDefinition &query,
                                            v1::StructuredAggregationQuery aggregation,
                                            std::function<void(const AggregateFields &)> onResult,
                                            ErrorCallback onError)
{
    // The watch takes an id from the listener counter, so its keys-only stream can later be stored
    // under the same id.
    const int id = m_nextListenerId++;
    auto watch = std::make_shared<AggregationWatch>();
    watch->query = query;
    watch->aggregation = std::move(aggregation);
    watch->onResult = std::move(onResult);
    watch->onError = std::move(onError);
    m_watches.insert(id, watch);
    // Started without awaiting it: results and errors reach the caller only through the watch's
    // callbacks.
    refresh(id, watch);
    return id;
}

QCoro::Task<void> CloudFirestoreBackend::refresh(int id, std::shared_ptr<AggregationWatch> watch)
{
    // Changes reported while an aggregation runs are taken in by one more after it.
    if (watch->running) {
        watch->again = true;
        co_return;
    }
    watch->running = true;
    QPointer<CloudFirestoreBackend> self(this);
    // Each turn clears again first, so a change reported during this aggregation causes exactly
    // one more turn.
    do {
        watch->again = false;
        v1::RunAggregationQueryResponse answer;
        try {
            auto call = aggregate(watch->query, watch->aggregation);
            answer = co_await call;
        } catch (const FirestoreException &error) {
            // A failure that arrives after removal or destruction is dropped silently.
            if (!self || watch->stopped)
                co_return;
            if (error.code() == QLatin1String("unavailable")) {
                // Out of reach for now: asked again after a listener's longest wait to
                // reconnect, until the database answers, as the listeners come back by
                // themselves. The screen keeps its last figure meanwhile.
                watch->running = false;
                // The timer is parented to the backend, so it cannot fire after the backend is
                // destroyed. A removed watch skips the retry through its stopped flag.
                QTimer::singleShot(m_config.reconnectMaxMs, this, [this, id, watch] {
                    if (!watch->stopped)
                        refresh(id, watch);
                });
                co_return;
            }
            // Any other error is final: the watch stops, its stream is stopped, and the error is
            // reported once.
            watch->stopped = true;
            if (const QPointer<ListenStream> stream = m_listeners.value(id))
                stream->stop();
            watch->onError(error);
            co_return;
        }
        if (!self || watch->stopped)
            co_return;
        // No stream under this id means this was the first successful aggregation. Its figure is
        // not delivered; the stream is opened instead.
        if (!m_listeners.contains(id)) {
            // From the first answer's read time on: the server sends what changed after it,
            // not every document of the query.
            v1::Target target = queryTarget(watch->query);
            // Without a read time in the answer, the stream starts from the query's current state.
            if (answer.has_read_time())
                *target.mutable_read_time() = answer.read_time();
            openStream(
                id, std::move(target),
                [this, id, watch](const QMap<QString, DocumentSnapshot> &) { refresh(id, watch); },
                [watch](const FirestoreException &error) {
                    if (watch->stopped)
                        return;
                    watch->stopped = true;
                    watch->onError(error);
                },
                true);
            // The first figure comes with the stream's first answer, which asks again: a
            // change made while the stream was being set up is counted then, not missed.
            continue;
        }
        // Results are delivered in order, because a new aggregation starts only after this one has
        // finished.
        watch->onResult(answer.result().aggregate_fields());
    } while (watch->again && !watch->stopped);
    watch->running = false;
}

int CloudFirestoreBackend::listenCount(const QueryDefinition &query, CountCallback onNext,
                                       ErrorCallback onError)
{
    // Starting at -1 means the first count, which is never negative, is always delivered.
    auto last = std::make_shared<qint64>(-1);
    return watchAggregation(
        query, m_codec.encodeCount(query),
        [last, onNext = std::move(onNext)](const AggregateFields &fields) {
            // Repeated figures are suppressed: answers of 3, 3 and 4 call onNext with 3 and then
            // 4.
            const qint64 count = aggregateNumber(fields, "count");
            if (count == *last)
                return;
            *last = count;
            onNext(count);
        },
        std::move(onError));
}

int CloudFirestoreBackend::listenSummary(const QueryDefinition &query, const QStringList &fields,
                                         Summarise summarise, SummaryCallback onNext,
                                         ErrorCallback onError)
{
    // The database's listeners cannot leave fields out.
    Q_UNUSED(fields);
    // Summaries are computed from the full documents a plain query listener delivers.
    return listenSummaryOfDeliveries(this, query, std::move(summarise), std::move(onNext),
                                     std::move(onError));
}

int CloudFirestoreBackend::listenTotals(const QueryDefinition &query, const TotalsRequest &request,
                                        TotalsCallback onNext, ErrorCallback onError)
{
    // The aggregation counts and sums but cannot rank.
    if (request.ranked > 0)
        return listenTotalsOfDeliveries(this, query, request, std::move(onNext), std::move(onError));
    // An empty optional means the first totals are always delivered. After that, totals equal to
    // the last ones are dropped.
    auto last = std::make_shared<std::optional<Totals>>();
    const qsizetype sums = request.summed.size();
    return watchAggregation(
        query, m_codec.encodeTotals(query, request.summed),
        [last, sums, onNext = std::move(onNext)](const AggregateFields &fields) {
            Totals totals;
            totals.documents = aggregateNumber(fields, "count");
            // Reads the aliases "sum_0", "sum_1" and so on, in the order of request.summed, which
            // is the order encodeTotals gives them.
            for (qsizetype i = 0; i < sums; ++i)
                totals.sums.append(aggregateNumber(fields, "sum_" + std::to_string(i)));
            if (*last && **last == totals)
                return;
            *last = totals;
            onNext(totals);
        },
        std::move(onError));
}

} // namespace veltora::firestore
