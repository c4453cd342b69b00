// The blog's rules without a database: temporary passwords, author records with their
// defaults, the invitation text and the article form.
#include "app/content/blog/blog_article.h"
#include "app/content/blog/blog_author.h"
#include "app/content/blog/blog_author_accounts.h"
#include "app/content/blog/blog_invitation.h"
#include "app/content/blog/blog_password.h"
#include "platform/settings/settings.h"
#include "tests/stubs/qt_printers.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace veltora;
using namespace veltora::content;
using firestore::Array;
using firestore::DocumentSnapshot;
using firestore::Map;

namespace {

// Builds an existing snapshot under blog_authors with the given id and fields, so record parsing
// is tested without a store.
DocumentSnapshot doc(const QString &id, const Map &data)
{
    return DocumentSnapshot(QStringLiteral("blog_authors/") + id, true, data);
}

// Same as doc, under the articles collection.
DocumentSnapshot article(const QString &id, const Map &data)
{
    return DocumentSnapshot(QStringLiteral("articles/") + id, true, data);
}

} // namespace

// Draws 500 passwords and checks each one. It must be 11 characters and start with the fixed
// prefix, and the symbols after the prefix must contain every class, use only the fill alphabet
// and hold none of the five look-alikes.
TEST(BlogPassword, EveryPasswordHasEachClassAndNoLookAlikes)
{
    QSet<QString> seen;
    for (int i = 0; i < 500; ++i) {
        const QString password = BlogPassword::generate();
        SCOPED_TRACE(password.toStdString());
        ASSERT_EQ(password.size(), 11);
        ASSERT_TRUE(password.startsWith(QStringLiteral("Vt")));
        // 11 minus the 2-character prefix leaves the 9 symbols that the class and alphabet checks
        // look at.
        const QString symbols = password.mid(2);
        for (const QString *set : {&BlogPassword::kUpper, &BlogPassword::kLower,
                                   &BlogPassword::kDigits, &BlogPassword::kSpecials}) {
            EXPECT_TRUE(std::any_of(symbols.cbegin(), symbols.cend(),
                                    [set](QChar c) { return set->contains(c); }));
        }
        for (QChar c : symbols)
            EXPECT_TRUE(BlogPassword::fillAlphabet().contains(c)) << QString(c).toStdString();
        for (const char *never : {"I", "O", "l", "0", "1"})
            EXPECT_FALSE(symbols.contains(QLatin1String(never)));
        seen.insert(password);
    }
    // Allows up to ten repeats in 500, so a rare collision passes while a source stuck on a few
    // values fails.
    EXPECT_GT(seen.size(), 490);
}

// Rejection check on the fill draws: 248 is 4 × 62, the largest multiple of the 62-symbol fill
// alphabet not above 256. Accepting 248 to 255 would give the first 8 symbols a fifth chance each.
TEST(BlogPassword, FillDrawsSkipBytesThatWouldFavourSomeSymbols)
{
    // Four class draws (0 picks the first symbol of each class), then the fill draws: the
    // bytes 248 to 255 are drawn again; 61 is the last fill symbol, 62 wraps to the first.
    // The shuffle draws 0: each symbol swaps with the first.
    QList<quint32> script{0, 0, 0, 0, 255, 61, 248, 62, 1, 2, 3};
    // Pops scripted values in order and gives 0 once they run out, which is what the shuffle
    // draws.
    const BlogPassword::Source source = [&script]() -> quint32 {
        return script.isEmpty() ? 0 : script.takeFirst();
    };
    // The trace: class draws give A, a, 2 and #. Fill draws skip 255, take 61 as *, skip 248, take
    // 62 as A, then take 1, 2 and 3 as B, C and D. That makes 4 + 5 = 9 symbols.
    const QString password = BlogPassword::generate(source);
    QString drawn = password.mid(2);
    EXPECT_EQ(password.size(), 11);
    // Every shuffle step with 0 swaps position i with 0: undo by sorting the multiset.
    QString expected = QStringLiteral("Aa2#") + QStringLiteral("*") + QStringLiteral("A")
                       + QStringLiteral("BCD");
    // Sorting both sides compares them as multisets, so the result does not depend on which swaps
    // the shuffle made.
    std::sort(drawn.begin(), drawn.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drawn, expected);
    // Every scripted value was used. A generator that accepted 255 and 248 would have filled its
    // five symbols by the value 1 and left 2 and 3 over.
    EXPECT_TRUE(script.isEmpty());
}

