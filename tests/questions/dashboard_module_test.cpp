/*
 * Drives the admin dashboard end to end over the question-bank fixture's store: it writes a user
 * document with a role and module permissions, signs in, shows the dashboard in a real window and
 * waits on the screen it opens. One test checks the question bank's wording for an admin. Another
 * rewrites the role while the bank is open and expects the same screen, form input and list filter
 * to stay while the wording, list contents and publishing behaviour follow the new role. A third
 * checks how the report filter row lays out in a small window.
 */
#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/panel_module.h"
#include "app/questions/bank/manual_test_form.h"
#include "app/questions/bank/multi_exam_selector.h"
#include "app/questions/bank/question_tab_button.h"
#include "app/questions/bank/question_tab_selector.h"
#include "app/questions/bank/question_upload_view.h"
#include "app/questions/bank/test_approval_card.h"
#include "app/questions/bank/test_list_view.h"
#include "app/questions/bank/test_settings_section.h"
#include "app/questions/question_modules.h"
#include "app/questions/reports/question_reports_view.h"
#include "app/questions/test_status.h"
#include "app/session/session_state.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/filter_chip.h"
#include "app/ui/filter_chip_row.h"
#include "app/ui/labeled_field.h"
#include "app/ui/search_field.h"
#include "app/ui/transient_message_bar.h"
#include "tests/questions/question_bank_fixture.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace veltora;

namespace {

// Each test gets its own fixture and window. SetUp registers the question screens and TearDown
// removes them again, so every test starts from the same screen registry.
class DashboardModuleTest : public test::QuestionBankFixture
{
protected:
    void SetUp() override
    {
        test::QuestionBankFixture::SetUp();
        // The session counts as having passed two-factor verification; TearDown sets the flag back
        // so it does not carry into later tests.
        session::SessionState::isSession2faVerified().setValue(true);
        questions::QuestionModules::registerScreens();
    }

    void TearDown() override
    {
        // Each screen name these tests rely on is removed here, so the next SetUp registers it
        // afresh.
        dashboard::AdminDashboard::unregisterScreen(dashboard::PanelModule::kQuestions);
        dashboard::AdminDashboard::unregisterScreen(kReports);
        dashboard::AdminDashboard::unregisterScreen(QStringLiteral("Deneme Sınavı Yönetimi"));
        // The window is the dashboard's parent, so resetting it destroys the dashboard. Sending
        // the posted DeferredDelete events then runs any pending deleteLater calls before the
        // session flag and the fixture are torn down.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        session::SessionState::isSession2faVerified().setValue(false);
        test::QuestionBankFixture::TearDown();
    }

    /// The dashboard in the window at `size`, signed in as the admin with `modules`.
    dashboard::AdminDashboard *showDashboard(const QSize &size, const QStringList &modules)
    {
        // Each listed module key is set to true; a module that is not listed is simply absent from
        // the map.
        firestore::Map permissions;
        for (const QString &module : modules)
            permissions.insert(module, true);
        set("users/" + admin.uid,
            {{"role", "admin"}, {"displayName", "Ayşe Yılmaz"}, {"permissions", permissions}});
        // The user document is written before signIn, so the role and permissions are already
        // stored when the session starts.
        signIn(admin);
        window->resize(size);
        // Parented to the window, which owns and later deletes it; the raw pointer is only
        // borrowed by the tests.
        auto dashboard = new dashboard::AdminDashboard(window.get());
        dashboard->resize(window->size());
        window->show();
        dashboard->show();
        // EXPECT rather than ASSERT because gtest's ASSERT macros need a void function; the
        // dashboard is returned even if the frame never shows, and callers then fail on their own
        // checks.
        EXPECT_TRUE(
            waitFor([&] { return dashboard->view() == dashboard::AdminDashboard::View::Frame; }));
        return dashboard;
    }

    /// Selects the question bank and waits for its screen; none when it does not come.
    questions::QuestionUploadView *openQuestionBank(dashboard::AdminDashboard *dashboard)
    {
        // Selecting the module builds its screen asynchronously, so the content screen is polled
        // until it casts to the question bank view.
        dashboard->selectModule(dashboard::PanelModule::kQuestions);
        questions::QuestionUploadView *screen = nullptr;
        // The wait's result is ignored: the pointer stays null when the screen never comes, and
        // callers assert on that.
        waitFor([&] {
            screen = qobject_cast<questions::QuestionUploadView *>(dashboard->contentScreen());
            return screen != nullptr;
        });
        return screen;
    }

    // Title of the reports module, used as a permission key, as the module to select, and as the
    // screen to unregister.
    static inline const QString kReports = QStringLiteral("Soru Raporları");

