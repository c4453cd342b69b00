/*
 * Checks how YouTubeScraperService::fetchVideoDetails turns a link or a bare id into a
 * YouTubeVideoMeta by asking stub sources in the order the tests assert: the player interface, two
 * mirrors, oEmbed, a relay and the watch page. VideoSources is built on the fixture's
 * TestSettings; it scripts each source's answer or failure per video id and records which sources
 * were asked and what requests reached them. Each test scripts the sources, calls fetch, and then
 * compares the record's fields, the order in which sources were asked and the raw requests. Later
 * sources only fill fields that earlier ones left empty or zero. Broken, oversized, silent and
 * endless answers are each dropped within that source's byte or time limit, and the chain moves
 * on.
 */
#include "app/content/videos/youtube_scraper_service.h"
#include "tests/content/videos/video_sources.h"

#include "tests/stubs/flood_server.h"
#include "tests/stubs/peak_memory.h"
#include "tests/stubs/qt_printers.h"
#include "tests/stubs/test_settings.h"
#include "tests/stubs/wait_for.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace veltora;
using content::YouTubeScraperService;
using content::YouTubeVideoMeta;
using test::VideoSources;
using Source = VideoSources::Source;
using Failure = VideoSources::Failure;

namespace {

// Eleven characters, all letters, digits, '_' or '-'. The rules test shows that a bare run of
// exactly this kind is taken whole as the id.
const QString kId = QStringLiteral("a1_B2-c3D4e");

// Every test gets fresh settings and a fresh set of stubs, so scripted answers and the asked
// record never carry over between tests.
class VideoFetcherTest : public ::testing::Test
{
protected:
    // QCoro::waitFor runs an event loop until the coroutine finishes, so the stub servers, which
    // run in the same thread, can answer while the test blocks. The result is empty when the text
    // holds no id, as the last test checks.
    std::optional<YouTubeVideoMeta> fetch(const QString &input)
    {
        return QCoro::waitFor(YouTubeScraperService::fetchVideoDetails(input));
    }

    // Builds the platform's picture address the fetcher falls back to, for example thumbnailBase +
    // "/vi/a1_B2-c3D4e/hqdefault.jpg" when name is "hqdefault.jpg".
    QString cover(const QString &name) const
    {
        return sources.thumbnailBase() + QStringLiteral("/vi/") + kId + QLatin1Char('/') + name;
    }

    // sources is built from settings, and members are constructed in declaration order, so
    // settings must stay declared first.
    test::TestSettings settings;
    VideoSources sources{settings};
};

} // namespace

