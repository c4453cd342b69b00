/*
 * Drives the question bank's practice-test approval flow end to end against the database peer that
 * test::QuestionBankFixture provides. An admin submits a test through ManualTestForm; a head
 * manager (role "yonetici") approves, sends back, deletes or reviews tests through TestListView
 * cards and modal dialogs. Each test then checks the stored practice_tests documents, the
 * notification collections and the recorded push targets. The helpers open a QuestionUploadView
 * for the signed-in role, read the current message bar, find cards by title, press dialog buttons
 * by text and seed pending tests. Every test calls signIn before open, and each UI step waits for
 * its message text before the database is read.
 */
#include "app/questions/bank/manual_test_form.h"
#include "app/questions/bank/multi_exam_selector.h"
#include "app/questions/bank/question_tab_button.h"
#include "app/questions/bank/question_tab_selector.h"
#include "app/questions/bank/question_type_box.h"
#include "app/questions/bank/question_upload_view.h"
#include "app/questions/bank/test_approval_card.h"
#include "app/questions/bank/test_list_view.h"
#include "app/questions/bank/test_review_dialog.h"
#include "app/questions/bank/test_settings_section.h"
#include "app/questions/practice_test_store.h"
#include "app/questions/question_type.h"
#include "app/session/bool_notifier.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/filter_chip.h"
#include "app/ui/labeled_field.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/transient_message_bar.h"
#include "tests/questions/question_bank_fixture.h"
#include "tests/stubs/write_marker.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace veltora;
using namespace veltora::questions;
using firestore::Array;
using firestore::Map;
using firestore::Value;

namespace {

// Rejection reason that the tests expect to be stored, sent to the author and shown on her card
// when a head manager presses reject without typing a reason. It must match the application's text
// character for character.
const QString kDefaultReason = QStringLiteral("Yönetici tarafından revize istendi.");

/// Keeps the text of every message bar shown while it lives.
class MessageRecorder : public QObject
{
public:
    // The filter is installed on the whole application, so Show events of every widget pass
    // through it, not only those of one view. The caller owns the list, and the list must outlive
    // the recorder.
    explicit MessageRecorder(QStringList *told)
        : m_told(told)
    {
        qApp->installEventFilter(this);
    }
    // Removing the filter stops a destroyed recorder from receiving events that would write into a
    // list that may be gone.
    ~MessageRecorder() override { qApp->removeEventFilter(this); }

protected:
    // Unlike message(), which sees only the bar that is current at the moment it is polled, this
    // keeps every bar shown. A bar that a later one replaced quickly is still recorded.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *bar = qobject_cast<ui::TransientMessageBar *>(watched))
                m_told->append(bar->text());
        }
        // Returning false lets the Show event continue to the bar, so recording never changes what
        // the user sees.
        return false;
    }

private:
    // Not owned; see the constructor.
    QStringList *m_told;
};

// Shared fixture for the approval tests: the admin and manager accounts, signIn, addTest, get,
// all, pushTargets, waitFor and db come from test::QuestionBankFixture.
class ApprovalFlowTest : public test::QuestionBankFixture
{
protected:
    std::unique_ptr<QuestionUploadView> open(const QString &role)
    {
        // The view takes the staff account from signedInStaff(role), so the matching signIn must
        // already have run.
        auto view = std::make_unique<QuestionUploadView>(role, nullptr, signedInStaff(role));
        view->resize(1280, 900);
        // Showing the view makes its widgets receive Show events, which MessageRecorder relies on.
        view->show();
        return view;
    }

