/*
 * Tests for the staff accounts screen, AdminManagementView, run against the store that
 * StaffFixture provides. Each test seeds user documents, works as the head manager that SetUp adds
 * and signs in, and builds the view in its own window with show(). It then drives the view through
 * its live list model, its cards, its confirm sheets and its message bar. Most checks poll with
 * waitFor, because the list and the bar change only once the store's listeners answer. card()
 * links the model to the widgets: a card exists only for a row scrolled into view. The last tests
 * reach the screen, the deck studio and the guide through AdminDashboard, and set the session's
 * 2FA flag around that.
 */
#include "tests/peers/blocking_wait.h"
#include "tests/staff/screen_helpers.h"
#include "tests/staff/staff_fixture.h"
#include "tests/stubs/spoilt_document.h"

#include "app/content/decks/hap_bilgi_yonetim_screen.h"
#include "app/content/content_modules.h"
#include "app/content/decks/hap_deck_grid.h"
#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/panel_module.h"
#include "app/services/account_guard.h"
#include "app/session/session_state.h"
#include "app/staff/accounts/admin_management_view.h"
#include "app/staff/accounts/audit_log_dialog.h"
#include "app/staff/accounts/permission_editor_dialog.h"
#include "app/staff/accounts/staff_card.h"
#include "app/staff/accounts/staff_login_row.h"
#include "app/staff/accounts/staff_store.h"
#include "app/staff/guide/admin_guide_view.h"
#include "app/staff/staff_modules.h"
#include "app/ui/admin_stat_card.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/full_page.h"
#include "app/ui/live_list_model.h"
#include "app/ui/scrolling_page.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QPushButton>
#include <QScrollBar>

using namespace veltora;
using namespace veltora::staff;
using veltora::test::barColor;
using veltora::test::barText;
using veltora::test::click;
using veltora::testing::blockingWait;

namespace {

// The fixture owns the window; view is a plain pointer because the window's layout takes it as a
// child, so destroying the window destroys the view.
class AdminManagementViewTest : public test::StaffFixture
{
protected:
    void SetUp() override
    {
        StaffFixture::SetUp();
        // The head manager is the viewer in every show() call. Tests look up its row and change
        // its role in the store to test refusals.
        managerUid = addStaff("mehmet@veltora.test", "yonetici", {{"displayName", "Mehmet Demir"}});
        // Signing in as this account makes it the user whose role the store checks when a demotion
        // commits.
        signIn("mehmet@veltora.test", kPassword);
    }

    void TearDown() override
    {
        // The window, and with it the view and its listeners, goes away before the fixture tears
        // down the store they read.
        window.reset();
        StaffFixture::TearDown();
    }

    // Replaces any earlier window with a new 1280x720 one. The viewer passed in is the managerUid
    // account with the same role as the view. The wait for exposure makes later geometry and
    // visibility checks see a laid-out widget.
    AdminManagementView *show(const QString &role = QStringLiteral("yonetici"))
    {
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        auto layout = new QVBoxLayout(window.get());
        view = new AdminManagementView(role,
                                       {managerUid, "mehmet@veltora.test", "Mehmet Demir", role});
        layout->addWidget(view);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return view;
    }

    /// The account's card, its row scrolled into the page's view (only rows in view have
    /// cards).
    StaffCard *card(const QString &uid)
    {
        // Stays null if waitFor runs out of time, so callers ASSERT on the result.
        StaffCard *shown = nullptr;
        // Each try scrolls and lays out again. The row can be missing while the model is still
        // loading, and a card is built only for a row in view after layoutCards.
        waitFor([&] {
            const int row = view->staffModel()->rowOf(uid);
            if (row < 0)
                return false;
            view->staffList()->scrollToRow(row);
            view->staffList()->layoutCards();
            shown = view->cardOf(uid);
            return shown != nullptr;
        });
        return shown;
    }

    QString managerUid;
    std::unique_ptr<QWidget> window;
    AdminManagementView *view = nullptr;
};

} // namespace

