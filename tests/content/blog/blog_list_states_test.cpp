// The blog centre's lists before their first delivery and over failing queries, and the
// red entry of an author's menu.
#include "app/content/blog/blog_analytics_tab.h"
#include "app/content/blog/blog_articles_tab.h"
#include "app/content/blog/blog_author_card.h"
#include "app/content/blog/blog_authors_tab.h"
#include "app/content/blog/blog_bulletin_tab.h"
#include "app/content/blog/blog_comments_tab.h"
#include "app/content/blog/blog_management_view.h"
#include "app/content/blog/blog_style.h"
#include "app/ui/admin_stat_card.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_count.h"
#include "app/ui/live_list_model.h"
#include "app/ui/tinted_menu.h"
#include "tests/content/blog/blog_fixture.h"
#include "tests/members/faulty_backend.h"
#include "tests/stubs/drawn_colour.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

using namespace veltora;
using namespace veltora::content;
using firestore::FieldValue;

namespace {

// Fixture for the blog management view's list states. It can put the default store behind one
// whose queries fail on chosen collections, and puts the original back at teardown.
class BlogListStates : public test::BlogFixture
{
protected:
    void TearDown() override
    {
        // The window owns the view, so resetting it destroys the view and its live models before
        // the store instance they read from is swapped back.
        window.reset();
        // Only tests that called failQueriesOn replaced the store. The original instance is
        // restored before the faulty one is destroyed, so the global instance never points at a
        // deleted object.
        if (faultyDb) {
            firestore::Firestore::setInstance(defaultDb);
            faultyDb.reset();
        }
        BlogFixture::TearDown();
    }

    /// Puts the store behind a backend whose queries on `failing` collections fail.
    void failQueriesOn(const QSet<QString> &failing)
    {
        // The faulty backend keeps its data file in this temporary directory; an unusable
        // directory stops the test here.
        ASSERT_TRUE(faultyDir.isValid());
        auto backend = std::make_unique<test::FaultyBackend>(
            faultyDir.filePath(QStringLiteral("store.db")));
        backend->failing = failing;
        // The current instance is remembered so TearDown can restore it. The test calls this
        // before openView, so the view is built while the faulty instance is the default.
        defaultDb = firestore::Firestore::instance();
        faultyDb = std::make_unique<firestore::Firestore>(std::move(backend));
        firestore::Firestore::setInstance(faultyDb.get());
    }

    void openView()
    {
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        // The view is parented to the window, so this raw pointer stays valid until window.reset()
        // in TearDown.
        view = new BlogManagementView(QStringLiteral("İlker Şahin"), window.get());
        view->resize(1280, 720);
        window->show();
    }

    static bool failed(ui::LiveListModel *model)
    {
        // Waits up to the fixture's default timeout and gives false if the model never reaches
        // Error.
        return waitFor([&] { return model->state() == ui::LiveListModel::State::Error; });
    }

    QTemporaryDir faultyDir;
    firestore::Firestore *defaultDb = nullptr;
    // Non-null only after failQueriesOn; TearDown uses it to tell whether the default instance
    // must be restored.
    std::unique_ptr<firestore::Firestore> faultyDb;
    std::unique_ptr<QWidget> window;
    BlogManagementView *view = nullptr;
};

// Opens an author card's menu and checks drawn pixels: the removal entry's rectangle holds the
// style's red, and the password reset entry's rectangle does not.
TEST_F(BlogListStates, TheRemovalEntryOfAnAuthorsMenuIsDrawnInRed)
{
    set(QStringLiteral("blog_authors/u1"), {{"displayName", "Ayşe Yılmaz"},
                                            {"email", "ayse@veltora.test"},
                                            {"status", "active"},
                                            {"createdAt", FieldValue::serverTimestamp()}});
    openView();
    BlogAuthorsTab *tab = view->authorsTab();
    // Waits for the single author row, then runs queued events so the list has handled the new row
    // before cardAt reads it.
    ASSERT_TRUE(waitFor([&] { return tab->model()->rowCount() == 1; }));
    QCoreApplication::processEvents();
    auto card = qobject_cast<BlogAuthorCard *>(tab->list()->cardAt(0));
    ASSERT_TRUE(card);
    ui::TintedMenu *menu = card->menu();
    menu->popup(card->mapToGlobal(QPoint(0, 0)));
    // The menu must be exposed on screen before drawsColour can inspect what it paints.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));

    QAction *removal = nullptr;
    QAction *reset = nullptr;
    // Entries are found by their shown text. If either label changes, the ASSERT below fails
    // instead of testing the wrong entry.
    for (QAction *action : menu->actions()) {
        if (action->text() == QStringLiteral("Yazarlıktan Çıkar"))
            removal = action;
        if (action->text() == QStringLiteral("Yeni Geçici Şifre Belirle"))
            reset = action;
    }
    ASSERT_TRUE(removal && reset);
    // Each check is limited to one action's geometry, so red elsewhere in the menu does not count
    // for or against it.
    EXPECT_TRUE(test::drawsColour(menu, BlogStyle::red(), menu->actionGeometry(removal)));
    EXPECT_FALSE(test::drawsColour(menu, BlogStyle::red(), menu->actionGeometry(reset)));
    menu->close();
}

// Before the first snapshot, each bulletin list is Loading yet already shows its empty text and no
// busy bar. Once its one stored document arrives, the empty text clears and a card exists.
TEST_F(BlogListStates, BulletinListsReadEmptyUntilTheirFirstDelivery)
{
    set(QStringLiteral("newsletter_subscribers/a"),
        {{"email", "a@okur.test"}, {"createdAt", FieldValue::serverTimestamp()}});
    set(QStringLiteral("admin_requests/q1"), {{"type", "guidance_question"},
                                              {"question", "Nasıl çalışmalıyım?"},
                                              {"createdAt", FieldValue::serverTimestamp()}});
    openView();
    view->selectTab(BlogManagementView::Bulletin);
    BlogBulletinTab *tab = view->bulletinTab();
    // One row per list: its model, its view and the empty text expected while loading. The text
    // also labels failures through SCOPED_TRACE.
    const struct
    {
        ui::LiveListModel *model;
        ui::CardListView *list;
        QString empty;
    } lists[] = {
        {tab->subscriberModel(), tab->subscriberList(), QStringLiteral("Henüz bülten abonesi yok.")},
        {tab->questionModel(), tab->questionList(),
         QStringLiteral("Henüz iletilen rehberlik sorusu yok.")},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.empty.toStdString());
        // ASSERT, because the checks below only mean something before the first delivery. They run
        // straight after openView, before the event loop has had a chance to deliver.
        ASSERT_EQ(l.model->state(), ui::LiveListModel::State::Loading);
        EXPECT_EQ(l.list->shownEmptyText(), l.empty);
        EXPECT_FALSE(l.list->busyBar()->isVisible());
    }
    // A second pass, only after every list has been checked in its Loading state.
    for (const auto &l : lists) {
        SCOPED_TRACE(l.empty.toStdString());
        ASSERT_TRUE(waitFor([&] { return l.model->rowCount() == 1; }));
        QCoreApplication::processEvents();
        // An empty string here means no empty text is shown once a row exists.
        EXPECT_EQ(l.list->shownEmptyText(), QString());
        EXPECT_NE(l.list->cardAt(0), nullptr);
    }
}