// A record with no fields takes every reader default; a second record with explicit values shows
// which defaults apply only to missing fields.
TEST(BlogAuthorRecord, MissingFieldsTakeTheReadersDefaults)
{
    const BlogAuthor bare = BlogAuthor::fromSnapshot(doc(QStringLiteral("u1"), {}));
    EXPECT_EQ(bare.email, QStringLiteral("E-posta yok"));
    EXPECT_EQ(bare.displayName, QStringLiteral("İsimsiz Yazar"));
    EXPECT_EQ(bare.title, QStringLiteral("Blog Yazarı"));
    EXPECT_TRUE(bare.isActive());
    EXPECT_EQ(bare.toggledStatus(), QStringLiteral("suspended"));
    EXPECT_FALSE(bare.tempPassword);
    EXPECT_FALSE(bare.mustChangePassword);
    // changedPassword is true only when mustChangePassword is stored as exactly false. The missing
    // field leaves it false, while the second record stores false and gets true.
    EXPECT_FALSE(bare.changedPassword) << "missing is not exactly false";
    EXPECT_FALSE(bare.createdAt.isValid());
    EXPECT_EQ(bare.articleCount, 0);

    const BlogAuthor full = BlogAuthor::fromSnapshot(
        doc(QStringLiteral("u2"), {{"email", "a@b.co"},
                                   {"displayName", "Ayşe Yılmaz"},
                                   {"title", ""},
                                   {"status", "suspended"},
                                   {"tempPassword", firestore::Value()},
                                   {"mustChangePassword", false},
                                   {"articleCount", 7}}));
    // Defaults fill only missing fields; a stored empty title is kept as empty.
    EXPECT_EQ(full.title, QString()) << "an empty title stays empty";
    EXPECT_FALSE(full.isActive());
    EXPECT_EQ(full.toggledStatus(), QStringLiteral("active"));
    // A stored null temporary password reads the same as a missing one.
    EXPECT_FALSE(full.tempPassword);
    EXPECT_TRUE(full.changedPassword);
    EXPECT_EQ(full.articleCount, 7);
}

// Initials come from the first letters of the first two words, upper-cased. A third word is
// ignored, a leading space is skipped, and an empty or blank name gives a fixed pair. The
// lower-case dotted i becomes a plain I, so the case mapping is not Turkish-specific.
TEST(BlogAuthorRecord, Initials)
{
    const struct
    {
        const char *name;
        const char *initials;
    } cases[] = {
        {"Ayşe Yılmaz", "AY"},
        {"ilker şahin güçlü", "IŞ"},
        {"Zeynep", "Z"},
        {" Ali", "A"},
        {"", "YZ"},
        {"  ", "YZ"},
    };
    for (const auto &c : cases) {
        const BlogAuthor author = BlogAuthor::fromSnapshot(
            doc(QStringLiteral("u"), {{"displayName", QString::fromUtf8(c.name)}}));
        EXPECT_EQ(author.initials(), QString::fromUtf8(c.initials)) << c.name;
    }
}

TEST(BlogAuthorForm, AddressesAndPasswordsAreCheckedBeforeAnyRequest)
{
    const QString ok = QStringLiteral("VtAb3#cd");
    // Each row gives an address, a password and the expected refusal, with nullopt meaning
    // accepted. The row with an empty address and a three-character password expects the address
    // refusal, so the address is checked before the password.
    const struct
    {
        const char *email;
        QString password;
        std::optional<QString> refusal;
    } cases[] = {
        {"yazar@veltora.com", ok, std::nullopt},
        {"", ok, BlogAuthorAccounts::kInvalidEmail},
        {"yazar.veltora.com", ok, BlogAuthorAccounts::kInvalidEmail},
        {"ya zar@veltora.com", ok, BlogAuthorAccounts::kInvalidEmail},
        {"yazar@@veltora.com", ok, BlogAuthorAccounts::kInvalidEmail},
        {"yazar@veltora@com", ok, BlogAuthorAccounts::kInvalidEmail},
        {"yazar@veltora.com\nbcc@x.com", ok, BlogAuthorAccounts::kInvalidEmail},
        {"", QStringLiteral("123"), BlogAuthorAccounts::kInvalidEmail},
        {"yazar@veltora.com", QStringLiteral("  12345  "), BlogAuthorAccounts::kShortPassword},
        {"yazar@veltora.com", QStringLiteral("  123456  "), std::nullopt},
        {"  yazar@veltora.com  ", ok, std::nullopt},
    };
    for (const auto &c : cases) {
        // Every form goes through trimmed before check. The spaced "  12345  " becomes 5
        // characters and is refused as short, while "  123456  " becomes 6 and passes, so the
        // minimum is 6 after trimming.
        const BlogAuthorAccounts::Form form = BlogAuthorAccounts::trimmed(
            {QString::fromUtf8(c.email), QString(), QString(), c.password});
        EXPECT_EQ(BlogAuthorAccounts::check(form), c.refusal) << c.email;
    }
    // trimmed strips the password on its own as well, not only inside the check.
    EXPECT_EQ(BlogAuthorAccounts::trimmed({{}, {}, {}, QStringLiteral(" 123456 ")}).password,
              QStringLiteral("123456"));
}

