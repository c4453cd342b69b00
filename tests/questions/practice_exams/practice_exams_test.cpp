/*
 * Tests the practice exam screens against the fixture's store with a manager signed in: the list
 * view that shows exam cards and the editor it opens for a new or stored exam. The tests use the
 * widgets as a user would, then read the stored documents back to see what was written. They cover
 * stored values that break the editor's rules, loads that fail and must block saving, empty
 * required fields, and a save held up by another connection locking the store's SQLite file. A
 * last plain test pins the static rules for parsing durations and for card texts.
 */
#include "app/questions/option_choice_rows.h"
#include "app/questions/practice_exams/practice_exam.h"
#include "app/questions/practice_exams/practice_exam_card.h"
#include "app/questions/practice_exams/practice_exam_editor.h"
#include "app/questions/practice_exams/practice_exam_list_view.h"
#include "app/questions/question_empty_state.h"
#include "app/questions/test_question.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/labeled_field.h"
#include "app/ui/live_list_model.h"
#include "app/ui/transient_message_bar.h"
#include "tests/questions/question_bank_fixture.h"
#include "tests/stubs/write_marker.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <sqlite3.h>

using namespace veltora;
using namespace veltora::questions;
using firestore::Array;
using firestore::Map;
using firestore::Value;

namespace {

// Every test starts from a 1280×720 window holding a list view whose first load has ended.
class PracticeExamsTest : public test::QuestionBankFixture
{
protected:
    void SetUp() override
    {
        QuestionBankFixture::SetUp();
        // Sign-in happens before the list view is created, and SetUp then waits until the list is
        // no longer loading.
        signIn(manager);
        window.resize(1280, 720);
        // The list is a child of the window, which deletes it; the pointer is only borrowed.
        list = new PracticeExamListView(&window);
        list->resize(window.size());
        window.show();
        ASSERT_TRUE(waitFor([&] { return !list->isLoading(); }));
    }

    // Empty when no message bar is currently shown over the list.
    QString message() const
    {
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(list);
        return bar ? bar->text() : QString();
    }

    // Waits for the editor's load to end and returns the editor so calls can be chained; a load
    // that never ends is reported but the editor is still returned.
    PracticeExamEditor *loaded(PracticeExamEditor *editor)
    {
        EXPECT_TRUE(waitFor([&] { return !editor->isLoading(); }));
        return editor;
    }

    // Polls the list's cards until one has the title, or returns null when the wait times out; if
    // several cards match, the last one wins.
    PracticeExamCard *cardTitled(const QString &title)
    {
        PracticeExamCard *found = nullptr;
        waitFor([&] {
            for (PracticeExamCard *card : list->cards()) {
                if (card->titleText() == title)
                    found = card;
            }
            return found != nullptr;
        });
        return found;
    }

    // Writes an exam document directly, without the editor, and returns the id the store generated
    // for it.
    QString storedExam(const Map &fields) const
    {
        return QCoro::waitFor(db->collection("practice_exams").add(fields)).id();
    }