// A player answer that fills every field ends the chain, so no other source is asked.
TEST_F(VideoFetcherTest, AFullPlayerAnswerIsTheOnlyRequest)
{
    // The assertions read the six values in this order: title, author, description, length in
    // seconds, view count and picture address. An empty last value leaves the picture to the
    // platform default.
    sources.answer(Source::Player, kId,
                   {QStringLiteral("KPSS Tarih &amp; İnkılap"),
                    QStringLiteral("Hoca&#39;nın Kanalı"),
                    QStringLiteral("00:00 Giriş\n02:10 - Osmanlı Kuruluş Dönemi"),
                    QStringLiteral("3723"),
                    QStringLiteral("15400"),
                    {}});

    // The id is taken from the path of a short link.
    const auto meta = fetch(QStringLiteral("https://youtu.be/") + kId);

    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->videoId, kId);
    // HTML entities in the title are decoded: "&amp;" becomes "&", and "&#39;" becomes an
    // apostrophe in the author.
    EXPECT_EQ(meta->title, QStringLiteral("KPSS Tarih & İnkılap"));
    EXPECT_EQ(meta->instructor, QStringLiteral("Hoca'nın Kanalı"));
    // 3723 s is 1 h 2 min 3 s. Once there are hours, they are not padded, while minutes and
    // seconds keep two digits.
    EXPECT_EQ(meta->durationText, QStringLiteral("1:02:03"));
    EXPECT_EQ(meta->viewsCount, 15400);
    // The player gave no picture, so the platform's hqdefault address built from the id is used.
    EXPECT_EQ(meta->thumbnailUrl, cover(QStringLiteral("hqdefault.jpg")));
    // Subject and exam group come from keyword detection on the fetched text: "Tarih" and "KPSS"
    // in the title.
    EXPECT_EQ(meta->subject, QStringLiteral("Tarih"));
    EXPECT_EQ(meta->examType, QStringLiteral("kpss"));
    // Only the "02:10 - ..." line gives a point. The "00:00 Giriş" line gives none, which matches
    // the key-point rules test.
    EXPECT_EQ(meta->takeaways, QStringList{QStringLiteral("Osmanlı Kuruluş Dönemi")});
    EXPECT_EQ(sources.asked(), QList<Source>{Source::Player});

    // The request the player interface gets.
    const test::HttpStub::Request request = sources.requests(Source::Player).value(0);
    // The player request is a JSON POST whose client context asks for Turkish text and the TR
    // region, with the video id last.
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers.value("content-type"), "application/json");
    EXPECT_TRUE(request.body.startsWith("{\"context\":{\"client\":{\"hl\":\"tr\",\"gl\":\"TR\","
                                        "\"clientName\":\"WEB\",\"clientVersion\":"
                                        "\"2.20230515.01.00\"}},\"videoId\":\"a1_B2-c3D4e\"}"))
        << request.body.toStdString();
}

// Zero counts as missing. The player's length "0" and mirror 2's views "0" leave those fields open
// for later stages, while the player's title keeps precedence over mirror 2's.
TEST_F(VideoFetcherTest, EachStageFillsOnlyWhatTheEarlierOnesLeftEmpty)
{
    // Player: a title and a zero length; mirror 1 is gone; mirror 2 knows more but its
    // title must not win; the watch page gives the views only it knows.
    sources.answer(Source::Player, kId,
                   {QStringLiteral("Oyuncu Başlığı"), {}, {}, QStringLiteral("0"), {}, {}});
    // A 404 from mirror 1 counts as no answer, and mirror 2 is asked next.
    sources.fail(Source::Mirror1, kId, Failure::NotFound);
    sources.answer(Source::Mirror2, kId,
                   {QStringLiteral("Ayna Başlığı"),
                    QStringLiteral("Ayna Kanalı"),
                    QStringLiteral("Ayna açıklaması burada yeterince uzun bir cümle."),
                    QStringLiteral("754"),
                    QStringLiteral("0"),
                    {}});
    // approxDurationMs 999000 would make 16:39, but mirror 2 has already given the length by the
    // time the page is read. The page therefore only adds the view count.
    sources.watchPage(kId, "<script>var a={\"approxDurationMs\":\"999000\",\"viewCount\":\"4321\","
                           "\"shortDescription\":\"Sayfa açıklaması\"};</script>");
    // Never asked: title and author are both known after the mirrors.
    sources.answer(Source::OEmbed, kId,
                   {QStringLiteral("oEmbed"),
                    QStringLiteral("oEmbed"),
                    {},
                    {},
                    {},
                    QStringLiteral("https://x.test/c.png")});

    // A bare id with no link around it.
    const auto meta = fetch(kId);

    ASSERT_TRUE(meta);
    // The watch page is still asked because the view count is zero after both mirrors.
    EXPECT_EQ(sources.asked(),
              (QList<Source>{Source::Player, Source::Mirror1, Source::Mirror2, Source::WatchPage}));
    EXPECT_EQ(meta->title, QStringLiteral("Oyuncu Başlığı"));
    EXPECT_EQ(meta->instructor, QStringLiteral("Ayna Kanalı"));
    EXPECT_EQ(meta->description,
              QStringLiteral("Ayna açıklaması burada yeterince uzun bir cümle."));
    // The length is 754 s, which is 12 min 34 s, from mirror 2. Under an hour the format is MM:SS.
    EXPECT_EQ(meta->durationText, QStringLiteral("12:34"));
    // 4321 comes from the page, since the player gave no views and mirror 2 gave 0.
    EXPECT_EQ(meta->viewsCount, 4321);
    EXPECT_EQ(meta->thumbnailUrl, cover(QStringLiteral("hqdefault.jpg")));

    // Mirror requests go to /api/v1/videos/<id>.
    EXPECT_EQ(sources.requests(Source::Mirror2).value(0).target,
              QByteArray("/api/v1/videos/") + kId.toUtf8());
    const test::HttpStub::Request watch = sources.requests(Source::WatchPage).value(0);
    // The watch page is asked with hl=tr, a desktop browser user agent and a Turkish-first
    // Accept-Language.
    EXPECT_EQ(watch.target, QByteArray("/watch?v=") + kId.toUtf8() + "&hl=tr");
    EXPECT_TRUE(watch.headers.value("user-agent").startsWith("Mozilla/5.0 (Windows NT 10.0"));
    EXPECT_EQ(watch.headers.value("accept-language"), "tr-TR,tr;q=0.9,en-US;q=0.8,en;q=0.7");
}

