/*
 * Drives the question bank's test review, quick edit and whole-test edit dialogs against the
 * fixture's Firestore database, and checks both what they show and what they store. Many tests
 * seed a practice_tests document with addTest. They open a dialog from a QuestionUploadView's test
 * list or directly on a bare anchor widget, act on its widgets, then poll with waitFor until the
 * asynchronous write or listener has landed before reading the document back with get. Two tests
 * check that an edit started from a stale copy of the document is refused rather than written over
 * a change saved meanwhile. The last two tests check the pure TestQuestion::problems and
 * QuestionEdit rules without any widgets.
 */
#include "app/questions/bank/edit_test_dialog.h"
#include "app/questions/bank/question_tab_button.h"
#include "app/questions/bank/question_tab_selector.h"
#include "app/questions/bank/question_upload_view.h"
#include "app/questions/bank/quick_edit_dialog.h"
#include "app/questions/bank/test_approval_card.h"
#include "app/questions/bank/test_list_view.h"
#include "app/questions/bank/test_review_dialog.h"
#include "app/questions/option_choice_rows.h"
#include "app/questions/question_edit.h"
#include "app/ui/capped_text_edit.h"
#include "app/ui/labeled_field.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "tests/questions/question_bank_fixture.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace veltora;
using namespace veltora::questions;
using firestore::Array;
using firestore::Map;
using firestore::Value;

namespace {

/// How much greener than red the middle of an option row's right end is painted.
int greenOf(OptionChoiceRows *rows, int index)
{
    // The marker's parent widget is taken as the whole option row. Grabbing it renders it
    // offscreen, and the pixel is sampled 4 pixels in from the right edge at half height. A green
    // fill gives a clearly positive result, while grey or white gives about zero.
    QWidget *row = rows->marker(index)->parentWidget();
    const QImage image = row->grab().toImage();
    const QColor pixel = image.pixelColor(image.width() - 4, image.height() / 2);
    return pixel.green() - pixel.red();
}

// Builds one question entry in its stored shape with an empty solution; correct is an index into
// options, so choiceQuestion(t, {"a","b"}, 1) marks "b".
Map choiceQuestion(const QString &text, const Array &options, int correct)
{
    return {{"questionText", text},
            {"solutionText", ""},
            {"type", "multiple_choice"},
            {"options", options},
            {"correctOptionIndex", correct}};
}

// Adds view and document helpers on top of QuestionBankFixture, whose db, signIn, addTest, get,
// waitFor, pushTargets and the admin and manager users the tests rely on.
class TestReviewEditTest : public test::QuestionBankFixture
{
protected:
    // Signs in, builds the view for the role and sizes it so the layout is wide, then clicks tab
    // 2, which the tests use as the test list, and waits for the list to finish loading. EXPECT is
    // used because gtest's ASSERT macros only compile in functions returning void, so a timeout
    // records a failure but still returns the view.
    std::unique_ptr<QuestionUploadView> open(const QString &role, const auth::AuthUser &user)
    {
        signIn(user);
        auto view = std::make_unique<QuestionUploadView>(role, nullptr, signedInStaff(role));
        view->resize(1280, 900);
        view->show();
        view->tabSelector()->tab(2)->click();
        EXPECT_TRUE(waitFor([&] { return !view->testList()->isLoading(); }));
        return view;
    }

    static QString message(QWidget *view)
    {
        // No bar may be showing; the empty string then keeps waitFor comparisons polling instead
        // of crashing.
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view);
        return bar ? bar->text() : QString();
    }

    static TestApprovalCard *cardTitled(TestListView *list, const QString &title)
    {
        TestApprovalCard *found = nullptr;
        // Rescans the cards on every poll because the list fills asynchronously; with duplicate
        // titles the last match wins. The waitFor result is ignored, so nullptr comes back when no
        // card appears in time.
        waitFor([&] {
            for (TestApprovalCard *card : list->cards()) {
                if (card->test().displayTitle() == title)
                    found = card;
            }
            return found != nullptr;
        });
        return found;
    }

    /// A waiting test of the admin: a typed question, an imported one with three options
    /// and a picture, and a numeric one.
    QString threeQuestionTest(const QString &title)
    {
        // Three options with index 2 correct plus an image URL, so the tests can check that a
        // quick edit pads options to five and keeps fields it does not edit.
        Map imported = choiceQuestion("Işık hangi ortamda en hızlıdır?", Array{"Su", "Cam", "Hava"},
                                      2);
        imported.insert("imageUrl", "https://img.example/isik.png");
        // Authored by the admin and stored as pending approval, so a manager can review it. Tests
        // refer to the three questions by index: 0 typed choice, 1 imported choice, 2 numeric.
        return addTest(
            {{"title", title},
             {"examType", "yks_sayisal"},
             {"examTypes", Array{"yks_sayisal"}},
             {"subject", "fizik"},
             {"difficulty", "zor"},
             {"questions",
              Array{choiceQuestion("Birim nedir?", Array{"m", "s", "kg", "A", "K"}, 0), imported,
                    Map{{"questionText", "g kaç m/s²?"},
                        {"solutionText", ""},
                        {"type", "numeric"},
                        {"correctAnswer", "9,8"}}}},
             {"questionCount", 3},
             {"createdBy", admin.displayName},
             {"authorUid", admin.uid},
             {"status", "pending_approval"},
             {"isApproved", false}});
    }

