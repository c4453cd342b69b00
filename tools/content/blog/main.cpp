// Draws the blog centre and the article editor on a temporary embedded store with a few
// sample authors, articles and comments and writes pictures of them.
//   blog_screens FOLDER   writes blog_authors.png, blog_authors_1024x640.png,
//                         blog_author_menu.png, blog_add_author.png, blog_articles.png,
//                         blog_comments.png and blog_article_editor.png into FOLDER

#include "app/content/blog/admin_edit_article_screen.h"
#include "app/content/blog/blog_articles_tab.h"
#include "app/content/blog/blog_author_card.h"
#include "app/content/blog/blog_authors_tab.h"
#include "app/content/blog/blog_comments_tab.h"
#include "app/content/blog/blog_management_view.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/modal_sheet.h"
#include "app/ui/theme.h"
#include "app/ui/tinted_menu.h"
#include "platform/firestore/firestore.h"
#include "platform/settings/settings.h"

#include "tools/demo_data/demo_data.h"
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

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "blog_screens");
    if (folder.isEmpty())
        return 2;
    ScreenshotHome home;
    // The blog URL setting is written before the view is constructed.
    settings::Settings::setValue(QStringLiteral("web/blogUrl"),
                                 QStringLiteral("https://blog.veltora.com"));
    ui::Theme::apply(app);

    // DemoData::blog fills the store in home.samples() with the sample authors, articles and
    // comments.
    tools::DemoData::blog(home.samples());

    ScreenshotWindow window(folder);
    auto view = new content::BlogManagementView(QStringLiteral("İlker Şahin"), window.widget());
    window.show(view);

    // The authors picture waits for four author rows; the wait's result is ignored.
    ScreenshotKit::waitFor([&] { return view->authorsTab()->model()->rowCount() == 4; });
    bool ok = window.picture(QStringLiteral("blog_authors.png"), 500);
    ok = window.minimumSizePicture(QStringLiteral("blog_authors_1024x640.png"), 500) && ok;
    // settle(200) lets the window finish repainting before the menu pops up.
    ScreenshotKit::settle(200);

    // An author's menu, with its red last entry.
    if (auto card = qobject_cast<content::BlogAuthorCard *>(view->authorsTab()->list()->cardAt(0))) {
        // The menu opens at the global position of the menu button's top-left corner; settle(300)
        // lets it paint before it is grabbed.
        card->menu()->popup(card->menuButton()->mapToGlobal(QPoint(0, 0)));
        ScreenshotKit::settle(300);
        // The menu is grabbed as a widget of its own into the output folder, because a popup is
        // not drawn inside the window's picture.
        ok = ScreenshotKit::grab(card->menu(), QDir(folder).filePath("blog_author_menu.png")) && ok;
        card->menu()->close();
    } else {
        // If card 0 is missing or is not a BlogAuthorCard, the run counts as failed but carries
        // on.
        ok = false;
    }

    view->authorsTab()->showAddAuthorDialog();
    ok = window.picture(QStringLiteral("blog_add_author.png"), 500) && ok;
    // Every sheet that is still open is dismissed, so the add-author dialog does not cover the
    // later pictures.
    for (ui::ModalSheet *sheet : ui::ModalSheet::openSheets(view))
        sheet->dismiss();

    view->selectTab(content::BlogManagementView::Articles);
    ScreenshotKit::waitFor([&] { return view->articlesTab()->model()->rowCount() == 4; });
    ok = window.picture(QStringLiteral("blog_articles.png"), 500) && ok;

    view->selectTab(content::BlogManagementView::Comments);
    ScreenshotKit::waitFor([&] { return view->commentsTab()->model()->rowCount() == 4; });
    ok = window.picture(QStringLiteral("blog_comments.png"), 500) && ok;

    // The Articles tab is selected again before editor m1 is opened; the picture waits until the
    // editor has finished loading.
    view->selectTab(content::BlogManagementView::Articles);
    auto editor = view->openArticleEditor(QStringLiteral("m1"));
    ScreenshotKit::waitFor([&] { return !editor->isLoading(); });
    ok = window.picture(QStringLiteral("blog_article_editor.png"), 500) && ok;

    // Clears the global store instance; the exit code is 0 only if every picture, the menu grab
    // included, succeeded.
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
