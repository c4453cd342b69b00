#include "platform/http/curl_exchange.h"

#include "platform/http/http_exception.h"
#include "platform/http/network_access.h"
#include "platform/system_library/curl_library.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDeadlineTimer>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>

namespace veltora::http {

namespace {

using systemlibrary::CurlLibrary;

/// The proxy Qt would take for the address, in curl's words.
struct ProxyUse
{
    QByteArray address; ///< empty: none, not even one named in the environment
    QByteArray user;
    QByteArray password;
};

/// What the worker thread is asked to do.
struct Plan
{
    QByteArray verb;
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    int timeoutMs = 0;
    qint64 maxBodyBytes = 0;
    QDeadlineTimer deadline;
    ProxyUse proxy;
};

/// The answer, or the text of the HttpException to raise.
struct Outcome
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QString error;
};

/// The worker threads of the exchanges; when the application object goes, every transfer
/// still running ends at its next progress call instead of at its time limit.
class ExchangePool : public QThreadPool
{
public:
    using QThreadPool::QThreadPool;
    ~ExchangePool() override
    {
        closing = true;
        waitForDone();
        closing = false;
    }

    static inline std::atomic<bool> closing{false};
};

QThreadPool *exchangePool()
{
    static QMutex mutex;
    static QPointer<ExchangePool> shared;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread())
        return QThreadPool::globalInstance();
    QMutexLocker lock(&mutex);
    if (!shared)
        shared = new ExchangePool(app);
    return shared.data();
}

/// Set when the awaiting coroutine goes away, so that its transfer ends at once.
struct CancelOnExit
{
    std::shared_ptr<std::atomic<bool>> cancelled;
    ~CancelOnExit() { *cancelled = true; }
};

ProxyUse proxyFor(const QUrl &url)
{
    QNetworkAccessManager *manager = NetworkAccess::manager();
    QNetworkProxy proxy = manager->proxy();
    if (proxy.type() == QNetworkProxy::DefaultProxy) {
        const QNetworkProxyQuery query(url);
        const QList<QNetworkProxy> found = manager->proxyFactory()
                                               ? manager->proxyFactory()->queryProxy(query)
                                               : QNetworkProxyFactory::proxyForQuery(query);
        proxy = found.value(0, QNetworkProxy(QNetworkProxy::NoProxy));
    }
    QUrl address;
    switch (proxy.type()) {
    case QNetworkProxy::HttpProxy:
    case QNetworkProxy::HttpCachingProxy:
        address.setScheme(QStringLiteral("http"));
        break;
    case QNetworkProxy::Socks5Proxy:
        // Names are resolved by the proxy, as Qt does.
        address.setScheme(QStringLiteral("socks5h"));
        break;
    default:
        return {};
    }
    address.setHost(proxy.hostName());
    address.setPort(proxy.port());
    return {address.toEncoded(), proxy.user().toUtf8(), proxy.password().toUtf8()};
}

/// The answer's body, read as curl hands it over; the transfer ends one byte past the cap.
struct Sink
{
    qint64 maxBytes = 0;
    QByteArray data;
    bool tooLarge = false;
};

size_t takeBody(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const size_t bytes = size * count;
    if (sink->data.size() + qint64(bytes) > sink->maxBytes) {
        sink->tooLarge = true;
        sink->data = QByteArray();
        return CURL_WRITEFUNC_ERROR;
    }
    sink->data.append(data, qsizetype(bytes));
    return bytes;
}

int stopWhenCancelled(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const bool cancelled = static_cast<const std::atomic<bool> *>(user)->load();
    return cancelled || ExchangePool::closing ? 1 : 0;
}

struct CurlDeleter
{
    void operator()(CURL *handle) const { CurlLibrary::instance().easyCleanup(handle); }
};

struct SlistDeleter
{
    void operator()(curl_slist *list) const { CurlLibrary::instance().slistFreeAll(list); }
};

/// One request and its answer, without following a redirect.
struct Hop
{
    CURLcode code = CURLE_OK;
    QString detail; ///< curl's words for a failure
    int status = 0;
    QByteArray contentType;
    QUrl redirect;
};

