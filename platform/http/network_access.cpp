/*
 * Gives each thread one Qt network manager that vets every redirect it follows, and builds the
 * requests, transport rule, capped reading and time limit the HTTP client uses. The manager makes
 * each non-manual request user-verified, asks redirectRefusal() about each hop, then either emits
 * redirectAllowed() or stores the refusal text on the reply and aborts it; refusedRedirect() reads
 * that text back after the wait. readCapped() is hooked to a reply right after it starts, so
 * readyRead and downloadProgress can stop it past the cap, and take() drains the rest once
 * finishWithin() returns.
 */
#include "platform/http/network_access.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <utility>

namespace veltora::http {

namespace {

// Name of the dynamic reply property that holds a refused redirect's text: set by the manager,
// read by refusedRedirect().
const char *const kRefusedRedirect = "veltoraRefusedRedirect";

/// Whether the request may carry a credential: it has a body (an address and password, an
/// assertion, an upload key: whatever it holds was meant for this host alone, and a 307 or
/// 308 sends it again), or a header that is an authorisation, a cookie, or named as a key,
/// token or secret (such as an API key header).
bool carriesSecret(const QNetworkRequest &request, const QIODevice *body)
{
    if (body)
        return true;
    for (const QByteArray &name : request.rawHeaderList()) {
        const QByteArray lower = name.toLower();
        // Names are matched by substring after lowering, so headers such as X-Api-Key or
        // X-Auth-Token count.
        if (lower == "authorization" || lower == "proxy-authorization" || lower == "cookie"
            || lower.contains("key") || lower.contains("token") || lower.contains("secret"))
            return true;
    }
    return false;
}

/// The shared manager: every redirect of every request it sends is checked against
/// NetworkAccess::redirectRefusal() before it is followed.
class GuardedNetworkAccessManager : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original,
                                 QIODevice *outgoingData) override
    {
        // A copy, since the original is const and its redirect policy may be replaced.
        QNetworkRequest request(original);
        const QVariant policy = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
        const bool manual = policy.isValid()
                            && policy.toInt() == QNetworkRequest::ManualRedirectPolicy;
        // Every policy but manual, NoLessSafe from request() included, is replaced, so Qt waits
        // for redirectAllowed() before each hop.
        if (!manual)
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                 QNetworkRequest::UserVerifiedRedirectPolicy);
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
        // Manual redirects are left to the caller and get no check here.
        if (manual)
            return reply;
        const QUrl from = request.url();
        // Both are taken once from the first request, so every later hop is judged against the
        // first origin, not the previous hop.
        const bool secret = carriesSecret(request, outgoingData);
        connect(reply, &QNetworkReply::redirected, reply, [reply, from, secret](const QUrl &to) {
            const QUrl target = reply->url().resolved(to);
            if (const std::optional<QString> refusal = NetworkAccess::redirectRefusal(from, target,
                                                                                      secret)) {
                // Set before abort() so refusedRedirect() finds the text once the reply ends.
                reply->setProperty(kRefusedRedirect, *refusal);
                reply->abort();
                return;
            }
            // Without this signal Qt does not follow the hop.
            emit reply->redirectAllowed();
        });
        return reply;
    }
};

} // namespace

QNetworkAccessManager *NetworkAccess::manager()
{
    // One manager per thread, since a QNetworkAccessManager serves the thread it lives on; the
    // QPointer turns null when it is deleted, so the next call makes a new one.
    thread_local QPointer<QNetworkAccessManager> shared;
    if (!shared) {
        QThread *thread = QThread::currentThread();
        QCoreApplication *app = QCoreApplication::instance();
        // On the application's thread the application owns it; on any other thread it is deleted
        // when that thread finishes.
        if (app && app->thread() == thread) {
            shared = new GuardedNetworkAccessManager(app);
        } else {
            auto *own = new GuardedNetworkAccessManager;
            QObject::connect(thread, &QThread::finished, own, &QObject::deleteLater);
            shared = own;
        }
    }
    return shared.data();
}

bool NetworkAccess::isAllowedTransport(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host();
    // A host name gives a null QHostAddress, so any name other than localhost fails.
    const QHostAddress address(host);
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
           || (!address.isNull() && address.isLoopback());
}