    Array questionsOf(const QString &id) const
    {
        // Reads the stored array fresh on each call, so it can sit inside waitFor polls.
        return get("practice_tests/" + id).data().value("questions").toArray();
    }

    void setQuestions(const QString &id, const Array &questions) const
    {
        // Writes the questions field directly, bypassing every dialog, to stand for another user's
        // save; QCoro::waitFor blocks until the update finishes.
        QCoro::waitFor(db->doc("practice_tests/" + id).update({{"questions", questions}}));
    }
};

TEST_F(TestReviewEditTest, ManagerReviewsFixesOneQuestionAndApproves)
{
    const QString id = threeQuestionTest("YKS Fizik - Işık");
    // Snapshot of the untouched entries, compared after the edit to prove only index 1 changed.
    const Array before = questionsOf(id);
    auto view = open("yonetici", manager);
    TestListView *list = view->testList();
    cardTitled(list, "YKS Fizik - Işık")->reviewButton()->click();
    // Held in a QPointer so the check after approving can see the dialog deleted.
    QPointer<TestReviewDialog> review = qobject_cast<TestReviewDialog *>(
        ui::ModalDialog::current(view.get()));
    ASSERT_NE(review, nullptr);
    // One fix button per stored question, in question order.
    ASSERT_EQ(review->fixButtons().size(), 3);
    EXPECT_TRUE(review->approveButton()->isVisibleTo(review));
    EXPECT_TRUE(review->rejectButton()->isVisibleTo(review));

    // The imported question with three options is corrected: five options, D correct.
    review->fixButtons().at(1)->click();
    auto quick = ui::ModalSheet::topmost<QuickEditDialog>(view.get());
    ASSERT_NE(quick, nullptr);
    // The title numbers questions from one, so index 1 shows as #2.
    EXPECT_EQ(quick->title(), "Soru #2 Düzenle");
    // Three stored options open as five slots: the fourth and fifth are empty and the stored
    // correct index 2 is kept.
    EXPECT_EQ(quick->optionRows()->optionText(2), "Hava");
    EXPECT_EQ(quick->optionRows()->optionText(3), "");
    EXPECT_EQ(quick->optionRows()->correctIndex(), 2);
    // The surrounding spaces test trimming; the stored text below has none.
    quick->questionField()->setText("  Işık hangi ortamda en hızlı yayılır?  ");
    quick->optionRows()->setOptionText(3, " Boşluk ");
    quick->optionRows()->marker(3)->click();
    // After its marker is clicked, row 3 must paint more than 10 units greener than the untouched
    // row 0.
    EXPECT_GT(greenOf(quick->optionRows(), 3), greenOf(quick->optionRows(), 0) + 10);
    quick->solutionField()->setText("Boşlukta ışık en hızlıdır.");
    quick->submitButton()->click();
    ASSERT_TRUE(waitFor([&] { return message(view.get()) == "Soru başarıyla güncellendi! ✅"; }));

    const Map stored = get("practice_tests/" + id).data();
    const Array after = stored.value("questions").toArray();
    ASSERT_EQ(after.size(), 3);
    // The neighbours must be equal to their earlier copies, so the save replaced only entry 1.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    // Trimmed texts, five options with the empty fifth slot, the new correct index and the
    // untouched imageUrl.
    EXPECT_EQ(after[1], Value(Map{{"questionText", "Işık hangi ortamda en hızlı yayılır?"},
                                  {"solutionText", "Boşlukta ışık en hızlıdır."},
                                  {"type", "multiple_choice"},
                                  {"options", Array{"Su", "Cam", "Hava", "Boşluk", ""}},
                                  {"correctOptionIndex", 3},
                                  {"imageUrl", "https://img.example/isik.png"}}));
    // A quick edit stamps lastEditedAt without lastEditedBy and leaves the approval status alone.
    EXPECT_EQ(stored.value("lastEditedAt").type(), Value::Type::Timestamp);
    EXPECT_FALSE(stored.contains("lastEditedBy"));
    EXPECT_EQ(stored.value("status").toString(), "pending_approval");
    // The review stays open and follows the document.
    EXPECT_TRUE(review->isOpen());
    // Polls because the review learns of the save through its document listener, not from the
    // quick edit directly.
    EXPECT_TRUE(
        waitFor([&] { return review->current().questions.value(1).correctOptionIndex == 3; }));

    // A numeric question keeps its options untouched and stores its answer as text.
    review->fixButtons().at(2)->click();
    // The numeric entry opens without option rows, so the editor has a numeric field instead.
    quick = ui::ModalSheet::topmost<QuickEditDialog>(view.get());
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->optionRows(), nullptr);
    // Spaces around the value test trimming; the answer is expected back as the text "9.81", and
    // the entry gains no options key.
    quick->numericField()->setText(" 9.81 ");
    quick->submitButton()->click();
    ASSERT_TRUE(waitFor(
        [&] { return questionsOf(id)[2].toMap().value("correctAnswer") == Value("9.81"); }));
    EXPECT_FALSE(questionsOf(id)[2].toMap().contains("options"));

    // Approving closes and deletes the review, sets status to approved and sends exactly one push.
    review->approveButton()->click();
    ASSERT_TRUE(waitFor(
        [&] { return message(view.get()) == "Test başarıyla onaylandı ve yayına alındı! ✅"; }));
    EXPECT_FALSE(review);
    EXPECT_EQ(get("practice_tests/" + id).data().value("status").toString(), "approved");
    EXPECT_EQ(pushTargets(), QStringList{"token:device-ayse"});
}