// The role "admin" is not enough. The view shows the red kOnlyHeadManagers notice in place of its
// content and builds neither the card list nor the invite button.
TEST_F(AdminManagementViewTest, OnlyHeadManagersSeeTheContent)
{
    show("admin");
    EXPECT_FALSE(view->showsContent());
    const QLabel *notice = view->findChild<QLabel *>("onlyHeadManagers");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), AdminManagementView::kOnlyHeadManagers);
    EXPECT_EQ(test::textColor(notice), ui::Theme::red());
    EXPECT_FALSE(view->findChild<ui::CardListView *>());
    EXPECT_FALSE(view->findChild<QPushButton *>("inviteButton"));
}

TEST_F(AdminManagementViewTest, CardsShowTheAccountsAsStored)
{
    // The permission map mixes the boolean true, the text "true" and false. Only the boolean
    // counts, which gives "1 Aktif Yetki" below. "bare" has neither a name nor a mail, and
    // "member" has the role "user".
    const QString plain = addStaff("ayse@veltora.test", "admin",
                                   {{"permissions", firestore::Map{{"Görevlerim", true},
                                                                   {"Genel Özet", "true"},
                                                                   {"Sıralama", false}}}});
    set("users/bare", {{"role", "admin"}});
    set("users/member", {{"role", "user"}, {"displayName", "Üye"}});
    show();
    // The group figure is fixed and does not wait for the store: five groups, as
    // PermissionCatalogue::groups() lists them.
    EXPECT_EQ(view->groupCountCard()->value(), "5 KATEGORİ");
    // The staff figure follows the live query. 3 is the manager, ayse and bare; member is left
    // out.
    EXPECT_TRUE(waitFor([&] { return view->staffCountCard()->value() == "3"; }));

    struct Case
    {
        QString uid;
        QString title;
        QString subtitle;
        QColor avatar;
        QString status;
        QColor statusColour;
    };
    // The head manager's avatar and status both use this amber. Admins get a blue avatar and a
    // green status.
    const QColor amber(0xF5, 0x9E, 0x0B);
    // The title falls back to the mail's local part ("ayse") when there is no displayName. With
    // neither field it falls back to "İsimsiz" and "E-posta yok". The head manager's subtitle
    // reads "Tam Yetkili" in place of a permission count.
    const QList<Case> cases{
        {managerUid, "Mehmet Demir", "mehmet@veltora.test • Tam Yetkili", amber, "BAŞ YÖNETİCİ",
         amber},
        {plain, "ayse", "ayse@veltora.test • 1 Aktif Yetki", ui::Theme::blue(), "YETKİLİ ADMİN",
         ui::Theme::green()},
        {"bare", "İsimsiz", "E-posta yok • 0 Aktif Yetki", ui::Theme::blue(), "YETKİLİ ADMİN",
         ui::Theme::green()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The card is expanded before it is looked up, so the demote button checked below is laid
        // out.
        view->toggleCard(c.uid);
        StaffCard *shown = card(c.uid);
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->isExpanded());
        EXPECT_EQ(shown->titleLabel()->text(), c.title);
        EXPECT_EQ(shown->subtitleLabel()->text(), c.subtitle);
        // None of these accounts has a stored sign-in, so each card shows "Giriş Yapılmadı".
        EXPECT_EQ(shown->lastActiveLabel()->text(), "Giriş Yapılmadı");
        EXPECT_EQ(shown->statusLabel()->text(), c.status);
        EXPECT_EQ(test::textColor(shown->statusLabel()), c.statusColour);
        EXPECT_TRUE(test::drawsColour(shown, c.avatar, 4));
        EXPECT_TRUE(shown->demoteButton()->isVisible());
    }
    // An account with the role "user" never gets a row.
    EXPECT_LT(view->staffModel()->rowOf("member"), 0);

    // A demotion elsewhere takes the card away and the count down.
    blockingWait(db()->doc("users/bare").update({{"role", "user"}}));
    // The row leaves the model once the role is no longer a staff role, and the figure then drops
    // from 3 to 2.
    EXPECT_TRUE(waitFor([&] { return view->staffModel()->rowOf("bare") < 0; }));
    EXPECT_TRUE(waitFor([&] { return view->staffCountCard()->value() == "2"; }));
}