    QWidget window;
    PracticeExamListView *list = nullptr;
};

TEST_F(PracticeExamsTest, AnExamIsCreatedEditedPublishedAndDeleted)
{
    list->addButton()->click();
    PracticeExamEditor *editor = loaded(list->editor());
    EXPECT_EQ(editor->pageTitle(), "Yeni Deneme Sınavı");
    // The editor covers the whole window rather than opening as a separate one.
    EXPECT_EQ(editor->geometry(), window.rect());
    ASSERT_EQ(editor->questionCards().size(), 1);
    // A lone question card has no remove button; once a second question exists, the first card
    // gets one.
    EXPECT_EQ(editor->questionCards().at(0).remove, nullptr);
    editor->titleField()->setText("KPSS Genel Deneme 1");
    editor->descriptionField()->setText("Tarih ve coğrafya ağırlıklı");
    // Surrounding spaces are trimmed, so the duration is stored as the number 45.
    editor->durationField()->setText(" 45 ");
    // The chip at index 3 stores examType kpss_lisans, as read back below.
    editor->examTypeChips().at(3)->click();
    PracticeExamEditor::QuestionCard card = editor->questionCards().at(0);
    card.question->setText("Osmanlı Devleti hangi yıl kuruldu?");
    const QStringList options{"1299", "1326", "1453", "1071", "1923"};
    for (int i = 0; i < 5; ++i)
        card.options->setOptionText(i, options[i]);
    // Clicking the first option's marker makes it the correct one, stored as correctOption 0.
    card.options->marker(0)->click();
    editor->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return message() == "Sınav başarıyla kaydedildi!"; }));
    EXPECT_TRUE(waitFor([&] { return !list->editor(); }));

    const QList<firestore::DocumentSnapshot> stored = all("practice_exams");
    ASSERT_EQ(stored.size(), 1);
    const QString id = stored.first().id();
    Map data = stored.first().data();
    EXPECT_EQ(data.value("title").toString(), "KPSS Genel Deneme 1");
    EXPECT_EQ(data.value("examType").toString(), "kpss_lisans");
    EXPECT_EQ(data.value("durationMinutes"), Value(45));
    // With no release time chosen, releaseDate is stored as a null value and the card shows
    // "Belirsiz".
    EXPECT_EQ(data.value("releaseDate"), Value());
    EXPECT_EQ(data.value("lastUpdated").type(), Value::Type::Timestamp);
    EXPECT_EQ(data.value("questions"),
              Value(Array{Map{{"question", "Osmanlı Devleti hangi yıl kuruldu?"},
                              {"options", Array{"1299", "1326", "1453", "1071", "1923"}},
                              {"correctOption", 0},
                              {"solution", ""}}}));
    PracticeExamCard *shown = cardTitled("KPSS Genel Deneme 1");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->lineText(), "[KPSS_LISANS] • Yayın: Belirsiz");
    EXPECT_EQ(shown->countText(), "1");

    // Edited: a second question and a release time, which publishes it then.
    shown->editButton()->click();
    editor = loaded(list->editor());
    EXPECT_EQ(editor->pageTitle(), "Sınavı Düzenle");
    EXPECT_TRUE(editor->loadError().isEmpty());
    EXPECT_EQ(editor->durationField()->text(), "45");
    editor->addQuestion();
    ASSERT_EQ(editor->questionCards().size(), 2);
    EXPECT_NE(editor->questionCards().at(0).remove, nullptr);
    editor->questionCards().at(1).question->setText("İstanbul hangi yıl fethedildi?");
    editor->questionCards().at(1).options->marker(2)->click();
    // The release time set through the editor is stored and read back as the same QDateTime, and
    // the button shows it as day.month.year hour:minute.
    const QDateTime release(QDate(2026, 3, 1), QTime(10, 30));
    editor->setReleaseTime(release);
    EXPECT_EQ(editor->releaseButton()->text(), "01.03.2026 10:30");
    editor->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return !list->editor(); }));
    data = get("practice_exams/" + id).data();
    EXPECT_EQ(data.value("releaseDate").toTimestamp().toDateTime(), release);
    ASSERT_EQ(data.value("questions").toArray().size(), 2);
    // The second question's marker 2 is stored as correctOption 2.
    EXPECT_EQ(data.value("questions").toArray()[1].toMap().value("correctOption"), Value(2));
    ASSERT_TRUE(waitFor([&] {
        PracticeExamCard *card = cardTitled("KPSS Genel Deneme 1");
        return card && card->lineText() == "[KPSS_LISANS] • Yayın: 01.03.2026 10:30"
               && card->countText() == "2";
    }));

    cardTitled("KPSS Genel Deneme 1")->deleteButton()->click();
    // Deleting first asks through a confirm sheet, and only the true answer goes on to delete.
    auto sheet = ui::ModalSheet::topmost<ui::ConfirmSheet>(list);
    ASSERT_NE(sheet, nullptr);
    sheet->answer(true);
    ASSERT_TRUE(waitFor([&] { return message() == "Sınav başarıyla silindi."; }));
    EXPECT_FALSE(get("practice_exams/" + id).exists());
    EXPECT_TRUE(waitFor([&] { return list->cards().isEmpty(); }));
}