    static QString message(QWidget *view)
    {
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view);
        // Answers an empty string while no bar is current, so a waitFor that compares against a
        // given text keeps polling instead of failing.
        return bar ? bar->text() : QString();
    }

    /// Opens the list tab and waits for its first result.
    static TestListView *listOf(QuestionUploadView *view)
    {
        // Index 2 is the list tab, the same index whose badge the first test reads. EXPECT_EQ, not
        // ASSERT_EQ, lets a wrong tab be reported while the helper still returns the list.
        view->tabSelector()->tab(2)->click();
        EXPECT_EQ(view->selectedTab(), 2);
        // The result of waitFor is ignored here. Callers that need a given card or count wait
        // again on that condition.
        waitFor([view] { return !view->testList()->isLoading(); });
        return view->testList();
    }

    static TestApprovalCard *cardTitled(TestListView *list, const QString &title)
    {
        // Returns the first card whose display title matches, or nullptr. Callers check for null
        // or wait for the card to appear before pressing its buttons.
        for (TestApprovalCard *card : list->cards()) {
            if (card->test().displayTitle() == title)
                return card;
        }
        return nullptr;
    }

    static void clickDialogButton(QWidget *view, const QString &text)
    {
        // Takes the last sheet that openSheets lists. An ASSERT or FAIL here returns only from
        // this helper, so the calling test goes on and reports the failure at the end.
        const QList<ui::ModalSheet *> open = ui::ModalSheet::openSheets(view);
        ASSERT_FALSE(open.isEmpty());
        for (QPushButton *button : open.last()->findChildren<QPushButton *>()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        FAIL() << "no dialog button " << text.toStdString();
    }

    QList<Map> notifications(const QString &collection, const QString &type) const
    {
        QList<Map> found;
        // Keeps only the documents whose "type" field equals `type`, in the order all() returns
        // them. Each test starts from an empty count, so the size checks count the writes of that
        // test alone.
        for (const firestore::DocumentSnapshot &doc : all(collection)) {
            if (doc.data().value("type").toString() == type)
                found.append(doc.data());
        }
        return found;
    }

    QString pendingTest(const QString &title, const auth::AuthUser &author)
    {
        // Writes the document directly, bypassing the form. It has one numeric question, status
        // pending_approval and isApproved false. The author's display name and uid drive the
        // notification checks. Returns the new document id from addTest.
        return addTest({{"title", title},
                        {"examType", "yks_sayisal"},
                        {"examTypes", Array{"yks_sayisal"}},
                        {"subject", "fizik"},
                        {"difficulty", "zor"},
                        {"questions", Array{Map{{"questionText", "Soru"},
                                                {"solutionText", ""},
                                                {"type", "numeric"},
                                                {"correctAnswer", "9,8"}}}},
                        {"questionCount", 1},
                        {"createdBy", author.displayName},
                        {"authorUid", author.uid},
                        {"status", "pending_approval"},
                        {"isApproved", false}});
    }
};