std::optional<QString> NetworkAccess::redirectRefusal(const QUrl &from, const QUrl &to,
                                                      bool carriesSecret)
{
    // Leaving https for any other scheme is refused even when the target is loopback.
    const bool lessSafe = from.scheme().toLower() == QLatin1String("https")
                          && to.scheme().toLower() != QLatin1String("https");
    if (lessSafe || !isAllowedTransport(to)) {
        return QStringLiteral("Yönlendirme izlenmedi: sunucu isteği şifresiz bir bağlantıya "
                              "(%1) yönlendirdi.")
            .arg(to.host());
    }
    const bool sameOrigin = from.scheme().compare(to.scheme(), Qt::CaseInsensitive) == 0
                            && from.host().compare(to.host(), Qt::CaseInsensitive) == 0
                            && from.port(-1) == to.port(-1);
    // A request without a secret may move to another host as long as the transport rule holds.
    if (carriesSecret && !sameOrigin) {
        return QStringLiteral("Yönlendirme izlenmedi: gizli bilgi taşıyan istek başka bir "
                              "sunucuya (%1) yönlendirildi.")
            .arg(to.host());
    }
    return std::nullopt;
}

std::optional<QString> NetworkAccess::refusedRedirect(const QNetworkReply *reply)
{
    // A null reply, or one never refused, gives nullopt.
    const QVariant refusal = reply ? reply->property(kRefusedRedirect) : QVariant();
    if (!refusal.isValid())
        return std::nullopt;
    return refusal.toString();
}

QNetworkRequest NetworkAccess::request(const QUrl &url)
{
    QNetworkRequest request(url);
    // The shared manager checks each redirect itself (redirectRefusal()).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // Qt stops the exchange once this many hops have been followed.
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // Plain requests neither read from nor store into the disk cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

QNetworkRequest NetworkAccess::cachedRequest(const QUrl &url)
{
    QNetworkRequest request = NetworkAccess::request(url);
    // Same redirect rules as request(), but answered from the cache when it holds the address, and
    // stored there.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    return request;
}

void NetworkAccess::useDiskCache(const QString &directory, qint64 maxBytes)
{
    QNetworkAccessManager *shared = manager();
    // Only the first call on a thread sets a cache; later calls keep it and ignore their
    // arguments.
    if (shared->cache())
        return;
    // The manager owns the cache as its parent.
    auto cache = new QNetworkDiskCache(shared);
    cache->setCacheDirectory(directory);
    cache->setMaximumCacheSize(maxBytes);
    shared->setCache(cache);
}

void NetworkAccess::CappedBody::readFrom(QNetworkReply *reply)
{
    // Reads until the reply is drained; once the body is too large nothing more is read.
    while (!m_tooLarge && reply->bytesAvailable() > 0) {
        // One byte past the cap is enough to know.
        m_data.append(reply->read(qMin(reply->bytesAvailable(), m_maxBytes + 1 - m_data.size())));
        // With a cap of 10 and 8 bytes held, at most 3 more are read; reaching 11 marks the body
        // too large, drops it and aborts the reply.
        if (m_data.size() > m_maxBytes) {
            m_tooLarge = true;
            m_data = QByteArray();
            reply->abort();
        }
    }
}

QByteArray NetworkAccess::CappedBody::take(QNetworkReply *reply)
{
    // A closed reply, such as an aborted one, is not read; the gathered bytes are handed over and
    // the buffer emptied, so a second call answers empty.
    if (reply && reply->isOpen())
        readFrom(reply);
    return std::exchange(m_data, QByteArray());
}

std::shared_ptr<NetworkAccess::CappedBody> NetworkAccess::readCapped(QNetworkReply *reply,
                                                                     qint64 maxBytes)
{
    auto body = std::make_shared<CappedBody>();
    // A negative cap becomes 0, so any non-empty answer is refused.
    body->m_maxBytes = qMax<qint64>(0, maxBytes);
    // Unread data past the buffer stays with the sender: the body is read here as it comes,
    // so the connection never waits on a full buffer.
    reply->setReadBufferSize(kCappedReadBufferBytes);
    // Both connections use the reply as context, so they end with it; the lambdas share the body
    // with the caller through the shared_ptr.
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, body] { body->readFrom(reply); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, body](qint64, qint64 total) {
                         // Refuses early when the announced total already passes the cap; an
                         // unknown total of -1 never does, since the cap is at least 0.
                         if (!body->m_tooLarge && total > body->m_maxBytes) {
                             body->m_tooLarge = true;
                             body->m_data = QByteArray();
                             reply->abort();
                         }
                     });
    return body;
}

QCoro::Task<bool> NetworkAccess::finishWithin(QNetworkReply *reply, int timeoutMs)
{
    // The guard turns null if the reply is deleted during the wait, so abort() is only called on a
    // live reply.
    QPointer<QNetworkReply> guard(reply);
    // A named task: GCC 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<bool> waiting = qCoro(reply).waitForFinished(std::chrono::milliseconds(timeoutMs));
    const bool finished = co_await waiting;
    // On the time limit the reply is aborted so it stops; the caller still gets false.
    if (!finished && guard)
        guard->abort();
    co_return finished;
}

} // namespace veltora::http
