/*
 * Builds the set of video hosts from settings. Each base address is trimmed and stripped of
 * trailing slashes, so the fixed paths the URL helpers append join with exactly one slash. The
 * helpers then only join base, path and id.
 */
#include "app/content/videos/video_source_hosts.h"

#include "platform/settings/settings.h"

namespace veltora::content {

namespace {

QString baseSetting(const QString &key, const QString &fallback)
{
    QString base = settings::Settings::value(key, fallback).trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

} // namespace

VideoSourceHosts VideoSourceHosts::fromSettings()
{
    VideoSourceHosts hosts;
    hosts.webBaseUrl = baseSetting(QStringLiteral("videos/webBaseUrl"),
                                   QStringLiteral("https://www.youtube.com"));
    hosts.thumbnailBaseUrl = baseSetting(QStringLiteral("videos/thumbnailBaseUrl"),
                                         QStringLiteral("https://i.ytimg.com"));
    const QString first = baseSetting(QStringLiteral("videos/mirror1BaseUrl"),
                                      QStringLiteral("https://inv.nadeko.net"));
    const QString second = baseSetting(QStringLiteral("videos/mirror2BaseUrl"),
                                       QStringLiteral("https://yewtu.be"));
    // A mirror whose setting ends up empty is left out, so mirrorBaseUrls holds zero, one or two
    // entries, first before second.
    for (const QString &mirror : {first, second}) {
        if (!mirror.isEmpty())
            hosts.mirrorBaseUrls.append(mirror);
    }
    hosts.relayBaseUrl = baseSetting(QStringLiteral("videos/relayBaseUrl"),
                                     QStringLiteral("https://noembed.com"));
    // The domains are only trimmed, not stripped of slashes, because they are matched as text
    // inside links rather than joined with paths.
    hosts.mainDomain = settings::Settings::value(QStringLiteral("videos/mainDomain"),
                                                 QStringLiteral("youtube.com"))
                           .trimmed();
    hosts.shortDomain = settings::Settings::value(QStringLiteral("videos/shortDomain"),
                                                  QStringLiteral("youtu.be"))
                            .trimmed();
    return hosts;
}

QString VideoSourceHosts::watchPageUrl(const QString &videoId) const
{
    // The id is appended as given, without percent-encoding.
    return webBaseUrl + QStringLiteral("/watch?v=") + videoId;
}

QString VideoSourceHosts::hqCoverUrl(const QString &videoId) const
{
    return thumbnailBaseUrl + QStringLiteral("/vi/") + videoId + QStringLiteral("/hqdefault.jpg");
}

QString VideoSourceHosts::maxResCoverUrl(const QString &videoId) const
{
    return thumbnailBaseUrl + QStringLiteral("/vi/") + videoId
           + QStringLiteral("/maxresdefault.jpg");
}

} // namespace veltora::content