TEST_F(ApprovalFlowTest, AdminSubmitsManagerSendsBackAndApproves)
{
    // The admin writes a two-question test.
    signIn(admin);
    auto adminView = open("admin");
    ManualTestForm *form = adminView->manualForm();
    // For the admin role the save button submits the test for head-manager approval instead of
    // publishing it.
    EXPECT_EQ(form->saveButton()->text(), "TESTİ YÖNETİCİ ONAYINA GÖNDER 🚀");
    form->settings()->titleField()->setText("KPSS Tarih - İlk Türk Devletleri");
    form->settings()->examSelector()->chip("kpss_onlisans")->click();
    // The editors are assumed to be combo boxes. Emitting activated with the index from findData
    // stands in for a user choice; setCurrentIndex would not emit activated.
    auto subjects = static_cast<QComboBox *>(form->settings()->subjectField()->editor());
    emit subjects->activated(subjects->findData("tarih"));
    auto difficulties = static_cast<QComboBox *>(form->settings()->difficultyField()->editor());
    emit difficulties->activated(difficulties->findData("orta"));

    form->questionField()->setText("İlk Türk devleti hangisidir?");
    const QStringList options{"Hunlar", "Göktürkler", "Uygurlar", "Avarlar", "Hazarlar"};
    for (int i = 0; i < 5; ++i)
        form->optionField(i)->setText(options[i]);
    // Option 0 is marked correct, which the stored correctOptionIndex of 0 checks below.
    form->correctOptionButton(0)->click();
    form->addButton()->click();

    form->questionField()->setText("Bir yıl kaç haftadır (yaklaşık)?");
    form->typeBox(QuestionType::numeric)->click();
    // The comma decimal "57,5" is kept as typed; the stored correctAnswer is the same string, not
    // a number.
    form->numericAnswerField()->setText("57,5");
    form->solutionField()->setText("365 / 7");
    form->addButton()->click();
    // Each addButton click moves the edited question into the pending list, so two clicks give two
    // pending questions before saving.
    ASSERT_EQ(form->pendingQuestions().size(), 2);

    form->saveButton()->click();
    ASSERT_TRUE(waitFor([&] {
        return message(adminView.get()) == "Test kaydedildi ve Yönetici Onayına gönderildi! 🚀";
    }));

    const QList<firestore::DocumentSnapshot> stored = all("practice_tests");
    ASSERT_EQ(stored.size(), 1);
    const QString testId = stored.first().id();
    const Map data = stored.first().data();
    EXPECT_EQ(data.value("status").toString(), "pending_approval");
    EXPECT_FALSE(data.value("isApproved").toBool(true));
    EXPECT_EQ(data.value("authorUid").toString(), admin.uid);
    EXPECT_EQ(data.value("createdBy").toString(), "Ayşe Yılmaz");
    // Only the kpss_onlisans chip was clicked, yet the stored list also holds kpss_lisans, so the
    // selector adds it alongside.
    EXPECT_EQ(data.value("examTypes"), Value(Array{"kpss_lisans", "kpss_onlisans"}));
    EXPECT_EQ(data.value("questionCount").toInt(), 2);
    const Array questions = data.value("questions").toArray();
    ASSERT_EQ(questions.size(), 2);
    // A multiple-choice question is stored with options and correctOptionIndex and no
    // correctAnswer. The numeric one that follows has correctAnswer and no options.
    EXPECT_EQ(questions[0], Value(Map{{"questionText", "İlk Türk devleti hangisidir?"},
                                      {"solutionText", ""},
                                      {"type", "multiple_choice"},
                                      {"options", Array{"Hunlar", "Göktürkler", "Uygurlar",
                                                        "Avarlar", "Hazarlar"}},
                                      {"correctOptionIndex", 0}}));
    EXPECT_EQ(questions[1], Value(Map{{"questionText", "Bir yıl kaç haftadır (yaklaşık)?"},
                                      {"solutionText", "365 / 7"},
                                      {"type", "numeric"},
                                      {"correctAnswer", "57,5"}}));

    const QList<Map> requests = notifications("manager_notifications", "test_approval_request");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].value("testId").toString(), testId);
    EXPECT_EQ(requests[0].value("authorUid").toString(), admin.uid);
    EXPECT_EQ(requests[0].value("authorName").toString(), "Ayşe Yılmaz");
    // The request's examType is the examTypes list joined with ", ".
    EXPECT_EQ(requests[0].value("examType").toString(), "kpss_lisans, kpss_onlisans");
    // A submission pushes only to the managers' topic; no device token is targeted yet.
    EXPECT_EQ(pushTargets(), QStringList{"topic:manager_alerts"});
    // The admin's view is destroyed before the manager signs in, so only one view is live at a
    // time.
    adminView.reset();

    // The head manager sees it counted and sends it back without a reason.
    signIn(manager);
    auto managerView = open("yonetici");
    ASSERT_TRUE(waitFor([&] { return managerView->tabSelector()->pendingCount() == 1; }));
    EXPECT_EQ(managerView->tabSelector()->tab(2)->badgeCount(), 1);
    TestListView *list = listOf(managerView.get());
    TestApprovalCard *card = cardTitled(list, "KPSS Tarih - İlk Türk Devletleri");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->rejectButton(), nullptr);
    card->rejectButton()->click();
    ui::ModalDialog *dialog = ui::ModalDialog::current(managerView.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "Revize İste / Reddet");
    // The reason field is left empty, so the stored reason, the notification and later the
    // author's card all carry kDefaultReason.
    clickDialogButton(managerView.get(), "Reddet ve Bildir");
    ASSERT_TRUE(waitFor([&] {
        return message(managerView.get())
               == "Test reddedildi ve admine revize bildirimi gönderildi! ⚠️";
    }));
    const Map rejected = get("practice_tests/" + testId).data();
    EXPECT_EQ(rejected.value("status").toString(), "rejected");
    EXPECT_FALSE(rejected.value("isApproved").toBool(true));
    EXPECT_EQ(rejected.value("rejectionReason").toString(), kDefaultReason);
    EXPECT_EQ(rejected.value("rejectedAt").type(), Value::Type::Timestamp);
    const QList<Map> decisions = notifications("admin_notifications", "test_rejected");
    ASSERT_EQ(decisions.size(), 1);
    EXPECT_EQ(decisions[0].value("targetUid").toString(), admin.uid);
    EXPECT_EQ(decisions[0].value("testId").toString(), testId);
    EXPECT_EQ(decisions[0].value("rejectionReason").toString(), kDefaultReason);
    // Once the test is rejected it no longer counts as pending, and the badge count falls from 1
    // to 0.
    EXPECT_TRUE(waitFor([&] { return managerView->tabSelector()->pendingCount() == 0; }));

    // Another test is approved and published.
    const QString otherId = pendingTest("YKS Fizik - Hareket", admin);
    ASSERT_TRUE(waitFor([&] { return cardTitled(list, "YKS Fizik - Hareket") != nullptr; }));
    cardTitled(list, "YKS Fizik - Hareket")->approveButton()->click();
    ASSERT_TRUE(waitFor([&] {
        return message(managerView.get()) == "Test başarıyla onaylandı ve yayına alındı! ✅";
    }));
    const Map approved = get("practice_tests/" + otherId).data();
    EXPECT_EQ(approved.value("status").toString(), "approved");
    EXPECT_TRUE(approved.value("isApproved").toBool());
    EXPECT_EQ(approved.value("approvedAt").type(), Value::Type::Timestamp);
    const QList<Map> approvals = notifications("admin_notifications", "test_approved");
    ASSERT_EQ(approvals.size(), 1);
    EXPECT_EQ(approvals[0].value("targetUid").toString(), admin.uid);
    // Push targets accumulate over the whole test: one topic push from the submission, then one
    // push to the author's device for each decision, the rejection and the approval, for three in
    // all.
    EXPECT_EQ(pushTargets(),
              QStringList({"topic:manager_alerts", "token:device-ayse", "token:device-ayse"}));
    // After approval the card's badge changes and its approve button is removed, so
    // approveButton() returns null.
    ASSERT_TRUE(waitFor([&] {
        TestApprovalCard *published = cardTitled(list, "YKS Fizik - Hareket");
        return published && published->badge() == "Yayında (Onaylandı)"
               && !published->approveButton();
    }));
    managerView.reset();

    // The author sees the head manager's note on her card.
    signIn(admin);
    auto authorView = open("admin");
    TestListView *own = listOf(authorView.get());
    TestApprovalCard *sentBack = cardTitled(own, "KPSS Tarih - İlk Türk Devletleri");
    ASSERT_NE(sentBack, nullptr);
    EXPECT_EQ(sentBack->badge(), "Revize İstendi");
    // The author's own card shows the head manager's reason, prefixed with the note label, and
    // offers her no approve button.
    EXPECT_TRUE(sentBack->texts().contains("Yönetici Revize Notu: " + kDefaultReason));
    EXPECT_EQ(sentBack->approveButton(), nullptr);
}

