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

#include <QApplication>
#include <QDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

using namespace veltora;
using firestore::Array;
using firestore::Map;
using firestore::Timestamp;

using tools::ScreenshotHome;
using tools::ScreenshotKit;

namespace {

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
        int articles;
    } authors[] = {
        {"yazar1", "Ayşe Yılmaz", "Rehberlik & Motivasyon Yazarı", "active", true, "VtK7#mPq2xR", 0},
        {"yazar2", "Mert Kaya", "Matematik Eğitmeni", "active", false, nullptr, 14},
        {"yazar3", "Selin Öz", "PDR Uzmanı", "suspended", false, nullptr, 6},
        {"yazar4", "Deniz Ak", "Tarih Öğretmeni", "active", true, nullptr, 2},
    };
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
        created -= 3600000;
        QCoro::waitFor(db.doc(path).set(data));
        const Map comment{{"author", "Elif Demir"},
                          {"text", QStringLiteral("Çok faydalı bir yazı olmuş, son bölümdeki "
                                                  "öneriler işime yarayacak. Teşekkürler!")},
                          {"createdAt", Timestamp::fromMillisecondsSinceEpoch(created + 600000)}};
        QCoro::waitFor(db.collection(path + QStringLiteral("/comments")).add(comment));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: blog_screens FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    ScreenshotHome home;
    firestore::Firestore &db = home.db();
    settings::Settings::setValue(QStringLiteral("web/blogUrl"),
                                 QStringLiteral("https://blog.veltora.com"));
    ui::Theme::apply(app);

    seed(db);

    QWidget window;
    auto layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto view = new content::BlogManagementView(QStringLiteral("İlker Şahin"), &window);
    layout->addWidget(view);
    window.resize(1280, 720);
    window.show();
    const auto save = [&](const QString &name) {
        ScreenshotKit::settle(500);
        return ScreenshotKit::grab(&window, QDir(folder).filePath(name));
    };

    ScreenshotKit::waitFor([&] { return view->authorsTab()->model()->rowCount() == 4; });
    bool ok = save(QStringLiteral("blog_authors.png"));
    window.resize(1024, 640);
    ok = save(QStringLiteral("blog_authors_1024x640.png")) && ok;
    window.resize(1280, 720);
    ScreenshotKit::settle(200);

    // An author's menu, with its red last entry.
    if (auto card = qobject_cast<content::BlogAuthorCard *>(view->authorsTab()->list()->cardAt(0))) {
        card->menu()->popup(card->menuButton()->mapToGlobal(QPoint(0, 0)));
        ScreenshotKit::settle(300);
        ok = ScreenshotKit::grab(card->menu(), QDir(folder).filePath("blog_author_menu.png")) && ok;
        card->menu()->close();
    } else {
        ok = false;
    }

    view->authorsTab()->showAddAuthorDialog();
    ok = save(QStringLiteral("blog_add_author.png")) && ok;
    for (ui::ModalSheet *sheet : ui::ModalSheet::openSheets(view))
        sheet->dismiss();

    view->selectTab(content::BlogManagementView::Articles);
    ScreenshotKit::waitFor([&] { return view->articlesTab()->model()->rowCount() == 4; });
    ok = save(QStringLiteral("blog_articles.png")) && ok;

    view->selectTab(content::BlogManagementView::Comments);
    ScreenshotKit::waitFor([&] { return view->commentsTab()->model()->rowCount() == 4; });
    ok = save(QStringLiteral("blog_comments.png")) && ok;

    view->selectTab(content::BlogManagementView::Articles);
    auto editor = view->openArticleEditor(QStringLiteral("m1"));
    ScreenshotKit::waitFor([&] { return !editor->isLoading(); });
    ok = save(QStringLiteral("blog_article_editor.png")) && ok;

    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