// Every failure form is tried at both the player and mirror 1, and each one has to lead to the
// next source rather than end the fetch.
TEST_F(VideoFetcherTest, BrokenAnswersMoveOnToTheNextSource)
{
    // Each broken form at the player and the first mirror; the second mirror and oEmbed
    // still fill the record.
    const Failure forms[] = {Failure::TooManyRequests, Failure::HtmlInsteadOfJson,
                             Failure::TruncatedJson, Failure::WrongContentType, Failure::NotFound};
    // One pass per failure form, each on its own id so that one pass's scripted answers and asked
    // record do not mix with another's.
    for (const Failure form : forms) {
        // With a one-digit number the id stays 11 characters, for example "broken1_xyz".
        const QString id = QStringLiteral("broken%1_xyz").arg(int(form));
        sources.fail(Source::Player, id, form);
        sources.fail(Source::Mirror1, id, form);
        // Mirror 2 gives only the length and the views. Title, author and picture are still
        // missing, so oEmbed is asked.
        sources.answer(Source::Mirror2, id,
                       {{}, {}, {}, QStringLiteral("307"), QStringLiteral("12"), {}});
        sources.answer(Source::OEmbed, id,
                       {QStringLiteral("TYT Paragraf"),
                        QStringLiteral("Kanal"),
                        {},
                        {},
                        {},
                        QStringLiteral("https://cdn.test/kapak.png")});

        const auto meta = fetch(id);

        ASSERT_TRUE(meta) << int(form);
        // asked(id) filters the record to this pass's id, because the record accumulates over the
        // loop.
        EXPECT_EQ(sources.asked(id),
                  (QList<Source>{Source::Player, Source::Mirror1, Source::Mirror2, Source::OEmbed}))
            << int(form);
        EXPECT_EQ(meta->title, QStringLiteral("TYT Paragraf"));
        EXPECT_EQ(meta->instructor, QStringLiteral("Kanal"));
        // 307 s is 5 min 7 s, shown as "05:07" with two-digit minutes.
        EXPECT_EQ(meta->durationText, QStringLiteral("05:07"));
        EXPECT_EQ(meta->viewsCount, 12);
        // oEmbed's picture address is kept as given.
        EXPECT_EQ(meta->thumbnailUrl, QStringLiteral("https://cdn.test/kapak.png"));
        // "Paragraf" leads to Türkçe and "TYT" leads to yks.
        EXPECT_EQ(meta->subject, QStringLiteral("Türkçe"));
        EXPECT_EQ(meta->examType, QStringLiteral("yks"));
    }
    // The oEmbed address carries the watch address as it is, not percent-encoded.
    EXPECT_EQ(sources.requests(Source::OEmbed).value(0).target,
              "/oembed?url=" + sources.webBase().toUtf8() + "/watch?v=broken1_xyz&format=json");
}

