#pragma once

#include "tests/stubs/http_stub.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <optional>

namespace veltora::test {

class TestSettings;

/// Stand-ins for every outside source of video details, each on its own port of
/// 127.0.0.1: the platform's web host (player interface, oEmbed, watch pages), the
/// thumbnail host, two metadata mirrors and the oEmbed relay. The settings are pointed
/// at them. A source answers 404 for a video it was told nothing about.
class VideoSources : public QObject
{
    Q_OBJECT
public:
    enum class Source { Player, Mirror1, Mirror2, OEmbed, Relay, WatchPage };

    /// The ways a source can fail.
    enum class Failure {
        NotFound,        ///< 404
        TooManyRequests, ///< 429
        HtmlInsteadOfJson,
        TruncatedJson,
        EndlessBody,      ///< headers, then a body that never ends
        NoAnswer,         ///< the connection stays silent
        HugePage,         ///< a 20 MB answer
        HugeJson,         ///< a 50 MB JSON answer that would fill every field
        WrongContentType, ///< a picture's content type with a binary body
        Unauthorized,     ///< 401
    };

    /// What a source knows about a video; unset keys are left out of the answer.
    struct Details
    {
        std::optional<QString> title;
        std::optional<QString> author;
        std::optional<QString> description;
        std::optional<QString> lengthSeconds; ///< as the source writes it
        std::optional<QString> viewCount;
        std::optional<QString> thumbnailUrl; ///< oEmbed and relay only
    };

    explicit VideoSources(TestSettings &settings, QObject *parent = nullptr);

    /// The source answers for `videoId` like the real one, with these details.
    void answer(Source source, const QString &videoId, const Details &details);
    void fail(Source source, const QString &videoId, Failure failure);
    /// A watch page holding exactly `page` (status 200, HTML).
    void watchPage(const QString &videoId, const QByteArray &page,
                   const QByteArray &contentType = "text/html; charset=utf-8");

    /// The sources asked, in the order they were asked, for any video.
    QList<Source> asked() const { return m_asked; }
    QList<Source> asked(const QString &videoId) const;
    /// The requests one source received, in order.
    QList<HttpStub::Request> requests(Source source) const;

    QString webBase() const;
    QString thumbnailBase() const;
    /// How often a cover picture was fetched.
    int coverRequests() const;

    static QString name(Source source);

private:
    HttpStub::Reply replyFor(Source source, const QString &videoId) const;
    void record(Source source, const QString &videoId, const HttpStub::Request &request);
    static HttpStub::Reply failureReply(Failure failure);
    static QByteArray detailsJson(Source source, const Details &details);

    HttpStub m_web;
    HttpStub m_thumbnails;
    HttpStub m_mirror1;
    HttpStub m_mirror2;
    HttpStub m_relay;
    QHash<Source, QHash<QString, HttpStub::Reply>> m_replies;
    QList<Source> m_asked;
    QList<QPair<QString, Source>> m_askedFor;
    QHash<Source, QList<HttpStub::Request>> m_requests;
};

} // namespace veltora::test
