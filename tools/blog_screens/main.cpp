// Draws the blog centre and the article editor on a temporary embedded store with a few
// sample authors, articles and comments and writes pictures of them.
//   blog_screens FOLDER   writes blog_authors.png, blog_authors_1024x640.png,
//                         blog_author_menu.png, blog_add_author.png, blog_articles.png,
//                         blog_comments.png and blog_article_editor.png into FOLDER

#include "app/content/admin_edit_article_screen.h"
#include "app/content/blog_articles_tab.h"
#include "app/content/blog_author_card.h"
#include "app/content/blog_authors_tab.h"
#include "app/content/blog_comments_tab.h"
#include "app/content/blog_management_view.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/modal_sheet.h"
#include "app/ui/theme.h"
#include "app/ui/tinted_menu.h"
#include "platform/firestore/firestore.h"
#include "platform/settings/settings.h"

#include "tools/screenshot_kit/screenshot_kit.h"
#include "tools/screenshot_kit/screenshot_window.h"

#include <QApplication>
#include <QDir>
#include <QToolButton>

using namespace veltora;
using firestore::Array;
using firestore::Map;
using firestore::Timestamp;

using tools::ScreenshotHome;
using tools::ScreenshotKit;
using tools::ScreenshotWindow;

namespace {

// Writes four authors, then four articles with one comment each, into the given store. Every write
// is awaited with QCoro::waitFor before the next starts, so all data is stored before any view
// reads it.
void seed(firestore::Firestore &db)
{
    const struct
    {
        const char *id;
        const char *name;
        const char *title;
        const char *status;
        bool mustChange;
        const char *password;
        // This number is stored as articleCount and is separate from the articles seeded below.
        int articles;
    } authors[] = {
        {"yazar1", "Ayşe Yılmaz", "Rehberlik & Motivasyon Yazarı", "active", true, "VtK7#mPq2xR", 0},
        {"yazar2", "Mert Kaya", "Matematik Eğitmeni", "active", false, nullptr, 14},
        {"yazar3", "Selin Öz", "PDR Uzmanı", "suspended", false, nullptr, 6},
        {"yazar4", "Deniz Ak", "Tarih Öğretmeni", "active", true, nullptr, 2},
    };
    // The start time is in milliseconds since the epoch.
    qint64 created = 1765000000000;
    for (const auto &author : authors) {
        const QString id = QString::fromLatin1(author.id);
        const Map record{{"uid", id},
                         {"email", id + QStringLiteral("@veltora.com")},
                         {"displayName", QString::fromUtf8(author.name)},
                         {"title", QString::fromUtf8(author.title)},
                         {"role", "yazar"},
                         {"status", author.status},
                         {"tempPassword",
                          author.password ? firestore::Value(author.password) : firestore::Value()},
                         {"mustChangePassword", author.mustChange},
                         {"articleCount", author.articles},
                         {"createdAt", Timestamp::fromMillisecondsSinceEpoch(created)}};
        // Each author is dated 86400000 ms (one day) earlier than the one before.
        created -= 86400000;
        QCoro::waitFor(db.doc(QStringLiteral("blog_authors/") + id).set(record));
    }
    const struct
    {
        const char *id;
        const char *title;
        const char *category;
        const char *author;
        int views;
    } articles[] = {
        {"m1", "KPSS'ye Son 30 Gün: Sınav Stresiyle Başa Çıkmak", "psikoloji", "Ayşe Yılmaz", 15234},
        {"m2", "Paragraf Sorularında Zaman Kazandıran Taktikler", "taktik", "Mert Kaya", 8120},
        {"m3", "Motivasyonunu Kaybetmeden Çalışma Planı Hazırlamak", "motivasyon", "Selin Öz", 3200},
        {"m4", "Türev Konusuna Sağlam Bir Giriş", "ders", "Mert Kaya", 940},
    };
    // Articles restart from the same time and step back 3600000 ms (one hour) each.
    created = 1765000000000;
    for (const auto &article : articles) {
        const QString path = QStringLiteral("articles/") + QString::fromLatin1(article.id);
        const Map data{{"title", QString::fromUtf8(article.title)},
                       {"summary", QStringLiteral("Sınav döneminde odaklanmayı kolaylaştıran, "
                                                  "uygulanabilir öneriler.")},
                       {"content", QStringLiteral("<h2>Giriş</h2>\n<p>Sınava kalan son günlerde "
                                                  "çalışma düzeni...</p>")},
                       {"category", article.category},
                       {"imageUrl", "https://img.veltora.com/kapak.png"},
                       {"tags", Array{"motivasyon", "sınav stresi", "planlama"}},
                       {"authorName", QString::fromUtf8(article.author)},
                       {"views", article.views},
                       {"reactions", Map{{"clap", 24}, {"heart", 51}, {"fire", 9}, {"bulb", 4}}},
                       {"createdAt", Timestamp::fromMillisecondsSinceEpoch(created)}};
        // created is lowered before the comment is built. With T as the article time, its comment
        // is dated T - 3600000 + 600000, which is 50 minutes before T.
        created -= 3600000;
        QCoro::waitFor(db.doc(path).set(data));
        const Map comment{{"author", "Elif Demir"},
                          {"text", QStringLiteral("Çok faydalı bir yazı olmuş, son bölümdeki "
                                                  "öneriler işime yarayacak. Teşekkürler!")},
                          {"createdAt", Timestamp::fromMillisecondsSinceEpoch(created + 600000)}};
        // add() places the comment in the article's comments subcollection without giving an id
        // here.
        QCoro::waitFor(db.collection(path + QStringLiteral("/comments")).add(comment));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // An empty folder ends with exit code 2, which keeps a usage error apart from a failed picture
    // (1).
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "blog_screens");
    if (folder.isEmpty())
        return 2;
    // ScreenshotHome supplies the temporary store that seed fills below.
    ScreenshotHome home;
    firestore::Firestore &db = home.db();
    settings::Settings::setValue(QStringLiteral("web/blogUrl"),
                                 QStringLiteral("https://blog.veltora.com"));
    ui::Theme::apply(app);

    seed(db);

    ScreenshotWindow window(folder);
    auto view = new content::BlogManagementView(QStringLiteral("İlker Şahin"), window.widget());
    window.show(view);

    // Each picture waits until its tab's model holds all four seeded items, so no list is captured
    // half loaded.
    ScreenshotKit::waitFor([&] { return view->authorsTab()->model()->rowCount() == 4; });
    // ok is combined as "picture() && ok" so every picture call still runs after an earlier
    // failure, and any failure makes the exit code 1.
    bool ok = window.picture(QStringLiteral("blog_authors.png"), 500);
    ok = window.minimumSizePicture(QStringLiteral("blog_authors_1024x640.png"), 500) && ok;
    ScreenshotKit::settle(200);

    // An author's menu, with its red last entry.
    if (auto card = qobject_cast<content::BlogAuthorCard *>(view->authorsTab()->list()->cardAt(0))) {
        // The menu pops up at the menu button's top-left corner in global coordinates. It is a
        // separate popup window, so it is grabbed on its own.
        card->menu()->popup(card->menuButton()->mapToGlobal(QPoint(0, 0)));
        ScreenshotKit::settle(300);
        ok = ScreenshotKit::grab(card->menu(), QDir(folder).filePath("blog_author_menu.png")) && ok;
        card->menu()->close();
    } else {
        // A missing first card counts as a failed picture.
        ok = false;
    }

    view->authorsTab()->showAddAuthorDialog();
    ok = window.picture(QStringLiteral("blog_add_author.png"), 500) && ok;
    // Every sheet the dialog opened is dismissed, so later pictures do not show it.
    for (ui::ModalSheet *sheet : ui::ModalSheet::openSheets(view))
        sheet->dismiss();

    view->selectTab(content::BlogManagementView::Articles);
    ScreenshotKit::waitFor([&] { return view->articlesTab()->model()->rowCount() == 4; });
    ok = window.picture(QStringLiteral("blog_articles.png"), 500) && ok;

    view->selectTab(content::BlogManagementView::Comments);
    // The comments tab waits for four rows, one per seeded article.
    ScreenshotKit::waitFor([&] { return view->commentsTab()->model()->rowCount() == 4; });
    ok = window.picture(QStringLiteral("blog_comments.png"), 500) && ok;

    view->selectTab(content::BlogManagementView::Articles);
    auto editor = view->openArticleEditor(QStringLiteral("m1"));
    // The editor loads article m1, and the picture waits until loading has ended.
    ScreenshotKit::waitFor([&] { return !editor->isLoading(); });
    ok = window.picture(QStringLiteral("blog_article_editor.png"), 500) && ok;

    // The shared Firestore instance is set to null before the store held by home is destroyed at
    // the end of main.
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
