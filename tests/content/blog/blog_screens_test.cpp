// The blog centre on screen over the embedded store: the author roads from the header's
// button to removal, articles written, listed, searched and edited, comments of every
// article, the bulletin and the figures.
#include "app/content/blog/admin_edit_article_screen.h"
#include "app/content/blog/blog_add_author_dialog.h"
#include "app/content/blog/blog_analytics_tab.h"
#include "app/content/blog/blog_article_row.h"
#include "app/content/blog/blog_articles_tab.h"
#include "app/content/blog/blog_author_card.h"
#include "app/content/blog/blog_author_result_dialog.h"
#include "app/content/blog/blog_authors_tab.h"
#include "app/content/blog/blog_bulletin_tab.h"
#include "app/content/blog/blog_comment_card.h"
#include "app/content/blog/blog_comments_tab.h"
#include "app/content/blog/blog_management_view.h"
#include "app/content/blog/blog_question_card.h"
#include "app/services/account_guard.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/admin_stat_card.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "platform/firestore/embedded_backend.h"
#include "tests/content/blog/blog_fixture.h"
#include "tests/peers/blocking_wait.h"
#include "tests/support/store_image.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace veltora;
using namespace veltora::content;
using firestore::FieldValue;
using firestore::Map;
using firestore::Value;
using veltora::testing::blockingWait;

namespace {

// Fixture that opens a 1280×720 window holding the blog management view for every test, on top of
// the base fixture's store, accounts and signed-in editor.
class BlogScreens : public test::BlogFixture
{
protected:
    void SetUp() override
    {
        // Base setup runs first, so the store, the blog address and the signed-in admin exist
        // before the view is built.
        BlogFixture::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        view = new BlogManagementView(QStringLiteral("İlker Şahin"), window.get());
        view->resize(1280, 720);
        window->show();
    }

    void TearDown() override
    {
        // Resetting the window deletes the view, its child, before the base fixture tears down the
        // store.
        window.reset();
        BlogFixture::TearDown();
    }

    QString shownMessage() const
    {
        // The text of the message bar currently over the view, or empty when none is shown.
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view);
        return bar ? bar->text() : QString();
    }

    template<typename Card>
    Card *cardAt(ui::CardListView *list, int row)
    {
        // Rows are scrolled into view before cardAt; qobject_cast then gives null for a missing
        // card or a card of another type.
        list->scrollToRow(row);
        return qobject_cast<Card *>(list->cardAt(row));
    }

    std::unique_ptr<QWidget> window;
    BlogManagementView *view = nullptr;
};

} // namespace