TEST_F(TestReviewEditTest, DecisionButtonsOnlyForAHeadManagerOnAWaitingTest)
{
    // state adds fields to the stored test, headManager goes to the dialog, and badge and decides
    // are the expected badge text and button visibility.
    struct Case
    {
        const char *name;
        Map state;
        bool headManager;
        QString badge;
        bool decides;
    };
    // Only a test with neither a rejected status nor the approved flag, shown to a head manager,
    // offers approve and reject; an admin gets the same badge without the buttons.
    const QList<Case> cases{
        {"sent back", {{"status", "rejected"}}, true, "Revize İstendi", false},
        {"approved flag only", {{"isApproved", true}}, true, "Yayında", false},
        {"neither, head manager", {}, true, "Onay Bekliyor", true},
        {"neither, admin", {}, false, "Onay Bekliyor", false},
    };
    for (const Case &c : cases) {
        Map data = c.state;
        data.insert("title", c.name);
        const PracticeTest test = PracticeTest::fromData("t1", data);
        // A fresh anchor per case is destroyed at the end of the iteration, taking any dialog
        // parented to it.
        QWidget anchor;
        anchor.resize(1280, 720);
        anchor.show();
        auto review = new TestReviewDialog(&anchor, test, c.headManager);
        EXPECT_EQ(review->shownBadge(), c.badge) << c.name;
        EXPECT_EQ(review->approveButton()->isVisibleTo(review), c.decides) << c.name;
        EXPECT_EQ(review->rejectButton()->isVisibleTo(review), c.decides) << c.name;
        // Closes the dialog before the next case builds another on a new anchor.
        review->reject();
    }
}

// The review's title stays on one line, cut with an ellipsis, beside the close icon,
// which closes the dialog as "Kapat" does.
TEST_F(TestReviewEditTest, TheReviewTitleIsCutOnOneLineBesideTheCloseIcon)
{
    // Far wider than a 1024 pixel anchor can show, so the label has to elide.
    const QString longTitle = QStringLiteral("YKS Fizik - Işık ve Optik: Kırılma, Yansıma, "
                                             "Mercekler, Aynalar ve Renkler Üzerine Çok Uzun "
                                             "Bir Deneme Testinin Başlığı");
    QWidget anchor;
    anchor.resize(1024, 640);
    anchor.show();
    QPointer<TestReviewDialog> review
        = new TestReviewDialog(&anchor, PracticeTest::fromData("t1", {{"title", longTitle}}));
    // Lets the dialog lay out before the label's text and size are measured.
    QCoreApplication::processEvents();
    auto title = review->findChild<QLabel *>("dialogTitle");
    ASSERT_NE(title, nullptr);
    // Eliding ends in U+2026, the ellipsis, and shortens the text.
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
    EXPECT_LT(title->text().size(), longTitle.size());
    EXPECT_FALSE(title->wordWrap());
    // Gives layout up to 1000 ms to make the label at least one text line tall; the result is
    // checked on the next line so the failure can report the label's y.
    waitFor([&] { return title->height() >= title->fontMetrics().height(); }, 1000);
    EXPECT_GE(title->height(), title->fontMetrics().height()) << title->geometry().y();
    // The elided text must fit the label's width.
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width());
    // The tooltip keeps the full title that the label cut.
    EXPECT_EQ(title->toolTip(), longTitle);
    QToolButton *close = review->closeIcon();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisibleTo(review));
    // Both points are mapped into the surface's coordinates; the icon's left edge must be right of
    // the title's last pixel column, and the next check keeps the icon inside the surface.
    EXPECT_GT(close->mapTo(review->surface(), QPoint(0, 0)).x(),
              title->mapTo(review->surface(), QPoint(title->width() - 1, 0)).x());
    EXPECT_TRUE(review->surface()->rect().contains(
        QRect(close->mapTo(review->surface(), QPoint(0, 0)), close->size())));
    bool rejected = false;
    // The anchor is the connection's context, so the lambda is dropped with it and never writes
    // the stack variable after this test.
    QObject::connect(review, &ui::ModalDialog::rejected, &anchor, [&rejected] { rejected = true; });
    close->click();
    EXPECT_TRUE(rejected);
    EXPECT_FALSE(review->isOpen());
    // The closed dialog is deleted through deleteLater; flushing deferred deletes lets the
    // QPointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(review.isNull());
}