// Unauthorized and TooManyRequests from oEmbed stop the chain there. A page instead of JSON, a
// cut-off body or no answer at all goes on to the relay.
TEST_F(VideoFetcherTest, TheRelayIsAskedOnlyWhenOEmbedGivesNoUsableAnswer)
{
    // Each id is 11 characters, so it is extracted whole.
    const struct
    {
        const char *id;
        std::optional<Failure> oembed;
        bool relayAsked;
    } cases[] = {
        {"oembed401xx", Failure::Unauthorized, false},
        {"oembed429xx", Failure::TooManyRequests, false},
        {"oembedHtmlx", Failure::HtmlInsteadOfJson, true},
        {"oembedCutxx", Failure::TruncatedJson, true},
        {"oembedMutex", Failure::NoAnswer, true},
    };
    // The relay is scripted for every id, so the only thing that decides whether it is asked is
    // oEmbed's failure form.
    for (const auto &c : cases) {
        const QString id = QString::fromLatin1(c.id);
        if (c.oembed)
            sources.fail(Source::OEmbed, id, *c.oembed);
        sources.answer(Source::Relay, id,
                       {QStringLiteral("Röle Başlığı"),
                        QStringLiteral("Röle Kanalı"),
                        {},
                        {},
                        {},
                        QStringLiteral("https://cdn.test/vi/x/sddefault.jpg")});

        // Each case has to finish within 12 s, including the one where oEmbed never answers, so a
        // silent source cannot hold the fetch.
        QElapsedTimer timer;
        timer.start();
        const auto meta = fetch(id);

        ASSERT_TRUE(meta);
        EXPECT_EQ(sources.asked(id).contains(Source::Relay), c.relayAsked) << c.id;
        if (c.relayAsked) {
            EXPECT_EQ(meta->title, QStringLiteral("Röle Başlığı")) << c.id;
            EXPECT_EQ(meta->instructor, QStringLiteral("Röle Kanalı")) << c.id;
            // A "default.jpg" picture other than hqdefault gives way to the platform's.
            EXPECT_EQ(meta->thumbnailUrl, sources.thumbnailBase() + "/vi/" + id + "/hqdefault.jpg");
        } else {
            // When the relay is not asked, no source supplies a title and the default one is used.
            EXPECT_EQ(meta->title, QStringLiteral("Ders Videosu")) << c.id;
        }
        EXPECT_LT(timer.elapsed(), 12000) << c.id;
    }
    // The first relay request belongs to the first case that reaches the relay. The watch address
    // follows url= without percent-encoding.
    EXPECT_EQ(sources.requests(Source::Relay).value(0).target,
              "/embed?url=" + sources.webBase().toUtf8() + "/watch?v=oembedHtmlx");
}

