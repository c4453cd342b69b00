/*
 * Tests the manual test form in the question upload view by driving its widgets as a user would.
 * It starts with a parameterized table for the static numeric-answer check, then moves to form
 * behaviour on a signed-in fixture. ManualFormTest signs the admin in during SetUp, and open()
 * builds the view for a role and caches its manual form. The helpers pick combo items, fill the
 * question and its five options, and read the current message bar. The tests check field errors,
 * scrolling, focus order, drawn radios, the pending question list, and what a save writes to the
 * fixture's collections. Each test calls open() before touching form, which stays null until then.
 */
#include "app/questions/bank/manual_test_form.h"
#include "app/questions/bank/multi_exam_selector.h"
#include "app/questions/bank/question_card.h"
#include "app/questions/bank/question_type_box.h"
#include "app/questions/bank/question_upload_view.h"
#include "app/questions/bank/test_settings_section.h"
#include "app/questions/question_type.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/labeled_field.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "app/ui/wheel_guard.h"
#include "tests/questions/question_bank_fixture.h"
#include "tests/stubs/wheel_steps.h"
#include "tests/stubs/write_marker.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

using namespace veltora;
using namespace veltora::questions;
using firestore::Value;

namespace {

// One row of the numeric-answer table: a case name, the typed answer, and the exact message the
// check must return. An empty message means the answer is accepted.
struct NumericCase
{
    // The instantiation's name generator uses this as each case's name, so every name must be
    // unique and made only of letters, digits and underscores, as gtest requires.
    const char *name;
    QString answer;
    QString error;
};

class NumericAnswerTest : public ::testing::TestWithParam<NumericCase>
{};

TEST_P(NumericAnswerTest, AcceptsDecimalsWithCommaOrPoint)
{
    // Compares the returned message as a plain string. An accepted answer must give an empty
    // QString rather than some other marker.
    EXPECT_EQ(ManualTestForm::numericAnswerError(GetParam().answer), GetParam().error);
}

// Comma and point decimals, a negative number, surrounding spaces and exponent form pass. Empty or
// whitespace-only input gives the empty-answer message. A word, "1,234.5" with both separators,
// and "NaN" give the format message.
INSTANTIATE_TEST_SUITE_P(
    Answers, NumericAnswerTest,
    ::testing::Values(NumericCase{"comma", "57,5", ""}, NumericCase{"point", "57.50", ""},
                      NumericCase{"negative", "-3", ""}, NumericCase{"padded", " 12 ", ""},
                      NumericCase{"exponent", "1e3", ""},
                      NumericCase{"empty", "", "Cevap boş olamaz"},
                      NumericCase{"blank", "   ", "Cevap boş olamaz"},
                      NumericCase{"word", "elli", "Geçersiz sayı formatı"},
                      NumericCase{"twoSeparators", "1,234.5", "Geçersiz sayı formatı"},
                      NumericCase{"notANumber", "NaN", "Geçersiz sayı formatı"}),
    [](const ::testing::TestParamInfo<NumericCase> &info) { return info.param.name; });

class ManualFormTest : public test::QuestionBankFixture
{
protected:
    // The fixture's SetUp runs first so that signIn and the database exist. Every test then starts
    // as the admin unless it signs in someone else.
    void SetUp() override
    {
        test::QuestionBankFixture::SetUp();
        signIn(admin);
    }

    void open(const QString &role)
    {
        // The view has no parent and gets the staff record of the given role. Holding it in a
        // unique_ptr lets a test destroy it in the middle of a save, as the last test does.
        view = std::make_unique<QuestionUploadView>(role, nullptr, signedInStaff(role));
        view->resize(1200, 900);
        view->show();
        // form points into the view and dangles once view is reset.
        form = view->manualForm();
    }

    void chooseSubjectAndDifficulty(const QString &subject, const QString &difficulty)
    {
        // The cast takes the labeled field's editor to be a QComboBox without checking.
        auto subjects = static_cast<QComboBox *>(form->settings()->subjectField()->editor());
        // findData matches the item's data, the subject key such as "tarih", not its shown text.
        const int s = subjects->findData(subject);
        // A failed ASSERT inside this void helper returns only from the helper. The calling test
        // carries on.
        ASSERT_GE(s, 0) << subject.toStdString();
        // The helper emits activated instead of setting the index because Qt emits activated only
        // for a user's pick. The form's reaction to a choice is reached only this way.
        emit subjects->activated(s);
        auto difficulties = static_cast<QComboBox *>(form->settings()->difficultyField()->editor());
        emit difficulties->activated(difficulties->findData(difficulty));
    }