// A list query that fails reads as an empty list: the two lines of the empty state and
// no error line.
TEST_F(PracticeExamsTest, AFailedListQueryShowsTheEmptyText)
{
    // After the only stored exam is damaged, the list's query ends in the Error state.
    const QString id = storedExam({{"title", "Bozuk Sınav"}, {"releaseDate", Value()}});
    damage("practice_exams/" + id);
    PracticeExamListView failing(&window);
    failing.resize(window.size());
    failing.show();
    ASSERT_TRUE(
        waitFor([&] { return failing.model()->state() == ui::LiveListModel::State::Error; }));
    QCoreApplication::processEvents();
    // The error is shown as an ordinary empty list: no error line, and the empty-state text is
    // visible.
    EXPECT_FALSE(failing.cardList()->errorLine()->isVisible());
    EXPECT_TRUE(failing.cardList()->isEmptyShown());
    auto empty = failing.cardList()->findChild<QuestionEmptyState *>();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(),
              "Henüz deneme sınavı eklenmemiş.\nSağ üstteki (+) butonuyla başlayın.");
}

TEST_F(PracticeExamsTest, AnExamThatCannotBeLoadedIsNeverSavedOver)
{
    // The questions field holds a string rather than an array, so the editor cannot read its
    // question list.
    const Map unreadable{{"title", "Bozuk Sınav"}, {"questions", "liste değil"}};
    const Map readable{{"title", "Sağlam Sınav"},
                       {"description", "Açıklama"},
                       {"durationMinutes", 90},
                       {"questions", Array{Map{{"question", "Soru"}, {"options", Array{"a"}}}}}};
    struct Case
    {
        const char *name;
        QString id;
        bool failRead;
        QString error;
    };
    // Three ways a load can fail; each case's text must appear in loadError.
    const QList<Case> cases{
        {"questions that are no list", storedExam(unreadable), false, "soru listesi okunamadı"},
        {"a failed read", storedExam(readable), true, "Sınav yüklenemedi"},
        {"a missing exam", QStringLiteral("yok"), false, "Sınav bulunamadı"},
    };
    for (const Case &c : cases) {
        const firestore::DocumentSnapshot before = get("practice_exams/" + c.id);
        // With the Firestore instance cleared, the editor's read fails.
        if (c.failRead)
            firestore::Firestore::setInstance(nullptr);
        // The editor closes itself after a save: a wrong save must fail here, not crash.
        QPointer<PracticeExamEditor> editor = loaded(list->openEditor(c.id));
        // The instance is restored right after the load and before any assertion, so a failing
        // case cannot leave the store unset for later cases.
        firestore::Firestore::setInstance(db.get());
        ASSERT_TRUE(editor) << c.name;
        EXPECT_TRUE(editor->loadError().contains(c.error)) << c.name;
        // The reason ends its sentence before the note on saving.
        EXPECT_TRUE(editor->loadError().contains(QRegularExpression("[.!?] Kayıtlı sınavın ")))
            << c.name << editor->loadError().toStdString();
        EXPECT_FALSE(editor->canSave()) << c.name;
        EXPECT_FALSE(editor->saveButton()->isEnabled()) << c.name;
        editor->titleField()->setText("Üzerine yazılmamalı");
        editor->descriptionField()->setText("x");
        editor->durationField()->setText("10");
        // saveExam is called directly, not through the disabled button, to show that the refusal
        // holds inside the save itself.
        QCoro::waitFor(editor->saveExam());
        // Existence and data must both be unchanged; for the missing exam, this means the document
        // is still absent.
        EXPECT_EQ(get("practice_exams/" + c.id).exists(), before.exists()) << c.name;
        EXPECT_EQ(get("practice_exams/" + c.id).data(), before.data()) << c.name;
        ASSERT_TRUE(editor) << c.name << ": the editor saved and closed";
        // Closes this editor before the next case opens another.
        editor->leave();
    }
}