// A role change makes the test list again; the one it replaces stays while a dialog it
// opened is open (its buttons still reach it) and goes once the last one closes.
TEST_F(TestReviewEditTest, AReviewOpenAcrossARoleChangeStillOpensTheEditor)
{
    threeQuestionTest("Açık Kalan Test");
    auto view = open("yonetici", manager);
    // Held in a QPointer to observe when the replaced list is deleted.
    QPointer<TestListView> before = view->testList();
    TestApprovalCard *card = cardTitled(before, "Açık Kalan Test");
    ASSERT_NE(card, nullptr);
    card->reviewButton()->click();
    auto review = ui::ModalSheet::topmost<TestReviewDialog>(view.get());
    ASSERT_NE(review, nullptr);

    // Switching to the admin role rebuilds the list. The new list has no wipe button, which shows
    // it was made for the new role.
    view->viewerChanged("admin", {});
    EXPECT_NE(view->testList(), before.data());
    EXPECT_EQ(view->testList()->wipeButton(), nullptr);
    // Flushing deferred deletes here shows the old list is kept alive while the review it opened
    // is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(before.isNull());
    // The review's edit button still reaches its list, so the editor opens.
    review->editTestButton()->click();
    auto edit = ui::ModalSheet::topmost<EditTestDialog>(view.get());
    ASSERT_NE(edit, nullptr);
    // The old list must survive while the editor it opened is open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(before.isNull());
    edit->closeIcon()->click();
    // Closing the last open dialog releases the old list; waitFor is relied on to let the deferred
    // deletion run.
    EXPECT_TRUE(waitFor([&] { return before.isNull(); }));
}

// A stored `type` is read by one rule in the review, the quick edit and the whole-test
// editor: multiple choice when it is "multiple_choice" or missing, numeric otherwise.
TEST_F(TestReviewEditTest, EveryDialogReadsTheQuestionTypeByOneRule)
{
    struct Case
    {
        const char *name;
        // nullopt leaves the type key out entirely, while Value() stores an explicit null.
        std::optional<Value> type;
        bool multipleChoice;
    };
    // Missing, null and "multiple_choice" read as multiple choice; an empty string, "numeric" or
    // any other text reads as numeric.
    const QList<Case> cases{
        {"missing", std::nullopt, true},
        {"null", Value(), true},
        {"multiple_choice", Value("multiple_choice"), true},
        {"empty text", Value(""), false},
        {"numeric", Value("numeric"), false},
        {"other text", Value("sayisal"), false},
    };
    QWidget anchor;
    anchor.resize(1280, 720);
    anchor.show();
    for (const Case &c : cases) {
        // Each entry carries both options and a numeric answer, so only the type rule decides what
        // each dialog shows.
        Map question{{"questionText", "Soru"},
                     {"options", Array{"a", "b"}},
                     {"correctOptionIndex", 1},
                     {"correctAnswer", "7"}};
        if (c.type)
            question.insert("type", *c.type);
        // Stored and read back, so the type goes through a Firestore round trip before the dialogs
        // parse it.
        const QString id = addTest({{"title", c.name}, {"questions", Array{question}}});
        const PracticeTest test = PracticeTest::fromData(id, get("practice_tests/" + id).data());

        QPointer<TestReviewDialog> review = new TestReviewDialog(&anchor, test);
        // A choice question shows two option rows and no numeric label; a numeric one shows the
        // label with 7 and no rows.
        const QList<QWidget *> rows = review->findChildren<QWidget *>("reviewOptionRow");
        bool numericShown = false;
        for (QLabel *label : review->findChildren<QLabel *>())
            numericShown = numericShown || label->text() == "Doğru Sayısal Cevap: 7";
        EXPECT_EQ(rows.size(), c.multipleChoice ? 2 : 0) << c.name;
        EXPECT_EQ(numericShown, !c.multipleChoice) << c.name;

        ASSERT_EQ(review->fixButtons().size(), 1) << c.name;
        review->fixButtons().first()->click();
        // The quick edit must offer option rows or a numeric field, never both.
        QPointer<QuickEditDialog> quick = ui::ModalSheet::topmost<QuickEditDialog>(&anchor);
        ASSERT_TRUE(quick) << c.name;
        EXPECT_EQ(quick->optionRows() != nullptr, c.multipleChoice) << c.name;
        EXPECT_EQ(quick->numericField() != nullptr, !c.multipleChoice) << c.name;
        // Both dialogs are closed before the whole-test editor is opened on the same anchor.
        quick->dismiss();
        review->reject();

        // The editor shows one answer label per question: letter B for correct index 1, or the
        // numeric answer.
        QPointer<EditTestDialog> edit = new EditTestDialog(&anchor, test, QString());
        QStringList answers;
        for (QLabel *label : edit->findChildren<QLabel *>()) {
            if (label->text().startsWith("Doğru "))
                answers.append(label->text());
        }
        EXPECT_EQ(answers, QStringList{c.multipleChoice ? "Doğru Şık: B"
                                                        : "Doğru Sayısal Cevap: 7"})
            << c.name;
        edit->dismiss();
    }
}