TEST_F(AdminManagementViewTest, ThePageScrollsAsAWholeToTheLastCardsButtons)
{
    // Eight admins plus the manager make nine rows, more than a 1024x640 window can show at once.
    for (int i = 0; i < 8; ++i)
        addStaff(QStringLiteral("admin%1@veltora.test").arg(i), "admin");
    show();
    // The window shrinks after show(), so the page content is taller than the page.
    window->resize(1024, 640);
    ASSERT_TRUE(waitFor([&] { return view->staffModel()->rowCount() == 9; }));
    // The account at the bottom of the list.
    const QString last = view->staffModel()->idAt(8);
    // Figures, then the deck tile on a row of its own, then the list.
    QWidget *tile = view->findChild<QWidget *>(QStringLiteral("deckStudioTile"));
    ASSERT_TRUE(tile);
    // Vertical order, by y coordinates: the row of figure cards, then the deck tile below it, then
    // the list below the tile.
    EXPECT_GT(tile->y(), view->staffCountCard()->parentWidget()->geometry().bottom());
    EXPECT_GT(view->staffList()->y(), tile->geometry().bottom());

    const int row = view->staffModel()->rowOf(last);
    ASSERT_GE(row, 0);
    // The card is expanded before the list scrolls to its row, so the card built for it is already
    // open.
    view->toggleCard(last);
    view->staffList()->scrollToRow(row);
    StaffCard *shown = nullptr;
    ASSERT_TRUE(waitFor([&] {
        view->staffList()->layoutCards();
        shown = view->cardOf(last);
        return shown && shown->isExpanded();
    }));
    // The list never scrolls by itself: the page brought the card's buttons into view.
    EXPECT_EQ(view->staffList()->verticalScrollBar()->maximum(), 0);
    // Scrolled to its end (once the grown card has made the page longer), the page shows
    // the buttons of the last card whole.
    QScrollBar *pageBar = view->page()->verticalScrollBar();
    // Each try moves the page bar to its current maximum, because the card's growth can raise that
    // maximum after a layout. It then maps the demote button into view coordinates and requires
    // the whole rect inside the view.
    const auto buttonInView = [&] {
        pageBar->setValue(pageBar->maximum());
        view->staffList()->layoutCards();
        shown = view->cardOf(last);
        if (!shown)
            return false;
        const QRect button(shown->demoteButton()->mapTo(view, QPoint(0, 0)),
                           shown->demoteButton()->size());
        return view->rect().contains(button);
    };
    ASSERT_TRUE(waitFor(buttonInView));
    EXPECT_TRUE(shown->demoteButton()->isVisible());
}

// 75 admins plus the manager make 76 staff accounts, and 75 members are mixed in. All are written
// in one batch commit.
TEST_F(AdminManagementViewTest, ManyStaffAccountsAreReadAPageAheadOfThePagesScrolling)
{
    // With the head manager signed in: 76 staff accounts among ordinary members.
    const int count = 75;
    firestore::WriteBatch batch = db()->batch();
    for (int i = 0; i < count; ++i) {
        // Ids are zero-padded to three digits, so they run from admin000 to admin074.
        batch.set(db()->doc(QStringLiteral("users/admin%1").arg(i, 3, 10, QLatin1Char('0'))),
                  {{"role", "admin"}, {"displayName", QStringLiteral("Admin %1").arg(i)}});
        batch.set(db()->doc(QStringLiteral("users/uye%1").arg(i)), {{"role", "user"}});
    }
    veltora::testing::blockingWait(batch.commit());
    show();
    ui::LiveListModel *model = view->staffModel();
    // Ready marks the end of the first read. Only then do rowCount and documents() describe a
    // whole page.
    ASSERT_TRUE(waitFor([&] { return model->state() == ui::LiveListModel::State::Ready; }));
    // The first cards come from the first page, not from every account.
    ASSERT_GT(model->rowCount(), 0);
    // documents() holds what has been read so far. Fewer than 76 documents, with canLoadMore true,
    // shows that the read stopped at a page.
    const qsizetype firstPage = model->documents().size();
    EXPECT_LT(firstPage, count + 1);
    EXPECT_TRUE(model->canLoadMore());
    // Its end is below the page's view: no further page is read before the page scrolls.
    // A change of a shown account is delivered by whichever listener reads the list.
    view->staffList()->layoutCards();
    // Laying out and flushing posted events lets any further read the layout would ask for start
    // now, before the page size is compared below.
    QCoreApplication::sendPostedEvents();
    // admin000 belongs to the first page. Its new name must come through the listener already
    // open.
    blockingWait(db()->doc("users/admin000").update({{"displayName", "Son okunan"}}));
    ASSERT_TRUE(waitFor([&] {
        const int row = model->rowOf("admin000");
        return row >= 0 && model->snapshotAt(row).get("displayName").toString() == "Son okunan";
    }));
    // The document count is unchanged, so the update did not come from reading another page.
    EXPECT_EQ(model->documents().size(), firstPage);
    // Scrolling the page reads on until every staff account is listed, members left out.
    ASSERT_TRUE(waitFor([&] {
        // Each try scrolls to the current last row, which asks for the next page, until all 76
        // staff accounts are read and nothing is left.
        view->staffList()->scrollToRow(model->rowCount() - 1);
        return model->rowCount() == count + 1 && !model->canLoadMore();
    }));
    EXPECT_GE(model->rowOf(managerUid), 0);
    EXPECT_GE(model->rowOf(QStringLiteral("admin074")), 0);
    EXPECT_EQ(model->rowOf(QStringLiteral("uye0")), -1);
}