TEST_F(PracticeExamsTest, StoredValuesOpenAndSaveAsTheRulesSay)
{
    // Each value breaks an editor rule: the examType has no chip, the first question has six
    // options and correctOption 7, the second has three options and none marked, and there is no
    // duration.
    const QString id = storedExam(
        {{"title", "Eski"},
         {"description", "d"},
         {"examType", "lgs"},
         {"questions", Array{Map{{"question", "Altı şık"},
                                 {"options", Array{"1", "2", "3", "4", "5", "6"}},
                                 {"correctOption", 7}},
                             Map{{"question", "Üç şık"}, {"options", Array{"a", "b", "c"}}}}}});
    PracticeExamEditor *editor = loaded(list->openEditor(id));
    // A missing duration opens as "0".
    EXPECT_EQ(editor->durationField()->text(), "0");
    EXPECT_EQ(editor->releaseButton()->text(), "Tarih ve Saat Seç");
    for (QPushButton *chip : editor->examTypeChips())
        EXPECT_FALSE(chip->isChecked());
    ASSERT_EQ(editor->questionCards().size(), 2);
    // Only the first five options are shown (kOptionCount), and the sixth is dropped when saved.
    EXPECT_EQ(editor->questionCards().at(0).options->optionText(4), "5");
    // An out-of-range correctOption marks nothing, yet it is saved back unchanged as 7.
    EXPECT_EQ(editor->questionCards().at(0).options->correctIndex(), -1);
    // A three-option question is padded with empty texts up to five, and saved that way.
    EXPECT_EQ(editor->questionCards().at(1).options->optionText(3), "");
    // Each option keeps its label beside the text it holds.
    OptionChoiceRows *filled = editor->questionCards().at(0).options;
    QCoreApplication::processEvents(); // the cards' rows are shown by their layouts
    for (int o = 0; o < PracticeExam::kOptionCount; ++o) {
        ASSERT_FALSE(filled->optionText(o).isEmpty());
        // Each option's label is found by its object name in the option field's parent row.
        auto label = filled->field(o)->parentWidget()->findChild<QLabel *>("optionLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), TestQuestion::optionLetter(o) + " Seçeneği");
        EXPECT_TRUE(label->isVisibleTo(editor));
    }
    // Required fields: the empty duration is refused under its field, nothing is stored.
    editor->durationField()->setText("");
    // Saving with an empty duration puts the error under its field and leaves the stored title as
    // it was.
    QCoro::waitFor(editor->saveExam());
    EXPECT_EQ(editor->durationField()->error(), "Süre (Dakika) boş olamaz");
    EXPECT_EQ(get("practice_exams/" + id).data().value("title").toString(), "Eski");
    // A text that is not a number is saved as the default of 60 minutes, per durationOf.
    editor->durationField()->setText("kırk");
    editor->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return !list->editor(); }));
    const Map data = get("practice_exams/" + id).data();
    EXPECT_EQ(data.value("durationMinutes"), Value(60));
    // With no chip chosen, the unknown exam type is kept as stored.
    EXPECT_EQ(data.value("examType").toString(), "lgs");
    const Array questions = data.value("questions").toArray();
    EXPECT_EQ(questions[0].toMap().value("options"), Value(Array{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(questions[0].toMap().value("correctOption"), Value(7));
    EXPECT_EQ(questions[1].toMap().value("options"), Value(Array{"a", "b", "c", "", ""}));
    // The question that had no correctOption is saved with 0.
    EXPECT_EQ(questions[1].toMap().value("correctOption"), Value(0));
}

// A save with settings left empty says so under each empty field, in red as drawn.
TEST_F(PracticeExamsTest, EmptySettingsAreReportedInRed)
{
    // std::nullopt opens the editor for a new exam.
    PracticeExamEditor *editor = loaded(list->openEditor(std::nullopt));
    editor->titleField()->setText("Deneme");
    editor->saveButton()->click();
    QCoreApplication::processEvents();
    // The title was filled in, so it has no error; only the empty fields report one.
    EXPECT_EQ(editor->titleField()->error(), "");
    for (ui::LabeledField *field : {editor->descriptionField(), editor->durationField()}) {
        SCOPED_TRACE(field->labelText().toStdString());
        // Each error is the field's label followed by " boş olamaz".
        EXPECT_EQ(field->error(), field->labelText() + " boş olamaz");
        auto message = field->findChild<QLabel *>("fieldError");
        ASSERT_NE(message, nullptr);
        ASSERT_TRUE(message->isVisible());
        // First the palette is checked, then the pixels the window actually draws.
        EXPECT_GT(message->palette().color(QPalette::WindowText).red(), 200);
        // The text's pixels, as the window shows them, are red: the one that stands out
        // most from the background beside the text.
        const QImage image
            = editor->grab(QRect(message->mapTo(editor, QPoint(0, 0)), message->size())).toImage();
        // The background is sampled at the right edge's middle row, past the end of the text.
        const QColor background = image.pixelColor(image.width() - 1, image.height() / 2);
        // The distance is the sum of absolute RGB differences; for example, white against pure red
        // is 0+255+255=510.
        const auto distance = [&background](const QColor &c) {
            return qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                   + qAbs(c.blue() - background.blue());
        };
        // The pixel farthest from the background counts as the text colour, so pale anti-aliased
        // edges do not decide the result.
        QColor strongest = background;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (distance(c) > distance(strongest))
                    strongest = c;
            }
        }
        // The text must be strongly red, with red above green and above blue by more than 60 each.
        EXPECT_GT(strongest.red(), 180) << strongest.name().toStdString();
        EXPECT_GT(strongest.red() - strongest.green(), 60) << strongest.name().toStdString();
        EXPECT_GT(strongest.red() - strongest.blue(), 60) << strongest.name().toStdString();
    }
    // Only after test::markerDelivered holds for the store is the absence of any stored exam
    // checked.
    ASSERT_TRUE(test::markerDelivered(db.get()));
    EXPECT_TRUE(all("practice_exams").isEmpty());
}

