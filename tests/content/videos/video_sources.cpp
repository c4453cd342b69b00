/*
 * Runs local HTTP servers that answer like the outside sources of video details, and records every
 * request they receive. The constructor starts five HttpStub servers and routes each path to a
 * lambda that pulls the video id out of the request, logs it through record() and answers through
 * replyFor(). It then writes the servers' base URLs into the test settings. Tests program answers
 * beforehand with answer(), fail() or watchPage(), which all fill m_replies keyed first by source
 * and then by id; a later call for the same pair replaces the earlier one. An id with nothing
 * programmed gets a 404 HTML page.
 */
#include "tests/content/videos/video_sources.h"

#include "tests/stubs/test_settings.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>

namespace veltora::test {

namespace {

// Finds the first "v=" followed by eleven id characters (letters, digits, '_' or '-') anywhere in
// the target. For "/watch?v=abcdefghijk&t=5" it yields "abcdefghijk". The pattern is not anchored
// at its end, so a longer run yields its first eleven characters. With no match the captured group
// is empty, and that empty id is recorded and looked up like any other.
QString idInQuery(const QByteArray &target)
{
    // Static, so the pattern is compiled once and shared by every route that calls this.
    static const QRegularExpression watchId(QStringLiteral("v=([A-Za-z0-9_-]{11})"));
    return watchId.match(QString::fromUtf8(target)).captured(1);
}

// Draws a 320×180 picture of one colour with an 80×70 rectangle of another, and encodes it as PNG
// bytes into memory through a QBuffer.
QByteArray coverPicture()
{
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(QColor(0x1e, 0x3a, 0x8a));
    QPainter painter(&image);
    painter.fillRect(QRect(120, 55, 80, 70), QColor(0xef, 0x44, 0x44));
    // Painting is ended before the image is encoded, so the rectangle is part of the saved
    // picture.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

VideoSources::VideoSources(TestSettings &settings, QObject *parent)
    : QObject(parent)
{
    // Each server is started first; the constructor reads every base URL only at its end.
    for (HttpStub *stub : {&m_web, &m_thumbnails, &m_mirror1, &m_mirror2, &m_relay})
        stub->listen();

    // The player interface carries the id in the JSON body's "videoId" field, not in the URL. A
    // body that is not a JSON object, or has no such field, gives an empty id.
    m_web.route("/youtubei/v1/player", [this](const HttpStub::Request &request) {
        const QString id = QJsonDocument::fromJson(request.body)
                               .object()
                               .value(QStringLiteral("videoId"))
                               .toString();
        // The request is logged before the reply is chosen, so failing and silent answers still
        // show up in asked() and requests().
        record(Source::Player, id, request);
        return replyFor(Source::Player, id);
    });
    m_web.route("/oembed", [this](const HttpStub::Request &request) {
        const QString id = idInQuery(request.target);
        record(Source::OEmbed, id, request);
        return replyFor(Source::OEmbed, id);
    });
    m_web.route("/watch", [this](const HttpStub::Request &request) {
        const QString id = idInQuery(request.target);
        record(Source::WatchPage, id, request);
        return replyFor(Source::WatchPage, id);
    });
    // Builds one handler per mirror, so both share the code but log under their own Source. The id
    // is everything after the "/api/v1/videos/" prefix's length, query included:
    // "/api/v1/videos/abc?x=1" gives "abc?x=1".
    const auto mirrorRoute = [this](Source source) {
        return [this, source](const HttpStub::Request &request) {
            const QString id = QString::fromUtf8(
                request.target.mid(QByteArrayLiteral("/api/v1/videos/").size()));
            record(source, id, request);
            return replyFor(source, id);
        };
    };
    m_mirror1.route("/api/v1/videos/", mirrorRoute(Source::Mirror1));
    m_mirror2.route("/api/v1/videos/", mirrorRoute(Source::Mirror2));
    // The relay takes the id from the "v=" query, like oEmbed and watch pages.
    m_relay.route("/embed", [this](const HttpStub::Request &request) {
        const QString id = idInQuery(request.target);
        record(Source::Relay, id, request);
        return replyFor(Source::Relay, id);
    });
    // Encoded once and captured by value, so every thumbnail request gets the same bytes, whatever
    // id or size its path names.
    const QByteArray picture = coverPicture();
    m_thumbnails.route("/vi/", [picture](const HttpStub::Request &) {
        return HttpStub::Reply{200, picture, "image/png"};
    });

    // These keys point the code under test at the local servers instead of the real hosts.
    settings.set(QStringLiteral("videos/webBaseUrl"), webBase());
    settings.set(QStringLiteral("videos/thumbnailBaseUrl"), thumbnailBase());
    settings.set(QStringLiteral("videos/mirror1BaseUrl"), m_mirror1.baseUrl().toString());
    settings.set(QStringLiteral("videos/mirror2BaseUrl"), m_mirror2.baseUrl().toString());
    settings.set(QStringLiteral("videos/relayBaseUrl"), m_relay.baseUrl().toString());
}

// Stores a 200 reply whose body is shaped for the source by detailsJson(). For WatchPage that body
// is empty; watchPage() is the way to give a page.
void VideoSources::answer(Source source, const QString &videoId, const Details &details)
{
    m_replies[source].insert(videoId, HttpStub::Reply{200, detailsJson(source, details)});
}

// Stores the canned reply for the failure under this source and id, replacing any earlier answer.
void VideoSources::fail(Source source, const QString &videoId, Failure failure)
{
    m_replies[source].insert(videoId, failureReply(failure));
}

void VideoSources::watchPage(const QString &videoId, const QByteArray &page,
                             const QByteArray &contentType)
{
    // The page is stored as given, with no check that it is HTML.
    m_replies[Source::WatchPage].insert(videoId, HttpStub::Reply{200, page, contentType});
}

// Filters the (id, source) log in request order; a source asked twice for the id appears twice.
QList<VideoSources::Source> VideoSources::asked(const QString &videoId) const
{
    QList<Source> sources;
    for (const auto &[id, source] : m_askedFor) {
        if (id == videoId)
            sources.append(source);
    }
    return sources;
}

QList<HttpStub::Request> VideoSources::requests(Source source) const
{
    // value() gives an empty list for a source that was never asked.
    return m_requests.value(source);
}

QString VideoSources::webBase() const
{
    return m_web.baseUrl().toString();
}

QString VideoSources::thumbnailBase() const
{
    return m_thumbnails.baseUrl().toString();
}

int VideoSources::coverRequests() const
{
    // Counted from the thumbnail server's own request log, since cover fetches are not passed
    // through record().
    return m_thumbnails.requests("/vi/").size();
}

// Gives a short label for each source, for use in test output.
QString VideoSources::name(Source source)
{
    switch (source) {
    case Source::Player:
        return QStringLiteral("player");
    case Source::Mirror1:
        return QStringLiteral("mirror1");
    case Source::Mirror2:
        return QStringLiteral("mirror2");
    case Source::OEmbed:
        return QStringLiteral("oembed");
    case Source::Relay:
        return QStringLiteral("relay");
    case Source::WatchPage:
        return QStringLiteral("watch");
    }
    // Reached only for a value outside the enum; it gives an empty string.
    return {};
}

HttpStub::Reply VideoSources::replyFor(Source source, const QString &videoId) const
{
    // Falls back to a 404 HTML page when the source has no map or the map has no entry for the id.
    return m_replies.value(source).value(videoId,
                                         HttpStub::Reply{404, "<html><body>Not Found</body></html>",
                                                         "text/html"});
}

// Feeds three logs at once: the overall order, the order per id, and the full requests per source.
void VideoSources::record(Source source, const QString &videoId, const HttpStub::Request &request)
{
    m_asked.append(source);
    m_askedFor.append({videoId, source});
    m_requests[source].append(request);
}

HttpStub::Reply VideoSources::failureReply(Failure failure)
{
    // Default-built so EndlessBody and NoAnswer only need to set their flag on it.
    HttpStub::Reply reply;
    switch (failure) {
    case Failure::NotFound:
        return {404, "<html><body>Not Found</body></html>", "text/html"};
    case Failure::TooManyRequests:
        // Built without a content type, so the reply takes HttpStub's default for that field.
        return {429, "{\"error\":\"Too Many Requests\"}"};
    case Failure::Unauthorized:
        return {401, "Unauthorized", "text/plain"};
    case Failure::HtmlInsteadOfJson:
        return {200,
                "<!DOCTYPE html><html><head><title>Hata</title></head>"
                "<body><h1>Bakımdayız</h1></body></html>",
                "text/html; charset=utf-8"};
    case Failure::TruncatedJson:
        // The JSON stops inside a string value, so no parser can finish it.
        return {200, "{\"videoDetails\":{\"title\":\"Yar\xc4\xb1m kalan ba\xc5\x9f"};
    case Failure::WrongContentType:
        // The explicit length of 16 keeps the embedded zero bytes, which a plain C-string
        // constructor would stop at.
        return {200, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "image/png"};
    case Failure::EndlessBody:
        // Sends headers and this unfinished JSON start, then keeps the body open.
        reply.endless = true;
        reply.body = "{\"title\":\"aaaaaaaaaaaaaaaa";
        return reply;
    case Failure::NoAnswer:
        // Accepts the request and never writes a reply.
        reply.never = true;
        return reply;
    case Failure::HugePage: {
        // Everything a watch page reader looks for stands at the start; only the size
        // is wrong.
        QByteArray page = "<html><script>{\"approxDurationMs\":\"754000\","
                          "\"viewCount\":\"4321\",\"shortDescription\":\"Dev sayfa\"}";
        // 20 MiB of spaces after the readable fields, so only a reader that caps the size notices
        // anything wrong.
        page += QByteArray(20 * 1024 * 1024, ' ');
        page += "</script></html>";
        return {200, page, "text/html; charset=utf-8"};
    }
    case Failure::HugeJson: {
        // Made once and shared: the stand-ins hand out the same bytes.
        static const QByteArray body = [] {
            QByteArray json = "{\"videoDetails\":{\"title\":\"Dev cevap\",\"author\":\"Dev\","
                              "\"lengthSeconds\":\"60\",\"viewCount\":\"9\"},"
                              "\"title\":\"Dev cevap\",\"author\":\"Dev\",\"lengthSeconds\":\"60\","
                              "\"viewCount\":\"9\",\"author_name\":\"Dev\",\"pad\":\"";
            // Reserving the full 50 MiB plus the two closing bytes lets the appends run without
            // regrowing the array.
            json.reserve(json.size() + 50 * 1024 * 1024 + 2);
            json.append(50 * 1024 * 1024, 'x');
            json.append("\"}");
            return json;
        }();
        return {200, body};
    }
    }
    return reply;
}

// Lays out the same details in each source's JSON shape. Unset fields are left out rather than
// written as null.
QByteArray VideoSources::detailsJson(Source source, const Details &details)
{
    QJsonObject fields;
    // Writes the value only when it is set; an empty but set string is still written.
    const auto put = [&fields](const char *key, const std::optional<QString> &value) {
        if (value)
            fields.insert(QLatin1String(key), *value);
    };
    // Mirrors write their figures as numbers where they can, the others as strings.
    const auto putNumber = [&fields](const char *key, const std::optional<QString> &value) {
        if (!value)
            return;
        bool ok = false;
        // "754" becomes the number 754, while a value that is not a whole number, such as "12:34",
        // is written as a string.
        const qint64 number = value->toLongLong(&ok);
        fields.insert(QLatin1String(key), ok ? QJsonValue(number) : QJsonValue(*value));
    };
    switch (source) {
    case Source::Player:
        put("title", details.title);
        put("author", details.author);
        put("shortDescription", details.description);
        put("lengthSeconds", details.lengthSeconds);
        put("viewCount", details.viewCount);
        // The player interface nests its fields under "videoDetails".
        return QJsonDocument(QJsonObject{{QStringLiteral("videoDetails"), fields}}).toJson();
    case Source::Mirror1:
    case Source::Mirror2:
        put("title", details.title);
        put("author", details.author);
        put("description", details.description);
        putNumber("lengthSeconds", details.lengthSeconds);
        putNumber("viewCount", details.viewCount);
        return QJsonDocument(fields).toJson();
    case Source::OEmbed:
    case Source::Relay:
        put("title", details.title);
        put("author_name", details.author);
        // oEmbed and relay name the author "author_name", carry the thumbnail URL, and always add
        // "type":"video".
        put("thumbnail_url", details.thumbnailUrl);
        fields.insert(QStringLiteral("type"), QStringLiteral("video"));
        return QJsonDocument(fields).toJson();
    case Source::WatchPage:
        // A watch page is HTML, not JSON, so this source falls through to an empty body.
        break;
    }
    return {};
}

} // namespace veltora::test