// Walks one author through every step on screen: dialog validation and creation, the invitation
// copy, the counters, suspension, a new temporary password and removal, each checked against the
// store and the accounts.
TEST_F(BlogScreens, AnAuthorIsCreatedListedSuspendedResetAndRemoved)
{
    BlogAuthorsTab *tab = view->authorsTab();
    // The list is Ready with no rows before anything is made, so the empty state is seen on a real
    // delivery.
    ASSERT_TRUE(waitFor([&] { return tab->model()->state() == ui::LiveListModel::State::Ready; }));
    EXPECT_TRUE(tab->list()->isEmptyShown());

    view->newAuthorButton()->click();
    auto dialog = ui::ModalSheet::topmost<BlogAddAuthorDialog>(view);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleField()->text(), BlogAddAuthorDialog::kDefaultTitle);
    // The dialog opens with a password already filled in. Regenerate must replace it, and the
    // value left in the field is the one the account gets.
    const QString first = dialog->passwordField()->text();
    dialog->regenerateButton()->click();
    EXPECT_NE(dialog->passwordField()->text(), first);
    const QString password = dialog->passwordField()->text();

    // An address without an @ is refused in the dialog itself, and the dialog stays open for the
    // next try.
    dialog->emailField()->setText(QStringLiteral("yok-at"));
    dialog->submit();
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Geçerli bir e-posta adresi girin."));
    // Spaces around the address are trimmed, so the account is made for the plain address that
    // signsIn uses below.
    dialog->emailField()->setText(QStringLiteral(" ayse@veltora.test "));
    dialog->nameField()->setText(QStringLiteral("Ayşe Yılmaz"));
    dialog->submit();
    // While the author is made, the create button shows a progress sign in place of its
    // text, and keeps its size.
    ASSERT_TRUE(dialog->isBusy());
    QPushButton *create = dialog->submitButton();
    EXPECT_TRUE(create->text().isEmpty());
    auto sign = create->findChild<QWidget *>(QStringLiteral("submitProgress"));
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->isVisibleTo(dialog));
    EXPECT_TRUE(create->rect().contains(sign->geometry()));
    // Counts pixels inside the sign's rectangle whose lightness, on Qt's 0 to 255 scale, is above
    // 200. More than 10 means the sign is actually drawn, not just placed.
    const QImage drawn = create->grab().toImage();
    int light = 0;
    for (int y = sign->y(); y <= sign->geometry().bottom(); ++y) {
        for (int x = sign->x(); x <= sign->geometry().right(); ++x)
            light += drawn.pixelColor(x, y).lightness() > 200 ? 1 : 0;
    }
    EXPECT_GT(light, 10);
    // Cancel is disabled while the request runs.
    EXPECT_FALSE(dialog->cancelButton()->isEnabled());
    BlogAuthorResultDialog *result = nullptr;
    // The account's password hash takes its time on a loaded machine.
    ASSERT_TRUE(waitFor(
        [&] {
            return (result = ui::ModalSheet::topmost<BlogAuthorResultDialog>(view)) != nullptr;
        },
        60000));
    // The account exists and accepts the password shown in the dialog.
    EXPECT_TRUE(signsIn(QStringLiteral("ayse@veltora.test"), password));
    // The result dialog's action copies the invitation text, whose password line follows the
    // invitation format.
    result->actionButton()->click();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("🔑 Geçici Şifreniz: ")
                                                              + password));
    EXPECT_EQ(shownMessage(), QStringLiteral("Yazar davet metni panoya kopyalandı! 📋"));

    // The live list picks up the new author. The counters read one total, one active and none of
    // one with a changed password.
    ASSERT_TRUE(waitFor([&] { return tab->model()->rowCount() == 1; }));
    EXPECT_EQ(tab->totalCard()->value(), QStringLiteral("1"));
    EXPECT_EQ(tab->activeCard()->value(), QStringLiteral("1"));
    EXPECT_EQ(tab->renewedCard()->value(), QStringLiteral("0 / 1"));
    auto card = cardAt<BlogAuthorCard>(tab->list(), 0);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->initialsLabel()->text(), QStringLiteral("AY"));
    // The chip shows the first login is still awaited.
    EXPECT_EQ(card->passwordChip()->text(), QStringLiteral("İlk Giriş Bekleniyor"));
    // The first entry of the card menu is the invitation copy.
    EXPECT_EQ(card->menuEntries().first().first, BlogAuthorCard::kCopyInvite);
    const QString uid = card->author().id;

    // Toggling an active author stores suspended, and the active counter drops to 0 through the
    // live list.
    card->choose(BlogAuthorCard::kToggleStatus);
    ASSERT_TRUE(waitFor([&] { return tab->activeCard()->value() == QStringLiteral("0"); }));
    EXPECT_EQ(get(QStringLiteral("blog_authors/") + uid).get("status").toString(),
              QStringLiteral("suspended"));
    ASSERT_TRUE(waitFor([&] {
        return shownMessage() == QStringLiteral("Yazar durumu 'SUSPENDED' olarak güncellendi.");
    }));
    // The card is looked up again after the row changed instead of reusing the earlier pointer.
    card = cardAt<BlogAuthorCard>(tab->list(), 0);
    EXPECT_EQ(card->statusChip()->text(), QStringLiteral("ASKIDA"));

    card->choose(BlogAuthorCard::kResetTempPass);
    // Reset asks for confirmation and shows the new temporary password in the sheet before
    // anything is written.
    auto confirm = ui::ModalSheet::topmost<ui::ConfirmSheet>(view);
    ASSERT_TRUE(confirm);
    auto shownPassword = confirm->findChild<QLabel *>(QStringLiteral("newTempPassword"));
    ASSERT_TRUE(shownPassword);
    const QString reset = shownPassword->text();
    confirm->answer(true);
    // After confirmation the record holds the shown password, the account signs in with it, and it
    // lands on the clipboard.
    ASSERT_TRUE(waitFor([&] {
        return get(QStringLiteral("blog_authors/") + uid).get("tempPassword").toString() == reset;
    }));
    EXPECT_TRUE(signsIn(QStringLiteral("ayse@veltora.test"), reset));
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::clipboard()->text().contains(reset); }));

    card = cardAt<BlogAuthorCard>(tab->list(), 0);
    // Removal is confirmed, then the row disappears and the user's role returns to user. The
    // account still signs in, so removal takes away authorship, not the account.
    card->choose(BlogAuthorCard::kDeleteAuthor);
    confirm = ui::ModalSheet::topmost<ui::ConfirmSheet>(view);
    ASSERT_TRUE(confirm);
    confirm->answer(true);
    // The message comes after the last write.
    ASSERT_TRUE(waitFor([&] {
        return shownMessage() == QStringLiteral("Kullanıcı yazarlık kadrosundan çıkarıldı.");
    }));
    ASSERT_TRUE(waitFor([&] { return tab->model()->rowCount() == 0; }));
    EXPECT_EQ(get(QStringLiteral("users/") + uid).get("role").toString(), QStringLiteral("user"));
    EXPECT_TRUE(signsIn(QStringLiteral("ayse@veltora.test"), reset));
}