    // A fresh top-level window per test; TearDown resets it before the fixture's own teardown.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
};

TEST_F(DashboardModuleTest, SoruBankasiOpensTheQuestionBankWithTheViewersRole)
{
    dashboard::AdminDashboard *dashboard = showDashboard({1400, 900},
                                                         {dashboard::PanelModule::kQuestions});
    questions::QuestionUploadView *screen = openQuestionBank(dashboard);
    ASSERT_NE(screen, nullptr);
    // An admin's wording: tests go to a head manager for approval.
    EXPECT_EQ(screen->tabSelector()->tab(2)->text(), "YÜKLEDİĞİM TESTLER & DURUMLAR");
    // There is no wipe button for an admin; after the role changes to yonetici in the next test,
    // the list has one.
    EXPECT_EQ(screen->testList()->wipeButton(), nullptr);
}

// The dashboard keeps the open question bank through a role change: what was typed and
// the chosen list filter stay, and the same screen now acts for the new role.
TEST_F(DashboardModuleTest, ARoleChangeKeepsTheQuestionBankAndItsInputs)
{
    // Seeds one pending test by the signed-in admin and one by the manager account, so the list
    // shows which authors' tests the role may see.
    for (const auto &[title, author] :
         {std::pair{"Ayşe'nin Testi", admin.uid}, std::pair{"Mehmet'in Testi", manager.uid}}) {
        addTest({{"title", title}, {"status", "pending_approval"}, {"authorUid", author}});
    }
    dashboard::AdminDashboard *dashboard = showDashboard({1400, 900},
                                                         {dashboard::PanelModule::kQuestions});
    QPointer<questions::QuestionUploadView> screen = openQuestionBank(dashboard);
    ASSERT_TRUE(screen);
    // The form pointer is kept so the test can later prove that the same form object survived the
    // role change.
    questions::ManualTestForm *form = screen->manualForm();
    form->settings()->titleField()->setText("Yarım Kalan Tarama");
    form->settings()->examSelector()->kpssButton()->click();
    // The cast assumes the field's editor is a QComboBox; emitting activated with the index of the
    // entry whose data is the key stands in for a user's pick.
    auto subjects = static_cast<QComboBox *>(form->settings()->subjectField()->editor());
    emit subjects->activated(subjects->findData("tarih"));
    auto difficulties = static_cast<QComboBox *>(form->settings()->difficultyField()->editor());
    emit difficulties->activated(difficulties->findData("orta"));
    form->questionField()->setText("Osmanlı Devleti hangi yıl kuruldu?");
    // The five option fields get distinct texts, so the question is complete enough for the form
    // to add it.
    for (int i = 0; i < 5; ++i)
        form->optionField(i)->setText(QString::number(1299 + i));
    form->correctOptionButton(0)->click();
    // One question goes into the pending list; the next text is typed but not added, to check that
    // unadded input survives the role change as well.
    form->addButton()->click();
    ASSERT_EQ(form->pendingQuestions().size(), 1);
    form->questionField()->setText("Henüz eklenmemiş soru");
    // Tab 2 holds the test list, filtered here to tests awaiting approval.
    screen->setSelectedTab(2);
    screen->testList()->setStatusFilter(questions::TestStatus::pendingApproval);
    // Titles are sorted so the comparison does not depend on card order.
    const auto titles = [&] {
        QStringList shown;
        for (questions::TestApprovalCard *card : screen->testList()->cards())
            shown << card->test().displayTitle();
        shown.sort();
        return shown;
    };
    // As an admin, only the own pending test is listed; the other author's test is absent.
    ASSERT_TRUE(waitFor([&] { return titles() == QStringList{"Ayşe'nin Testi"}; }));

    set("users/" + admin.uid,
        {{"role", "yonetici"},
         {"displayName", "Ayşe Yılmaz"},
         {"permissions", firestore::Map{{dashboard::PanelModule::kQuestions, true}}}});
    // The role changes only by rewriting the stored user document, without a new sign-in; the test
    // waits until the dashboard's role reads the new value.
    ASSERT_TRUE(waitFor([&] { return dashboard->role() == QLatin1String("yonetici"); }));
    // Comparing against the QPointer shows the screen was kept rather than rebuilt, since a
    // destroyed screen would read as null.
    ASSERT_EQ(dashboard->contentScreen(), screen.data());
    EXPECT_EQ(screen->viewerRole(), "yonetici");
    EXPECT_EQ(form, screen->manualForm());
    EXPECT_EQ(form->settings()->titleField()->text(), "Yarım Kalan Tarama");
    EXPECT_EQ(form->questionField()->text(), "Henüz eklenmemiş soru");
    EXPECT_EQ(form->pendingQuestions().size(), 1);
    EXPECT_EQ(screen->tabSelector()->tab(2)->text(), "TESTLER & ONAY BEKLEYENLER");
    EXPECT_EQ(form->saveButton()->text(), "TESTİ KAYDET VE YAYINLA");
    // The list: every author's tests, the head manager's decisions, the same filter.
    questions::TestListView *list = screen->testList();
    EXPECT_EQ(list->statusFilter(), questions::TestStatus::pendingApproval);
    EXPECT_EQ(screen->selectedTab(), 2);
    EXPECT_TRUE(list->QWidget::isVisible());
    EXPECT_NE(list->wipeButton(), nullptr);
    // After the change, the same filtered list refills with both authors' pending tests.
    ASSERT_TRUE(waitFor([&] {
        return titles() == QStringList{"Ayşe'nin Testi", "Mehmet'in Testi"};
    }));
    // Every listed card now carries an approve button.
    for (questions::TestApprovalCard *card : list->cards())
        EXPECT_NE(card->approveButton(), nullptr) << card->test().displayTitle().toStdString();

    // The kept form saves as a head manager: published at once.
    form->saveButton()->click();
    // Saving the form that was kept uses the new role's path, which reports publishing in its
    // message.
    ASSERT_TRUE(waitFor([&] {
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(screen);
        return bar && bar->text() == "Test başarıyla kaydedildi ve yayına alındı! ✅";
    }));
    // Finds the stored test by its typed title; the map is empty when there is none, so the checks
    // below fail instead of crashing.
    const auto stored = [&] {
        for (const firestore::DocumentSnapshot &doc : all("practice_tests")) {
            if (doc.data().value("title").toString() == "Yarım Kalan Tarama")
                return doc.data();
        }
        return firestore::Map();
    }();
    EXPECT_EQ(stored.value("status").toString(), "approved");
    EXPECT_TRUE(stored.value("isApproved").toBool());
    // Publishing directly as yonetici writes no manager notification.
    EXPECT_TRUE(all("manager_notifications").isEmpty());
}

// In the smallest window the report filters stay on one line that scrolls sideways, with
// the search field whole at its right.
TEST_F(DashboardModuleTest, TheReportFiltersScrollSidewaysInTheSmallestWindow)
{
    // A single shake_report request makes the "all" chip read a count of one, which the wait below
    // relies on.
    QCoro::waitFor(db->collection("admin_requests")
                       .add({{"type", "shake_report"},
                             {"testTitle", "Sallanan"},
                             {"createdAt", firestore::FieldValue::serverTimestamp()}}));
    dashboard::AdminDashboard *dashboard = showDashboard(QSize(1024, 640), {kReports});
    dashboard->selectModule(kReports);
    questions::QuestionReportsView *reports = nullptr;
    ASSERT_TRUE(waitFor([&] {
        reports = qobject_cast<questions::QuestionReportsView *>(dashboard->contentScreen());
        // Waiting for the counted chip text means the chips hold their final texts before any
        // geometry is measured.
        return reports && reports->chipRow()->chip("all")->text() == "Tümü (1)";
    }));
    // Handles pending layout events so the geometry read below is settled.
    QCoreApplication::processEvents();
    ui::FilterChipRow *row = reports->chipRow();
    QScrollArea *area = row->scrollArea();
    ASSERT_NE(area, nullptr);
    const QList<ui::FilterChip *> chips = row->chips();
    // Five chips are expected, so the row holds more than the smallest window fits.
    ASSERT_EQ(chips.size(), 5);
    for (ui::FilterChip *chip : chips) {
        // Equal y values mean the chips share one line; a width of at least the size hint means no
        // chip is squeezed.
        EXPECT_EQ(chip->y(), chips.first()->y()) << chip->text().toStdString();
        EXPECT_GE(chip->width(), chip->sizeHint().width()) << chip->text().toStdString();
    }
    QScrollBar *bar = area->horizontalScrollBar();
    // The last chip extends past the viewport, which is what makes the row scroll sideways.
    EXPECT_GT(chips.last()->geometry().right(), area->viewport()->width());
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_TRUE(bar->isVisible());
    // At the scroll bar's maximum, the last chip lies wholly inside the viewport.
    bar->setValue(bar->maximum());
    const QRect last(chips.last()->mapTo(area->viewport(), QPoint(0, 0)), chips.last()->size());
    EXPECT_TRUE(area->viewport()->rect().contains(last));
    QWidget *search = reports->searchField();
    // The search field sits to the right of the scroll area, outside it, and wholly inside the
    // row, so it never scrolls or gets clipped.
    EXPECT_GT(search->mapTo(row, QPoint(0, 0)).x(), area->geometry().right());
    EXPECT_TRUE(row->rect().contains(QRect(search->mapTo(row, QPoint(0, 0)), search->size())));
}

} // namespace
