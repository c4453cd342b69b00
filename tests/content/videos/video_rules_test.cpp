/*
 * Checks YouTubeScraperService's helpers that need no network, each against a table of inputs: id
 * extraction under a set of host names, subject and exam group detection from keywords, key-point
 * extraction from a description, length formatting and entity decoding. Each mismatch prints its
 * input.
 */
#include "app/content/videos/video_source_hosts.h"
#include "app/content/videos/youtube_scraper_service.h"

#include "tests/stubs/qt_printers.h"

#include <gtest/gtest.h>

using veltora::content::VideoSourceHosts;
using veltora::content::YouTubeScraperService;

namespace {

// The platform's public host names. The domain test starts from these and overwrites the two
// domains.
VideoSourceHosts publicHosts()
{
    VideoSourceHosts hosts;
    hosts.webBaseUrl = QStringLiteral("https://www.youtube.com");
    hosts.thumbnailBaseUrl = QStringLiteral("https://i.ytimg.com");
    hosts.mainDomain = QStringLiteral("youtube.com");
    hosts.shortDomain = QStringLiteral("youtu.be");
    return hosts;
}

// An input text and the id expected from it, with "" meaning none.
struct IdCase
{
    const char *input;
    const char *id;
};

} // namespace

TEST(VideoRules, ExtractsTheVideoIdFromLinksOfEveryShape)
{
    // The rows cover bare ids with surrounding whitespace, every link shape, upper-case links,
    // links inside Turkish text and bare runs that are too short or too long.
    const IdCase cases[] = {
        {"dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        {"  \tdQw4w9WgXcQ \n", "dQw4w9WgXcQ"},
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=42s&list=PL123", "dQw4w9WgXcQ"},
        {"https://www.youtube.com/watch?feature=share&si=abcDEF&v=a1_B2-c3D4e", "a1_B2-c3D4e"},
        {"https://youtu.be/a1_B2-c3D4e?si=XyZ", "a1_B2-c3D4e"},
        {"https://www.youtube.com/embed/a1_B2-c3D4e?autoplay=1", "a1_B2-c3D4e"},
        {"https://www.youtube.com/v/a1_B2-c3D4e", "a1_B2-c3D4e"},
        {"https://youtube.com/shorts/a1_B2-c3D4e", "a1_B2-c3D4e"},
        {"https://www.youtube.com/live/a1_B2-c3D4e?feature=shared", "a1_B2-c3D4e"},
        {"HTTPS://WWW.YOUTUBE.COM/WATCH?V=a1_B2-c3D4e", "a1_B2-c3D4e"},
        {"HTTPS://YOUTU.BE/a1_B2-c3D4e", "a1_B2-c3D4e"},
        // The link pattern wins over an earlier run of id characters in the text.
        {"Ders_Notlari_2024: https://youtu.be/a1_B2-c3D4e izleyin", "a1_B2-c3D4e"},
        {"Bu hafta İnkılap Tarihi: https://www.youtube.com/watch?v=a1_B2-c3D4e çok önemli!",
         "a1_B2-c3D4e"},
        // A bare id of 12 characters gives its first 11; one of 10 gives nothing.
        {"a1_B2-c3D4eX", "a1_B2-c3D4e"},
        {"a1_B2-c3D4", ""},
        {"abcdefghijklmnop", "abcdefghijk"},
        {"https://vimeo.com/12345", ""},
        {"kısa metin ve kelime", ""},
        {"", ""},
    };
    // The id comes back as a QString, so an empty expected id compares as an empty string.
    for (const IdCase &c : cases) {
        EXPECT_EQ(YouTubeScraperService::extractVideoId(QString::fromUtf8(c.input), publicHosts()),
                  QString::fromUtf8(c.id))
            << c.input;
    }
}

TEST(VideoRules, LinkDomainsComeFromTheSettings)
{
    // Only the two domains change. The base addresses are not used by extraction in these cases.
    VideoSourceHosts hosts = publicHosts();
    hosts.mainDomain = QStringLiteral("video.example");
    hosts.shortDomain = QStringLiteral("vid.ex");
    // The dot of a domain is literal: "videoXexample" is no link.
    EXPECT_EQ(YouTubeScraperService::extractVideoId(QStringLiteral("https://vid.ex/a1_B2-c3D4e"),
                                                    hosts),
              QStringLiteral("a1_B2-c3D4e"));
    // No link pattern matches, so the fallback takes the first run of id characters: the
    // 13-character "videoXexample" gives its first 11, "videoXexamp".
    EXPECT_EQ(YouTubeScraperService::extractVideoId(QStringLiteral(
                                                        "watch: videoXexample/watch?v=a1_B2-c3D4e"),
                                                    hosts),
              QStringLiteral("videoXexamp"));
}

// Title and description are both searched, and upper-case Turkish letters such as İ still match
// their keywords. When neither holds a keyword, the subject is "Genel".
TEST(VideoRules, DetectsTheSubjectByTheFirstKeywordInTableOrder)
{
    const struct
    {
        const char *title;
        const char *description;
        const char *subject;
    } cases[] = {
        {"Türkiye'nin Tarihi", "", "Tarih"},
        {"TÜRKİYE'NİN İKLİMİ", "", "Coğrafya"},
        {"İLK TÜRK DEVLETLERİ", "", "Tarih"},
        {"Kurtuluş Savaşı Cepheleri", "", "Tarih"},
        {"Anayasa Hukuku 1. Ders", "", "Vatandaşlık"},
        {"Problemler Kampı", "", "Matematik"},
        {"Paragraf Soru Çözümü", "", "Türkçe"},
        {"ÖABT Öğretim Yöntemleri", "", "Eğitim Bilimleri"},
        {"Ekim Ayı Güncel Bilgiler", "", "Güncel Bilgiler"},
        {"Canlı Yayın", "genel kültür soruları", "Güncel Bilgiler"},
        {"Deneme Çözümü", "Bu derste sayılar ve basamak analizi", "Matematik"},
        {"Deneme Çözümü", "", "Genel"},
        {"Motivasyon", "Çalışma planı", "Genel"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(YouTubeScraperService::detectSubject(QString::fromUtf8(c.title),
                                                       QString::fromUtf8(c.description)),
                  QString::fromUtf8(c.subject))
            << c.title;
    }
}

// A keyword from only one family picks that group. Keywords from both families, or from neither,
// give "all". The description counts too, as the "MSÜ" row shows.
TEST(VideoRules, DetectsTheExamGroupFromKpssAndYksKeywords)
{
    const struct
    {
        const char *title;
        const char *description;
        const char *exam;
    } cases[] = {
        {"KPSS ve YKS Ortak Tarih", "", "all"},
        {"TYT Matematik Kampı", "", "yks"},
        {"Önlisans Coğrafya", "", "kpss"},
        {"ÖNLİSANS COĞRAFYA", "", "kpss"},
        {"Ortaöğretim Türkçe", "", "kpss"},
        {"Sayısal Mantık", "MSÜ adaylarına", "yks"},
        {"Sayısal Mantık", "", "all"},
        // One keyword of each family is enough for both.
        {"Lisans Tarih", "ayt yok", "all"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(YouTubeScraperService::detectExamType(QString::fromUtf8(c.title),
                                                        QString::fromUtf8(c.description)),
                  QString::fromUtf8(c.exam))
            << c.title;
    }
}

// Bullet and time-stamp lines are preferred. Sentences are taken only when none are found, and a
// text that yields nothing gives the defaults.
TEST(VideoRules, KeyPointsComeFromBulletsAndTimeStampsThenSentences)
{
    // The defaults start with the subject passed to extractTakeaways, here "Tarih".
    const QStringList defaults{QStringLiteral("Tarih dersi sınav soru kalıpları ve taktikleri."),
                               QStringLiteral("ÖSYM sınav analizi ve kritik püf noktalar.")};
    const struct
    {
        const char *description;
        QStringList points;
    } cases[] = {
        {"", defaults},
        {"00:00 Giriş\n01:15 - Osmanlı Kuruluş Dönemi Siyaseti\n• Beylikten devlete geçiş\n"
         "Abone olmayı unutmayın\n* Kısa\n12:30: Fetret Devri ve sonrası\n- Dördüncü madde",
         {QStringLiteral("Osmanlı Kuruluş Dönemi Siyaseti"),
          QStringLiteral("Beylikten devlete geçiş"), QStringLiteral("Fetret Devri ve sonrası")}},
        {"\r\n  • Tek madde burada  \r\n\r\n", {QStringLiteral("Tek madde burada")}},
        {"1:02–Tire ile başlık burada", {QStringLiteral("Tire ile başlık burada")}},
        {"- "
         "Bu madde tam seksen karakterden uzun olduğu için hiçbir şekilde listeye alınmaz "
         "ve atlanır.",
         // Too long for a point: the line is read again as a sentence, dash and all.
         {QStringLiteral("- Bu madde tam seksen karakterden uzun olduğu için hiçbir şekilde "
                         "listeye alınmaz ve atlanır.")}},
        {"Kısa. Bu ders Osmanlı kuruluşunu anlatıyor. Linkler: https://ornek.test/notlar "
         "burada. Sorular da çözülecek, kaçırmayın! Son cümle de yeterince uzun olmalı.",
         {QStringLiteral("Bu ders Osmanlı kuruluşunu anlatıyor."),
          QStringLiteral("Sorular da çözülecek, kaçırmayın!")}},
        {"Kısa bir metin.", defaults},
    };
    // Each row is matched against the whole list, in order.
    for (const auto &c : cases) {
        EXPECT_EQ(YouTubeScraperService::extractTakeaways(QString::fromUtf8(c.description),
                                                          QStringLiteral("Tarih")),
                  c.points)
            << c.description;
    }
}

// Lengths and escapes use the same table style, each mismatch printing its input.
TEST(VideoRules, FormatsSecondsAndDecodesEscapes)
{
    // Zero or negative gives "". Under an hour the format is MM:SS, for example 307 gives "05:07".
    // From an hour on it is H:MM:SS with unpadded hours, for example 36061 gives "10:01:01".
    const std::pair<qint64, const char *> durations[]
        = {{0, ""},           {-5, ""},          {1, "00:01"},
           {307, "05:07"},    {754, "12:34"},    {3599, "59:59"},
           {3600, "1:00:00"}, {3723, "1:02:03"}, {36000 + 61, "10:01:01"}};
    for (const auto &[seconds, text] : durations)
        EXPECT_EQ(YouTubeScraperService::formatSeconds(seconds), QString::fromUtf8(text))
            << seconds;

    // "&amp;lt;b&amp;gt;" gives "<b>", so "&amp;" is decoded before "&lt;" and "&gt;". The JSON
    // escapes \" and \/ are undone, while \n stays as two characters.
    const std::pair<const char *, const char *> escapes[] = {
        {"Hoca&#39;nın &quot;Notları&quot;", "Hoca'nın \"Notları\""},
        {"A &amp; B &lt;3 &gt; C&nbsp;D", "A & B <3 > C D"},
        {"&amp;lt;b&amp;gt;", "<b>"},
        {"\\\"alıntı\\\" ve https:\\/\\/ornek.test", "\"alıntı\" ve https://ornek.test"},
        {"satır\\nsonu", "satır\\nsonu"},
    };
    for (const auto &[in, out] : escapes)
        EXPECT_EQ(YouTubeScraperService::decodeHtml(QString::fromUtf8(in)), QString::fromUtf8(out))
            << in;
}
