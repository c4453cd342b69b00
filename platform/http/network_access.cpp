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

namespace veltora::http {

QNetworkAccessManager *NetworkAccess::manager()
{
    thread_local QPointer<QNetworkAccessManager> shared;
    if (!shared) {
        QThread *thread = QThread::currentThread();
        QCoreApplication *app = QCoreApplication::instance();
        if (app && app->thread() == thread) {
            shared = new QNetworkAccessManager(app);
        } else {
            auto *own = new QNetworkAccessManager;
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
    const QHostAddress address(host);
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
           || (!address.isNull() && address.isLoopback());
}

QNetworkRequest NetworkAccess::request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

QNetworkRequest NetworkAccess::cachedRequest(const QUrl &url)
{
    QNetworkRequest request = NetworkAccess::request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
    return request;
}

void NetworkAccess::useDiskCache(const QString &directory, qint64 maxBytes)
{
    QNetworkAccessManager *shared = manager();
    if (shared->cache())
        return;
    auto cache = new QNetworkDiskCache(shared);
    cache->setCacheDirectory(directory);
    cache->setMaximumCacheSize(maxBytes);
    shared->setCache(cache);
}

QCoro::Task<bool> NetworkAccess::finishWithin(QNetworkReply *reply, int timeoutMs)
{
    QPointer<QNetworkReply> guard(reply);
    // A named task: GCC 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<bool> waiting = qCoro(reply).waitForFinished(std::chrono::milliseconds(timeoutMs));
    const bool finished = co_await waiting;
    if (!finished && guard)
        guard->abort();
    co_return finished;
}

} // namespace veltora::http
