/*
 * Turns a link or id into video details by asking several sources in turn and filling gaps.
 * fetchVideoDetails extracts the id, then runs stages that each write into one Findings record.
 * The stages are the platform's player interface, then the configured mirrors until one answers,
 * then oEmbed with the relay as backup, then the HTML of the watch page. A later stage runs only
 * while something it can supply is still missing, and mostly fills only empty fields. Errors of a
 * stage are swallowed, and fixed defaults fill whatever is still missing. Subject, exam type and
 * takeaways are then guessed from the title and description by keyword and line rules.
 */
#include "app/content/videos/youtube_scraper_service.h"

#include "app/content/videos/exam_group.h"
#include "app/content/videos/video_subject.h"
#include "app/ui/turkish_text.h"
#include "platform/http/http_client.h"

#include <QRegularExpression>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

namespace veltora::content {

using nlohmann::json;

namespace {

/// What the stages have found so far.
struct Findings
{
    // Empty text and 0 views mean "not found yet"; the later stages test these to decide what to
    // fill.
    QString title;
    QString author;
    QString description;
    QString duration;
    qint64 views = 0;
    QString cover;
};

/// A JSON value as text: strings as they are, numbers and the rest as written; null
/// gives empty text.
QString textForm(const json &value)
{
    // E.g. the number 42 gives "42", and the string "42" gives 42 without quotes, so a numeric
    // field parses either way.
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    return QString::fromStdString(value.dump());
}

/// A decimal integer, 0 when the text is not one.
qint64 parseInteger(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are ignored; "1.5" or "12a" give 0, which the callers treat as not found.
    const qint64 number = text.trimmed().toLongLong(&ok, 10);
    return ok ? number : 0;
}

/// The body as a JSON object; none when it is not one.
std::optional<json> jsonObject(const QByteArray &body)
{
    // Parses without exceptions: a malformed body gives a discarded value instead of throwing.
    json parsed = json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

bool containsAny(const QString &text, std::initializer_list<const char16_t *> keywords)
{
    for (const char16_t *keyword : keywords) {
        // This is a plain substring test, so a keyword also matches inside a longer word.
        if (text.contains(QString::fromUtf16(keyword)))
            return true;
    }
    return false;
}

QCoro::Task<void> askPlayer(const VideoSourceHosts &hosts, QString id, Findings &found)
{
    // ordered_json keeps the keys in the order they are inserted in the posted body.
    nlohmann::ordered_json body;
    body["context"]["client"] = nlohmann::ordered_json{{"hl", "tr"},
                                                       {"gl", "TR"},
                                                       {"clientName", "WEB"},
                                                       {"clientVersion", "2.20230515.01.00"}};
    body["videoId"] = id.toStdString();
    const QUrl url(hosts.webBaseUrl + QStringLiteral("/youtubei/v1/player"));
    const http::HttpHeaders headers{
        {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    QCoro::Task<http::HttpResponse> exchange
        = http::HttpClient::post(url, headers, QByteArray::fromStdString(body.dump()),
                                 YouTubeScraperService::kPlayerTimeoutMs,
                                 YouTubeScraperService::kJsonMaxBytes);
    const http::HttpResponse response = co_await exchange;
    // Any status other than 200 ends the stage with nothing found, and the later stages fill in.
    if (response.status() != 200)
        co_return;
    const std::optional<json> answer = jsonObject(response.body());
    if (!answer || !answer->contains("videoDetails") || !(*answer)["videoDetails"].is_object())
        co_return;
    const json &details = (*answer)["videoDetails"];
    if (details.contains("title"))
        found.title = YouTubeScraperService::decodeHtml(textForm(details["title"]));
    if (details.contains("author"))
        found.author = YouTubeScraperService::decodeHtml(textForm(details["author"]));
    if (details.contains("shortDescription"))
        found.description = YouTubeScraperService::decodeHtml(
            textForm(details["shortDescription"]));
    // lengthSeconds may be a string or a number; 0 or an unreadable value leaves the duration
    // empty for the later stages.
    const qint64 seconds = details.contains("lengthSeconds")
                               ? parseInteger(textForm(details["lengthSeconds"]))
                               : 0;
    if (seconds >= 1)
        found.duration = YouTubeScraperService::formatSeconds(seconds);
    // The views are assigned even when the key is missing, as 0, which still counts as not found.
    found.views = details.contains("viewCount") ? parseInteger(textForm(details["viewCount"])) : 0;
}

void fillFromMirror(const json &answer, Findings &found)
{
    // Each text field is filled only while it is still empty, so the player's values win over a
    // mirror's.
    const auto fillText = [&answer](QString &field, const char *key) {
        if (field.isEmpty() && answer.contains(key))
            field = YouTubeScraperService::decodeHtml(textForm(answer[key]));
    };
    fillText(found.title, "title");
    fillText(found.author, "author");
    fillText(found.description, "description");
    if (found.duration.isEmpty() && answer.contains("lengthSeconds")) {
        const qint64 seconds = parseInteger(textForm(answer["lengthSeconds"]));
        if (seconds > 0)
            found.duration = YouTubeScraperService::formatSeconds(seconds);
    }
    // Zero views count as unknown, so a video with no views goes on to the later stages that can
    // supply a count.
    if (found.views == 0 && answer.contains("viewCount"))
        found.views = parseInteger(textForm(answer["viewCount"]));
}

/// Answers true when a mirror answered and the stage is over.
QCoro::Task<bool> askMirror(QString base, QString id, Findings &found)
{
    const QUrl url(base + QStringLiteral("/api/v1/videos/") + id);
    QCoro::Task<http::HttpResponse> exchange
        = http::HttpClient::get(url, {}, YouTubeScraperService::kMirrorTimeoutMs,
                                YouTubeScraperService::kJsonMaxBytes);
    const http::HttpResponse response = co_await exchange;
    // Returning false lets the caller try the next mirror. Any JSON object counts as an answer and
    // stops the loop, even one without useful keys.
    if (response.status() != 200)
        co_return false;
    const std::optional<json> answer = jsonObject(response.body());
    if (!answer)
        co_return false;
    fillFromMirror(*answer, found);
    co_return true;
}

void fillFromOEmbed(const json &answer, Findings &found)
{
    // Title and author are filled only while they are empty; an answer without the key leaves them
    // empty.
    if (found.title.isEmpty())
        found.title = YouTubeScraperService::decodeHtml(
            answer.contains("title") ? textForm(answer["title"]) : QString());
    if (found.author.isEmpty())
        found.author = YouTubeScraperService::decodeHtml(
            answer.contains("author_name") ? textForm(answer["author_name"]) : QString());
    // Unlike the texts, the cover is replaced by any non-null thumbnail_url, which overrides the
    // maxres default set before the stages.
    if (answer.contains("thumbnail_url") && !answer["thumbnail_url"].is_null())
        found.cover = textForm(answer["thumbnail_url"]);
}

/// One oEmbed-shaped request. Raises when there is no usable answer: no answer at all
/// or a body that is not a JSON object. Any status other than 200 is an answer.
QCoro::Task<void> askOEmbedShaped(QUrl url, int timeoutMs, Findings &found)
{
    QCoro::Task<http::HttpResponse> exchange
        = http::HttpClient::get(url, {}, timeoutMs, YouTubeScraperService::kJsonMaxBytes);
    const http::HttpResponse response = co_await exchange;
    // A non-200 answer returns without raising, so askOEmbed does not go on to the relay.
    if (response.status() != 200)
        co_return;
    const std::optional<json> answer = jsonObject(response.body());
    // Raising here, rather than returning, is what makes askOEmbed try the relay.
    if (!answer)
        throw std::runtime_error("unreadable oEmbed answer");
    fillFromOEmbed(*answer, found);
}

QCoro::Task<void> askOEmbed(const VideoSourceHosts &hosts, QString id, Findings &found)
{
    // The watch address goes into the query as it is, not percent-encoded.
    const QString watch = hosts.watchPageUrl(id);
    const QUrl oembed(hosts.webBaseUrl + QStringLiteral("/oembed?url=") + watch
                      + QStringLiteral("&format=json"));
    // Success or a non-200 answer ends the stage here; only an error raised by the first request
    // falls through to the relay.
    try {
        QCoro::Task<void> asked = askOEmbedShaped(oembed, YouTubeScraperService::kOEmbedTimeoutMs,
                                                  found);
        co_await asked;
        co_return;
    } catch (...) {
    }
    // The relay gets the same unencoded watch address, and any error it raises is dropped as well.
    const QUrl relay(hosts.relayBaseUrl + QStringLiteral("/embed?url=") + watch);
    try {
        QCoro::Task<void> asked = askOEmbedShaped(relay, YouTubeScraperService::kRelayTimeoutMs,
                                                  found);
        co_await asked;
    } catch (...) {
    }
}

QCoro::Task<void> askWatchPage(const VideoSourceHosts &hosts, QString id, Findings &found)
{
    // Decided before the request, so the page fills only what was missing when the stage began.
    const bool wantDuration = found.duration.isEmpty();
    const bool wantViews = found.views == 0;
    // Appends hl=tr to the watch address, whose query already starts with ?v=.
    const QUrl url(hosts.watchPageUrl(id) + QStringLiteral("&hl=tr"));
    const http::HttpHeaders
        headers{{QByteArrayLiteral("User-Agent"),
                 QByteArrayLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                                   "(KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36")},
                {QByteArrayLiteral("Accept-Language"),
                 QByteArrayLiteral("tr-TR,tr;q=0.9,en-US;q=0.8,en;q=0.7")}};
    QCoro::Task<http::HttpResponse> exchange
        = http::HttpClient::get(url, headers, YouTubeScraperService::kWatchPageTimeoutMs,
                                YouTubeScraperService::kWatchPageMaxBytes);
    const http::HttpResponse response = co_await exchange;
    if (response.status() != 200)
        co_return;
    const QString page = response.text();

    if (wantDuration) {
        // approxDurationMs is tried first, then lengthSeconds. The matched text tells which one
        // was found, and milliseconds are divided by 1000: e.g. "approxDurationMs":"754321" gives
        // 754 seconds, shown as 12:34.
        static const QRegularExpression approx(QStringLiteral("\"approxDurationMs\":\"(\\d+)\""));
        static const QRegularExpression length(QStringLiteral("\"lengthSeconds\":\"(\\d+)\""));
        QRegularExpressionMatch match = approx.match(page);
        if (!match.hasMatch())
            match = length.match(page);
        if (match.hasMatch()) {
            qint64 seconds = parseInteger(match.captured(1));
            if (match.captured(0).contains(QLatin1String("approx")))
                seconds /= 1000;
            if (seconds > 0)
                found.duration = YouTubeScraperService::formatSeconds(seconds);
        }
    }
    if (wantViews) {
        // Takes the first viewCount in the page.
        static const QRegularExpression views(QStringLiteral("\"viewCount\":\"(\\d+)\""));
        const QRegularExpressionMatch match = views.match(page);
        if (match.hasMatch())
            found.views = parseInteger(match.captured(1));
    }
    if (found.description.isEmpty()) {
        // The non-greedy capture ends at the first quote character; decodeHtml then turns \/ and
        // HTML entities in it back.
        static const QRegularExpression description(
            QStringLiteral("\"shortDescription\":\"(.*?)\""));
        const QRegularExpressionMatch match = description.match(page);
        if (match.hasMatch())
            found.description = YouTubeScraperService::decodeHtml(match.captured(1));
    }
}

} // namespace

QString YouTubeScraperService::extractVideoId(const QString &input)
{
    // Reads the hosts from the settings on each call.
    return extractVideoId(input, VideoSourceHosts::fromSettings());
}

QString YouTubeScraperService::extractVideoId(const QString &input, const VideoSourceHosts &hosts)
{
    const QString text = input.trimmed();
    // A trimmed input of exactly 11 id characters is taken as the id itself.
    static const QRegularExpression bareId(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z0-9_-]{11}")));
    if (bareId.match(text).hasMatch())
        return text;

    // Built on each call because the domains come from the settings; they are regex-escaped.
    // Matches the short domain followed by / and the id, or the main domain followed by /embed/,
    // /v/, /shorts/, /live/, or a watch query with v as the first or a later parameter. Case is
    // ignored.
    const QRegularExpression
        link(QStringLiteral(
                 "(?:%1\\/|%2\\/(?:embed\\/|v\\/|watch\\?v=|watch\\?.+&v=|shorts\\/|live\\/))"
                 "([a-zA-Z0-9_-]{11})")
                 .arg(QRegularExpression::escape(hosts.shortDomain),
                      QRegularExpression::escape(hosts.mainDomain)),
             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch linked = link.match(text);
    if (linked.hasMatch())
        return linked.captured(1);

    // Last resort: the first run of 11 id characters anywhere in the text, even the start of a
    // longer word or path.
    static const QRegularExpression run(QStringLiteral("([a-zA-Z0-9_-]{11})"));
    const QRegularExpressionMatch anywhere = run.match(text);
    if (anywhere.hasMatch())
        return anywhere.captured(1);
    // Empty means no id was found; fetchVideoDetails then returns nullopt.
    return {};
}

QCoro::Task<std::optional<YouTubeVideoMeta>> YouTubeScraperService::fetchVideoDetails(QString input)
{
    const VideoSourceHosts hosts = VideoSourceHosts::fromSettings();
    const QString id = extractVideoId(input, hosts);
    if (id.isEmpty())
        co_return std::nullopt;

    Findings found;
    // The maxres cover is the starting value; oEmbed may replace it, and the last step swaps a
    // default.jpg name for the hq one.
    found.cover = hosts.maxResCoverUrl(id);

    // Any error of the player stage is dropped; the stages that follow fill what it missed.
    try {
        QCoro::Task<void> stage = askPlayer(hosts, id, found);
        co_await stage;
    } catch (...) {
    }

    // Mirrors are tried in their configured order until one answers; a mirror that fails, or
    // answers with something that is not JSON, moves on to the next.
    if (found.duration.isEmpty() || found.views == 0 || found.title.isEmpty()) {
        for (const QString &mirror : hosts.mirrorBaseUrls) {
            bool answered = false;
            try {
                QCoro::Task<bool> stage = askMirror(mirror, id, found);
                answered = co_await stage;
            } catch (...) {
            }
            if (answered)
                break;
        }
    }

    // askOEmbed catches its own errors, so this stage needs no try.
    if (found.title.isEmpty() || found.author.isEmpty()) {
        QCoro::Task<void> stage = askOEmbed(hosts, id, found);
        co_await stage;
    }

    if (found.duration.isEmpty() || found.views == 0) {
        try {
            QCoro::Task<void> stage = askWatchPage(hosts, id, found);
            co_await stage;
        } catch (...) {
        }
    }

    if (found.title.isEmpty())
        found.title = QStringLiteral("Ders Videosu");
    // Any default.jpg cover other than hqdefault, such as the maxresdefault.jpg starting value, is
    // swapped for the hq thumbnail. So the result uses hqdefault.jpg unless oEmbed gave a
    // different kind of address.
    if (found.cover.contains(QLatin1String("default.jpg"))
        && !found.cover.contains(QLatin1String("hqdefault"))) {
        found.cover = hosts.hqCoverUrl(id);
    }

    YouTubeVideoMeta meta;
    meta.videoId = id;
    meta.title = found.title;
    // A missing author and a missing duration take fixed default texts.
    meta.instructor = found.author.isEmpty() ? QStringLiteral("Veltora Eğitmeni") : found.author;
    meta.description = found.description;
    meta.durationText = found.duration.isEmpty() ? QStringLiteral("15:00") : found.duration;
    meta.viewsCount = found.views;
    meta.thumbnailUrl = found.cover;
    // Subject and exam type are guessed from the final title and the description.
    meta.subject = detectSubject(found.title, found.description);
    meta.examType = detectExamType(found.title, found.description);
    meta.takeaways = extractTakeaways(found.description, meta.subject);
    co_return meta;
}

QString YouTubeScraperService::detectSubject(const QString &title, const QString &description)
{
    const QString text = ui::TurkishText::toLower(title + QLatin1Char(' ') + description);
    struct Rule
    {
        const char16_t *subject;
        std::initializer_list<const char16_t *> keywords;
    };
    static const Rule rules[] = {
        {u"Tarih",
         {u"tarih", u"inkılap", u"osmanlı", u"selçuklu", u"ilk türk", u"kurtuluş savaşı",
          u"cumhuriyet", u"meşrutiyet", u"atatürk"}},
        {u"Coğrafya",
         {u"coğrafya", u"cografya", u"harita", u"iklim", u"nüfus", u"türkiye", u"dağlar", u"ovalar",
          u"akarsular", u"madenler"}},
        {u"Vatandaşlık",
         {u"vatandaşlık", u"vatandaslik", u"anayasa", u"idare hukuku", u"hukuk", u"yargı",
          u"yasama", u"yürütme", u"haklar", u"kanun"}},
        {u"Matematik",
         {u"matematik", u"geometri", u"sayılar", u"problemler", u"üslü", u"köklü", u"denklem",
          u"fonksiyon", u"çarpanlar", u"olasılık"}},
        {u"Türkçe",
         {u"türkçe", u"turkce", u"paragraf", u"dil bilgisi", u"noktalama", u"yazım kuralları",
          u"cümlede anlam", u"sözcükte anlam", u"ses bilgisi"}},
        {u"Eğitim Bilimleri",
         {u"eğitim bilimleri", u"öabt", u"öğretim yöntem", u"program geliştirme",
          u"gelişim psikolojisi", u"öğrenme psikolojisi"}},
        {u"Güncel Bilgiler", {u"güncel", u"genel kültür"}},
    };
    // The rules are tried in order and the first hit wins: a title that mentions both "türkiye"
    // and "tarih" is Tarih, because Tarih comes first.
    for (const Rule &rule : rules) {
        if (containsAny(text, rule.keywords))
            return QString::fromUtf16(rule.subject);
    }
    return VideoSubject::kGeneral;
}

QString YouTubeScraperService::detectExamType(const QString &title, const QString &description)
{
    const QString text = ui::TurkishText::toLower(title + QLatin1Char(' ') + description);
    // Finding both groups, or neither, gives the all-exams key; e.g. "KPSS ve YKS" matches both
    // and falls to kAll.
    const bool kpss = containsAny(text, {u"kpss", u"lisans", u"önlisans", u"ortaöğretim", u"öabt"});
    const bool yks = containsAny(text, {u"yks", u"tyt", u"ayt", u"yks2025", u"yks2026", u"msü"});
    if (kpss && !yks)
        return ExamGroup::kKpss;
    if (yks && !kpss)
        return ExamGroup::kYks;
    return ExamGroup::kAll;
}

QStringList YouTubeScraperService::extractTakeaways(const QString &description,
                                                    const QString &subject)
{
    // Two generic points, the first naming the subject, used when the description yields none.
    const QStringList defaults{subject
                                   + QStringLiteral(" dersi sınav soru kalıpları ve taktikleri."),
                               QStringLiteral("ÖSYM sınav analizi ve kritik püf noktalar.")};
    if (description.isEmpty())
        return defaults;

    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    static const QRegularExpression timeStamp(QStringLiteral("^\\d{1,2}:\\d{2}"));
    static const QRegularExpression stampPrefix(QStringLiteral(
                                                    "^[0-9]{1,2}:[0-9]{2}\\s*[-–:]?\\s*"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression bulletPrefix(QStringLiteral("^[•\\-\\*]\\s*"),
                                                 QRegularExpression::UseUnicodePropertiesOption);
    QStringList points;
    // First pass: only lines that start with a timestamp such as 12:34, or with a bullet (•, - or
    // *), are candidates.
    for (const QString &raw : description.split(lineBreaks)) {
        QString line = raw.trimmed();
        const bool candidate = timeStamp.match(line).hasMatch()
                               || line.startsWith(QStringLiteral("•"))
                               || line.startsWith(QLatin1Char('-'))
                               || line.startsWith(QLatin1Char('*'));
        if (!candidate)
            continue;
        // Strips a timestamp with an optional dash or colon after it, then a bullet; e.g. "02:15 -
        // Osmanlı kuruluşu" becomes "Osmanlı kuruluşu".
        line.remove(stampPrefix);
        line.remove(bulletPrefix);
        line = line.trimmed();
        // A line is kept only at 6 to 79 characters, and the first three kept lines are returned.
        if (line.size() > 5 && line.size() < 80)
            points.append(line);
        if (points.size() == 3)
            return points;
    }
    if (!points.isEmpty())
        return points;

    // Second pass: splits after ., ! or ? followed by whitespace; sentences of 21 to 119
    // characters without "http" are kept, at most two.
    static const QRegularExpression sentenceEnd(QStringLiteral("(?<=[.!?])\\s+"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    for (const QString &raw : description.split(sentenceEnd)) {
        const QString sentence = raw.trimmed();
        if (sentence.size() > 20 && sentence.size() < 120
            && !sentence.contains(QLatin1String("http"))) {
            points.append(sentence);
        }
        if (points.size() == 2)
            return points;
    }
    return points.isEmpty() ? defaults : points;
}

QString YouTubeScraperService::formatSeconds(qint64 seconds)
{
    // Anything under one second gives empty text, which the callers treat as no duration.
    if (seconds < 1)
        return {};
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    const qint64 secs = seconds % 60;
    // Minutes and seconds always have two digits; hours are unpadded and shown only when nonzero:
    // 754 gives 12:34, 3725 gives 1:02:05.
    const QString tail = QStringLiteral("%1:%2")
                             .arg(minutes, 2, 10, QLatin1Char('0'))
                             .arg(secs, 2, 10, QLatin1Char('0'));
    if (hours == 0)
        return tail;
    return QString::number(hours) + QLatin1Char(':') + tail;
}

QString YouTubeScraperService::decodeHtml(const QString &text)
{
    // Replaced in this order, one pass each. "&amp;" comes after the other entities, so
    // "&amp;quot;" becomes "&quot;" rather than a quote.
    static const std::pair<QString, QString> escapes[] = {
        {QStringLiteral("&#39;"), QStringLiteral("'")},
        {QStringLiteral("&quot;"), QStringLiteral("\"")},
        {QStringLiteral("&amp;"), QStringLiteral("&")},
        {QStringLiteral("&lt;"), QStringLiteral("<")},
        {QStringLiteral("&gt;"), QStringLiteral(">")},
        {QStringLiteral("&nbsp;"), QStringLiteral(" ")},
        {QStringLiteral("\\\""), QStringLiteral("\"")},
        {QStringLiteral("\\/"), QStringLiteral("/")},
    };
    QString decoded = text;
    for (const auto &[from, to] : escapes)
        decoded.replace(from, to);
    return decoded;
}

} // namespace veltora::content