// The invitation splits into 11 lines, with fixed greeting, address, email, password and closing
// positions. The final empty line shows the text ends with a newline.
TEST(BlogInvitationText, LinesInOrderEndingWithABreak)
{
    // The address line reads this setting, so it is set before the text is built.
    settings::Settings::setValue(QStringLiteral("web/blogUrl"),
                                 QStringLiteral("https://blog.test"));
    const QString text = BlogInvitation::text(QStringLiteral("Ayşe"), QStringLiteral("a@b.co"),
                                              QStringLiteral("VtAb3#cdefg"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("👋 Merhaba Ayşe!"));
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[3], QStringLiteral("🌐 Blog Giriş Adresi: https://blog.test"));
    EXPECT_EQ(lines[4], QStringLiteral("📧 E-Posta: a@b.co"));
    EXPECT_EQ(lines[5], QStringLiteral("🔑 Geçici Şifreniz: VtAb3#cdefg"));
    EXPECT_EQ(lines[9], QStringLiteral("Aramıza hoş geldiniz, keyifli yazılar dileriz! 🚀"));
    EXPECT_EQ(lines[10], QString());
}

// Tags are split on commas; parts are trimmed and blank parts dropped, and an empty input gives no
// tags.
TEST(BlogArticleForm, TagsAreTrimmedAndEmptyPartsDropped)
{
    const struct
    {
        const char *input;
        QStringList tags;
    } cases[] = {
        {" motivasyon ,, sınav stresi ,planlama, ", {"motivasyon", "sınav stresi", "planlama"}},
        {"", {}},
        {"tek", {"tek"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BlogArticle::splitTags(QString::fromUtf8(c.input)), c.tags) << c.input;
}

// Each bad form gets a refusal that starts with a fixed text; good forms get none.
TEST(BlogArticleForm, BadInputIsRefusedWithAClearMessage)
{
    const auto form = [](const QString &content, const QString &tags, const QString &image) {
        BlogArticle::Form f;
        f.content = content;
        f.tags = tags;
        f.imageUrl = image;
        return f;
    };
    // Body size is accepted at exactly kMaxContentBytes, while 5 MB is refused. Picture links pass
    // only as http or https, and surrounding spaces are allowed.
    const struct
    {
        const char *name;
        BlogArticle::Form form;
        const char *refusalStart; ///< empty: accepted
    } cases[] = {
        {"empty form", form({}, {}, {}), ""},
        {"5 MB body", form(QString(5 * 1024 * 1024, QLatin1Char('x')), {}, {}),
         "Makale içeriği çok uzun"},
        {"largest body", form(QString(BlogArticle::kMaxContentBytes, QLatin1Char('x')), {}, {}), ""},
        {"commas only", form({}, QStringLiteral(" , ,, "), {}), "Etiketler yalnızca virgül"},
        {"https picture", form({}, {}, QStringLiteral(" https://img.test/a.png ")), ""},
        {"http picture", form({}, {}, QStringLiteral("http://img.test/a.png")), ""},
        {"file picture", form({}, {}, QStringLiteral("file:///etc/passwd")), "Görsel URL"},
        {"script picture", form({}, {}, QStringLiteral("javascript:alert(1)")), "Görsel URL"},
        {"bare text picture", form({}, {}, QStringLiteral("resim.png")), "Görsel URL"},
    };
    for (const auto &c : cases) {
        const std::optional<QString> refusal = BlogArticle::check(c.form);
        // An empty refusalStart means the form must pass. Otherwise only the start of the refusal
        // is compared, so the message may carry more detail after it.
        if (*c.refusalStart == 0) {
            EXPECT_FALSE(refusal) << c.name;
        } else {
            // With no refusal there is nothing to compare, so the case is reported and skipped
            // instead of dereferencing an empty optional.
            if (!refusal) {
                ADD_FAILURE() << c.name << " was accepted";
                continue;
            }
            EXPECT_TRUE(refusal->startsWith(QString::fromUtf8(c.refusalStart)))
                << c.name << ": " << refusal->toStdString();
        }
    }
}

// savedFields trims text, splits tags, adds the author name and sets lastUpdated to a sentinel. It
// leaves createdAt out, which lets an edit keep the stored creation time.
TEST(BlogArticleForm, SavedFieldsAndReopening)
{
    BlogArticle::Form form;
    form.title = QStringLiteral("  Başlık ");
    form.content = QStringLiteral(" <p>x</p> ");
    form.category = QStringLiteral("taktik");
    form.tags = QStringLiteral("a, ,b");
    const Map saved = BlogArticle::savedFields(form, QStringLiteral("Ayşe"));
    // The count pins the exact set of written fields, so an extra field shows up here.
    EXPECT_EQ(saved.size(), 8);
    EXPECT_EQ(saved.value("title").toString(), QStringLiteral("Başlık"));
    EXPECT_EQ(saved.value("content").toString(), QStringLiteral("<p>x</p>"));
    EXPECT_EQ(saved.value("tags"), firestore::Value(Array{"a", "b"}));
    EXPECT_EQ(saved.value("authorName").toString(), QStringLiteral("Ayşe"));
    EXPECT_TRUE(saved.value("lastUpdated").isSentinel());
    EXPECT_FALSE(saved.contains("createdAt"));
    // formOf joins tags with ", ". A missing category defaults to motivasyon, and an unknown
    // stored category is kept as it is.
    EXPECT_EQ(BlogArticle::formOf({{"tags", Array{"a", "b"}}}).tags, QStringLiteral("a, b"));
    EXPECT_EQ(BlogArticle::formOf({}).category, QStringLiteral("motivasyon"));
    EXPECT_EQ(BlogArticle::formOf({{"category", "ozel"}}).category, QStringLiteral("ozel"));
    // categoryLabel upper-cases the key for display.
    EXPECT_EQ(BlogArticle::categoryLabel(QStringLiteral("motivasyon")),
              QStringLiteral("MOTIVASYON"));
}

// The bulb reaction counts only when the second argument is true. The totals use false, so here
// the reactions are 1 + 2 + 3 = 6, with the bulb's 9 left out, and views are 5 + 50 + 0 = 55.
TEST(BlogArticleFigures, RowsCountEveryReactionTotalsLeaveTheBulbOut)
{
    const Map bulbOnly{{"reactions", Map{{"bulb", 1}}}};
    EXPECT_EQ(BlogArticle::reactions(bulbOnly, true), 1);
    EXPECT_EQ(BlogArticle::reactions(bulbOnly, false), 0);

    const QList<DocumentSnapshot> three{
        article("a", {{"views", 5}, {"reactions", Map{{"clap", 1}, {"heart", 2}}}}),
        article("b", {{"views", 50}, {"reactions", Map{{"fire", 3}, {"bulb", 9}}}}),
        article("c", {{"title", "yok"}}),
    };
    const BlogArticle::Figures figures = BlogArticle::figures(three);
    EXPECT_EQ(figures.views, 55);
    EXPECT_EQ(figures.articles, 3);
    EXPECT_EQ(figures.reactions, 6);
    ASSERT_EQ(figures.mostRead.size(), 3);
    // mostRead is ordered by views, highest first: b with 50, then a with 5.
    EXPECT_EQ(figures.mostRead[0].id(), QStringLiteral("b"));
    EXPECT_EQ(figures.mostRead[1].id(), QStringLiteral("a"));

    // Seven articles with views 0 to 6: mostRead is capped at 5 and starts with the 6-view
    // article.
    QList<DocumentSnapshot> seven;
    for (int i = 0; i < 7; ++i)
        seven.append(article(QString::number(i), {{"views", i}}));
    EXPECT_EQ(BlogArticle::figures(seven).mostRead.size(), 5);
    EXPECT_EQ(BlogArticle::figures(seven).mostRead.first().id(), QStringLiteral("6"));

    // No articles give zero totals and an empty ranking.
    const BlogArticle::Figures none = BlogArticle::figures({});
    EXPECT_EQ(none.views + none.articles + none.reactions, 0);
    EXPECT_TRUE(none.mostRead.isEmpty());
}

// The search looks at both title and content and ignores case. An empty needle matches any data,
// while a non-empty needle never matches data without title or content.
TEST(BlogArticleSearch, TitleOrContentWithoutCaseOrLocale)
{
    const Map data{{"title", "KPSS İçin Motivasyon"}, {"content", "<p>Plan yapın</p>"}};
    const struct
    {
        const char *needle;
        bool found;
    } cases[] = {
        {"", true}, {"motivasyon", true}, {"kpss iç", true}, {"plan yap", true}, {"tarih", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BlogArticle::matches(data, QString::fromUtf8(c.needle)), c.found) << c.needle;
    EXPECT_FALSE(BlogArticle::matches({}, QStringLiteral("x")));
}
