#include "http_client.h"

#include "http_exception.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <chrono>
#include <memory>

namespace veltora::http {

QCoro::Task<HttpResponse> HttpClient::post(QUrl url, HttpHeaders headers, QByteArray body,
                                           int timeoutMs)
{
    // Arguments are built before the co_await: GCC 12 may destroy temporaries of an
    // awaited expression twice.
    QCoro::Task<HttpResponse> exchange = send(QByteArrayLiteral("POST"), url, headers, body,
                                              timeoutMs, -1);
    HttpResponse response = co_await exchange;
    co_return response;
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, HttpHeaders headers, int timeoutMs,
                                          qint64 maxBodyBytes)
{
    QCoro::Task<HttpResponse> exchange = send(QByteArrayLiteral("GET"), url, headers, {},
                                              timeoutMs, maxBodyBytes);
    HttpResponse response = co_await exchange;
    co_return response;
}

QCoro::Task<HttpResponse> HttpClient::send(QByteArray verb, QUrl url, HttpHeaders headers,
                                           QByteArray body, int timeoutMs,
                                           qint64 maxBodyBytes)
{
    // A manager per exchange: exchanges share nothing and may overlap freely.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    // Declared before the reply: its handler writes the flag until the reply is gone.
    bool tooLarge = false;
    std::unique_ptr<QNetworkReply> reply(
        verb == "GET" ? manager.get(request) : manager.sendCustomRequest(request, verb, body));
    if (maxBodyBytes >= 0) {
        QNetworkReply *raw = reply.get();
        QObject::connect(raw, &QNetworkReply::downloadProgress, raw,
                         [raw, maxBodyBytes, &tooLarge](qint64 received, qint64 total) {
                             if (!tooLarge && (received > maxBodyBytes || total > maxBodyBytes)) {
                                 tooLarge = true;
                                 raw->abort();
                             }
                         });
    }
    QCoro::Task<bool> waiting = qCoro(reply.get()).waitForFinished(
        std::chrono::milliseconds(timeoutMs));
    const bool finished = co_await waiting;
    if (!finished) {
        reply->abort();
        throw HttpException(QStringLiteral("%1 %2: no answer within %3 ms")
                                .arg(QString::fromLatin1(verb), url.toString(QUrl::RemoveQuery))
                                .arg(timeoutMs));
    }
    if (tooLarge) {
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
        throw HttpException(QStringLiteral("%1 %2: %3")
                                .arg(QString::fromLatin1(verb), shown, error));
    }
    co_return HttpResponse(status.toInt(), reply->readAll(),
                           reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
}

} // namespace veltora::http