// Each option of the review stands in a row with a round letter badge; the correct row
// is green, its badge filled and it says "DOĞRU CEVAP".
TEST_F(TestReviewEditTest, TheReviewMarksTheCorrectOptionRowAndItsLetterBadge)
{
    QWidget anchor;
    anchor.resize(1280, 720);
    anchor.show();
    // The second question stores no correctOptionIndex, so it tests which option the review marks
    // by default.
    const PracticeTest test = PracticeTest::fromData(
        "t1", {{"title", "Harfler"},
               {"questions",
                Array{choiceQuestion("Üçüncüsü doğru", Array{"bir", "iki", "üç", "dört"}, 2),
                      Map{{"questionText", "Doğru şık yazılmamış"},
                          {"options", Array{"x", "y"}}}}}});
    QPointer<TestReviewDialog> review = new TestReviewDialog(&anchor, test);
    QCoreApplication::processEvents();
    // The dialog's listener may have drawn the test again already: the rows it replaced go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QWidget *> rows = review->findChildren<QWidget *>("reviewOptionRow");
    // Four rows for the first question and two for the second.
    ASSERT_EQ(rows.size(), 6);
    // The first question's rows, then the second's, whose missing correct option is A.
    const QList<int> correctRows{2, 4};
    const auto greenness = [](const QImage &image, QPoint at) {
        const QColor pixel = image.pixelColor(at);
        return pixel.green() - pixel.red();
    };
    for (int r = 0; r < rows.size(); ++r) {
        QWidget *row = rows.at(r);
        const bool correct = correctRows.contains(r);
        auto badge = row->findChild<QLabel *>("optionBadge");
        ASSERT_NE(badge, nullptr) << r;
        // Letters restart for each question, so rows 4 and 5 are lettered as options 0 and 1.
        EXPECT_EQ(badge->text(), TestQuestion::optionLetter(r < 4 ? r : r - 4)) << r;
        // A square label is what lets the badge be drawn as a circle.
        EXPECT_EQ(badge->width(), badge->height()) << r;
        const QImage image = row->grab().toImage();
        const QPoint badgeAt = badge->geometry().topLeft();
        // Inside the circle beside its letter, and the row's own fill at its right end.
        const QPoint fillOfBadge = badgeAt + QPoint(badge->width() / 2, 4);
        const QPoint cornerOfBadge = badgeAt + QPoint(1, 1);
        const QPoint rowFill(image.width() - 4, image.height() / 2);
        if (correct) {
            // A correct badge must be strongly green, above 100, while a correct row's fill only
            // needs to be above 10; other rows stay under 10 at both points.
            EXPECT_GT(greenness(image, fillOfBadge), 100) << r;
            EXPECT_GT(greenness(image, rowFill), 10) << r;
        } else {
            EXPECT_LT(greenness(image, fillOfBadge), 10) << r;
            EXPECT_LT(greenness(image, rowFill), 10) << r;
        }
        // The badge is round: its corner shows the row's fill, not the badge's.
        EXPECT_EQ(image.pixelColor(cornerOfBadge), image.pixelColor(badgeAt + QPoint(-2, 1)))
            << r;
        // Only the correct row has a correctMark label, and only its option text is bold.
        EXPECT_EQ(row->findChild<QLabel *>("correctMark") != nullptr, correct) << r;
        EXPECT_EQ(row->findChild<QLabel *>("optionText")->font().bold(), correct) << r;
    }
    review->reject();
}

TEST_F(TestReviewEditTest, EditDialogSavesSettingsAndQuestionList)
{
    // Leading and trailing spaces are kept on purpose: the card is found by the untrimmed title,
    // and the saved title must come back trimmed.
    const QString id = threeQuestionTest("  Eski Başlık ");
    auto view = open("admin", admin);
    cardTitled(view->testList(), "  Eski Başlık ")->editButton()->click();
    auto edit = ui::ModalSheet::topmost<EditTestDialog>(view.get());
    ASSERT_NE(edit, nullptr);
    // The editor starts from the stored examTypes and subject.
    EXPECT_EQ(edit->examKeys(), QStringList{"yks_sayisal"});
    EXPECT_EQ(edit->subject(), std::optional<QString>("fizik"));
    EXPECT_EQ(edit->questionsTitle()->text(), "TEST SORULARI (3 Adet)");

    // The first question goes, a new empty one comes, the second's text changes.
    edit->removeQuestion(0);
    ASSERT_EQ(edit->questionFields().size(), 2);
    EXPECT_EQ(edit->questionFields().at(0)->text(), "Işık hangi ortamda en hızlıdır?");
    edit->questionFields().at(1)->setText("g yaklaşık kaç m/s²? ");
    // Appending an empty question brings the count back to three.
    edit->findChild<QPushButton *>("addQuestion")->click();
    edit->titleField()->setText("  YKS Fizik - Optik ");
    edit->submitButton()->click();
    ASSERT_TRUE(waitFor([&] { return message(view.get()) == "Test başarıyla güncellendi! ✅"; }));

    const Map stored = get("practice_tests/" + id).data();
    EXPECT_EQ(stored.value("title").toString(), "YKS Fizik - Optik");
    EXPECT_EQ(stored.value("examTypes"), Value(Array{"yks_sayisal"}));
    EXPECT_EQ(stored.value("examType").toString(), "yks_sayisal");
    EXPECT_EQ(stored.value("subject").toString(), "fizik");
    EXPECT_EQ(stored.value("difficulty").toString(), "zor");
    // questionCount is rewritten from the list: two kept plus one added gives 3. lastEditedBy gets
    // the editor's email, unlike the quick edit.
    EXPECT_EQ(stored.value("questionCount").toInt(), 3);
    EXPECT_EQ(stored.value("lastEditedBy").toString(), admin.email);
    EXPECT_EQ(stored.value("status").toString(), "pending_approval");
    const Array questions = stored.value("questions").toArray();
    ASSERT_EQ(questions.size(), 3);
    EXPECT_EQ(questions[0].toMap().value("questionText").toString(),
              "Işık hangi ortamda en hızlıdır?");
    // The edit dialog stores the text as typed.
    EXPECT_EQ(questions[1].toMap().value("questionText").toString(), "g yaklaşık kaç m/s²? ");
    // A new question defaults to multiple choice with five empty options and index 0 correct.
    EXPECT_EQ(questions[2], Value(Map{{"questionText", ""},
                                      {"type", "multiple_choice"},
                                      {"options", Array{"", "", "", "", ""}},
                                      {"correctOptionIndex", 0},
                                      {"solutionText", ""}}));
}

