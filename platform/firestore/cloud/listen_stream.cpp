/*
 * Keeps one Firestore Listen target open and turns its responses into snapshots of the matching
 * documents. A ListenReactor runs each call on gRPC's threads and passes responses and the call's
 * end through a mutex-guarded ListenStreamLink to ListenStream, which re-posts them as queued
 * calls on its own thread. Each call carries a generation number, so anything from a superseded or
 * stopped call is dropped. The stream keeps the target's documents in a map keyed by path and
 * delivers them at consistent points. After retryable failures it reopens the call with backoff
 * and the last resume token; other failures end it through fail.
 */
#include "platform/firestore/cloud/listen_stream.h"

#include <QDebug>
#include <QPointer>
#include <QRandomGenerator>

#include <cmath>
#include <mutex>

namespace veltora::firestore {

/// What the gRPC side of a stream shares with its ListenStream: the stream to hand
/// messages to (null once it is gone) and the context of the call in flight.
struct ListenStreamLink
{
    // Guards both pointers: the reactor reads them on gRPC threads while ListenStream sets them on
    // its own thread.
    std::mutex mutex;
    // The destructor clears this under the mutex, so a reactor that outlives its stream posts
    // nothing.
    ListenStream *stream = nullptr;
    // Context of the latest started call, through which stop() and restartNow() cancel it.
    grpc::ClientContext *context = nullptr;
};

/// The gRPC side of one Listen call; deletes itself when the call ends.
class ListenReactor : public grpc::ClientBidiReactor<v1::ListenRequest, v1::ListenResponse>
{
public:
    // The generation is the one taken by the openStream that made this reactor; every message it
    // posts carries it.
    ListenReactor(std::unique_ptr<grpc::ClientContext> context, v1::ListenRequest request,
                  std::shared_ptr<ListenStreamLink> link, quint64 generation)
        : m_context(std::move(context))
        , m_request(std::move(request))
        , m_link(std::move(link))
        , m_generation(generation)
    {}

    // The context is published before the call starts, so a stop() from then on can cancel it; the
    // first write and read are queued before StartCall.
    void start(v1::Firestore::Stub *stub)
    {
        {
            std::lock_guard lock(m_link->mutex);
            m_link->context = m_context.get();
        }
        stub->async()->Listen(m_context.get(), this);
        StartWrite(&m_request);
        StartRead(&m_response);
        StartCall();
    }

    // The only request is the one written in start, so nothing follows a finished write.
    void OnWriteDone(bool) override {}

    // A failed read means the stream has ended; OnDone follows with the status. postResponse
    // copies the message, so m_response can be reused by the next read.
    void OnReadDone(bool ok) override
    {
        if (!ok)
            return;
        {
            std::lock_guard lock(m_link->mutex);
            if (m_link->stream)
                m_link->stream->postResponse(m_generation, m_response);
        }
        StartRead(&m_response);
    }

    void OnDone(const grpc::Status &status) override
    {
        {
            std::lock_guard lock(m_link->mutex);
            // Cleared only if it is still ours: a newer call may already have published its own
            // context.
            if (m_link->context == m_context.get())
                m_link->context = nullptr;
            if (m_link->stream)
                m_link->stream->postEnd(m_generation, status);
        }
        // The reactor owns its context, so it must not be deleted before gRPC has finished with
        // the call.
        delete this;
    }

private:
    std::unique_ptr<grpc::ClientContext> m_context;
    v1::ListenRequest m_request;
    v1::ListenResponse m_response;
    std::shared_ptr<ListenStreamLink> m_link;
    quint64 m_generation;
};

namespace {

// QMap iterates in key order, so the maps are compared pair by pair; equal sizes keep ib in range.
bool sameDocuments(const QMap<QString, DocumentSnapshot> &a,
                   const QMap<QString, DocumentSnapshot> &b)
{
    if (a.size() != b.size())
        return false;
    for (auto ia = a.cbegin(), ib = b.cbegin(); ia != a.cend(); ++ia, ++ib) {
        if (ia.key() != ib.key() || ia->updateTime() != ib->updateTime()
            || ia->data() != ib->data()) {
            return false;
        }
    }
    return true;
}

// Codes after which the stream reconnects; any other code ends it through fail.
bool retryable(grpc::StatusCode code)
{
    switch (code) {
    case grpc::StatusCode::OK:
    case grpc::StatusCode::CANCELLED:
    case grpc::StatusCode::UNKNOWN:
    case grpc::StatusCode::DEADLINE_EXCEEDED:
    case grpc::StatusCode::RESOURCE_EXHAUSTED:
    case grpc::StatusCode::ABORTED:
    case grpc::StatusCode::INTERNAL:
    case grpc::StatusCode::UNAVAILABLE:
    case grpc::StatusCode::UNAUTHENTICATED:
        return true;
    default:
        return false;
    }
}

} // namespace

ListenStream::ListenStream(std::shared_ptr<v1::Firestore::Stub> stub, FirestoreProtoCodec codec,
                           v1::Target target, ContextFactory contextFactory, int reconnectInitialMs,
                           int reconnectMaxMs, SnapshotCallback onSnapshot, ErrorCallback onError,
                           QObject *parent)
    : QObject(parent)
    , m_stub(std::move(stub))
    , m_codec(std::move(codec))
    , m_target(std::move(target))
    , m_contextFactory(std::move(contextFactory))
    , m_reconnectInitialMs(reconnectInitialMs)
    , m_reconnectMaxMs(reconnectMaxMs)
    , m_onSnapshot(std::move(onSnapshot))
    , m_onError(std::move(onError))
    , m_link(std::make_shared<ListenStreamLink>())
{
    // m_link is shared with every reactor, so it can outlive this object.
    m_link->stream = this;
    // Every opened target uses kTargetId; concernsUs filters responses by it.
    m_target.set_target_id(kTargetId);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] { openStream(); });
}