// The view must replace its list with the model's error once the live query fails.
TEST_F(AdminManagementViewTest, AFailedStaffQueryShowsTheErrorInPlaceOfTheList)
{
    const QString other = addStaff("ayse@veltora.test", "admin");
    show();
    EXPECT_TRUE(waitFor([&] { return view->staffCountCard()->value() == "2"; }));
    auto list = view->findChild<ui::CardListView *>(QStringLiteral("staffList"));
    ASSERT_NE(list, nullptr);

    // Spoiling the second admin's stored document makes the staff query fail, and the model moves
    // to Error.
    test::spoilStoredDocument(store->storePath(), QStringLiteral("users/") + other);
    ASSERT_TRUE(
        waitFor([&] { return view->staffModel()->state() == ui::LiveListModel::State::Error; }));
    list->layoutCards();
    EXPECT_TRUE(list->errorLine()->isVisible());
    EXPECT_EQ(list->errorLine()->text(), "Hata: " + view->staffModel()->errorText());
    EXPECT_EQ(list->errorLine()->palette().color(QPalette::WindowText), ui::Theme::red());
    // A zero-height viewport means no card takes any room while the error line shows.
    EXPECT_EQ(list->viewport()->height(), 0);
}

// The steps depend on their order. The viewer's role is switched between "yonetici" and "admin" by
// direct writes, and each step restores it before the next one.
TEST_F(AdminManagementViewTest, DemotionRefusesTheLastHeadManagerAndOneself)
{
    const QString admin = addStaff("ayse@veltora.test", "admin");
    show();
    ASSERT_TRUE(card(managerUid));

    // The viewer's own card: refused before any question.
    view->demoteAdmin(StaffMember::fromSnapshot(get("users/" + managerUid)));
    ASSERT_TRUE(waitFor([&] { return barText(view) == StaffStore::kSelfDemotion; }));
    EXPECT_TRUE(test::near(barColor(view), ui::Theme::red()));
    EXPECT_FALSE(ui::ModalSheet::topmost<ui::ConfirmSheet>(view));

    // Another head manager who is the last one.
    const QString other = addStaff("elif@veltora.test", "yonetici");
    // With the viewer lowered to admin, elif is the only "yonetici" left. The attempt is refused
    // with kHeadManagersOnly, no sheet opens, and her role stays.
    blockingWait(db()->doc("users/" + managerUid).update({{"role", "admin"}}));
    view->demoteAdmin(StaffMember::fromSnapshot(get("users/" + other)));
    ASSERT_TRUE(waitFor([&] { return barText(view) == services::AccountGuard::kHeadManagersOnly; }));
    EXPECT_FALSE(ui::ModalSheet::topmost<ui::ConfirmSheet>(view));
    EXPECT_EQ(get("users/" + other).get("role").toString(), "yonetici");

    // An admin: asked first; "İPTAL" writes nothing, "YETKİYİ AL" demotes (the viewer a
    // head manager again).
    blockingWait(db()->doc("users/" + managerUid).update({{"role", "yonetici"}}));
    StaffCard *shown = card(admin);
    ASSERT_TRUE(shown);
    view->toggleCard(admin);
    shown = card(admin);
    click(shown->demoteButton());
    ui::ConfirmSheet *sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = ui::ModalSheet::topmost<ui::ConfirmSheet>(view)); }));
    // "confirmNo" closes the sheet without a write, so the role stays "admin".
    click(sheet->findChild<QPushButton *>("confirmNo"));
    EXPECT_TRUE(waitFor([&] { return !ui::ModalSheet::topmost<ui::ConfirmSheet>(view); }));
    EXPECT_EQ(get("users/" + admin).get("role").toString(), "admin");

    // The viewer loses the head manager's role while the question is open: the demotion is
    // refused at its commit and told so in red, never as done.
    click(card(admin)->demoteButton());
    ASSERT_TRUE(waitFor([&] { return (sheet = ui::ModalSheet::topmost<ui::ConfirmSheet>(view)); }));
    // The role changes after the sheet is open, so only the check at commit can catch it.
    blockingWait(db()->doc("users/" + managerUid).update({{"role", "admin"}}));
    // The bar still tells the refusal above: a sentinel in its place first.
    ui::TransientMessageBar::show(view, QStringLiteral("-"), ui::TransientMessageBar::Kind::Info);
    ASSERT_EQ(barText(view), QStringLiteral("-"));
    click(sheet->findChild<QPushButton *>("confirmYes"));
    ASSERT_TRUE(waitFor([&] { return barText(view) == services::AccountGuard::kHeadManagersOnly; }))
        << barText(view).toStdString();
    EXPECT_TRUE(test::near(barColor(view), ui::Theme::red()));
    EXPECT_EQ(get("users/" + admin).get("role").toString(), "admin");
    // The role is restored so the last demotion can go through.
    blockingWait(db()->doc("users/" + managerUid).update({{"role", "yonetici"}}));

    click(card(admin)->demoteButton());
    ASSERT_TRUE(waitFor([&] { return (sheet = ui::ModalSheet::topmost<ui::ConfirmSheet>(view)); }));
    click(sheet->findChild<QPushButton *>("confirmYes"));
    // A successful demotion shows kDemoted in green, writes the role "user", and then drops the
    // row from the live list.
    ASSERT_TRUE(waitFor([&] { return barText(view) == AdminManagementView::kDemoted; }));
    EXPECT_TRUE(test::near(barColor(view), ui::Theme::green()));
    EXPECT_EQ(get("users/" + admin).get("role").toString(), "user");
    EXPECT_TRUE(waitFor([&] { return view->staffModel()->rowOf(admin) < 0; }));
}