    // Fills the question and all five options, then clicks the radio of the correct index. A test
    // that needs a gap blanks a field afterwards.
    void typeMultipleChoice(const QString &text, int correct)
    {
        form->questionField()->setText(text);
        for (int i = 0; i < 5; ++i)
            form->optionField(i)->setText(QStringLiteral(" Şık %1 ").arg(i + 1));
        form->correctOptionButton(correct)->click();
    }

    QString message() const
    {
        // No bar may be showing, so a null bar reads as an empty message.
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view.get());
        return bar ? bar->text() : QString();
    }

    std::unique_ptr<QuestionUploadView> view;
    ManualTestForm *form = nullptr;
};

TEST_F(ManualFormTest, TheWheelOverTheDropDownsScrollsTheFormAndNeverChooses)
{
    // The wheel guard goes on the whole application before the view is built, so every combo the
    // view creates is covered.
    ui::WheelGuard::install(*qApp);
    open("admin");
    // At 500 pixels high the form overflows, so the surrounding scroll area has room to move.
    view->resize(1200, 500);
    chooseSubjectAndDifficulty("vatandaslik", "zor");
    auto subjects = static_cast<QComboBox *>(form->settings()->subjectField()->editor());
    auto difficulties = static_cast<QComboBox *>(form->settings()->difficultyField()->editor());
    QAbstractScrollArea *page = nullptr;
    // Walks up from the subject combo to the nearest scroll area, which is the page the wheel must
    // scroll.
    for (QWidget *w = subjects->parentWidget(); w && !page; w = w->parentWidget())
        page = qobject_cast<QAbstractScrollArea *>(w);
    ASSERT_NE(page, nullptr);
    // Each combo starts from the position read at the top of its own pass.
    for (QComboBox *combo : {subjects, difficulties}) {
        const int top = page->verticalScrollBar()->value();
        test::turnWheel(combo, -1);
        test::turnWheel(combo, 1);
        // The turns add up to a net two steps. A combo that took the wheel would change its
        // choice, which the checks after the loop rule out. The page moving below its starting
        // value shows the wheel reached the page instead.
        test::turnWheel(combo, -2);
        EXPECT_GT(page->verticalScrollBar()->value(), top);
        // Back to the top so the second combo's pass has room to scroll down again.
        page->verticalScrollBar()->setValue(0);
    }
    EXPECT_EQ(form->settings()->subject(), "vatandaslik");
    EXPECT_EQ(form->settings()->difficulty(), "zor");
    EXPECT_EQ(subjects->currentData().toString(), "vatandaslik");
}

// One click on add reports every failing field, not just the first one found.
TEST_F(ManualFormTest, AddingChecksEveryFieldAtOnce)
{
    open("admin");
    typeMultipleChoice("Soru", 0);
    // Only the fourth option is blanked. Title, subject and difficulty were never set, so they
    // fail too.
    form->optionField(3)->setText("");
    form->addButton()->click();
    EXPECT_EQ(form->settings()->titleField()->error(), "Test başlığı boş olamaz");
    EXPECT_EQ(form->settings()->subjectField()->error(), "Ders seçin");
    EXPECT_EQ(form->settings()->difficultyField()->error(), "Zorluk seviyesi seçin");
    EXPECT_EQ(form->optionField(3)->error(), "Şık boş olamaz");
    EXPECT_EQ(form->questionField()->error(), "");
    EXPECT_TRUE(form->pendingQuestions().isEmpty());
    // A refused question keeps what was typed.
    EXPECT_EQ(form->questionField()->text(), "Soru");

    // A numeric question checks its answer instead of the options.
    form->settings()->titleField()->setText("Deneme");
    chooseSubjectAndDifficulty("tarih", "kolay");
    // After switching to the numeric type, the answer field is checked instead of the options. The
    // still-empty fourth option loses the error it got from the first click.
    form->typeBox(QuestionType::numeric)->click();
    form->numericAnswerField()->setText("on iki");
    form->addButton()->click();
    EXPECT_EQ(form->numericAnswerField()->error(), "Geçersiz sayı formatı");
    EXPECT_EQ(form->optionField(3)->error(), "");
    EXPECT_TRUE(form->pendingQuestions().isEmpty());
}