TEST_F(ApprovalFlowTest, NonManagerListsOwnTestsWhileTheBadgeCountsAll)
{
    // Two tests are pending, by different authors, and one old published test by the admin has no
    // status field. For the admin, the list shows her two tests while the pending badge counts
    // both pending tests.
    pendingTest("Benim Testim", admin);
    pendingTest("Başkasının Testi", manager);
    addTest({{"title", "Eski Yayın"}, {"isApproved", true}, {"authorUid", admin.uid}});
    signIn(admin);
    auto view = open("admin");
    TestListView *list = listOf(view.get());
    ASSERT_TRUE(waitFor([&] { return view->tabSelector()->pendingCount() == 2; }));
    EXPECT_EQ(list->cards().size(), 2);
    QStringList chips;
    for (ui::FilterChip *chip : list->filterChips())
        chips.append(chip->text());
    // Chip counts come from her visible tests: 2 in all, 1 pending, 1 approved (the flag alone
    // marks the old one as approved) and 0 sent back.
    EXPECT_EQ(chips, QStringList({"Tümü (2)", "⏳ Onay Bekleyenler (1)",
                                  "✅ Yayında / Onaylananlar (1)", "⚠️ Revize İstendi (0)"}));
    // A non-manager gets no delete-all button and cannot approve her own test.
    EXPECT_EQ(list->wipeButton(), nullptr);
    EXPECT_EQ(cardTitled(list, "Benim Testim")->approveButton(), nullptr);

    // Chip 3 filters on "rejected". With none visible, the list shows its empty-filter text.
    list->filterChips()[3]->click();
    EXPECT_EQ(list->statusFilter(), "rejected");
    EXPECT_EQ(list->emptyText(), "Bu filtreye uygun test bulunamadı.");
    list->filterChips()[1]->click();
    EXPECT_EQ(list->cards().size(), 1);
    // The filter survives switching tabs.
    view->tabSelector()->tab(0)->click();
    view->tabSelector()->tab(2)->click();
    EXPECT_EQ(list->statusFilter(), "pending_approval");
}