// An address belonging to a staff account is refused with a message. The dialog stays open with
// the typed address, and neither the role nor the author records change.
TEST_F(BlogScreens, AStaffAccountIsRefusedInTheDialog)
{
    const QString uid = addAccount(QStringLiteral("yonetici@veltora.test"),
                                   QStringLiteral("yonetici"));
    BlogAddAuthorDialog *dialog = view->authorsTab()->showAddAuthorDialog();
    dialog->emailField()->setText(QStringLiteral("yonetici@veltora.test"));
    dialog->submit();
    // Up to 60 s, as the request goes through the accounts.
    ASSERT_TRUE(waitFor([&] { return !dialog->isBusy(); }, 60000));
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Yönetici hesapları yazar yapılamaz."));
    EXPECT_TRUE(dialog->isOpen());
    // A click beside it or Escape does not throw the typed address away.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->emailField()->text(), QStringLiteral("yonetici@veltora.test"));
    // The existing role is left as it was, and no author record is made under that account's id.
    EXPECT_EQ(get(QStringLiteral("users/") + uid).get("role").toString(),
              QStringLiteral("yonetici"));
    EXPECT_FALSE(get(QStringLiteral("blog_authors/") + uid).exists());
}

// A staff member with the blog module types a head manager's address in other letters,
// then resets the password on a record filed under the head manager's id: both are refused
// with their texts, and neither a document nor a password changes.
TEST_F(BlogScreens, AHeadManagersAccountIsNeitherMadeAnAuthorNorGivenAPassword)
{
    const QString head = addAccount(QStringLiteral("yonetici@veltora.local"),
                                    QStringLiteral("yonetici"));
    set(QStringLiteral("blog_authors/") + head, {{"uid", head},
                                                 {"email", "yonetici@veltora.local"},
                                                 {"displayName", "Baş Yönetici"},
                                                 {"status", "active"},
                                                 {"createdAt", firestore::Timestamp::now()}});
    BlogAuthorsTab *tab = view->authorsTab();
    ASSERT_TRUE(waitFor([&] { return tab->model()->rowCount() == 1; }));
    // A snapshot of the whole store file, compared at the end to show that neither refusal wrote
    // anything.
    const test::StoreImage before = test::StoreImage::of(store->storePath());

    BlogAddAuthorDialog *dialog = tab->showAddAuthorDialog();
    // The same address in upper case; the refusal below shows the guard compares addresses without
    // regard to case.
    dialog->emailField()->setText(QStringLiteral("YONETICI@veltora.local"));
    dialog->submit();
    ASSERT_TRUE(waitFor([&] { return !dialog->isBusy() && !dialog->errorText().isEmpty(); }));
    EXPECT_EQ(dialog->errorText(), services::AccountGuard::kStaffAuthor);
    dialog->dismiss();

    auto card = cardAt<BlogAuthorCard>(tab->list(), 0);
    ASSERT_TRUE(card);
    // The card belongs to the record filed under the head manager's id, so the reset targets that
    // account.
    ASSERT_EQ(card->author().id, head);
    card->choose(BlogAuthorCard::kResetTempPass);
    auto confirm = ui::ModalSheet::topmost<ui::ConfirmSheet>(view);
    ASSERT_TRUE(confirm);
    confirm->answer(true);
    ASSERT_TRUE(waitFor([&] { return shownMessage() == services::AccountGuard::kNotAnAuthor; }));

    EXPECT_EQ(test::StoreImage::of(store->storePath()), before);
    // The account still signs in with the fixture's password kPassword, so its password was not
    // changed.
    EXPECT_TRUE(signsIn(QStringLiteral("yonetici@veltora.local"), kPassword));
}