TEST_F(TestReviewEditTest, EditDialogStartsFromTheStoredExamKeysAndRefusesIncompleteSettings)
{
    QWidget anchor;
    anchor.resize(1280, 720);
    anchor.show();
    // examType alone becomes a one-item list, no key at all starts with kpss_lisans, and an
    // examTypes list is used as stored.
    const QList<QPair<Map, QStringList>> cases{
        {{{"examType", "yks_sayisal"}}, {"yks_sayisal"}},
        {{}, {"kpss_lisans"}},
        {{{"examTypes", Array{"kpss_lisans", "yks_sozel"}}}, {"kpss_lisans", "yks_sozel"}},
    };
    for (const auto &[data, keys] : cases) {
        auto edit = new EditTestDialog(&anchor, PracticeTest::fromData("t", data), QString());
        EXPECT_EQ(edit->examKeys(), keys);
        edit->dismiss();
    }
    // A subject that does not fit the exam types is dropped, and saving then refuses.
    const QString id = addTest(
        {{"title", "Uyumsuz"}, {"examTypes", Array{"kpss_lisans"}}, {"subject", "fizik"}});
    const Map before = get("practice_tests/" + id).data();
    auto edit = new EditTestDialog(&anchor, PracticeTest::fromData(id, before), QString());
    EXPECT_EQ(edit->subject(), std::nullopt);
    // Saving without a subject shows incompleteText, keeps the dialog open and leaves the document
    // as it was.
    edit->submit();
    ASSERT_TRUE(waitFor([&] {
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(&anchor);
        return bar && bar->text() == EditTestDialog::incompleteText;
    }));
    EXPECT_TRUE(edit->isOpen());
    EXPECT_EQ(get("practice_tests/" + id).data(), before);
    // A click beside it keeps it open; the close icon closes it without writing.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(edit->isOpen());
    // The close icon, unlike a click at (3,3), closes it, still without writing.
    edit->closeIcon()->click();
    EXPECT_FALSE(edit->isOpen());
    EXPECT_EQ(get("practice_tests/" + id).data(), before);
}

TEST_F(TestReviewEditTest, QuickEditNeverDropsAChangeSavedMeanwhile)
{
    const QString id = threeQuestionTest("Aynı Anda");
    QWidget anchor;
    anchor.resize(1280, 720);
    anchor.show();
    const Array shown = questionsOf(id);

    // Someone else changes another question: the quick edit keeps that change.
    QPointer<QuickEditDialog> quick = new QuickEditDialog(&anchor, id, 0, shown[0]);
    Array other = shown;
    other[2] = Map{{"questionText", "g kaç m/s²?"}, {"type", "numeric"}, {"correctAnswer", "10"}};
    // Another writer changes entry 2 after the dialog opened.
    setQuestions(id, other);
    quick->questionField()->setText("Temel birim nedir?");
    quick->submit();
    // A successful save closes and deletes the dialog, so the QPointer turns null.
    ASSERT_TRUE(waitFor([&] { return !quick; }));
    Array stored = questionsOf(id);
    EXPECT_EQ(stored[0].toMap().value("questionText").toString(), "Temel birim nedir?");
    // The save replaced only entry 0 within the current stored array, so the other writer's entry
    // 2 survives.
    EXPECT_EQ(stored[2], other[2]);

    // Someone else changes the same question: nothing is written, the stored question is
    // shown, and a second save puts the redone edit on top of it.
    quick = new QuickEditDialog(&anchor, id, 1, stored[1]);
    quick->questionField()->setText("Benim düzeltmem");
    Array same = stored;
    Map theirs = same[1].toMap();
    theirs.insert("questionText", "Onların düzeltmesi");
    same[1] = theirs;
    // This time the other writer changes the very entry being edited.
    setQuestions(id, same);
    quick->submit();
    ASSERT_TRUE(
        waitFor([&] { return !quick || quick->errorText() == QuickEditDialog::conflictText; }));
    ASSERT_TRUE(quick) << "saved over the change made meanwhile";
    // Nothing was written, and the field now holds the stored text so the user can redo the edit
    // on top of it.
    EXPECT_EQ(questionsOf(id), same);
    EXPECT_EQ(quick->questionField()->text(), "Onların düzeltmesi");
    quick->questionField()->setText("Onların düzeltmesi, benimle");
    // The second save succeeds because the dialog's copy now matches what is stored.
    quick->submit();
    ASSERT_TRUE(waitFor([&] { return !quick; }));
    EXPECT_EQ(questionsOf(id)[1].toMap().value("questionText").toString(),
              "Onların düzeltmesi, benimle");
}