// The watch page is read in its declared charset, and its size and read time are capped.
TEST_F(VideoFetcherTest, TheWatchPageIsReadWithinItsLimits)
{
    const QString lengthOnly = QStringLiteral("watchLength");
    // Only a lengthSeconds value; the description keeps its JSON escapes; the page is
    // ISO-8859-9 and says so.
    QByteArray page = "<script>{\"lengthSeconds\":\"3725\",\"viewCount\":\"77\","
                      "\"shortDescription\":\"\xd6zet: \\\"T\xfcrk\xe7\x65\\\" ve &amp; \\n son\"}"
                      "</script>";
    // The third argument is the Content-Type header. The expected description text depends on
    // decoding the page with the charset it names.
    sources.watchPage(lengthOnly, page, "text/html; charset=ISO-8859-9");
    const auto first = fetch(lengthOnly);
    ASSERT_TRUE(first);
    // 3725 s gives "1:02:05". lengthSeconds is used even though the page has no approxDurationMs.
    EXPECT_EQ(first->durationText, QStringLiteral("1:02:05"));
    // The view count comes from the same page.
    EXPECT_EQ(first->viewsCount, 77);
    // The lazy capture stops at the escaped quote, whose backslash decodeHtml then
    // leaves behind as it finds no pair.
    EXPECT_EQ(first->description, QStringLiteral("Özet: \\"));

    // A 20 MB page is not read, and a page that never ends is given up at the limit:
    // both leave the defaults.
    const QString huge = QStringLiteral("watchHugeXX");
    // HugePage is a 20 MB page that must not be read, and EndlessBody never ends and must be given
    // up at the time limit.
    sources.fail(Source::WatchPage, huge, Failure::HugePage);
    const QString endless = QStringLiteral("watchEndles");
    sources.fail(Source::WatchPage, endless, Failure::EndlessBody);
    // Both cases have to end with the defaults, and each within the watch page timeout plus 3 s of
    // slack.
    for (const QString &id : {huge, endless}) {
        QElapsedTimer timer;
        timer.start();
        const auto meta = fetch(id);
        ASSERT_TRUE(meta);
        // "15:00" is the default length when no source gives one.
        EXPECT_EQ(meta->durationText, QStringLiteral("15:00")) << id.toStdString();
        EXPECT_EQ(meta->viewsCount, 0) << id.toStdString();
        EXPECT_TRUE(meta->description.isEmpty()) << id.toStdString();
        EXPECT_LT(timer.elapsed(), YouTubeScraperService::kWatchPageTimeoutMs + 3000);
    }
}

// This endless player body ends by time, not by the byte cap: elapsed time is at least the player
// limit less 200 ms and under that limit plus 3 s.
TEST_F(VideoFetcherTest, AnEndlessPlayerAnswerIsGivenUpAtItsLimit)
{
    sources.fail(Source::Player, kId, Failure::EndlessBody);
    // Mirror 1 fills the record once the player is given up.
    sources.answer(Source::Mirror1, kId,
                   {QStringLiteral("Ayna"),
                    QStringLiteral("Kanal"),
                    {},
                    QStringLiteral("60"),
                    QStringLiteral("5"),
                    {}});
    QElapsedTimer timer;
    timer.start();
    const auto meta = fetch(kId);
    ASSERT_TRUE(meta);
    EXPECT_GE(timer.elapsed(), YouTubeScraperService::kPlayerTimeoutMs - 200);
    EXPECT_LT(timer.elapsed(), YouTubeScraperService::kPlayerTimeoutMs + 3000);
    EXPECT_EQ(meta->title, QStringLiteral("Ayna"));
    // 60 s gives "01:00".
    EXPECT_EQ(meta->durationText, QStringLiteral("01:00"));
}

