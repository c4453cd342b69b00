#include "platform/http/http_client.h"

#include "platform/http/curl_exchange.h"
#include "platform/http/http_exception.h"
#include "platform/http/network_access.h"

#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace veltora::http {

QCoro::Task<HttpResponse> HttpClient::post(QUrl url, HttpHeaders headers, QByteArray body,
                                           int timeoutMs, qint64 maxBodyBytes)
{
    // Arguments are built before the co_await: GCC 12 may destroy temporaries of an
    // awaited expression twice.
    QCoro::Task<HttpResponse> exchange = send(QByteArrayLiteral("POST"), url, headers, body,
                                              timeoutMs, maxBodyBytes);
    HttpResponse response = co_await exchange;
    co_return response;
}

QCoro::Task<HttpResponse> HttpClient::postMultipart(QUrl url, QHttpMultiPart *parts, int timeoutMs,
                                                    qint64 maxBodyBytes)
{
    QCoro::Task<HttpResponse> exchange = send(QByteArrayLiteral("POST"), url, {}, {}, timeoutMs,
                                              maxBodyBytes, parts);
    HttpResponse response = co_await exchange;
    co_return response;
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpHeaders headers, int timeoutMs,
                                          qint64 maxBodyBytes)
{
    QCoro::Task<HttpResponse> exchange = send(QByteArrayLiteral("GET"), url, headers, {}, timeoutMs,
                                              maxBodyBytes);
    HttpResponse response = co_await exchange;
    co_return response;
}

QCoro::Task<HttpResponse> HttpClient::send(QByteArray verb, QUrl url, HttpHeaders headers,
                                           QByteArray body, int timeoutMs, qint64 maxBodyBytes,
                                           QHttpMultiPart *parts)
{
    // Owned here until the reply takes it over.
    std::unique_ptr<QHttpMultiPart> ownedParts(parts);
    if (!NetworkAccess::isAllowedTransport(url))
        throw HttpException(QStringLiteral("%1 %2: refusing an unencrypted connection to "
                                           "another machine")
                                .arg(QString::fromLatin1(verb), url.toString(QUrl::RemoveQuery)));
    // Qt reads the answer of a request with a body into its connection whether the reply
    // takes it or is aborted: a capped one goes over curl, which stops at the cap.
    if (maxBodyBytes >= 0 && verb != "GET" && !ownedParts) {
        QCoro::Task<HttpResponse> capped = CurlExchange::send(verb, url, headers, body,
                                                              timeoutMs, maxBodyBytes);
        HttpResponse response = co_await capped;
        co_return response;
    }
    QNetworkRequest request = NetworkAccess::request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    QNetworkAccessManager *manager = NetworkAccess::manager();
    // Deleted later: the shared manager may still hand the reply a signal while this frame
    // ends.
    QNetworkReply *started = nullptr;
    if (ownedParts)
        started = manager->post(request, ownedParts.get());
    else if (verb == "GET")
        started = manager->get(request);
    else
        started = manager->sendCustomRequest(request, verb, body);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(started, [](QNetworkReply *r) {
        r->deleteLater();
    });
    // The form is read while the request is sent: it lives as long as the reply.
    if (ownedParts)
        ownedParts.release()->setParent(started);
    // Read as it arrives: a fast sender never gets more than the cap into memory.
    std::shared_ptr<NetworkAccess::CappedBody> capped;
    if (maxBodyBytes >= 0)
        capped = NetworkAccess::readCapped(reply.get(), maxBodyBytes);
    QCoro::Task<bool> waiting = NetworkAccess::finishWithin(reply.get(), timeoutMs);
    const bool finished = co_await waiting;
    if (const std::optional<QString> refusal = NetworkAccess::refusedRedirect(reply.get()))
        throw HttpException(*refusal);
    if (!finished) {
        throw HttpException(QStringLiteral("%1 %2: no answer within %3 ms")
                                .arg(QString::fromLatin1(verb), url.toString(QUrl::RemoveQuery))
                                .arg(timeoutMs));
    }
    QByteArray answer = capped ? capped->take(reply.get()) : reply->readAll();
    if (capped && capped->tooLarge()) {
        throw HttpException(QStringLiteral("%1 %2: answer larger than %3 bytes")
                                .arg(QString::fromLatin1(verb), url.toString(QUrl::RemoveQuery))
                                .arg(maxBodyBytes));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // No HTTP answer at all: connection refused, TLS failure, host not found, ...
        // The query may hold a key: the text names the address without it.
        const QString shown = url.toString(QUrl::RemoveQuery);
        QString error = reply->errorString();
        error.replace(url.toString(), shown);
        throw HttpException(
            QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(verb), shown, error));
    }
    co_return HttpResponse(status.toInt(), answer,
                           reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
}

} // namespace veltora::http