TEST_F(ApprovalFlowTest, TestWithoutStatusOrAuthorIsDecidedWithoutNotification)
{
    // Old documents: no status, no flag; one without an author, one with an empty one.
    const QString bare = addTest({{"title", "Eski Test"}});
    // One document has no authorUid at all, the other an empty one. Both must be decided without
    // writing any admin notification or push.
    const QString anonymous = addTest({{"title", "Sahipsiz Test"}, {"authorUid", ""}});
    signIn(manager);
    auto view = open("yonetici");
    TestListView *list = listOf(view.get());
    ASSERT_EQ(list->cards().size(), 2);
    // A document with no status is not counted as pending, neither in the chip nor in the tab
    // badge. Its card still reads as awaiting approval and offers both decision buttons.
    EXPECT_EQ(list->filterChips()[1]->text(), "⏳ Onay Bekleyenler (0)");
    EXPECT_EQ(view->tabSelector()->pendingCount(), 0);
    TestApprovalCard *old = cardTitled(list, "Eski Test");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->badge(), "Onay Bekliyor");
    ASSERT_NE(old->approveButton(), nullptr);
    ASSERT_NE(old->rejectButton(), nullptr);

    old->approveButton()->click();
    ASSERT_TRUE(waitFor(
        [&] { return message(view.get()) == "Test başarıyla onaylandı ve yayına alındı! ✅"; }));
    EXPECT_EQ(get("practice_tests/" + bare).data().value("status").toString(), "approved");

    cardTitled(list, "Sahipsiz Test")->rejectButton()->click();
    clickDialogButton(view.get(), "Reddet ve Bildir");
    ASSERT_TRUE(waitFor([&] {
        return message(view.get())
               == "Test reddedildi ve admine revize bildirimi gönderildi! ⚠️";
    }));
    EXPECT_EQ(get("practice_tests/" + anonymous).data().value("status").toString(), "rejected");
    // With no author uid there is nobody to notify, so the collection stays empty and no push
    // target is recorded.
    EXPECT_TRUE(all("admin_notifications").isEmpty());
    EXPECT_TRUE(pushTargets().isEmpty());
}

TEST_F(ApprovalFlowTest, StaleCardRefreshesInsteadOfFlippingADecidedTest)
{
    const QString id = pendingTest("Karar Verilmiş", admin);
    // This snapshot is taken before the direct update below. Passing it to handleApproveTest plays
    // a card that still shows the test as pending.
    const Map shown = get("practice_tests/" + id).data();
    // Another head manager sends it back before this card has heard of it.
    QCoro::waitFor(db->doc("practice_tests/" + id)
                       .update({{"status", "rejected"},
                                {"isApproved", false},
                                {"rejectionReason", "Eksik çözüm"}}));
    signIn(manager);
    auto view = open("yonetici");
    TestListView *list = listOf(view.get());
    // Approving from the stale snapshot must not overwrite the rejection. The list reports that
    // the test was decided meanwhile, and the document keeps its status with no approvedAt.
    list->handleApproveTest(id, shown);
    ASSERT_TRUE(waitFor([&] {
        return message(view.get())
               == "Bu test bu arada karara bağlanmış; güncel durumu "
                  "gösteriliyor.";
    }));
    const Map current = get("practice_tests/" + id).data();
    EXPECT_EQ(current.value("status").toString(), "rejected");
    EXPECT_FALSE(current.value("isApproved").toBool(true));
    EXPECT_FALSE(current.contains("approvedAt"));
    EXPECT_TRUE(notifications("admin_notifications", "test_approved").isEmpty());
    // The card is refreshed to the document's current state: sent back for revision.
    EXPECT_EQ(cardTitled(list, "Karar Verilmiş")->badge(), "Revize İstendi");
}