// Each scripted 50 MB answer would fill every field if read. The fetch passes only if all three
// are dropped at the JSON cap.
TEST_F(VideoFetcherTest, AnOversizedJsonAnswerIsDroppedLikeAFailedOne)
{
    // Each 50 MB answer would fill every field if it were read: the player's, the first
    // mirror's and oEmbed's are dropped at the cap and the next source is asked.
    sources.fail(Source::Player, kId, Failure::HugeJson);
    // Mirror 1's oversized answer is dropped like the player's, and mirror 2 is asked.
    sources.fail(Source::Mirror1, kId, Failure::HugeJson);
    sources.answer(Source::Mirror2, kId, {{}, {}, {}, QStringLiteral("307"), QStringLiteral("12"), {}});
    // oEmbed's oversized answer is treated like a malformed one, so the relay is asked. Compare
    // the cases in the relay test.
    sources.fail(Source::OEmbed, kId, Failure::HugeJson);
    sources.answer(Source::Relay, kId,
                   {QStringLiteral("Röle Başlığı"), QStringLiteral("Röle Kanalı"), {}, {}, {}, {}});

    QElapsedTimer timer;
    timer.start();
    const auto meta = fetch(kId);

    ASSERT_TRUE(meta);
    // The watch page is missing from the asked list: title, author, length and views are all known
    // once the relay has answered.
    EXPECT_EQ(sources.asked(), (QList<Source>{Source::Player, Source::Mirror1, Source::Mirror2,
                                              Source::OEmbed, Source::Relay}));
    EXPECT_EQ(meta->title, QStringLiteral("Röle Başlığı"));
    EXPECT_EQ(meta->instructor, QStringLiteral("Röle Kanalı"));
    // 307 s and 12 views come from mirror 2, the only JSON answer small enough to be read.
    EXPECT_EQ(meta->durationText, QStringLiteral("05:07"));
    EXPECT_EQ(meta->viewsCount, 12);
    // Each exchange ended within its own limit.
    EXPECT_LT(timer.elapsed(), YouTubeScraperService::kPlayerTimeoutMs
                                   + 2 * YouTubeScraperService::kMirrorTimeoutMs
                                   + YouTubeScraperService::kOEmbedTimeoutMs
                                   + YouTubeScraperService::kRelayTimeoutMs);
}

// The flood server sends a chunked body with no end. Being cut at the byte cap rather than the
// time limit is what lets the second mirror be asked within the first mirror's limit.
TEST_F(VideoFetcherTest, AnEndlessMirrorAnswerAtLoopbackSpeedGivesWayToTheNextMirror)
{
    // The first mirror sends a chunked answer that never ends, as fast as the loopback
    // takes it: its answer is cut at its cap, the process stays small, and the second
    // mirror is asked within the first one's time limit.
    test::FloodServer flood;
    ASSERT_TRUE(flood.listen());
    // Mirror 1's base address is read from this setting, so its request goes to the flood server.
    // That server is no VideoSources stub, so asked() never lists Mirror1.
    settings.set(QStringLiteral("videos/mirror1BaseUrl"), flood.baseUrl().toString());
    // The player gives a title and author but zero length and views, so the mirrors are still
    // needed.
    sources.answer(Source::Player, kId,
                   {QStringLiteral("Oynatıcı"), QStringLiteral("Kanal"), {}, QStringLiteral("0"),
                    QStringLiteral("0"), {}});
    sources.answer(Source::Mirror2, kId,
                   {{}, {}, {}, QStringLiteral("307"), QStringLiteral("12"), {}});

    // Resident size is read first and the peak is then reset, so the peak only measures growth
    // during this fetch.
    const qint64 before = test::residentMemoryBytes();
    test::resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    const auto meta = fetch(kId);

    ASSERT_TRUE(meta);
    // One connection: the flooded mirror is not retried.
    EXPECT_EQ(flood.connections(), 1);
    EXPECT_EQ(sources.asked(), (QList<Source>{Source::Player, Source::Mirror2}));
    // Finishing under the mirror limit shows the answer was cut by the byte cap, not by the timer.
    EXPECT_LT(timer.elapsed(), YouTubeScraperService::kMirrorTimeoutMs);
    // Peak memory may grow by less than 100 MiB, so the body is never kept whole.
    EXPECT_LT(test::peakMemoryBytes() - before, 100LL * 1024 * 1024);
    EXPECT_EQ(meta->title, QStringLiteral("Oynatıcı"));
    EXPECT_EQ(meta->durationText, QStringLiteral("05:07"));
    EXPECT_EQ(meta->viewsCount, 12);
}

