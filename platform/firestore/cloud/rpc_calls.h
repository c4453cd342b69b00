/*
 * Wraps gRPC's callback API so that each call's outcome arrives as a QFuture holding a status and
 * the responses read. ReadAllCall manages its own lifetime: start allocates it and hands it to the
 * starter, which binds it to a stub method. It then queues the first read and starts the call.
 * Each completed read appends a response and asks for the next, and OnDone publishes the result
 * and deletes the object. UnaryCall stays alive through a shared pointer captured in the
 * completion callback, which fills the promise once.
 */
#pragma once

#include <grpcpp/grpcpp.h>

#include <QFuture>
#include <QList>
#include <QPromise>

#include <functional>
#include <memory>

namespace veltora::firestore {

/// What one call answered: its status and, for a streaming call, every response.
template<typename Response>
struct RpcResult
{
    grpc::Status status;
    // For a streaming call, every response read before the end, even when the status is an error.
    // For a unary call, empty unless the status is OK.
    QList<Response> responses;
};

/// Runs a server-streaming call on gRPC's threads and collects its responses; the
/// future finishes when the call ends. Awaiting the future with QCoro resumes the
/// coroutine on the awaiting thread.
template<typename Request, typename Response>
class ReadAllCall : public grpc::ClientReadReactor<Response>
{
public:
    using Starter = std::function<void(grpc::ClientContext *, const Request *,
                                       grpc::ClientReadReactor<Response> *)>;

    static QFuture<RpcResult<Response>> start(std::unique_ptr<grpc::ClientContext> context,
                                              Request request, const Starter &starter)
    {
        auto *call = new ReadAllCall(std::move(context), std::move(request));
        // The future is taken before StartCall because the reactions can run on gRPC's threads
        // right after it, and OnDone deletes the object.
        QFuture<RpcResult<Response>> future = call->m_promise.future();
        call->m_promise.start();
        starter(call->m_context.get(), &call->m_request, call);
        // The first read is queued before the call starts, so the first message already has a
        // buffer to land in.
        call->StartRead(&call->m_current);
        call->StartCall();
        return future;
    }

    // A false ok means no more messages will come, because the stream ended or failed. OnDone
    // follows with the status.
    void OnReadDone(bool ok) override
    {
        if (!ok)
            return;
        // Appends a copy, because the same buffer is reused for the next read.
        m_result.responses.append(m_current);
        this->StartRead(&m_current);
    }

    // The last reaction of the call. After finish() the object deletes itself, so nothing may
    // touch it afterwards.
    void OnDone(const grpc::Status &status) override
    {
        m_result.status = status;
        m_promise.addResult(std::move(m_result));
        m_promise.finish();
        delete this;
    }

private:
    ReadAllCall(std::unique_ptr<grpc::ClientContext> context, Request request)
        : m_context(std::move(context))
        , m_request(std::move(request))
    {}

    std::unique_ptr<grpc::ClientContext> m_context;
    Request m_request;
    Response m_current;
    RpcResult<Response> m_result;
    QPromise<RpcResult<Response>> m_promise;
};

/// Runs a unary call on gRPC's threads.
template<typename Request, typename Response>
class UnaryCall
{
public:
    using Starter = std::function<void(grpc::ClientContext *, const Request *, Response *,
                                       std::function<void(grpc::Status)>)>;

    static QFuture<RpcResult<Response>> start(std::unique_ptr<grpc::ClientContext> context,
                                              Request request, const Starter &starter)
    {
        // The state owns the context, request and response that gRPC writes into. The lambda's
        // copy of the pointer keeps them alive until the status arrives.
        auto state = std::make_shared<UnaryCall>();
        state->m_context = std::move(context);
        state->m_request = std::move(request);
        state->m_promise.start();
        QFuture<RpcResult<Response>> future = state->m_promise.future();
        starter(state->m_context.get(), &state->m_request, &state->m_response,
                [state](grpc::Status status) {
                    RpcResult<Response> result;
                    result.status = status;
                    if (status.ok())
                        result.responses.append(state->m_response);
                    state->m_promise.addResult(std::move(result));
                    state->m_promise.finish();
                });
        return future;
    }

private:
    std::unique_ptr<grpc::ClientContext> m_context;
    Request m_request;
    Response m_response;
    QPromise<RpcResult<Response>> m_promise;
};

} // namespace veltora::firestore