// Another program holds the store while a save runs: the back arrow waits for the save's
// outcome. A save that then fails keeps the typed exam with its message; one that goes
// through closes the editor.
TEST_F(PracticeExamsTest, TheEditorStaysUntilItsSaveHasEnded)
{
    // The failing round runs first, then the round that goes through, each with a fresh editor.
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "the save fails" : "the save goes through");
        QPointer<PracticeExamEditor> editor = loaded(list->openEditor(std::nullopt));
        editor->titleField()->setText("Kilitli Deneme");
        editor->descriptionField()->setText("Açıklama");
        editor->durationField()->setText("45");
        editor->questionCards().at(0).question->setText("Soru metni");

        // A second SQLite connection on the fixture's store file plays the other program.
        sqlite3 *other = nullptr;
        ASSERT_EQ(sqlite3_open(dir.filePath("store.db").toUtf8().constData(), &other), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once, so the editor's save has to wait on it.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        editor->saveButton()->click();
        // While the save waits, the back button is disabled.
        ASSERT_TRUE(waitFor([&] { return editor->isSaving(); }));
        EXPECT_FALSE(editor->backButton()->isEnabled());
        // Calling leave during a save closes nothing: the editor stays visible.
        editor->leave();
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isVisible());
        // In the round that goes through, the lock is released at once so the waiting save can
        // finish.
        if (!fails)
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        // The store gives up on a lock held for half a minute.
        ASSERT_TRUE(waitFor([&] { return !editor || !editor->isSaving(); }, 120000));
        // Ends the other connection's transaction in the failing round; in the other round there
        // is none left to end.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // A failed save keeps the typed exam and shows an "Hata: " message, and back works again.
        if (fails) {
            ASSERT_TRUE(editor);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_TRUE(message().startsWith("Hata: ")) << message().toStdString();
            EXPECT_EQ(editor->titleField()->text(), "Kilitli Deneme");
            EXPECT_EQ(editor->questionCards().at(0).question->text(), "Soru metni");
            EXPECT_TRUE(editor->backButton()->isEnabled());
            EXPECT_TRUE(all("practice_exams").isEmpty());
            // Once no save is running, the back button closes the editor.
            editor->backButton()->click();
            EXPECT_TRUE(waitFor([&] { return !editor; }));
        } else {
            EXPECT_TRUE(waitFor([&] { return !editor; }));
            EXPECT_EQ(message(), "Sınav başarıyla kaydedildi!");
            EXPECT_EQ(all("practice_exams").size(), 1);
        }
    }
}

TEST(PracticeExamRules, DurationAndCardTexts)
{
    // Surrounding spaces are trimmed and a leading sign is accepted, even a negative one (-5),
    // while any text that is not a whole number, such as "4.5", "kırk" or an empty text, gives the
    // default of 60.
    const QList<QPair<QString, int>> durations{{"45", 45},   {" 45 ", 45}, {"+30", 30}, {"-5", -5},
                                               {"kırk", 60}, {"4.5", 60},  {"", 60}};
    for (const auto &[text, minutes] : durations)
        EXPECT_EQ(PracticeExam::durationOf(text), minutes) << text.toStdString();
    // A map without a title gets a default title, and a null examType leaves only the release part
    // of the card line.
    EXPECT_EQ(PracticeExam::displayTitle({}), "Başlıksız Sınav");
    EXPECT_EQ(PracticeExam::cardLine({{"examType", nullptr}}), "Yayın: Belirsiz");
    // With no exam given, the delete question names it "Bu sınav".
    EXPECT_EQ(PracticeExamListView::deleteQuestion(std::nullopt),
              "\"Bu sınav\" kalıcı olarak silinecek. Emin misiniz?");
}

} // namespace