// Seventy articles: the list loads only a first page, newest first, yet a search finds the oldest
// article outside that page.
TEST_F(BlogScreens, ManyArticlesAreDrawnFromTheFirstPageAndASearchReadsOn)
{
    // The oldest article alone is about the exam week.
    const int count = 70;
    // Ids run a000 to a069, and createdAt grows by one second with i, so a069 is the newest and
    // a000 the oldest.
    for (int i = 0; i < count; ++i) {
        set(QStringLiteral("articles/a%1").arg(i, 3, 10, QLatin1Char('0')),
            {{"title", i == 0 ? QStringLiteral("Sınav Haftası") : QStringLiteral("Yazı %1").arg(i)},
             {"content", QStringLiteral("<p>Metin</p>")},
             {"createdAt", firestore::Timestamp{1700000000 + i, 0}}});
    }
    view->selectTab(BlogManagementView::Articles);
    BlogArticlesTab *tab = view->articlesTab();
    ASSERT_TRUE(waitFor([&] { return tab->model()->rowCount() > 0; }));
    EXPECT_EQ(tab->model()->snapshotAt(0).id(),
              QStringLiteral("a%1").arg(count - 1, 3, 10, QLatin1Char('0')));
    // Fewer than 70 loaded documents shows the list reads a first page, not the whole collection.
    EXPECT_LT(tab->model()->documents().size(), count) << "the first page, not every article";

    // A lower-case search finds the capitalised title of a000, which is not in the loaded page.
    tab->setSearchText(QStringLiteral("sınav"));
    ASSERT_TRUE(waitFor([&] { return tab->model()->rowCount() == 1; }));
    EXPECT_EQ(tab->model()->snapshotAt(0).id(), QStringLiteral("a000"));
}

// Writes an article in the editor, checks the row and the stored fields, searches, then edits it.
// The edit keeps the stored figures and creation time and takes the editor's name.
TEST_F(BlogScreens, AnArticleIsWrittenListedSearchedAndEdited)
{
    view->selectTab(BlogManagementView::Articles);
    BlogArticlesTab *tab = view->articlesTab();
    ASSERT_TRUE(waitFor([&] { return tab->model()->state() == ui::LiveListModel::State::Ready; }));

    tab->newButton()->click();
    AdminEditArticleScreen *editor = view->editor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->isLoading());
    EXPECT_EQ(editor->pageTitle()->text(), QStringLiteral("Yeni Makale Oluştur"));
    editor->titleField()->setText(QStringLiteral("Sınav Stresiyle Başa Çıkmak"));
    editor->contentField()->setText(QStringLiteral("<p>Nefes egzersizi</p>"));
    // Spaced and blank tag parts are stored below as the list stres, plan.
    editor->tagsField()->setText(QStringLiteral(" stres , ,plan "));
    editor->setCategory(QStringLiteral("psikoloji"));
    blockingWait(editor->saveArticle());
    // The message is already shown when saveArticle completes; the editor then closes.
    EXPECT_EQ(shownMessage(), QStringLiteral("Makale başarıyla kaydedildi! 🚀"));
    ASSERT_TRUE(waitFor([&] { return view->editor() == nullptr; }));

    ASSERT_TRUE(waitFor([&] { return tab->model()->rowCount() == 1; }));
    auto row = cardAt<BlogArticleRow>(tab->list(), 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->categoryBadge()->text(), QStringLiteral("PSIKOLOJI"));
    // The author badge shows the name the view was built with.
    EXPECT_EQ(row->authorBadge()->text(), QStringLiteral("İlker Şahin"));
    EXPECT_EQ(row->viewsBadge()->text(), QStringLiteral("0 Okunma"));
    const QString id = row->articleId();
    Map stored = get(QStringLiteral("articles/") + id).data();
    EXPECT_EQ(stored.value("tags"), Value(firestore::Array{"stres", "plan"}));
    // A new article stores an empty reactionCounts map and no reactions field.
    EXPECT_EQ(stored.value("reactionCounts"), Value(Map()));
    EXPECT_FALSE(stored.contains("reactions"));

    // Someone else's figures and name; the edit keeps the figures and takes the name.
    set(QStringLiteral("articles/") + id,
        {{"views", 12}, {"authorName", "Başka Yazar"}, {"reactions", Map{{"bulb", 2}}}}, true);
    const Value created = stored.value("createdAt");
    // The search is trimmed, ignores case and looks in the content. A blank search shows every row
    // again.
    tab->setSearchText(QStringLiteral("  NEFES "));
    EXPECT_EQ(tab->model()->rowCount(), 1) << "found in the content, whatever the case";
    tab->setSearchText(QStringLiteral("tarih"));
    EXPECT_EQ(tab->model()->rowCount(), 0);
    tab->setSearchText(QStringLiteral("   "));
    EXPECT_EQ(tab->model()->rowCount(), 1);

    row = cardAt<BlogArticleRow>(tab->list(), 0);
    row->editButton()->click();
    editor = view->editor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(waitFor([&] { return !editor->isLoading(); }));
    EXPECT_EQ(editor->pageTitle()->text(), QStringLiteral("Makaleyi Düzenle"));
    // Reopening turns the stored tag list back into comma-separated text.
    EXPECT_EQ(editor->tagsField()->text(), QStringLiteral("stres, plan"));
    EXPECT_EQ(editor->category(), QStringLiteral("psikoloji"));
    editor->titleField()->setText(QStringLiteral("Yeni Başlık"));
    blockingWait(editor->saveArticle());
    stored = get(QStringLiteral("articles/") + id).data();
    EXPECT_EQ(stored.value("title").toString(), QStringLiteral("Yeni Başlık"));
    // The edit writes the title and the current editor's name, while views, createdAt and
    // reactions stay as stored.
    EXPECT_EQ(stored.value("authorName").toString(), QStringLiteral("İlker Şahin"));
    EXPECT_EQ(stored.value("views"), Value(12));
    EXPECT_EQ(stored.value("createdAt"), created);
    EXPECT_EQ(stored.value("reactions"), Value(Map{{"bulb", 2}}));
    // The row's badge counts the bulb reaction, 2, unlike the figure totals.
    ASSERT_TRUE(waitFor([&] {
        auto shown = cardAt<BlogArticleRow>(tab->list(), 0);
        return shown && shown->reactionsBadge()->text() == QStringLiteral("2 Reaksiyon");
    }));
}

