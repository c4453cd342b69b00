#pragma once

#include "app/content/videos/video_source_hosts.h"
#include "app/content/videos/youtube_video_meta.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace veltora::content {

/// Turns a pasted video link or id into the video's details without any account of the
/// video platform. Public sources are asked one after another (player interface,
/// metadata mirrors, oEmbed with its relay, the watch page); each fills only what the
/// earlier ones left empty. Subject, exam group and key points are then guessed from
/// the texts. Nothing raises; a source that fails, times out or answers something
/// unexpected is passed over.
class YouTubeScraperService
{
public:
    static constexpr int kPlayerTimeoutMs = 4000;
    static constexpr int kMirrorTimeoutMs = 3000;
    static constexpr int kOEmbedTimeoutMs = 3000;
    static constexpr int kRelayTimeoutMs = 3000;
    static constexpr int kWatchPageTimeoutMs = 4000;
    /// A larger watch page is not read.
    static constexpr qint64 kWatchPageMaxBytes = 5 * 1024 * 1024;
    /// A larger JSON answer (player interface, mirrors, oEmbed, relay) is dropped like a
    /// failed one; real answers stay well below it.
    static constexpr qint64 kJsonMaxBytes = 768 * 1024;

    /// The 11-character video id in a link or bare id, or empty text.
    static QString extractVideoId(const QString &input);
    static QString extractVideoId(const QString &input, const VideoSourceHosts &hosts);

    /// The details of the video the input names, or nothing when it names no id. The
    /// hosts are read from the settings.
    static QCoro::Task<std::optional<YouTubeVideoMeta>> fetchVideoDetails(QString input);

    static QString detectSubject(const QString &title, const QString &description);
    /// "kpss", "yks" or "all".
    static QString detectExamType(const QString &title, const QString &description);
    /// One to three key points from the description.
    static QStringList extractTakeaways(const QString &description, const QString &subject);
    /// "05:07", "1:02:03", or empty text below one second.
    static QString formatSeconds(qint64 seconds);
    static QString decodeHtml(const QString &text);
};

} // namespace veltora::content
