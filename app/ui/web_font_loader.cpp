/*
 * Registers a font family from a per-user cache and fetches whatever the cache lacks. `load` first
 * reads each cached file and keeps it only if Qt registers it under `m_family`, dropping
 * unreadable or foreign entries. The rest are fetched side by side by `fetch`, which checks the
 * transport, status and size, registers the data and then writes it to the cache. Each batch of
 * new registrations calls `Theme::refreshWidgets` and emits `fontsChanged`. `start` runs `load` in
 * the background and emits `finished` with the counts.
 */
#include "app/ui/web_font_loader.h"

#include "platform/http/network_access.h"

#include "app/ui/theme.h"
#include "platform/settings/settings.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <vector>

#include <qcoro/qcoronetworkreply.h>

namespace veltora::ui {

QString WebFontLoader::defaultFamily()
{
    return Theme::headingFamily();
}

QStringList WebFontLoader::defaultFiles()
{
    return {QStringLiteral("PlusJakartaSans-Regular.ttf"),
            QStringLiteral("PlusJakartaSans-Medium.ttf"),
            QStringLiteral("PlusJakartaSans-SemiBold.ttf"),
            QStringLiteral("PlusJakartaSans-Bold.ttf"),
            QStringLiteral("PlusJakartaSans-ExtraBold.ttf")};
}

WebFontLoader::WebFontLoader(QObject *parent)
    : WebFontLoader(defaultFamily(), defaultFiles(), parent)
{}

WebFontLoader::WebFontLoader(const QString &family, const QStringList &files, QObject *parent)
    : QObject(parent)
    , m_family(family)
    , m_files(files)
    , m_baseUrl(settings::Settings::value(QStringLiteral("fonts/baseUrl")))
    , m_cacheDir(settings::Settings::dataPath(QStringLiteral("fonts")))
    , m_network(http::NetworkAccess::manager())
{}

QString WebFontLoader::cachePath(const QString &file) const
{
    return m_cacheDir + QLatin1Char('/') + file;
}

bool WebFontLoader::registerData(const QByteArray &data)
{
    // A negative id means Qt could not read the data as a font at all.
    const int id = QFontDatabase::addApplicationFontFromData(data);
    if (id < 0)
        return false;
    // A file that registers but does not provide `m_family` is removed again, so a wrong file
    // neither counts nor stays registered.
    if (!QFontDatabase::applicationFontFamilies(id).contains(m_family)) {
        QFontDatabase::removeApplicationFont(id);
        return false;
    }
    return true;
}

void WebFontLoader::start()
{
    QCoro::connect(load(), this, [this](const Result &result) { emit finished(result); });
}

QCoro::Task<WebFontLoader::Result> WebFontLoader::load()
{
    // The loader may be destroyed while this coroutine is suspended. `self` is checked after each
    // co_await before any member is touched.
    QPointer<WebFontLoader> self(this);
    Result result;
    // If the folder cannot be made, the failure shows only later, as the cache-write warning in
    // `fetch`.
    QDir().mkpath(m_cacheDir);

    QStringList missing;
    for (const QString &file : std::as_const(m_files)) {
        QFile cached(cachePath(file));
        if (cached.open(QIODevice::ReadOnly) && registerData(cached.readAll())) {
            ++result.fromCache;
            continue;
        }
        // A damaged cache entry is dropped and fetched again.
        if (cached.exists())
            cached.remove();
        missing << file;
    }
    // Cached files are announced before any network work starts, so widgets use them without
    // waiting for the fetches.
    if (result.fromCache > 0) {
        Theme::refreshWidgets();
        emit fontsChanged();
    }

    if (missing.isEmpty())
        co_return result;
    if (m_baseUrl.isEmpty()) {
        qInfo() << "Web fonts: no font host set (fonts/baseUrl); using the system font for"
                << m_family;
        // Example: 5 files with 2 cached and no host gives fromCache 2 and failed 3.
        result.failed = int(missing.size());
        co_return result;
    }

    // All files at once; each exchange has its own time limit.
    std::vector<QCoro::Task<bool>> fetches;
    for (const QString &file : std::as_const(missing))
        fetches.push_back(fetch(file));
    int fetched = 0;
    // Awaiting in list order only collects the results. If the loader is gone, the partial result
    // is returned with `fetched` not yet set.
    for (QCoro::Task<bool> &task : fetches) {
        const bool ok = co_await task;
        if (!self)
            co_return result;
        ok ? ++fetched : ++result.failed;
    }
    result.fetched = fetched;
    if (fetched > 0) {
        Theme::refreshWidgets();
        emit fontsChanged();
    }
    if (result.failed > 0) {
        qInfo() << "Web fonts:" << result.failed << "file(s) of" << m_family
                << "unavailable; the system font stands in";
    }
    co_return result;
}

QCoro::Task<bool> WebFontLoader::fetch(const QString &file)
{
    QPointer<WebFontLoader> self(this);
    QUrl url(m_baseUrl.endsWith(QLatin1Char('/')) ? m_baseUrl + file
                                                  : m_baseUrl + QLatin1Char('/') + file);
    if (!http::NetworkAccess::isAllowedTransport(url)) {
        qWarning() << "⚠️ Web fonts: refusing" << url.scheme() << "to" << url.host();
        co_return false;
    }
    // The shared manager outlives this loader: the reply goes with this frame.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)>
        owned(m_network->get(http::NetworkAccess::request(url)),
              [](QNetworkReply *r) { r->deleteLater(); });
    QNetworkReply *reply = owned.get();
    // The body is read with a limit of kMaxFileBytes (4 MiB). A body over that limit is refused
    // below through `tooLarge`.
    const std::shared_ptr<http::NetworkAccess::CappedBody> body
        = http::NetworkAccess::readCapped(reply, kMaxFileBytes);

    // A named task: GCC 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<bool> waiting = http::NetworkAccess::finishWithin(reply, m_timeoutMs);
    // `finishWithin` bounds this file's whole exchange by m_timeoutMs. After it, only the reply's
    // error and status decide.
    co_await waiting;
    if (!self)
        co_return false;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Any status other than 200 is a failure, including another 2xx status or a redirect.
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        qInfo() << "Web fonts: fetching" << file << "failed:" << reply->errorString();
        co_return false;
    }
    // The data is registered before it is written, so only data Qt accepts as the family reaches
    // the disk.
    const QByteArray data = body->take(reply);
    if (body->tooLarge() || !registerData(data)) {
        qWarning() << "⚠️ Web fonts:" << file << "is not a font of" << m_family;
        co_return false;
    }
    // QSaveFile replaces the file only on commit, so a failed write leaves no half-written cache
    // entry. The font stays registered and the result is still true.
    QSaveFile cached(cachePath(file));
    if (!cached.open(QIODevice::WriteOnly) || cached.write(data) != data.size()
        || !cached.commit()) {
        qWarning() << "⚠️ Web fonts: could not cache" << file << "in" << m_cacheDir;
    }
    // Everything in the data folder is the owner's alone.
    settings::Settings::makePrivate(cachePath(file));
    co_return true;
}

} // namespace veltora::ui