// The article editor is a full page over the whole window: over the dashboard's sidebar
// beside the blog screen too, following the window's size; leaving it shows both again.
TEST_F(BlogScreens, TheArticleEditorOpensOverTheWholeWindow)
{
    // A dashboard whose red 240 px sidebar sits to the left of the blog view, so the editor's
    // coverage can be seen in pixels.
    QWidget dashboard;
    dashboard.resize(1280, 720);
    auto row = new QHBoxLayout(&dashboard);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto sidebar = new QWidget(&dashboard);
    sidebar->setFixedWidth(240);
    sidebar->setAutoFillBackground(true);
    QPalette red = sidebar->palette();
    red.setColor(QPalette::Window, Qt::red);
    sidebar->setPalette(red);
    row->addWidget(sidebar);
    auto centre = new BlogManagementView(QStringLiteral("İlker Şahin"), &dashboard);
    row->addWidget(centre, 1);
    dashboard.show();
    centre->selectTab(BlogManagementView::Articles);

    centre->articlesTab()->newButton()->click();
    QPointer<AdminEditArticleScreen> editor = centre->editor();
    ASSERT_TRUE(editor);
    // The editor is parented to the top-level window, not to the blog view, and fills its whole
    // rectangle.
    EXPECT_EQ(editor->parentWidget(), &dashboard);
    EXPECT_EQ(editor->geometry(), dashboard.rect());
    EXPECT_TRUE(editor->isVisible());
    QImage shot = dashboard.grab().toImage();
    // Pixel (10, 700) lies in the sidebar's column; it shows the theme background, so the editor
    // covers the sidebar.
    EXPECT_EQ(shot.pixelColor(10, 700), ui::Theme::background()) << "the sidebar shows through";
    // The back button sits left of x = 240, over the sidebar's column.
    EXPECT_LT(editor->backButton()->mapTo(&dashboard, QPoint(0, 0)).x(), 240);

    // The editor follows the window's new size.
    dashboard.resize(1100, 660);
    EXPECT_EQ(editor->geometry(), dashboard.rect());

    editor->backButton()->click();
    // The QPointer turns null once the editor is deleted.
    ASSERT_TRUE(waitFor([&] { return !editor; }));
    EXPECT_EQ(centre->editor(), nullptr);
    shot = dashboard.grab().toImage();
    // The sidebar's red is visible again at (10, 600).
    EXPECT_EQ(shot.pixelColor(10, 600), QColor(Qt::red));

    // Leaving the blog screen takes an open editor with it.
    centre->articlesTab()->newButton()->click();
    editor = centre->editor();
    ASSERT_TRUE(editor);
    // Deleting the blog view deletes the editor too, although the editor's parent is the
    // dashboard.
    delete centre;
    EXPECT_FALSE(editor);
}