TEST_F(ApprovalFlowTest, TwoManagersApprovingAtOnceSendOneNotification)
{
    const QString id = pendingTest("Çift Onay", admin);
    const Map shown = get("practice_tests/" + id).data();
    signIn(manager);
    // Two views signed in as the same manager approve from the same snapshot one after the other,
    // without waiting. Only one of the decisions may write the admin notification.
    auto first = open("yonetici");
    auto second = open("yonetici");
    TestListView *firstList = listOf(first.get());
    TestListView *secondList = listOf(second.get());
    firstList->handleApproveTest(id, shown);
    secondList->handleApproveTest(id, shown);
    ASSERT_TRUE(waitFor(
        [&] { return !message(first.get()).isEmpty() && !message(second.get()).isEmpty(); }));
    // Both decisions have told their outcome: every notification is written by now.
    EXPECT_EQ(notifications("admin_notifications", "test_approved").size(), 1);
    EXPECT_EQ(get("practice_tests/" + id).data().value("status").toString(), "approved");
}

// A second press on the approve button while the first decision runs does nothing: the
// list tells one outcome, never also the "decided meanwhile" of a second try.
TEST_F(ApprovalFlowTest, ASecondPressWhileDecidingDoesNothing)
{
    const QString id = pendingTest("Çift Basış", admin);
    const Map shown = get("practice_tests/" + id).data();
    signIn(manager);
    auto view = open("yonetici");
    TestListView *list = listOf(view.get());
    QStringList told;
    MessageRecorder recorder(&told);
    // The two calls run before any event is processed, so the second arrives while the first
    // decision is still running.
    list->handleApproveTest(id, shown);
    list->handleApproveTest(id, shown);
    ASSERT_TRUE(waitFor([&] { return !told.isEmpty(); }));
    // A second decision would have queued its writes before this marker.
    ASSERT_TRUE(veltora::test::markerDelivered(firestore::Firestore::instance()));
    ASSERT_TRUE(veltora::test::markerDelivered(firestore::Firestore::instance()));
    // Handles any event still queued, such as a second message bar, before the recorded texts are
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(told, QStringList{QStringLiteral("Test başarıyla onaylandı ve yayına alındı! ✅")});
}

