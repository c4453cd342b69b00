#pragma once

#include <QString>
#include <QStringList>

namespace veltora::content {

/// Where the video details come from: the video platform's web host (player interface,
/// oEmbed and watch pages), its thumbnail host, two public metadata mirrors, an oEmbed
/// relay, and the two link domains that video links are recognised by. Each is a
/// setting (`videos/...`); the base addresses carry scheme and host, and may carry a
/// port.
class VideoSourceHosts
{
public:
    /// Reads the settings, with the platform's public hosts where one is not set.
    static VideoSourceHosts fromSettings();

    QString webBaseUrl;
    QString thumbnailBaseUrl;
    QStringList mirrorBaseUrls; ///< tried in this order
    QString relayBaseUrl;
    QString mainDomain;
    QString shortDomain;

    /// The watch page of a video, also the address handed to oEmbed and the relay and
    /// the one the library opens in the browser.
    QString watchPageUrl(const QString &videoId) const;
    /// `/vi/{id}/hqdefault.jpg` of the thumbnail host.
    QString hqCoverUrl(const QString &videoId) const;
    /// `/vi/{id}/maxresdefault.jpg` of the thumbnail host.
    QString maxResCoverUrl(const QString &videoId) const;
};

} // namespace veltora::content