TEST_F(BlogScreens, BadArticleInputIsRefusedBeforeSaving)
{
    // An empty id opens the editor for a new article directly.
    AdminEditArticleScreen *editor = view->openArticleEditor(QString());
    editor->tagsField()->setText(QStringLiteral(",,"));
    blockingWait(editor->saveArticle());
    // Tags made only of commas are refused before any write.
    EXPECT_TRUE(shownMessage().startsWith(QStringLiteral("Etiketler yalnızca virgül")));
    editor->tagsField()->setText(QString());
    editor->imageField()->setText(QStringLiteral("ftp://img.test/a.png"));
    blockingWait(editor->saveArticle());
    EXPECT_TRUE(shownMessage().startsWith(QStringLiteral("Görsel URL")));
    // Neither refused save wrote an article, and the editor stays open.
    EXPECT_TRUE(documents(QStringLiteral("articles")).isEmpty());
    EXPECT_EQ(view->editor(), editor);
}

TEST_F(BlogScreens, AnArticleThatCouldNotBeLoadedIsNeverSavedOver)
{
    const QString id = add(QStringLiteral("articles"),
                           {{"title", "Kayıtlı"},
                            {"content", "<p>gövde</p>"},
                            {"createdAt", FieldValue::serverTimestamp()}});
    firestore::Firestore *database = db();
    // The read fails: no database while the editor loads.
    firestore::Firestore::setInstance(nullptr);
    AdminEditArticleScreen *editor = view->openArticleEditor(id);
    ASSERT_TRUE(waitFor([&] { return !editor->isLoading(); }));
    // The instance is restored before the assertions, so the save below and TearDown have a store.
    firestore::Firestore::setInstance(database);
    EXPECT_TRUE(editor->loadFailed());
    // After a failed load, save is disabled and the error line is shown. Calling saveArticle
    // directly still leaves the stored title untouched.
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_TRUE(editor->errorLine()->isVisible());
    blockingWait(editor->saveArticle());
    EXPECT_EQ(get(QStringLiteral("articles/") + id).get("title").toString(),
              QStringLiteral("Kayıtlı"));

    // A deleted article: the form stays empty and saving reports the missing document.
    AdminEditArticleScreen *gone = view->openArticleEditor(QStringLiteral("silinmis"));
    ASSERT_TRUE(waitFor([&] { return !gone->isLoading(); }));
    // A missing document is not a failed load. Saving reports an error and does not create the
    // document.
    EXPECT_FALSE(gone->loadFailed());
    blockingWait(gone->saveArticle());
    EXPECT_TRUE(shownMessage().startsWith(QStringLiteral("Hata: ")))
        << shownMessage().toStdString();
    EXPECT_FALSE(get(QStringLiteral("articles/silinmis")).exists());
}

// Comments from every article's comments subcollection appear in one list, newest first and capped
// at 40. A delete removes the comment from its own article.
TEST_F(BlogScreens, CommentsOfEveryArticleShowTogether)
{
    const QString first = add(QStringLiteral("articles"), {{"title", "Bir"}});
    const QString second = add(QStringLiteral("articles"), {{"title", "İki"}});
    // Three comments on the first article at 1, 2 and 3 s; one on the second at 10 s, which is the
    // newest.
    for (int i = 0; i < 3; ++i) {
        add(QStringLiteral("articles/") + first + QStringLiteral("/comments"),
            {{"author", "ayşe"},
             {"text", QStringLiteral("Birinci %1").arg(i)},
             {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(1000 * (i + 1))}});
    }
    add(QStringLiteral("articles/") + second + QStringLiteral("/comments"),
        {{"text", "İkinci yazıya"},
         {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(10000)}});
    view->selectTab(BlogManagementView::Comments);
    BlogCommentsTab *tab = view->commentsTab();
    ASSERT_TRUE(waitFor([&] { return tab->model()->rowCount() == 4; }));
    auto newest = cardAt<BlogCommentCard>(tab->list(), 0);
    ASSERT_TRUE(newest);
    // A comment with no author shows a default name and that name's initial.
    EXPECT_EQ(newest->authorLabel()->text(), QStringLiteral("Okur"));
    EXPECT_EQ(newest->badgeLabel()->text(), QStringLiteral("O"));
    EXPECT_EQ(newest->textLabel()->text(), QStringLiteral("İkinci yazıya"));
    auto older = cardAt<BlogCommentCard>(tab->list(), 1);
    // The author ayşe shows the upper-cased initial A.
    EXPECT_EQ(older->badgeLabel()->text(), QStringLiteral("A"));

    // Deleting leaves 2 of the first article's 3 comments, with the list dropping to 3.
    older->deleteButton()->click();
    ASSERT_TRUE(waitFor([&] { return shownMessage() == QStringLiteral("Yorum silindi."); }));
    ASSERT_TRUE(waitFor([&] { return tab->model()->rowCount() == 3; }));
    EXPECT_EQ(documents(QStringLiteral("articles/") + first + QStringLiteral("/comments")).size(),
              2);

    // At most the 40 newest.
    for (int i = 0; i < 40; ++i) {
        add(QStringLiteral("articles/") + second + QStringLiteral("/comments"),
            {{"text", "yeni"}, {"createdAt", FieldValue::serverTimestamp()}});
    }
    // After 40 newer comments, 43 exist but the list shows 40. Its last row is one of the new
    // ones, so all the older comments fall out of the cap.
    ASSERT_TRUE(waitFor([&] {
        return tab->model()->rowCount() == 40
               && tab->model()->documents().last().get("text").toString() == QStringLiteral("yeni");
    }));
}