// "no-mail" has no email. The reset fails after it is confirmed, shows a red message starting with
// "Şifre yenileme hatası: ", and writes nothing.
TEST_F(AdminManagementViewTest, AFailedResetIsToldInRed)
{
    set("users/no-mail", {{"role", "admin"}});
    show();
    view->toggleCard("no-mail");
    StaffCard *shown = card("no-mail");
    ASSERT_TRUE(shown);
    click(shown->resetPasswordButton());
    ui::ConfirmSheet *sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = ui::ModalSheet::topmost<ui::ConfirmSheet>(view)); }));
    click(sheet->findChild<QPushButton *>("confirmYes"));
    ASSERT_TRUE(waitFor([&] { return barText(view).startsWith("Şifre yenileme hatası: "); }));
    EXPECT_TRUE(test::near(barColor(view), ui::Theme::red()));
    // Neither a token keyed by the placeholder text "E-posta yok" nor a mustChangePassword flag is
    // left behind.
    EXPECT_FALSE(get("admin_download_tokens/E-posta yok").exists());
    EXPECT_FALSE(get("users/no-mail").contains("mustChangePassword"));
}

// Goes through the dashboard: the 2FA flag is set so it reaches View::Frame. The dashboard is
// deleted before the flag is set back to false.
TEST_F(AdminManagementViewTest, TheDashboardOpensTheStaffScreenAndTheGuide)
{
    StaffModules::registerScreens();
    set("hap_bilgiler_decks/d1", {{"title", "Osmanlı"},
                                  {"lesson", "Tarih"},
                                  {"order", 1},
                                  {"examGroup", "kpss"},
                                  {"cards", firestore::Array{}}});
    // The deck is written first, so the studio's lesson list has "Tarih" to show once the studio
    // reads the store.
    signIn("mehmet@veltora.test", kPassword);
    session::SessionState::isSession2faVerified().setValue(true);
    QWidget frame;
    frame.resize(1280, 720);
    // The dashboard is a child of the frame on the stack. It is deleted explicitly before the flag
    // is reset.
    auto dashboard = new dashboard::AdminDashboard(&frame);
    dashboard->resize(frame.size());
    frame.show();
    ASSERT_TRUE(
        waitFor([&] { return dashboard->view() == dashboard::AdminDashboard::View::Frame; }));
    dashboard->selectModule(dashboard::PanelModule::kAdmins);
    auto *screen = qobject_cast<AdminManagementView *>(dashboard->contentScreen());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->showsContent());

    // The deck tile pushes the deck studio over the whole dashboard; back shows the staff.
    QWidget *tile = screen->findChild<QWidget *>(QStringLiteral("deckStudioTile"));
    ASSERT_TRUE(tile);
    QTest::mouseClick(tile, Qt::LeftButton);
    // A QPointer, so the check after back can see the page deleted as a null pointer.
    QPointer<ui::FullPage> page = frame.findChild<ui::FullPage *>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->geometry(), frame.rect());
    EXPECT_TRUE(qobject_cast<content::HapBilgiYonetimScreen *>(page->content()));
    // The widget at (40,40) of the frame belongs to the page, so the page covers the whole
    // dashboard.
    EXPECT_TRUE(page->isAncestorOf(frame.childAt(QPoint(40, 40))));
    // At 1280x720 the studio's deck grid shows its first tile whole.
    auto studio = static_cast<content::HapBilgiYonetimScreen *>(page->content());
    QTest::mouseClick(studio->examGroupTile("kpss"), Qt::LeftButton);
    // The lessons come once the store is read.
    ASSERT_TRUE(waitFor([&] { return studio->lessonRow("Tarih") != nullptr; }));
    QTest::mouseClick(studio->lessonRow("Tarih"), Qt::LeftButton);
    content::HapDeckGrid *grid = studio->deckGrid();
    ASSERT_TRUE(waitFor([&] { return grid->isVisible() && grid->model()->rowCount() == 1; }));
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->tileRect(0)))
        << grid->viewport()->height() << " px for a tile of " << grid->tileRect(0).height();
    // The page follows a later resize of the frame as well.
    frame.resize(1024, 640);
    EXPECT_EQ(page->geometry(), frame.rect());
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !page; }));
    EXPECT_EQ(dashboard->contentScreen(), screen);
    EXPECT_TRUE(screen->isVisible());

    dashboard->selectModule(dashboard::PanelModule::kGuide);
    EXPECT_TRUE(qobject_cast<AdminGuideView *>(dashboard->contentScreen()));
    delete dashboard;
    session::SessionState::isSession2faVerified().setValue(false);
}