// Every list's collection fails its query although each holds a document. Each tab must then show
// its empty state with neither error line nor busy bar, and the counters and figures fall back to
// 0.
TEST_F(BlogListStates, FailingQueriesShowTheTabsAsEmpty)
{
    failQueriesOn({QStringLiteral("blog_authors"), QStringLiteral("articles"),
                   QStringLiteral("comments"), QStringLiteral("newsletter_subscribers"),
                   QStringLiteral("admin_requests")});
    // Something stored everywhere, so that an empty tab comes from the failure.
    set(QStringLiteral("blog_authors/u1"),
        {{"displayName", "Ayşe Yılmaz"}, {"createdAt", FieldValue::serverTimestamp()}});
    set(QStringLiteral("articles/a"),
        {{"title", "Plan"}, {"views", 12}, {"createdAt", FieldValue::serverTimestamp()}});
    set(QStringLiteral("articles/a/comments/c1"),
        {{"author", "Okur"}, {"text", "Güzel"}, {"createdAt", FieldValue::serverTimestamp()}});
    set(QStringLiteral("newsletter_subscribers/s1"),
        {{"email", "a@okur.test"}, {"createdAt", FieldValue::serverTimestamp()}});
    set(QStringLiteral("admin_requests/q1"),
        {{"type", "guidance_question"}, {"createdAt", FieldValue::serverTimestamp()}});
    openView();

    BlogAuthorsTab *authors = view->authorsTab();
    // The authors model failing first also shows that the faulty store is the one in use.
    ASSERT_TRUE(failed(authors->model()));
    BlogBulletinTab *bulletin = view->bulletinTab();
    // The bulletin tab appears twice, once for each of its two lists.
    const struct
    {
        BlogManagementView::Tab tab;
        ui::LiveListModel *model;
        ui::CardListView *list;
    } lists[] = {
        {BlogManagementView::Authors, authors->model(), authors->list()},
        {BlogManagementView::Articles, view->articlesTab()->model(), view->articlesTab()->list()},
        {BlogManagementView::Comments, view->commentsTab()->model(), view->commentsTab()->list()},
        {BlogManagementView::Bulletin, bulletin->subscriberModel(), bulletin->subscriberList()},
        {BlogManagementView::Bulletin, bulletin->questionModel(), bulletin->questionList()},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(int(l.tab));
        // Each tab is selected first, so the isVisible checks below look at a shown widget.
        // Otherwise a widget hidden only because its tab is off screen would pass them.
        view->selectTab(l.tab);
        ASSERT_TRUE(failed(l.model));
        QCoreApplication::processEvents();
        // A failed query reads as an empty list, not as an error line.
        EXPECT_TRUE(l.list->isEmptyShown());
        EXPECT_FALSE(l.list->errorLine()->isVisible());
        EXPECT_FALSE(l.list->busyBar()->isVisible());
    }
    // With the authors query failed, the total card reads 0.
    EXPECT_EQ(authors->totalCard()->value(), QStringLiteral("0"));
    view->selectTab(BlogManagementView::Bulletin);
    // The subscriber counter keeps an error text, yet its label still reads zero subscribers.
    ASSERT_TRUE(waitFor([&] { return !bulletin->subscriberCounter()->errorText().isEmpty(); }));
    ASSERT_TRUE(
        waitFor([&] { return bulletin->subscriberCount()->text() == QStringLiteral("0 Abone"); }));
    view->selectTab(BlogManagementView::Analytics);
    // Analytics waits for both its error text and the end of loading before its cards are read;
    // both then show 0.
    ASSERT_TRUE(waitFor([&] { return !view->analyticsTab()->errorText().isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return !view->analyticsTab()->isLoading(); }));
    EXPECT_EQ(view->analyticsTab()->viewsCard()->value(), QStringLiteral("0"));
    EXPECT_EQ(view->analyticsTab()->articlesCard()->value(), QStringLiteral("0"));
}

} // namespace