// Subscribers and guidance questions on the bulletin tab: the counter against the list, question
// order and status, writing an answer and deleting.
TEST_F(BlogScreens, BulletinSubscribersAndGuidanceQuestions)
{
    set(QStringLiteral("newsletter_subscribers/a"),
        {{"email", "a@okur.test"}, {"createdAt", FieldValue::serverTimestamp()}});
    set(QStringLiteral("newsletter_subscribers/b"),
        {{"email", "b@okur.test"}, {"createdAt", FieldValue::serverTimestamp()}});
    set(QStringLiteral("newsletter_subscribers/c"), {{"email", "c@okur.test"}});
    set(QStringLiteral("admin_requests/q1"),
        {{"type", "guidance_question"},
         {"question", "Nasıl çalışmalıyım?"},
         {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(1000)}});
    set(QStringLiteral("admin_requests/q2"),
        {{"type", "guidance_question"},
         {"status", "resolved"},
         {"question", "Tamam"},
         {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(2000)}});
    set(QStringLiteral("admin_requests/r1"),
        {{"type", "suggestion"},
         {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(3000)}});

    view->selectTab(BlogManagementView::Bulletin);
    BlogBulletinTab *tab = view->bulletinTab();
    // The counter counts all three subscribers, but the list shows two; the subscriber stored
    // without createdAt is counted, not listed.
    ASSERT_TRUE(
        waitFor([&] { return tab->subscriberCount()->text() == QStringLiteral("3 Abone"); }));
    ASSERT_TRUE(waitFor([&] { return tab->subscriberModel()->rowCount() == 2; }));
    // Only the two guidance questions are listed; the suggestion is left out.
    ASSERT_TRUE(waitFor([&] { return tab->questionModel()->rowCount() == 2; }));
    // Newest first: q2 at 2000 ms, then q1 at 1000 ms.
    auto resolved = cardAt<BlogQuestionCard>(tab->questionList(), 0);
    auto pending = cardAt<BlogQuestionCard>(tab->questionList(), 1);
    EXPECT_EQ(resolved->statusChip()->text(), QStringLiteral("TAMAMLANDI"));
    EXPECT_EQ(pending->statusChip()->text(), QStringLiteral("CEVAP BEKLİYOR"));

    // Write opens an empty new-article editor. Going back without saving leaves q1's status unset.
    pending->writeButton()->click();
    ASSERT_TRUE(view->editor());
    EXPECT_TRUE(view->editor()->articleId().isEmpty());
    EXPECT_TRUE(view->editor()->titleField()->text().isEmpty());
    view->editor()->backButton()->click();
    ASSERT_TRUE(waitFor([&] { return view->editor() == nullptr; }));
    EXPECT_EQ(get(QStringLiteral("admin_requests/q1")).get("status").type(), Value::Type::Null);

    // Deleting the first card removes q2's document.
    cardAt<BlogQuestionCard>(tab->questionList(), 0)->deleteButton()->click();
    ASSERT_TRUE(waitFor([&] { return tab->questionModel()->rowCount() == 1; }));
    EXPECT_FALSE(get(QStringLiteral("admin_requests/q2")).exists());
}