// The player is reached through the web base address. Pointing that address at the flood server
// makes the player request the flooded one.
TEST_F(VideoFetcherTest, AnEndlessPlayerAnswerAtLoopbackSpeedGivesWayToTheMirrors)
{
    // The player interface, asked with a body, sends a chunked answer that never ends as
    // fast as the loopback takes it: its answer is cut at its cap, its connection closed,
    // the process stays small, and the first mirror is asked within the player's limit.
    test::FloodServer flood;
    ASSERT_TRUE(flood.listen());
    // Player requests follow this setting. Nothing else is sent there: one connection in total.
    settings.set(QStringLiteral("videos/webBaseUrl"), flood.baseUrl().toString());
    sources.answer(Source::Mirror1, kId,
                   {QStringLiteral("Ayna Başlığı"), QStringLiteral("Ayna Kanalı"),
                    QStringLiteral("Ayna açıklaması"), QStringLiteral("307"),
                    QStringLiteral("12"), {}});

    const qint64 before = test::residentMemoryBytes();
    test::resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    const auto meta = fetch(kId);

    ASSERT_TRUE(meta);
    // Player is missing from the list because the flood server is no stub. Mirror 1 fills every
    // field, so no later source is asked.
    EXPECT_EQ(sources.asked(), QList<Source>{Source::Mirror1});
    EXPECT_LT(timer.elapsed(), YouTubeScraperService::kPlayerTimeoutMs);
    EXPECT_EQ(flood.connections(), 1);
    // More than kJsonMaxBytes went out before the client stopped, so the cap, not the timer, ended
    // the exchange.
    EXPECT_GT(flood.bytesSent(), YouTubeScraperService::kJsonMaxBytes);
    // The close reaches the server asynchronously, so the test waits for it. It shows the
    // connection is dropped, not left open.
    EXPECT_TRUE(test::waitFor([&flood] { return flood.closed() == 1; }));
    EXPECT_LT(test::peakMemoryBytes() - before, 100LL * 1024 * 1024);
    EXPECT_EQ(meta->title, QStringLiteral("Ayna Başlığı"));
    EXPECT_EQ(meta->durationText, QStringLiteral("05:07"));
    EXPECT_EQ(meta->viewsCount, 12);
}

// An id no source knows still gives a record made of defaults. Text with no id gives no record and
// no requests.
TEST_F(VideoFetcherTest, AVideoNoSourceKnowsGetsTheDefaultsAndTextWithoutAnIdGetsNothing)
{
    // Spaces around the id are trimmed before extraction.
    const auto meta = fetch(QStringLiteral("  ") + kId + QStringLiteral("  "));
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->title, QStringLiteral("Ders Videosu"));
    EXPECT_EQ(meta->instructor, QStringLiteral("Veltora Eğitmeni"));
    EXPECT_EQ(meta->durationText, QStringLiteral("15:00"));
    EXPECT_EQ(meta->viewsCount, 0);
    EXPECT_EQ(meta->thumbnailUrl, cover(QStringLiteral("hqdefault.jpg")));
    // With no keywords found, the subject is "Genel" and the exam group is "all".
    EXPECT_EQ(meta->subject, QStringLiteral("Genel"));
    EXPECT_EQ(meta->examType, QStringLiteral("all"));
    // The default key points start with the detected subject, here "Genel".
    EXPECT_EQ(meta->takeaways,
              (QStringList{QStringLiteral("Genel dersi sınav soru kalıpları ve taktikleri."),
                           QStringLiteral("ÖSYM sınav analizi ve kritik püf noktalar.")}));
    // The relay is absent: an oEmbed with no scripted answer does not send the fetch on to the
    // relay.
    EXPECT_EQ(sources.asked(), (QList<Source>{Source::Player, Source::Mirror1, Source::Mirror2,
                                              Source::OEmbed, Source::WatchPage}));

    // The record count is kept so the next call can be shown to add no requests.
    const int before = sources.asked().size();
    // No id in the text, so the result is empty and no source is asked.
    EXPECT_FALSE(fetch(QStringLiteral("kısa metin, bağlantı yok")));
    EXPECT_EQ(sources.asked().size(), before);
}