// The deck grid at the usual window size, opened as the dashboard's module and as the full
// page the staff screen pushes: three tiles a row, each of them whole on the screen.
TEST_F(AdminManagementViewTest, TheDeckGridShowsThreeWholeTilesARowOnBothRoads)
{
    // Both kinds of screen are registered, so the studio can be opened as its own module "Hap
    // Bilgi Yönetimi" and through the staff screen's tile. Four decks in one lesson give a full
    // row of three and one on the next row.
    StaffModules::registerScreens();
    content::ContentModules::registerScreens();
    for (int i = 0; i < 4; ++i) {
        set(QStringLiteral("hap_bilgiler_decks/d%1").arg(i),
            {{"title", QStringLiteral("Deste %1").arg(i)},
             {"lesson", "Tarih"},
             {"order", i + 1},
             {"examGroup", "kpss"},
             {"cards", firestore::Array{}}});
    }
    signIn("mehmet@veltora.test", kPassword);
    session::SessionState::isSession2faVerified().setValue(true);
    for (const bool fullPage : {false, true}) {
        SCOPED_TRACE(fullPage ? "full page" : "module");
        QWidget frame;
        frame.resize(1280, 720);
        auto dashboard = new dashboard::AdminDashboard(&frame);
        dashboard->resize(frame.size());
        frame.show();
        ASSERT_TRUE(
            waitFor([&] { return dashboard->view() == dashboard::AdminDashboard::View::Frame; }));
        content::HapBilgiYonetimScreen *studio = nullptr;
        if (fullPage) {
            dashboard->selectModule(dashboard::PanelModule::kAdmins);
            QWidget *tile = dashboard->contentScreen()->findChild<QWidget *>(
                QStringLiteral("deckStudioTile"));
            ASSERT_TRUE(tile);
            QTest::mouseClick(tile, Qt::LeftButton);
            auto page = frame.findChild<ui::FullPage *>();
            ASSERT_TRUE(page);
            studio = qobject_cast<content::HapBilgiYonetimScreen *>(page->content());
        } else {
            dashboard->selectModule(QStringLiteral("Hap Bilgi Yönetimi"));
            studio = qobject_cast<content::HapBilgiYonetimScreen *>(dashboard->contentScreen());
        }
        ASSERT_TRUE(studio);
        QTest::mouseClick(studio->examGroupTile("kpss"), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return studio->lessonRow("Tarih") != nullptr; }));
        QTest::mouseClick(studio->lessonRow("Tarih"), Qt::LeftButton);
        content::HapDeckGrid *grid = studio->deckGrid();
        ASSERT_TRUE(waitFor([&] { return grid->isVisible() && grid->model()->rowCount() == 4; }));
        EXPECT_EQ(grid->columnCount(), 3);
        // What of the grid the window shows: the viewport less what its parents cut off.
        const QRegion shown = grid->viewport()->visibleRegion();
        for (int row = 0; row < 3; ++row) {
            const QRect tile = grid->tileRect(row);
            SCOPED_TRACE(row);
            EXPECT_EQ(tile.height(), content::HapDeckGrid::kTileHeight);
            EXPECT_EQ(tile.top(), grid->tileRect(0).top());
            // Nothing of the tile is left outside the visible region, so the tile shows whole.
            EXPECT_TRUE(QRegion(tile).subtracted(shown).isEmpty())
                << "tile " << tile.x() << "," << tile.y() << " " << tile.width() << "x"
                << tile.height() << " in " << shown.boundingRect().width() << "x"
                << shown.boundingRect().height();
        }
        // The fourth tile starts a second row.
        EXPECT_GT(grid->tileRect(3).top(), grid->tileRect(0).bottom());
        delete dashboard;
    }
    session::SessionState::isSession2faVerified().setValue(false);
}