// Stores articles whose counts are fractional, textual, negative, missing or under a dotted key.
// The analytics totals must equal the sums of what the article readers make of each stored
// document.
TEST_F(BlogScreens, FiguresAgreeWithEveryArticleRead)
{
    // Counts of every shape: each as the article rows read it, summed over every article.
    const QList<Map> articles = {
        {{"views", 2.7},
         {"reactions", Map{{"clap", 1.9}, {"heart", 2}, {"fire", 3}, {"bulb", 50}}}},
        {{"views", "12"}, {"reactions", "çok"}},
        {{"views", -4}, {"reactions", Map{{"fire", "2"}, {"heart", -1}}}},
        {{"title", "Yalnız"}},
        {{"views", 9}, {"reactions.clap", 7}},
    };
    for (qsizetype i = articles.size() - 1; i >= 0; --i)
        set(QStringLiteral("articles/x%1").arg(i), articles.at(i));
    // The expected totals are computed with the same readers the rows use, over what the store
    // returns, not written by hand.
    qint64 views = 0;
    qint64 reactions = 0;
    for (qsizetype i = 0; i < articles.size(); ++i) {
        const Map data = get(QStringLiteral("articles/x%1").arg(i)).data();
        views += BlogArticle::views(data);
        // false leaves the bulb out, as the totals do.
        reactions += BlogArticle::reactions(data, false);
    }

    view->selectTab(BlogManagementView::Analytics);
    BlogAnalyticsTab *tab = view->analyticsTab();
    // Waits until all 5 articles are counted before comparing the totals.
    ASSERT_TRUE(waitFor([&] { return tab->articlesCard()->value() == QStringLiteral("5"); }));
    EXPECT_EQ(tab->viewsCard()->value(), QString::number(views));
    EXPECT_EQ(tab->reactionsCard()->value(), QString::number(reactions));
    // Equal reads in name order, those without a number as 0.
    EXPECT_EQ(tab->rankingRows(), QStringList({QStringLiteral("01||GENEL|9 Okunma"),
                                               QStringLiteral("02||GENEL|2 Okunma"),
                                               QStringLiteral("03||GENEL|0 Okunma"),
                                               QStringLiteral("04|Yalnız|GENEL|0 Okunma"),
                                               QStringLiteral("05||GENEL|-4 Okunma")}));
}

// Figures over every article, worked out by a count listener in the store. They update live when
// an article changes, and the listener is dropped when the tab is left.
TEST_F(BlogScreens, FiguresOverEveryArticle)
{
    view->selectTab(BlogManagementView::Analytics);
    BlogAnalyticsTab *tab = view->analyticsTab();
    ASSERT_TRUE(waitFor([&] { return !tab->isLoading(); }));
    // An empty store reads 0 views and no ranking rows.
    EXPECT_EQ(tab->viewsCard()->value(), QStringLiteral("0"));
    EXPECT_TRUE(tab->rankingRows().isEmpty());

    set(QStringLiteral("articles/a"),
        {{"title", "Az"}, {"views", 3}, {"reactions", Map{{"clap", 1}, {"bulb", 5}}}});
    set(QStringLiteral("articles/b"), {{"title", "Çok"}, {"views", 30}, {"category", "taktik"}});
    set(QStringLiteral("articles/c"), {{"views", 7},
                                       {"reactions", Map{{"fire", 2}}},
                                       {"createdAt", FieldValue::serverTimestamp()}});
    ASSERT_TRUE(waitFor([&] { return tab->articlesCard()->value() == QStringLiteral("3"); }));
    // Views are 3 + 30 + 7 = 40. Reactions are 1 clap plus 2 fire, 3, with the bulb's 5 left out.
    EXPECT_EQ(tab->viewsCard()->value(), QStringLiteral("40"));
    EXPECT_EQ(tab->reactionsCard()->value(), QStringLiteral("3"));
    // The ranking orders by views, highest first. A missing category shows as GENEL and a missing
    // title as empty.
    EXPECT_EQ(tab->rankingRows(), QStringList({QStringLiteral("01|Çok|TAKTIK|30 Okunma"),
                                               QStringLiteral("02||GENEL|7 Okunma"),
                                               QStringLiteral("03|Az|GENEL|3 Okunma")}));
    // Worked out by the store: no article reaches this thread.
    auto store = static_cast<firestore::EmbeddedBackend *>(db()->backend());
    EXPECT_EQ(store->queryListenersOn(QStringLiteral("articles")), 0);
    // One count listener and no query listener on articles.
    EXPECT_EQ(store->countListenersOn(QStringLiteral("articles")), 1);

    // A change of one article's reads reorders the ranking.
    set(QStringLiteral("articles/a"), {{"title", "Az"}, {"views", 31}}, true);
    // a's views become 31, so 31 + 30 + 7 = 68, and a moves to the top of the ranking.
    ASSERT_TRUE(waitFor([&] { return tab->viewsCard()->value() == QStringLiteral("68"); }));
    EXPECT_EQ(tab->rankingRows().value(0), QStringLiteral("01|Az|GENEL|31 Okunma"));
    view->selectTab(BlogManagementView::Articles);
    // Leaving the analytics tab drops its count listener.
    EXPECT_EQ(store->countListenersOn(QStringLiteral("articles")), 0);
}