// Checks the static visibility rule without a database. A head manager and a viewer with an empty
// uid see all three tests; a signed-in staff member sees only tests whose authorUid is hers, so
// the orphan with no author is hidden.
TEST(TestListRules, AViewerWhoIsNotSignedInSeesEveryTest)
{
    PracticeTest own;
    own.authorUid = QStringLiteral("me");
    PracticeTest other;
    other.authorUid = QStringLiteral("someone");
    PracticeTest orphan;
    const QList<PracticeTest> tests{own, other, orphan};
    struct Case
    {
        const char *name;
        bool headManager;
        QString viewer;
        QList<bool> visible;
    };
    const Case cases[] = {
        {"head manager", true, QStringLiteral("me"), {true, true, true}},
        {"not signed in", false, QString(), {true, true, true}},
        {"staff member", false, QStringLiteral("me"), {true, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<bool> visible;
        for (const PracticeTest &test : tests)
            visible << TestListView::isVisible(test, c.headManager, c.viewer);
        EXPECT_EQ(visible, c.visible);
        // visibleTests must keep exactly the tests that isVisible accepts. With visibility {true,
        // false, false} it returns a list of 1.
        EXPECT_EQ(TestListView::visibleTests(tests, c.headManager, c.viewer).size(),
                  c.visible.count(true));
    }
}

TEST_F(ApprovalFlowTest, DeleteAsksFirstAndReportsAFailure)
{
    const QString id = pendingTest("Silinecek", admin);
    signIn(manager);
    auto view = open("yonetici");
    TestListView *list = listOf(view.get());
    ASSERT_NE(cardTitled(list, "Silinecek"), nullptr);

    // Declining, or a click beside the dialog, keeps the test.
    cardTitled(list, "Silinecek")->deleteButton()->click();
    // Pressing the cancel button ("Vazgeç") closes the dialog and keeps the test.
    clickDialogButton(view.get(), "Vazgeç");
    cardTitled(list, "Silinecek")->deleteButton()->click();
    const QList<ui::ModalSheet *> open = ui::ModalSheet::openSheets(view.get());
    ASSERT_EQ(open.size(), 1);
    // A click at (5, 5) of the sheet counts as a click beside the dialog and must close it without
    // deleting.
    QTest::mouseClick(open.first(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(waitFor([&] { return ui::ModalSheet::openSheets(view.get()).isEmpty(); }));
    EXPECT_TRUE(get("practice_tests/" + id).exists());

    // A refused delete shows the error, never the success text.
    cardTitled(list, "Silinecek")->deleteButton()->click();
    // With no database instance the delete fails, and the list must show a message starting "Hata:
    // ". The instance is restored before the document is read back.
    firestore::Firestore::setInstance(nullptr);
    clickDialogButton(view.get(), "Evet, Sil");
    ASSERT_TRUE(waitFor([&] { return message(view.get()).startsWith("Hata: "); }));
    firestore::Firestore::setInstance(db.get());
    EXPECT_TRUE(get("practice_tests/" + id).exists());

    cardTitled(list, "Silinecek")->deleteButton()->click();
    clickDialogButton(view.get(), "Evet, Sil");
    ASSERT_TRUE(waitFor([&] { return message(view.get()) == "Test başarıyla silindi."; }));
    EXPECT_FALSE(get("practice_tests/" + id).exists());
    // After a successful delete the card leaves the list.
    EXPECT_TRUE(waitFor([&] { return list->cards().isEmpty(); }));
}

TEST_F(ApprovalFlowTest, HeadManagerDeletesEveryTest)
{
    pendingTest("Bir", admin);
    pendingTest("İki", manager);
    signIn(manager);
    auto view = open("yonetici");
    TestListView *list = listOf(view.get());
    ASSERT_NE(list->wipeButton(), nullptr);
    // The button exists only for a head manager. The confirming text must be pressed in the dialog
    // before anything is deleted.
    list->wipeButton()->click();
    clickDialogButton(view.get(), "EVET, TÜMÜNÜ KALICI OLARAK SİL");
    ASSERT_TRUE(waitFor([&] {
        return message(view.get())
               == "Tüm testler ve sorular veritabanından kalıcı olarak silindi! 🗑️";
    }));
    EXPECT_TRUE(all("practice_tests").isEmpty());
    // The view's saving flag is cleared once the wipe finishes.
    EXPECT_FALSE(view->isSaving()->value());
    EXPECT_TRUE(waitFor([&] { return list->emptyText() == "Bu filtreye uygun test bulunamadı."; }));
}

TEST_F(ApprovalFlowTest, DeleteAllGoesBeyondOneBatch)
{
    firestore::WriteBatch batch = db->batch();
    // Seeds exactly kBatchLimit documents in one batch, plus one more below. With a limit of N,
    // removeAll must delete N + 1 documents, so it needs a second batch and its count answers N +
    // 1.
    for (int i = 0; i < PracticeTestStore::kBatchLimit; ++i)
        batch.set(db->collection("practice_tests").doc(), {{"title", QString::number(i)}});
    QCoro::waitFor(batch.commit());
    addTest({{"title", "one more"}});
    EXPECT_EQ(QCoro::waitFor(PracticeTestStore::removeAll()), PracticeTestStore::kBatchLimit + 1);
    EXPECT_TRUE(all("practice_tests").isEmpty());
}

TEST_F(ApprovalFlowTest, ReviewShowsTheTestAndFollowsItsDocument)
{
    const QString id = pendingTest("İncelenecek", admin);
    signIn(manager);
    auto view = open("yonetici");
    TestListView *list = listOf(view.get());
    cardTitled(list, "İncelenecek")->reviewButton()->click();
    // The review button opens a TestReviewDialog as the current modal dialog; the cast is null for
    // any other dialog.
    auto review = qobject_cast<TestReviewDialog *>(ui::ModalDialog::current(view.get()));
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->shownBadge(), "Onay Bekliyor");
    // The info line joins subject, difficulty, question count and uploader name, from the seeded
    // "fizik", "zor", one question and the admin's display name.
    EXPECT_EQ(review->shownInfo(),
              "Ders: Fizik • Zorluk: Zor • Toplam: 1 Soru • Yükleyen: Ayşe Yılmaz");
    QCoro::waitFor(
        db->doc("practice_tests/" + id).update({{"status", "approved"}, {"isApproved", true}}));
    // The open dialog follows its document: a direct update to approved changes the shown badge
    // without reopening.
    EXPECT_TRUE(waitFor([&] { return review->shownBadge() == "Yayında"; }));
    clickDialogButton(view.get(), "Kapat");
    EXPECT_TRUE(waitFor([&] { return ui::ModalSheet::openSheets(view.get()).isEmpty(); }));
}

} // namespace