// Clearing the link's stream under the mutex keeps a still-running reactor from calling into a
// destroyed object.
ListenStream::~ListenStream()
{
    stop();
    std::lock_guard lock(m_link->mutex);
    m_link->stream = nullptr;
}

void ListenStream::start()
{
    openStream();
}

void ListenStream::stop()
{
    m_stopped = true;
    m_reconnectTimer.stop();
    // Queued responses and ends compare their generation with this one, so those of the cancelled
    // call become no-ops.
    ++m_generation;
    std::lock_guard lock(m_link->mutex);
    if (m_link->context)
        m_link->context->TryCancel();
}

v1::ListenRequest ListenStream::openRequest() const
{
    v1::ListenRequest request;
    request.set_database(m_codec.databaseName().toStdString());
    v1::Target *target = request.mutable_add_target();
    *target = m_target;
    // With a token, the server resumes after that point instead of resending the whole target.
    if (!m_resumeToken.isEmpty())
        target->set_resume_token(m_resumeToken.toStdString());
    return request;
}

QCoro::Task<void> ListenStream::openStream()
{
    QPointer<ListenStream> self(this);
    // Taken before the await, so a stop() or newer openStream during it supersedes this one.
    const quint64 generation = ++m_generation;
    // Set after an UNAUTHENTICATED end and used only once.
    const bool forceRefresh = std::exchange(m_forceTokenRefresh, false);
    std::unique_ptr<grpc::ClientContext> context;
    try {
        // Calls are made before co_await: GCC 12 destroys temporaries of a co_await
        // expression twice.
        auto request = m_contextFactory(forceRefresh);
        context = co_await std::move(request);
    } catch (const FirestoreException &error) {
        // The object may be gone or superseded by the time credentials arrive; then nothing is
        // touched.
        if (!self || m_stopped || generation != m_generation)
            co_return;
        qWarning().noquote() << "Firestore listen: no credentials:" << error.message();
        // Missing credentials count as one more attempt, with the same backoff as a dropped
        // stream.
        scheduleReconnect();
        co_return;
    }
    if (!self || m_stopped || generation != m_generation)
        co_return;

    // Without a resume token the server sends the whole target again.
    if (m_resumeToken.isEmpty())
        m_documents.clear();
    // Nothing is delivered until the server marks the target CURRENT again.
    m_current = false;
    // What changed while no stream was open is not known one by one.
    m_forceDelivery = m_keysOnly;
    // The reactor deletes itself in OnDone; nothing here keeps it.
    auto *reactor = new ListenReactor(std::move(context), openRequest(), m_link, generation);
    reactor->start(m_stub.get());
}

void ListenStream::postResponse(quint64 generation, const v1::ListenResponse &response)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation, response] {
            if (generation == m_generation && !m_stopped)
                handleResponse(response);
        },
        Qt::QueuedConnection);
}

void ListenStream::postEnd(quint64 generation, const grpc::Status &status)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation, status] {
            if (generation == m_generation && !m_stopped)
                handleStreamEnd(status);
        },
        Qt::QueuedConnection);
}

bool ListenStream::concernsUs(const google::protobuf::RepeatedField<int32_t> &targetIds) const
{
    return std::find(targetIds.begin(), targetIds.end(), kTargetId) != targetIds.end();
}