// A sign-in time is merged into the manager's document while there is no audit record. The dialog
// opens on its Fallback page, which lists staff sign-ins.
TEST_F(AdminManagementViewTest, AuditLogFallsBackToTheLastSignInsUntilARecordArrives)
{
    set("users/" + managerUid, {{"lastSuccessfulLogin", firestore::Timestamp::now()}}, true);
    show();
    click(view->auditLogButton());
    auto *viewer = ui::ModalSheet::topmost<AuditLogDialog>(view);
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(waitFor([&] { return viewer->page() == AuditLogDialog::Page::Fallback; }));
    EXPECT_TRUE(waitFor([&] { return viewer->staffList()->model()->rowCount() == 1; }));
    viewer->staffList()->layoutCards();
    auto *row = static_cast<StaffLoginRow *>(viewer->staffList()->cardAt(0));
    ASSERT_TRUE(row);
    // The stored time replaces the "Kayıt yok" text on the manager's row.
    EXPECT_NE(row->lastLoginText(), "Kayıt yok");

    // The first record of a sign-in replaces the notice.
    db()->collection("admin_audit_logs")
        .add({{"action", "2fa_login_success"}, {"timestamp", firestore::Timestamp::now()}});
    // The first sign-in record moves the dialog to its Log page while it is open.
    EXPECT_TRUE(waitFor([&] { return viewer->page() == AuditLogDialog::Page::Log; }));
    click(viewer->closeButton());
    EXPECT_TRUE(waitFor([&] { return !ui::ModalSheet::topmost<AuditLogDialog>(view); }));
}