// A refused question scrolls the form back to its topmost failed field, however far down
// the add button was pressed.
TEST_F(ManualFormTest, RefusedQuestionScrollsToTheFirstError)
{
    open("admin");
    view->resize(1000, 560);
    QScrollBar *bar = form->scrollArea()->verticalScrollBar();
    // The scroll range exists only after layout, so the test waits for a non-zero maximum before
    // scrolling to the bottom.
    ASSERT_TRUE(waitFor([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    form->settings()->titleField()->setText("Deneme");
    chooseSubjectAndDifficulty("tarih", "orta");
    // An empty question text is the only invalid field, so it is the field the form must bring
    // into view.
    typeMultipleChoice("", 0);
    form->addButton()->click();
    ASSERT_EQ(form->questionField()->error(), "Soru metni boş olamaz");
    QWidget *viewport = form->scrollArea()->viewport();
    // The field's rectangle is taken in viewport coordinates. All of it must lie inside the
    // viewport, not just its top-left point.
    const QRect shown(form->questionField()->mapTo(viewport, QPoint(0, 0)),
                      form->questionField()->size());
    EXPECT_TRUE(viewport->rect().contains(shown))
        << "question field at " << shown.y() << ", viewport " << viewport->height() << " high";
}

// Tab from an option field goes to the next option field, so that the next option typed
// lands there; the radios of the correct answer come after the five fields.
TEST_F(ManualFormTest, TabGoesFromOptionToOption)
{
    open("admin");
    // Focus changes and key clicks need an active window, so the view is activated and waited on
    // first.
    QApplication::setActiveWindow(view.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // Four Tab presses, from option 0 through option 3, each expected to land on the next option's
    // editor.
    for (int i = 0; i + 1 < 5; ++i) {
        SCOPED_TRACE(i);
        form->optionField(i)->editor()->setFocus();
        QTest::keyClick(form->optionField(i)->editor(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), form->optionField(i + 1)->editor());
    }
    // Types into whatever holds focus after the loop. That must be the fifth option's editor for
    // its text to become "Besinci".
    QTest::keyClicks(QApplication::focusWidget(), "Besinci");
    EXPECT_EQ(form->optionField(4)->text(), "Besinci");
}

// The answer radios stand out from the dark card: a light ring when not chosen, the accent
// when chosen.
TEST_F(ManualFormTest, AnswerRadiosAreDrawnVisiblyOnTheCard)
{
    open("admin");
    // grab() needs an exposed window to produce real pixels.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    form->correctOptionButton(2)->click();
    // Scrolls so the last radio row is visible. The checks below sample radios 0 and 2, which the
    // scroll must also leave on screen.
    form->scrollArea()->ensureWidgetVisible(form->correctOptionButton(4));
    QApplication::processEvents();
    const QImage picture = view->grab().toImage();
    // Asks the radio's own style where its indicator is drawn, then maps that rectangle into view
    // coordinates to index the grabbed image.
    auto indicator = [&](QRadioButton *radio) {
        QStyleOptionButton option;
        option.initFrom(radio);
        const QRect rect = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option,
                                                          radio);
        return QRect(radio->mapTo(view.get(), rect.topLeft()), rect.size());
    };
    const QRect plain = indicator(form->correctOptionButton(0));
    // The card colour is sampled one pixel left of the unchosen indicator, at its vertical centre.
    const QColor card = picture.pixelColor(plain.left() - 1, plain.center().y());
    // The greatest lightness of any indicator pixel above the card's lightness must reach 100 on
    // the 0-255 scale.
    int strongest = 0;
    for (int y = plain.top(); y <= plain.bottom(); ++y) {
        for (int x = plain.left(); x <= plain.right(); ++x)
            strongest = qMax(strongest, picture.pixelColor(x, y).lightness() - card.lightness());
    }
    EXPECT_GE(strongest, 100) << "ring of an unchosen radio on lightness " << card.lightness();

    const QRect chosen = indicator(form->correctOptionButton(2));
    const QColor centre = picture.pixelColor(chosen.center());
    // Sums the absolute channel differences from the theme green at the chosen radio's centre. For
    // example, a centre of (40,200,100) against (50,190,100) gives 10+10+0=20, which passes the
    // limit of 30.
    EXPECT_LE(qAbs(centre.red() - ui::Theme::green().red())
                  + qAbs(centre.green() - ui::Theme::green().green())
                  + qAbs(centre.blue() - ui::Theme::green().blue()),
              30)
        << centre.name().toStdString();
}

TEST_F(ManualFormTest, AddedQuestionIsTrimmedAndTheInputsStartOver)
{
    open("admin");
    form->settings()->titleField()->setText("Deneme");
    chooseSubjectAndDifficulty("tarih", "orta");
    // Spaces on both sides of the question, and later of the solution, must be trimmed from the
    // stored question.
    typeMultipleChoice("  İlk Türk devleti?  ", 2);
    form->solutionField()->setText("  Hun  ");
    form->addButton()->click();

    ASSERT_EQ(form->pendingQuestions().size(), 1);
    const TestQuestion added = form->pendingQuestions().first();
    EXPECT_EQ(added.questionText, "İlk Türk devleti?");
    EXPECT_EQ(added.solutionText, "Hun");
    EXPECT_EQ(added.options, QStringList({"Şık 1", "Şık 2", "Şık 3", "Şık 4", "Şık 5"}));
    EXPECT_EQ(added.correctOptionIndex, 2);
    auto card = form->questionList()->findChild<QuestionCard *>();
    ASSERT_NE(card, nullptr);
    // Index 2 is written as letter C followed by that option's trimmed text.
    EXPECT_EQ(QuestionCard::answerLine(added), "Doğru Cevap: C) Şık 3");
    EXPECT_EQ(form->questionListTitle()->text(), "EKLENEN SORULAR (1)");

    // After an add, the question inputs clear and the correct answer goes back to the first
    // option. The test settings stay for the next question.
    EXPECT_EQ(form->questionField()->text(), "");
    EXPECT_EQ(form->optionField(2)->text(), "");
    EXPECT_EQ(form->correctOptionIndex(), 0);
    EXPECT_EQ(form->settings()->titleField()->text(), "Deneme");
    EXPECT_EQ(form->settings()->subject(), "tarih");

    card->removeButton()->click();
    // Removal is waited for because it may take effect only after a turn of the event loop.
    EXPECT_TRUE(waitFor([&] { return form->pendingQuestions().isEmpty(); }));
    EXPECT_EQ(form->questionListTitle()->text(), "EKLENEN SORULAR (0)");
}

TEST_F(ManualFormTest, ChangingExamTypesDropsASubjectTheyDoNotOffer)
{
    open("admin");
    chooseSubjectAndDifficulty("vatandaslik", "zor");
    ASSERT_EQ(form->settings()->subject(), "vatandaslik");
    // The form starts with kpss_lisans alone, so this chip click makes the list kpss_lisans plus
    // yks_sayisal.
    form->settings()->examSelector()->chip("yks_sayisal")->click();
    EXPECT_EQ(form->settings()->examTypes(), QStringList({"kpss_lisans", "yks_sayisal"}));
    // Vatandaşlık is not offered for that pair of exams, so the chosen subject is dropped.
    EXPECT_FALSE(form->settings()->subject().has_value());
    auto subjects = static_cast<QComboBox *>(form->settings()->subjectField()->editor());
    // The combo is refilled with the 4 subjects still offered, and nothing is selected.
    EXPECT_EQ(subjects->count(), 4);
    EXPECT_EQ(subjects->currentIndex(), -1);

    chooseSubjectAndDifficulty("tarih", "zor");
    // Removing kpss_lisans leaves yks_sayisal, which still offers tarih, so the subject stays.
    form->settings()->examSelector()->chip("kpss_lisans")->click();
    EXPECT_EQ(form->settings()->subject(), "tarih");
}

TEST_F(ManualFormTest, IncompleteTestIsNotSaved)
{
    open("admin");
    form->settings()->titleField()->setText("Deneme");
    chooseSubjectAndDifficulty("tarih", "orta");
    typeMultipleChoice("Yazılmış ama eklenmemiş soru", 1);
    // Save is refused because no question was added. The question that was only typed is not added
    // on save.
    form->saveButton()->click();
    EXPECT_EQ(message(), "Lütfen tüm alanları doldurun, en az bir sınav türü seçin ve en az bir "
                         "soru ekleyin.");
    EXPECT_TRUE(form->pendingQuestions().isEmpty());
    ASSERT_TRUE(veltora::test::markerDelivered(firestore::Firestore::instance()));
    // No test document reaches the collection.
    EXPECT_TRUE(all("practice_tests").isEmpty());
}

TEST_F(ManualFormTest, HeadManagerPublishesAtOnceWithoutNotification)
{
    signIn(manager);
    // The manager role's view saves straight to published, as the button label shows.
    open("yonetici");
    EXPECT_EQ(form->saveButton()->text(), "TESTİ KAYDET VE YAYINLA");
    form->settings()->titleField()->setText("  Coğrafya Tarama  ");
    // Starting from kpss_lisans, the KPSS quick button appends the other two KPSS levels in order.
    form->settings()->examSelector()->kpssButton()->click();
    chooseSubjectAndDifficulty("cografya", "zor");
    typeMultipleChoice("Soru", 4);
    form->addButton()->click();
    form->saveButton()->click();
    ASSERT_TRUE(
        waitFor([&] { return message() == "Test başarıyla kaydedildi ve yayına alındı! ✅"; }));

    const QList<firestore::DocumentSnapshot> tests = all("practice_tests");
    ASSERT_EQ(tests.size(), 1);
    const firestore::Map data = tests.first().data();
    // The padded title is stored trimmed.
    EXPECT_EQ(data.value("title").toString(), "Coğrafya Tarama");
    EXPECT_EQ(data.value("status").toString(), "approved");
    EXPECT_TRUE(data.value("isApproved").toBool());
    EXPECT_EQ(data.value("createdBy").toString(), "Mehmet Demir");
    EXPECT_EQ(data.value("authorUid").toString(), manager.uid);
    // examType holds the first key of examTypes.
    EXPECT_EQ(data.value("examType").toString(), "kpss_lisans");
    EXPECT_EQ(data.value("examTypes"),
              Value(firestore::Array{"kpss_lisans", "kpss_onlisans", "kpss_ortaogretim"}));
    EXPECT_EQ(data.value("createdAt").type(), Value::Type::Timestamp);
    // A head manager's save writes no source field, no manager notification and no push.
    EXPECT_FALSE(data.contains("source"));
    EXPECT_TRUE(all("manager_notifications").isEmpty());
    EXPECT_TRUE(pushTargets().isEmpty());

    // The form is back at its start, the tab kept.
    EXPECT_EQ(form->settings()->titleField()->text(), "");
    // The form resets to the single kpss_lisans selection it opens with.
    EXPECT_EQ(form->settings()->examTypes(), QStringList{"kpss_lisans"});
    EXPECT_FALSE(form->settings()->subject().has_value());
    EXPECT_FALSE(form->settings()->difficulty().has_value());
    EXPECT_TRUE(form->pendingQuestions().isEmpty());
    EXPECT_TRUE(form->saveButton()->isEnabled());
}

// A double click on the save button: its second press, arriving after a quick save has
// emptied the form, saves nothing and shows no error over the success message.
TEST_F(ManualFormTest, DoubleClickOnSaveSavesOnceAndKeepsTheSuccessMessage)
{
    signIn(manager);
    open("yonetici");
    form->settings()->titleField()->setText("Çift Tıklama");
    chooseSubjectAndDifficulty("tarih", "orta");
    typeMultipleChoice("Soru", 2);
    form->addButton()->click();

    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(
        waitFor([&] { return message() == "Test başarıyla kaydedildi ve yayına alındı! ✅"; }));
    // The button is enabled again after the save. The double click's press reaches it rather than
    // being dropped by a disabled button.
    ASSERT_TRUE(form->saveButton()->isEnabled());
    // The system delivers the second press of a double click as its own event.
    QTest::mouseDClick(form->saveButton(), Qt::LeftButton);
    // The release after the double-click press completes a click on the now emptied form. That
    // click must neither save nor replace the success message.
    QTest::mouseRelease(form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(message(), "Test başarıyla kaydedildi ve yayına alındı! ✅");
    EXPECT_EQ(all("practice_tests").size(), 1);
}

TEST_F(ManualFormTest, FailedSaveKeepsTheFormAndTheScreenMayCloseDuringASave)
{
    open("admin");
    form->settings()->titleField()->setText("Deneme");
    chooseSubjectAndDifficulty("tarih", "orta");
    typeMultipleChoice("Soru", 0);
    form->addButton()->click();

    // With no Firestore instance the save fails, and the message starts with the save-error
    // prefix.
    firestore::Firestore::setInstance(nullptr);
    form->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return message().startsWith("Test kaydedilirken hata oluştu: "); }));
    // A failed save keeps the pending question, the title and an enabled button, so the user can
    // retry.
    EXPECT_EQ(form->pendingQuestions().size(), 1);
    EXPECT_EQ(form->settings()->titleField()->text(), "Deneme");
    EXPECT_TRUE(form->saveButton()->isEnabled());

    // Restores the fixture's database before retrying.
    firestore::Firestore::setInstance(db.get());
    form->saveButton()->click();
    // The view is destroyed right after the click, while the save runs. The save still writes the
    // test, plus the single manager notification that an admin's save sends.
    view.reset();
    EXPECT_TRUE(waitFor([&] { return all("manager_notifications").size() == 1; }));
    EXPECT_EQ(all("practice_tests").size(), 1);
}

} // namespace
