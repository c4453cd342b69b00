#pragma once

#include "platform/http/http_client.h"
#include "platform/http/http_response.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

namespace veltora::http {

/// An exchange with a body whose answer has a size cap, carried by libcurl on a worker
/// thread instead of Qt Network: Qt keeps reading the answer of a request with a body into
/// its connection whether the reply is read or aborted, so a fast sender could fill the
/// memory. Here the answer is read as it arrives and the exchange ends, its connection
/// closed, one byte past the cap or when its time limit passes; the UI thread only waits.
/// The same rules as the Qt road: TLS verified, the shared redirect policy
/// (NetworkAccess::redirectRefusal(), at most NetworkAccess::kMaxRedirects hops), the
/// proxy Qt would use for the address, the same answers and HttpException texts.
class CurlExchange
{
public:
    /// Sends `verb` with `body` to `url` (an address NetworkAccess::isAllowedTransport()
    /// allows) and answers its status and body; raises HttpException without an answer, at
    /// the time limit, at a refused redirect or when the body grows past `maxBodyBytes`.
    static QCoro::Task<HttpResponse> send(QByteArray verb, QUrl url, HttpHeaders headers,
                                          QByteArray body, int timeoutMs, qint64 maxBodyBytes);
};

} // namespace veltora::http