Hop perform(const Plan &plan, const QByteArray &verb, const QUrl &url, bool withBody, Sink &sink,
            const std::atomic<bool> &cancelled)
{
    const CurlLibrary &curl = CurlLibrary::instance();
    Hop hop;
    const qint64 remainingMs = plan.deadline.remainingTime();
    if (remainingMs == 0) {
        hop.code = CURLE_OPERATION_TIMEDOUT;
        return hop;
    }
    std::unique_ptr<CURL, CurlDeleter> handle(curl.easyInit());
    if (!handle) {
        hop.code = CURLE_FAILED_INIT;
        hop.detail = QStringLiteral("cannot start the HTTP client");
        return hop;
    }
    std::unique_ptr<curl_slist, SlistDeleter> headers;
    const auto addHeader = [&curl, &headers](const QByteArray &line) {
        curl_slist *grown = curl.slistAppend(headers.get(), line.constData());
        if (grown) {
            (void) headers.release();
            headers.reset(grown);
        }
    };
    bool expectGiven = false;
    for (const auto &[name, value] : plan.headers) {
        const QByteArray lower = name.toLower();
        // A body that is not sent again takes its type with it.
        if (!withBody && (lower == "content-type" || lower == "content-length"))
            continue;
        expectGiven = expectGiven || lower == "expect";
        // "Name;" is curl's way of sending a header with an empty value.
        addHeader(value.isEmpty() ? name + ';' : name + ": " + value);
    }
    // Qt sends the body at once; so does this road, without a round trip to ask first.
    if (!expectGiven)
        addHeader("Expect:");

    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toEncoded();
    CURL *h = handle.get();
    curl.easySetopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl.easySetopt(h, CURLOPT_URL, address.constData());
    curl.easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easySetopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easySetopt(h, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(h, CURLOPT_PROXY, plan.proxy.address.constData());
    if (!plan.proxy.user.isEmpty()) {
        curl.easySetopt(h, CURLOPT_PROXYUSERNAME, plan.proxy.user.constData());
        curl.easySetopt(h, CURLOPT_PROXYPASSWORD, plan.proxy.password.constData());
    }
    // The limit is the whole exchange's, whatever the hops took before.
    curl.easySetopt(h, CURLOPT_TIMEOUT_MS, long(remainingMs));
    curl.easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(remainingMs));
    curl.easySetopt(h, CURLOPT_USERAGENT, "Mozilla/5.0");
    // What curl decodes counts against the cap, not what travels.
    curl.easySetopt(h, CURLOPT_ACCEPT_ENCODING, "");
    if (sink.maxBytes > 0)
        curl.easySetopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(sink.maxBytes));
    curl.easySetopt(h, CURLOPT_WRITEFUNCTION, &takeBody);
    curl.easySetopt(h, CURLOPT_WRITEDATA, &sink);
    curl.easySetopt(h, CURLOPT_NOPROGRESS, 0L);
    curl.easySetopt(h, CURLOPT_XFERINFOFUNCTION, &stopWhenCancelled);
    curl.easySetopt(h, CURLOPT_XFERINFODATA, &cancelled);
    curl.easySetopt(h, CURLOPT_HTTPHEADER, headers.get());
    if (withBody) {
        curl.easySetopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(plan.body.size()));
        curl.easySetopt(h, CURLOPT_POSTFIELDS, plan.body.constData());
        if (verb != "POST")
            curl.easySetopt(h, CURLOPT_CUSTOMREQUEST, verb.constData());
    } else {
        curl.easySetopt(h, CURLOPT_HTTPGET, 1L);
    }

    hop.code = curl.easyPerform(h);
    hop.detail = QString::fromUtf8(errorBuffer).trimmed();
    if (hop.detail.isEmpty() && hop.code != CURLE_OK)
        hop.detail = QString::fromUtf8(curl.easyStrerror(hop.code));
    long status = 0;
    curl.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &status);
    hop.status = int(status);
    const char *type = nullptr;
    if (curl.easyGetinfo(h, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        hop.contentType = QByteArray(type);
    const char *redirect = nullptr;
    if (curl.easyGetinfo(h, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
        hop.redirect = QUrl::fromEncoded(QByteArray(redirect));
    return hop;
}

/// The whole exchange on a worker thread: the request and the redirects the shared policy
/// allows, as Qt follows them (307 and 308 send the body again, the others become a GET).
Outcome exchange(const Plan &plan, const std::shared_ptr<std::atomic<bool>> &cancelled)
{
    const QString verbText = QString::fromLatin1(plan.verb);
    // The query may hold a key: no text names the address with it.
    const QString shown = plan.url.toString(QUrl::RemoveQuery);
    const auto failure = [&verbText, &shown](const QString &why) {
        Outcome outcome;
        outcome.error = QStringLiteral("%1 %2: %3").arg(verbText, shown, why);
        return outcome;
    };
    QByteArray verb = plan.verb;
    QUrl url = plan.url;
    bool withBody = true;
    for (int hops = 0;; ++hops) {
        Sink sink;
        sink.maxBytes = plan.maxBodyBytes;
        const Hop hop = perform(plan, verb, url, withBody, sink, *cancelled);
        if (sink.tooLarge || hop.code == CURLE_FILESIZE_EXCEEDED)
            return failure(QStringLiteral("answer larger than %1 bytes").arg(plan.maxBodyBytes));
        if (hop.code == CURLE_OPERATION_TIMEDOUT)
            return failure(QStringLiteral("no answer within %1 ms").arg(plan.timeoutMs));
        if (hop.code != CURLE_OK) {
            QString detail = hop.detail;
            detail.replace(QString::fromLatin1(url.toEncoded()), shown);
            detail.replace(url.toString(), shown);
            return failure(detail);
        }
        const bool redirected = hop.status == 301 || hop.status == 302 || hop.status == 303
                                || hop.status == 307 || hop.status == 308;
        if (!redirected || !hop.redirect.isValid() || hop.redirect.isEmpty()) {
            Outcome outcome;
            outcome.status = hop.status;
            outcome.body = sink.data;
            outcome.contentType = hop.contentType;
            return outcome;
        }
        // Every request of this road has a body, which goes to its own origin only.
        if (const std::optional<QString> refusal = NetworkAccess::redirectRefusal(plan.url,
                                                                                  hop.redirect,
                                                                                  true)) {
            Outcome outcome;
            outcome.error = *refusal;
            return outcome;
        }
        if (hops + 1 > NetworkAccess::kMaxRedirects)
            return failure(QStringLiteral("too many redirects"));
        if (hop.status != 307 && hop.status != 308) {
            verb = QByteArrayLiteral("GET");
            withBody = false;
        }
        url = hop.redirect;
    }
}

} // namespace

QCoro::Task<HttpResponse> CurlExchange::send(QByteArray verb, QUrl url, HttpHeaders headers,
                                             QByteArray body, int timeoutMs,
                                             qint64 maxBodyBytes)
{
    Plan plan;
    plan.verb = verb;
    plan.url = url;
    plan.headers = headers;
    plan.body = body;
    plan.timeoutMs = timeoutMs;
    plan.maxBodyBytes = qMax<qint64>(0, maxBodyBytes);
    plan.deadline = QDeadlineTimer(qMax(0, timeoutMs));
    try {
        // Opened and initialised on the caller's thread, before any exchange.
        CurlLibrary::instance();
    } catch (const std::runtime_error &e) {
        throw HttpException(QStringLiteral("%1 %2: %3")
                                .arg(QString::fromLatin1(verb), url.toString(QUrl::RemoveQuery),
                                     QString::fromUtf8(e.what())));
    }
    plan.proxy = proxyFor(url);
    const CancelOnExit cancelOnExit{std::make_shared<std::atomic<bool>>(false)};
    // No lambda captures the parameters: GCC 12 mishandles captured coroutine parameters.
    QFuture<Outcome> running = QtConcurrent::run(exchangePool(), &exchange, plan,
                                                 cancelOnExit.cancelled);
    const Outcome outcome = co_await running;
    if (!outcome.error.isEmpty())
        throw HttpException(outcome.error);
    co_return HttpResponse(outcome.status, outcome.body, outcome.contentType);
}

} // namespace veltora::http
