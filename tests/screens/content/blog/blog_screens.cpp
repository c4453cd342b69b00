/*
 * Builds the screenshot entries for the blog centre in the admin dashboard, plus the article
 * editor as a standalone page. seedBlog writes authors, articles, comments, subscribers and
 * guidance questions. tabShown opens the module, switches tab and waits until that tab's list
 * holds exactly as many rows as were seeded, so the seed data and those counts must change
 * together. Dialog entries run the same preparation, then open a sheet on the centre that centreOf
 * finds. Action entries call a tab method and return whichever ConfirmSheet is topmost afterwards.
 */
#include "tests/screens/screen_table.h"

#include "app/content/blog/admin_edit_article_screen.h"
#include "app/content/blog/blog_add_author_dialog.h"
#include "app/content/blog/blog_analytics_tab.h"
#include "app/content/blog/blog_articles_tab.h"
#include "app/content/blog/blog_author_result_dialog.h"
#include "app/content/blog/blog_authors_tab.h"
#include "app/content/blog/blog_bulletin_tab.h"
#include "app/content/blog/blog_comments_tab.h"
#include "app/content/blog/blog_management_view.h"
#include "app/dashboard/admin_dashboard.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_list_model.h"

namespace veltora::test {

namespace {

using content::BlogAuthor;
using content::BlogManagementView;
using firestore::Array;
using firestore::FieldValue;
using firestore::Map;

// Passed to selectModule; if it does not match the dashboard's entry, centreOf stays null and the
// wait in tabShown fails.
const QString kModule = QStringLiteral("Makale ve Blog");

/// Authors in every state, articles with long Turkish titles, comments under two
/// articles, subscribers and guidance questions.
void seedBlog(ScreenContext &context)
{
    // Authors are written with set under fixed ids, so their paths are known and seededAuthor can
    // mirror the first one. The rows cover an active author with a temporary password, a suspended
    // one and an active one without a password.
    const struct
    {
        const char *id;
        const char *name;
        const char *status;
        bool mustChange;
        // Null means no temporary password; the loop then stores a null Firestore value instead of
        // a string.
        const char *password;
    } authors[] = {
        {"yazar1", "Ayşe Nur Yıldırım Karaosmanoğlu", "active", true, "VtAb3#cdefg"},
        {"yazar2", "İlker Şahin", "suspended", false, nullptr},
        {"yazar3", "Zeynep Çelik", "active", true, nullptr},
    };
    // Every author gets the same title and an articleCount of 12, however many articles are
    // seeded; the Authors tab waits for these three rows.
    for (const auto &author : authors) {
        context.set(QStringLiteral("blog_authors/") + QString::fromLatin1(author.id),
                    {{"uid", author.id},
                     {"email", QString::fromLatin1(author.id) + "@veltora.com"},
                     {"displayName", QString::fromUtf8(author.name)},
                     {"title", "Rehberlik & Motivasyon Yazarı / PDR Uzmanı"},
                     {"role", "yazar"},
                     {"status", author.status},
                     {"tempPassword",
                      author.password ? firestore::Value(author.password) : firestore::Value()},
                     {"mustChangePassword", author.mustChange},
                     {"articleCount", 12},
                     {"createdAt", FieldValue::serverTimestamp()}});
    }
    const struct
    {
        const char *id;
        const char *title;
        const char *category;
        int views;
    } articles[] = {
        {"makale1", "KPSS'ye Son 30 Gün: Sınav Stresiyle Başa Çıkmanın Bilimsel Yolları",
         "psikoloji", 15234},
        {"makale2", "Paragraf Sorularında Zaman Kazandıran Taktikler", "taktik", 8120},
        {"makale3", "Motivasyonunu Kaybetmeden Çalışma Planı Hazırlamak", "motivasyon", 320},
    };
    for (const auto &article : articles) {
        // Articles also use fixed ids: makale1 is the one the editor entry loads and makale2 the
        // one delete-article targets.
        const QString path = QStringLiteral("articles/") + QString::fromLatin1(article.id);
        context.set(path, {{"title", QString::fromUtf8(article.title)},
                           {"summary", "Kısa özet"},
                           {"content", "<p>Makale gövdesi</p>"},
                           {"category", article.category},
                           {"imageUrl", "https://img.veltora.test/kapak.png"},
                           {"tags", Array{"motivasyon", "sınav stresi", "planlama"}},
                           {"authorName", "İlker Şahin Güçlü"},
                           {"views", article.views},
                           {"reactions", Map{{"clap", 12}, {"heart", 40}, {"fire", 3}, {"bulb", 1}}},
                           {"createdAt", FieldValue::serverTimestamp()}});
        // One comment goes under each article, three in total, which is the row count the Comments
        // tab waits for.
        context.add(path + QStringLiteral("/comments"),
                    {{"author", "Öğrenci Okur"},
                     {"text", "Çok faydalı bir yazı olmuş, özellikle son bölümdeki öneriler "
                              "sınav haftasında işime yarayacak. Teşekkürler!"},
                     {"createdAt", FieldValue::serverTimestamp()}});
    }
    for (const char *email : {"okur1@posta.test", "uzun.bir.okur.adresi@universite.edu.tr"}) {
        context.add(QStringLiteral("newsletter_subscribers"),
                    {{"email", email}, {"createdAt", FieldValue::serverTimestamp()}});
    }
    // Both requests are guidance questions and the second is marked resolved; the Bulletin wait
    // expects two rows, so it counts the resolved one too.
    context.add(QStringLiteral("admin_requests"),
                {{"type", "guidance_question"},
                 {"question", "Sabahları mı akşamları mı çalışmak daha verimli? Dershane ile "
                              "birlikte nasıl plan yapmalıyım?"},
                 {"createdAt", FieldValue::serverTimestamp()}});
    context.add(QStringLiteral("admin_requests"),
                {{"type", "guidance_question"},
                 {"status", "resolved"},
                 {"question", "Deneme sınavlarını ne sıklıkla çözmeliyim?"},
                 {"createdAt", FieldValue::serverTimestamp()}});
}

// qobject_cast yields null until the dashboard's content screen is a BlogManagementView, which
// lets tabShown poll for the module switch. page must be an AdminDashboard, because the
// static_cast is unchecked.
BlogManagementView *centreOf(QWidget *page)
{
    return qobject_cast<BlogManagementView *>(
        static_cast<dashboard::AdminDashboard *>(page)->contentScreen());
}

/// The blog centre in the dashboard's content card on the given tab, its list loaded.
std::function<bool(ScreenContext &, QWidget *)> tabShown(int tab)
{
    // tab is captured by value because the lambda runs later, as the entry's prepare step.
    return [tab](ScreenContext &context, QWidget *page) {
        auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
        if (!context.dashboardShown(dashboard))
            return false;
        dashboard->selectModule(kModule);
        // centreOf is called again below because the centre only exists once this wait succeeds.
        if (!context.waitFor([&] { return centreOf(page) != nullptr; }))
            return false;
        BlogManagementView *centre = centreOf(page);
        centre->selectTab(tab);
        // Each case waits for the seeded count on its tab: three authors, three articles, three
        // comments and two guidance questions. Analytics has no list, so it and any other index
        // wait for loading to end instead.
        switch (tab) {
        case BlogManagementView::Authors:
            return context.waitFor([&] { return centre->authorsTab()->model()->rowCount() == 3; });
        case BlogManagementView::Articles:
            return context.waitFor([&] { return centre->articlesTab()->model()->rowCount() == 3; });
        case BlogManagementView::Comments:
            return context.waitFor([&] { return centre->commentsTab()->model()->rowCount() == 3; });
        case BlogManagementView::Bulletin:
            return context.waitFor(
                [&] { return centre->bulletinTab()->questionModel()->rowCount() == 2; });
        default:
            return context.waitFor([&] { return !centre->analyticsTab()->isLoading(); });
        }
    };
}

ScreenEntry page(const QString &name, int tab)
{
    return {.name = name, .seed = seedBlog, .page = dashboardPage, .prepare = tabShown(tab)};
}

// Same preparation as page; afterwards open gets the blog centre and returns the sheet to capture.
// open is copied into the lambda so it stays valid after this returns.
ScreenEntry dialog(const QString &name, int tab,
                   std::function<ui::ModalSheet *(BlogManagementView *)> open)
{
    return {.name = name,
            .seed = seedBlog,
            .page = dashboardPage,
            .prepare = tabShown(tab),
            .dialog = [open](ScreenContext &, QWidget *page) {
                return open(centreOf(page));
            }};
}

// Matches the seeded author yazar1 only in id, email and display name; all other fields keep
// BlogAuthor's defaults.
BlogAuthor seededAuthor()
{
    BlogAuthor author;
    author.id = QStringLiteral("yazar1");
    author.email = QStringLiteral("yazar1@veltora.com");
    author.displayName = QStringLiteral("Ayşe Nur Yıldırım Karaosmanoğlu");
    return author;
}

} // namespace

QList<ScreenEntry> blogScreens()
{
    return {
        page("blog/authors", BlogManagementView::Authors),
        page("blog/articles", BlogManagementView::Articles),
        page("blog/comments", BlogManagementView::Comments),
        page("blog/bulletin", BlogManagementView::Bulletin),
        page("blog/analytics", BlogManagementView::Analytics),
        // The editor covers the whole window: drawn here as the page itself.
        {.name = "blog/article-editor",
         .seed = seedBlog,
         .page = [](ScreenContext &) -> QWidget * {
             // Built outside the dashboard; it loads the seeded makale1 document, and the second
             // argument is an author name.
             return new content::AdminEditArticleScreen(QStringLiteral("makale1"),
                                                        QStringLiteral("İlker Şahin"));
         },
         .prepare =
             [](ScreenContext &context, QWidget *page) {
                 auto editor = static_cast<content::AdminEditArticleScreen *>(page);
                 // Waits until the editor has finished loading, so the capture shows the loaded
                 // article.
                 return context.waitFor([&] { return !editor->isLoading(); });
             }},
        dialog("blog/add-author", BlogManagementView::Authors,
               [](BlogManagementView *centre) -> ui::ModalSheet * {
                   return centre->authorsTab()->showAddAuthorDialog();
               }),
        dialog("blog/author-created", BlogManagementView::Authors,
               [](BlogManagementView *centre) -> ui::ModalSheet * {
                   // Uses literal values rather than seeded data and is parented to the centre;
                   // the password is the same one seeded for the first author.
                   return content::BlogAuthorResultDialog::created(
                       centre, QStringLiteral("Ayşe Nur Yıldırım"),
                       QStringLiteral("ayse.nur.yildirim@veltora.com"),
                       QStringLiteral("VtAb3#cdefg"));
               }),
        dialog("blog/author-existing", BlogManagementView::Authors,
               [](BlogManagementView *centre) -> ui::ModalSheet * {
                   return content::BlogAuthorResultDialog::existing(
                       centre, QStringLiteral("ayse.nur.yildirim@veltora.com"));
               }),
        dialog("blog/reset-password", BlogManagementView::Authors,
               [](BlogManagementView *centre) -> ui::ModalSheet * {
                   // Any result of this call is ignored; the sheet to capture is found afterwards
                   // as the topmost ConfirmSheet over the centre.
                   centre->authorsTab()->resetAuthorTempPassword(seededAuthor());
                   return ui::ModalSheet::topmost<ui::ConfirmSheet>(centre);
               }),
        dialog("blog/remove-author", BlogManagementView::Authors,
               [](BlogManagementView *centre) -> ui::ModalSheet * {
                   // Same pattern as the password reset: the call raises a confirmation, which
                   // topmost then finds.
                   centre->authorsTab()->deleteAuthor(seededAuthor());
                   return ui::ModalSheet::topmost<ui::ConfirmSheet>(centre);
               }),
        dialog("blog/delete-article", BlogManagementView::Articles,
               [](BlogManagementView *centre) -> ui::ModalSheet * {
                   // Passes makale2's id together with its seeded title, so the confirmation
                   // refers to an article that exists.
                   centre->articlesTab()
                       ->deleteArticle(QStringLiteral("makale2"),
                                       QStringLiteral(
                                           "Paragraf Sorularında Zaman Kazandıran Taktikler"));
                   return ui::ModalSheet::topmost<ui::ConfirmSheet>(centre);
               }),
    };
}

} // namespace veltora::test
