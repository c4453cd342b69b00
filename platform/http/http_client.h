#pragma once

#include "platform/http/http_response.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QUrl>

class QHttpMultiPart;

namespace veltora::http {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

/// One-shot HTTP exchanges over Qt Network, awaited as coroutines. Every exchange has
/// a time limit for the whole of it (connection, request and answer). A request with a body
/// and a cap on its answer goes over libcurl (CurlExchange) under the same rules, since Qt
/// would keep reading an answer past its cap.
class HttpClient
{
public:
    static constexpr int kDefaultTimeoutMs = 30000;

    /// POSTs `body` and answers the status and body of the answer, whatever the status.
    /// Raises HttpException when no answer arrives (transport error or time limit). With
    /// `maxBodyBytes` >= 0 a longer answer is cut off and raises HttpException.
    static QCoro::Task<HttpResponse> post(QUrl url, HttpHeaders headers, QByteArray body,
                                          int timeoutMs = kDefaultTimeoutMs,
                                          qint64 maxBodyBytes = -1);
    /// POSTs a multipart form (its content type and boundary are set by Qt from `parts`)
    /// and answers like post(). The exchange takes `parts` over and deletes it. With
    /// `maxBodyBytes` >= 0 a longer answer is cut off and raises HttpException.
    static QCoro::Task<HttpResponse> postMultipart(QUrl url, QHttpMultiPart *parts,
                                                   int timeoutMs = kDefaultTimeoutMs,
                                                   qint64 maxBodyBytes = -1);
    /// With `maxBodyBytes` >= 0, an answer whose body grows beyond that many bytes is
    /// cut off and raises HttpException.
    static QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders headers = {},
                                         int timeoutMs = kDefaultTimeoutMs,
                                         qint64 maxBodyBytes = -1);

private:
    static QCoro::Task<HttpResponse> send(QByteArray verb, QUrl url, HttpHeaders headers,
                                          QByteArray body, int timeoutMs, qint64 maxBodyBytes,
                                          QHttpMultiPart *parts = nullptr);
};

} // namespace veltora::http