TEST_F(TestReviewEditTest, EditDialogNeverDropsAChangeSavedMeanwhile)
{
    const QString id = threeQuestionTest("Başlık");
    QWidget anchor;
    anchor.resize(1280, 720);
    anchor.show();
    // The third argument is the editor's email.
    QPointer<EditTestDialog> edit
        = new EditTestDialog(&anchor,
                             PracticeTest::fromData(id, get("practice_tests/" + id).data()),
                             manager.email);
    edit->removeQuestion(2);
    // Another writer changes only the title after the dialog loaded the test.
    QCoro::waitFor(db->doc("practice_tests/" + id).update({{"title", "Başkasının Başlığı"}}));
    const Map theirs = get("practice_tests/" + id).data();
    edit->submit();
    // Any change made meanwhile refuses the whole save, even though it touches a different field
    // than the local edit.
    ASSERT_TRUE(waitFor([&] { return !edit || edit->errorText() == EditTestDialog::conflictText; }));
    ASSERT_TRUE(edit) << "saved over the change made meanwhile";
    EXPECT_EQ(get("practice_tests/" + id).data(), theirs);
    // The stored test is loaded for the edit to be redone.
    EXPECT_EQ(edit->titleField()->text(), "Başkasının Başlığı");
    // Reloading restores all three questions, so the local removal is lost and has to be redone.
    EXPECT_EQ(edit->questions().size(), 3);
    edit->removeQuestion(2);
    edit->submit();
    ASSERT_TRUE(waitFor([&] { return !edit; }));
    const Map stored = get("practice_tests/" + id).data();
    EXPECT_EQ(stored.value("title").toString(), "Başkasının Başlığı");
    // The redone save keeps the other writer's title and recounts two questions.
    EXPECT_EQ(stored.value("questionCount").toInt(), 2);
}

TEST_F(TestReviewEditTest, AFailedWriteKeepsTheDialogAndWhatWasTyped)
{
    const QString id = threeQuestionTest("Yazılamayan");
    const Map before = get("practice_tests/" + id).data();
    QWidget anchor;
    anchor.resize(1280, 720);
    anchor.show();
    auto quick = new QuickEditDialog(&anchor, id, 0, questionsOf(id)[0]);
    quick->questionField()->setText("Yazılamayan düzeltme");
    auto edit = new EditTestDialog(&anchor, PracticeTest::fromData(id, before), QString());
    edit->titleField()->setText("Yazılamayan başlık");
    // With no Firestore instance, both dialogs' writes fail.
    firestore::Firestore::setInstance(nullptr);
    edit->submit();
    quick->submit();
    // The outcome is kept and the instance restored before asserting, so a failure cannot leave
    // the shared instance null for later tests.
    const bool failed = waitFor([&] {
        return quick->errorText().startsWith("Hata: ") && edit->errorText().startsWith("Hata: ");
    });
    firestore::Firestore::setInstance(db.get());
    ASSERT_TRUE(failed);
    EXPECT_TRUE(quick->isOpen());
    EXPECT_TRUE(edit->isOpen());
    EXPECT_EQ(quick->questionField()->text(), "Yazılamayan düzeltme");
    EXPECT_EQ(edit->titleField()->text(), "Yazılamayan başlık");
    // The error text is painted in the theme's red.
    EXPECT_EQ(quick->errorLabel()->palette().color(QPalette::WindowText), ui::Theme::red());
    ui::TransientMessageBar *bar = ui::TransientMessageBar::current(&anchor);
    // No bar or a bar without the success wording is accepted; only a success message would fail.
    EXPECT_TRUE(!bar || !bar->text().contains("başarıyla"));
    EXPECT_EQ(get("practice_tests/" + id).data(), before);
}

TEST_F(TestReviewEditTest, AHugePasteIntoTheQuestionIsCutAndSaysSo)
{
    const QString id = threeQuestionTest("Yapıştırma");
    QWidget anchor;
    anchor.resize(1280, 720);
    anchor.show();
    auto quick = new QuickEditDialog(&anchor, id, 0, questionsOf(id)[0]);
    // Opening realizes the dialog so paste acts on a shown editor.
    quick->open();
    auto editor = qobject_cast<QPlainTextEdit *>(quick->questionField()->editor());
    ASSERT_NE(editor, nullptr);
    editor->clear();
    // Two megabytes in one line, as a file's text pasted by mistake.
    QGuiApplication::clipboard()->setText(QString(2200000, QLatin1Char('k')));
    editor->paste();
    // The paste is cut to exactly kMaxTextLength, and the bar shows the cut message for that
    // limit.
    EXPECT_EQ(quick->questionField()->text().size(), TestQuestion::kMaxTextLength);
    ui::TransientMessageBar *bar = ui::TransientMessageBar::current(&anchor);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), ui::CappedTextEdit::cutMessage(TestQuestion::kMaxTextLength));
    quick->dismiss();
}