void ListenStream::handleResponse(const v1::ListenResponse &response)
{
    switch (response.response_type_case()) {
    case v1::ListenResponse::kTargetChange: {
        const v1::TargetChange &change = response.target_change();
        // A target change with no ids applies to every target, ours included.
        const bool global = change.target_ids_size() == 0;
        const bool ours = global || concernsUs(change.target_ids());
        if (!ours)
            break;
        switch (change.target_change_type()) {
        case v1::TargetChange::NO_CHANGE:
            // Tokens are kept only once current, so a resume never starts from a state that was
            // not yet consistent.
            if (m_current && !change.resume_token().empty())
                m_resumeToken = QByteArray::fromStdString(change.resume_token());
            // A global no-change with a read time marks a consistent snapshot of the target.
            if (global && m_current && change.has_read_time())
                deliverIfChanged();
            break;
        case v1::TargetChange::ADD:
            break;
        case v1::TargetChange::REMOVE: {
            const grpc::Status cause(grpc::StatusCode(change.cause().code()),
                                     change.cause().message());
            // A removal whose cause carries an OK code is still final, so it is reported as
            // "internal".
            fail(cause.ok()
                     ? FirestoreException(QStringLiteral("internal"),
                                          QStringLiteral("The server removed the listen target"))
                     : FirestoreProtoCodec::errorFromStatus(cause));
            break;
        }
        case v1::TargetChange::CURRENT:
            m_current = true;
            // Resets the backoff: the next reconnect starts from the initial delay.
            m_attempt = 0;
            if (m_onConnection)
                m_onConnection(true);
            if (!change.resume_token().empty())
                m_resumeToken = QByteArray::fromStdString(change.resume_token());
            break;
        case v1::TargetChange::RESET:
            // The server resends the target, so local state is rebuilt from scratch.
            m_documents.clear();
            m_current = false;
            break;
        default:
            break;
        }
        break;
    }
    case v1::ListenResponse::kDocumentChange: {
        const v1::DocumentChange &change = response.document_change();
        const DocumentSnapshot document = m_keysOnly
                                              ? m_codec.decodeDocumentKey(change.document())
                                              : m_codec.decodeDocument(change.document());
        // A change lists the targets the document now matches and those it left; ours decides
        // insert or remove.
        if (concernsUs(change.target_ids()))
            m_documents.insert(document.path(), document);
        else if (concernsUs(change.removed_target_ids()))
            m_documents.remove(document.path());
        break;
    }
    case v1::ListenResponse::kDocumentDelete:
        // Deletes carry no target filter here and remove the path outright.
        m_documents.remove(
            m_codec.documentPath(QString::fromStdString(response.document_delete().document())));
        break;
    case v1::ListenResponse::kDocumentRemove:
        if (concernsUs(response.document_remove().removed_target_ids())) {
            m_documents.remove(m_codec.documentPath(
                QString::fromStdString(response.document_remove().document())));
        }
        break;
    case v1::ListenResponse::kFilter:
        // The server counts a different number of documents: our state is out of
        // step. Start the target afresh; a target watched for changes only tells.
        if (response.filter().target_id() == kTargetId && m_keysOnly) {
            m_forceDelivery = true;
        } else if (response.filter().target_id() == kTargetId
                   && response.filter().count() != m_documents.size()) {
            m_resumeToken.clear();
            restartNow();
        }
        break;
    default:
        break;
    }
}

void ListenStream::handleStreamEnd(const grpc::Status &status)
{
    // Cleared before any check, so no delivery follows from a stream that has ended.
    m_current = false;
    if (m_stopped)
        return;
    if (!retryable(status.error_code())) {
        fail(FirestoreProtoCodec::errorFromStatus(status));
        return;
    }
    if (status.error_code() == grpc::StatusCode::UNAUTHENTICATED)
        m_forceTokenRefresh = true;
    if (status.error_code() == grpc::StatusCode::UNAVAILABLE && m_onConnection)
        m_onConnection(false);
    scheduleReconnect();
}

int ListenStream::nextReconnectDelay() const
{
    // Example: with 1000 ms initial and attempt 2, 1000 × 1.5² = 2250 ms, capped at
    // m_reconnectMaxMs.
    const double grown = m_reconnectInitialMs * std::pow(1.5, m_attempt);
    return int(std::min<double>(grown, m_reconnectMaxMs));
}

void ListenStream::scheduleReconnect()
{
    // Up to a quarter less, so that many listeners do not return all at once.
    const int delay = nextReconnectDelay();
    // Example: 2250 ms gives jitter in 0..561, so the timer fires after 1689 to 2250 ms; below 4
    // ms delay/4 is 0, so bounded is never given zero.
    const int jitter = delay / 4 > 0 ? int(QRandomGenerator::global()->bounded(delay / 4)) : 0;
    ++m_attempt;
    m_reconnectTimer.start(delay - jitter);
}

void ListenStream::restartNow()
{
    {
        // The cancelled call's end is dropped because openStream below bumps the generation.
        std::lock_guard lock(m_link->mutex);
        if (m_link->context)
            m_link->context->TryCancel();
    }
    m_current = false;
    m_reconnectTimer.stop();
    openStream();
}

void ListenStream::deliverIfChanged()
{
    // The first delivery always happens; later ones only when forced or when the documents differ
    // from the last ones delivered.
    if (m_delivered && !m_forceDelivery && sameDocuments(m_documents, m_lastDelivered))
        return;
    m_delivered = true;
    m_forceDelivery = false;
    m_lastDelivered = m_documents;
    m_onSnapshot(m_documents);
}

void ListenStream::fail(const FirestoreException &error)
{
    // Stopping first means no reconnect follows and messages still queued are dropped.
    stop();
    m_onError(error);
}

} // namespace veltora::firestore