TEST_F(TestReviewEditTest, UnreadableQuestionsAreMarkedAndNeverReplaced)
{
    // questions holds a string instead of an array, so neither dialog can parse any question.
    const QString broken = addTest({{"title", "Bozuk"}, {"questions", "liste değil"}});
    const Map before = get("practice_tests/" + broken).data();
    QWidget anchor;
    anchor.resize(1280, 720);
    anchor.show();
    // The review shows a note about the unreadable list and offers no fix buttons, so no entry can
    // be replaced.
    auto review = new TestReviewDialog(&anchor, PracticeTest::fromData(broken, before), true);
    bool marked = false;
    for (QLabel *label : review->findChildren<QLabel *>())
        marked = marked || label->text().contains("soru listesi okunamadı");
    EXPECT_TRUE(marked);
    EXPECT_TRUE(review->fixButtons().isEmpty());
    review->reject();

    // The editor opens with unreadableText and a disabled submit button.
    auto edit = new EditTestDialog(&anchor, PracticeTest::fromData(broken, before), QString());
    EXPECT_EQ(edit->errorText(), EditTestDialog::unreadableText);
    EXPECT_FALSE(edit->submitButton()->isEnabled());
    edit->titleField()->setText("Yeni Başlık");
    // Calling submit directly, past the disabled button, still refuses; after the busy state ends
    // nothing has been written.
    edit->submit();
    EXPECT_TRUE(waitFor([&] { return !edit->isBusy(); }));
    EXPECT_EQ(edit->errorText(), EditTestDialog::unreadableText);
    EXPECT_FALSE(edit->submitButton()->isEnabled());
    EXPECT_EQ(get("practice_tests/" + broken).data(), before);
    edit->dismiss();
}

TEST(TestQuestionProblems, EachKindOfBadEntryIsNamed)
{
    // A well-formed entry yields no notes. Each other case has one defect: not a map, no text,
    // options not a list, index 4 outside two options, and a numeric entry without an answer.
    const QList<QPair<Value, QStringList>> cases{
        {Value(Map{{"questionText", "Tamam"},
                   {"options", Array{"a", "b"}},
                   {"correctOptionIndex", 1}}),
         {}},
        {Value("metin"), {"⚠ Bu soru okunamadı (beklenmeyen biçim)"}},
        {Value(Map{{"options", Array{"a"}}}), {"⚠ Soru metni yok"}},
        {Value(Map{{"questionText", "x"}, {"options", "a,b"}}),
         {"⚠ Şıklar okunamadı (liste değil)"}},
        {Value(Map{{"questionText", "x"}, {"options", Array{"a", "b"}}, {"correctOptionIndex", 4}}),
         {"⚠ Kayıtlı doğru şık geçersiz: 4"}},
        {Value(Map{{"questionText", "x"}, {"type", "numeric"}}), {"⚠ Sayısal cevap yok"}},
    };
    for (const auto &[entry, notes] : cases)
        EXPECT_EQ(TestQuestion::problems(entry), notes) << entry.debugString().toStdString();
}

TEST(QuestionEditRules, ReplacingAnEntryChecksWhatWasShown)
{
    const Value shown = Map{{"questionText", "a"}, {"type", "multiple_choice"}};
    const Map edited{{"questionText", "b"}, {"type", "multiple_choice"}};
    const Map current{{"questions", Array{shown, Map{{"questionText", "c"}}}}};
    // replaceEntry returns the fields to write only when the stored entry at the index equals the
    // shown one; here index 0 matches, so the array keeps entry 1 and swaps entry 0.
    const std::optional<Map> fields = QuestionEdit::replaceEntry(current, 0, shown, edited);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->value("questions"), Value(Array{edited, Map{{"questionText", "c"}}}));
    // Index 1 holds a different entry, index 2 is past the end and a non-array questions field has
    // no entries, so each returns nullopt.
    EXPECT_FALSE(QuestionEdit::replaceEntry(current, 1, shown, edited));
    EXPECT_FALSE(QuestionEdit::replaceEntry(current, 2, shown, edited));
    EXPECT_FALSE(QuestionEdit::replaceEntry({{"questions", "x"}}, 0, shown, edited));

    // Six stored options open with five; a numeric edit leaves the options alone.
    QuestionEdit edit = QuestionEdit::fromEntry(
        {{"options", Array{"1", "2", "3", "4", "5", "6"}}, {"correctOptionIndex", 5}});
    EXPECT_EQ(edit.options.back(), "5");
    // applyTo writes the five options even onto an empty map.
    EXPECT_EQ(edit.applyTo({}).value("options").toArray().size(), 5);
    edit.numeric = true;
    edit.correctAnswer = QStringLiteral(" 42 ");
    // A numeric edit stores its trimmed answer as the text "42" over the stored number and leaves
    // the existing options untouched.
    const Map numeric = edit.applyTo({{"options", Array{"x"}}, {"correctAnswer", 42}});
    EXPECT_EQ(numeric.value("correctAnswer"), Value("42"));
    EXPECT_EQ(numeric.value("options"), Value(Array{"x"}));
}

} // namespace
