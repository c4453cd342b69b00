/*
 * Tests the study-plan code at three levels: StudySchedule's conversions between text, stored data
 * and JSON; ScheduleStore::save against the fixture's store; and ScheduleManagementView driven by
 * clicks in its list and text modes. describe() flattens days into one string, so a failed
 * comparison prints readably. Screen tests seed "schedules/<programme key>" with set(), call
 * open() to wait for the first load, then edit, save and read back with stored(). The backend's
 * failingCommits, heldCommits and heldReads gates, opened with release(), force failures or hold a
 * write or read in flight while the test checks the screen.
 */
#include "tests/content/content_screen_fixture.h"

#include "app/content/study_plans/schedule_day_card.h"
#include "app/content/study_plans/schedule_management_view.h"
#include "app/content/study_plans/schedule_store.h"
#include "app/content/study_plans/study_schedule.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/capped_text_edit.h"
#include "app/ui/confirm_sheet.h"
#include "tests/stubs/qt_printers.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace veltora;
using content::ScheduleDayCard;
using content::ScheduleManagementView;
using content::ScheduleStore;
using content::StudySchedule;
using firestore::Array;
using firestore::Map;
using firestore::Value;
using Days = StudySchedule::Days;

namespace {

// Days {{"A","B"},{}} become "[A|B] []", so an empty day still shows and a missing day changes the
// text.
QString describe(const Days &days)
{
    QStringList lines;
    for (const QStringList &day : days)
        lines.append(QLatin1Char('[') + day.join(QLatin1Char('|')) + QLatin1Char(']'));
    return lines.join(QLatin1Char(' '));
}

} // namespace

// The cases show how fromText works. Lines split on newlines and lose carriage returns. Parts
// split on commas and are trimmed. Empty parts and days left without parts are dropped. Tabs are
// not separators.
TEST(StudyScheduleText, LinesBecomeDays)
{
    const struct
    {
        const char *name;
        QString text;
        Days days;
    } cases[] = {
        {"blank parts, a blank line and a lone comma are dropped",
         QStringLiteral("Tarih, ,Coğrafya\n\n,"),
         {{"Tarih", "Coğrafya"}}},
        {"pasted Windows lines lose their carriage return",
         QStringLiteral("Türkçe, Matematik\r\nFizik\r\n"),
         {{"Türkçe", "Matematik"}, {"Fizik"}}},
        {"spreadsheet cells stay one subject with their tabs",
         QStringLiteral("Tarih\tCoğrafya\tVatandaşlık"),
         {{"Tarih\tCoğrafya\tVatandaşlık"}}},
        {"trailing commas and blanks around subjects",
         QStringLiteral("  Paragraf ,  Problemler,,,  "),
         {{"Paragraf", "Problemler"}}},
        {"emoji and Turkish letters pass unchanged",
         QStringLiteral("🎯 Işık, İnkılap Tarihi, ğüşöç"),
         {{"🎯 Işık", "İnkılap Tarihi", "ğüşöç"}}},
        {"nothing but blanks gives no day", QStringLiteral(" \n\t\n , ,\n"), {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(describe(StudySchedule::fromText(c.text)), describe(c.days)) << c.name;
    }
}

TEST(StudyScheduleText, DaysToTextAndBack)
{
    // The middle day has no subjects, which tests how an empty day is written.
    const Days days{{"Temel Kavramlar", "Tarih"}, {}, {"Rasyonel Sayılar"}};
    const QString text = StudySchedule::toText(days);
    // Subjects are joined with ", " and days with a newline.
    EXPECT_EQ(text, QStringLiteral("Temel Kavramlar, Tarih\n\nRasyonel Sayılar"));
    // The day without subjects becomes an empty line, which the way back drops.
    EXPECT_EQ(describe(StudySchedule::fromText(text)),
              describe({{"Temel Kavramlar", "Tarih"}, {"Rasyonel Sayılar"}}));

    QStringList lines;
    // Each line ends in a comma, and the empty part after it is dropped. This gives 400 days of
    // two subjects, with no empty third subject.
    for (int i = 0; i < 400; ++i)
        lines.append(QStringLiteral("Konu %1, Tekrar %1,").arg(i));
    const Days many = StudySchedule::fromText(lines.join('\n'));
    ASSERT_EQ(many.size(), 400);
    EXPECT_EQ(many.last(), QStringList({"Konu 399", "Tekrar 399"}));
}

TEST(StudyScheduleData, StoredDaysAreRead)
{
    const struct
    {
        const char *name;
        Map data;
        std::optional<Days> days;
    } cases[] = {
        {"no days field", {{"title", "x"}}, Days{}},
        {"maps, a bare array and a map without subjects",
         {{"days", Array{Map{{"subjects", Array{"A", "B"}}}, Array{"C"}, Map{}}}},
         Days{{"A", "B"}, {"C"}, {}}},
        {"days of another kind", {{"days", "Pazartesi"}}, std::nullopt},
        {"a subject that is not a text", {{"days", Array{Array{"A", 3}}}}, std::nullopt},
        {"a day that is a number", {{"days", Array{7}}}, std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<Days> read = StudySchedule::fromData(c.data);
        // Stops at the first case whose readability disagrees, so the dereference below only runs
        // when both sides hold days.
        ASSERT_EQ(read.has_value(), c.days.has_value()) << c.name;
        if (read) {
            EXPECT_EQ(describe(*read), describe(*c.days)) << c.name;
        }
    }
}

TEST(StudyScheduleData, SizeIsCountedOnCompactUtf8Json)
{
    // The JSON is compact, with no spaces, and counted in UTF-8 bytes: "ğ" takes two bytes.
    EXPECT_EQ(StudySchedule::toJson({{"Ağ", "b"}, {}}),
              QByteArray("{\"days\":[{\"subjects\":[\"Ağ\",\"b\"]},{\"subjects\":[]}]}"));
    // {"days":[{"subjects":["…"]}]} is 28 bytes around the subject.
    const Days atLimit{{QString(StudySchedule::kMaxBytes - 28, QLatin1Char('x'))}};
    EXPECT_EQ(StudySchedule::toJson(atLimit).size(), StudySchedule::kMaxBytes);
}

class ScheduleStoreTest : public test::ContentScreenFixture
{};

TEST_F(ScheduleStoreTest, APlanOverTheLimitIsRefusedAndNothingIsWritten)
{
    set("schedules/yks_tyt", {{"days", Array{Map{{"subjects", Array{"Eski"}}}}}});
    // One byte more than the plan that fits exactly, so save must refuse it.
    const Days over{{QString(StudySchedule::kMaxBytes - 27, QLatin1Char('x'))}};
    // The lambda turns the TooLarge exception into a returned text, so the test can compare its
    // message. "written" means save finished without throwing.
    const auto attempt = [](Days days) -> QCoro::Task<QString> {
        try {
            QCoro::Task<void> save = ScheduleStore::save(QStringLiteral("yks_tyt"), days);
            co_await save;
        } catch (const ScheduleStore::TooLarge &e) {
            co_return QString::fromUtf8(e.what());
        }
        co_return QStringLiteral("written");
    };
    EXPECT_EQ(QCoro::waitFor(attempt(over)),
              QStringLiteral("Exception: Ders programı 1MB limitini aşıyor! Lütfen programı "
                             "kısaltın."));
    // The refused save left the earlier days in place.
    EXPECT_EQ(get("schedules/yks_tyt").data().value("days"),
              Value(Array{Map{{"subjects", Array{"Eski"}}}}));
}

TEST_F(ScheduleStoreTest, SavingMergesTheDaysAndKeepsOtherFields)
{
    set("schedules/kpss_lisans",
        {{"days", Array{Map{{"subjects", Array{"Eski"}}}}}, {"note", "kalsın"}});
    // Save replaces days and keeps note, so the write merges into the document instead of
    // overwriting it. The empty second day is stored as an empty subjects list.
    QCoro::waitFor(ScheduleStore::save(QStringLiteral("kpss_lisans"), {{"A"}, {}}));
    const Map stored = get("schedules/kpss_lisans").data();
    EXPECT_EQ(stored.value("note"), Value("kalsın"));
    EXPECT_EQ(stored.value("days"),
              Value(Array{Map{{"subjects", Array{"A"}}}, Map{{"subjects", Array{}}}}));
    // Saving no days to a programme with no document creates one with an empty days array.
    QCoro::waitFor(ScheduleStore::save(QStringLiteral("yks_sozel"), {}));
    EXPECT_EQ(get("schedules/yks_sozel").data().value("days"), Value(Array{}));
}

class ScheduleScreenTest : public test::ContentScreenFixture
{
protected:
    ScheduleManagementView *open()
    {
        view = show(new ScheduleManagementView);
        // Waits only for the first load; editing before that point would act on an empty plan.
        EXPECT_TRUE(waitFor([this] { return !view->isLoading(); }));
        return view;
    }

    void choose(const QString &key)
    {
        QComboBox *combo = view->programmeChooser()->comboBox();
        const int index = combo->findData(key);
        // A missing key gives -1. The assertion ends this helper, but the calling test goes on.
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    /// Presses "TÜMÜNÜ KAYDET" and waits for the save to end.
    bool saveAll()
    {
        // The spy is made before the click, so a saveFinished emitted during the click is still
        // caught.
        QSignalSpy finished(view, &ScheduleManagementView::saveFinished);
        view->saveButton()->click();
        if (!waitFor([&] { return !finished.isEmpty(); }))
            return false;
        // The signal's first argument tells whether the save succeeded; a timeout counts as a
        // failure.
        return finished.first().first().toBool();
    }

    Days stored(const QString &key) const
    {
        // An unreadable stored plan becomes {{"?"}}, so it never matches expected days, not even
        // an empty plan.
        return StudySchedule::fromData(get("schedules/" + key).data()).value_or(Days{{"?"}});
    }

    /// The days as the day cards show them.
    Days shown() const
    {
        Days days;
        for (ScheduleDayCard *card : view->dayCards()) {
            QStringList subjects;
            for (QLineEdit *field : card->subjectFields())
                subjects.append(field->text());
            days.append(subjects);
        }
        return days;
    }

    ScheduleManagementView *view = nullptr;
};

TEST_F(ScheduleScreenTest, ListModeEditsAreSavedExactlyAsShown)
{
    set("schedules/kpss_lisans", {{"days", Array{Map{{"subjects", Array{"Tarih", "Coğrafya"}}},
                                                 Map{{"subjects", Array{"Türkçe"}}}}},
                                  {"note", "kalsın"}});
    open();
    ASSERT_EQ(describe(shown()), describe({{"Tarih", "Coğrafya"}, {"Türkçe"}}));
    EXPECT_EQ(view->dayCards().first()->numberText(), QStringLiteral("1. GÜN"));

    // Traced edits: [[Tarih,Coğrafya],[Türkçe]] → Coğrafya replaced → [Türkçe] gains "Yeni Konu" →
    // a third day [Yeni Konu] is added → day 1 is removed → the subject Türkçe is removed. This
    // leaves [[Yeni Konu],[Yeni Konu]].
    QLineEdit *field = view->dayCards().at(0)->subjectFields().at(1);
    field->selectAll();
    field->insert(QStringLiteral("İnkılap ✨ "));
    view->dayCards().at(1)->addSubjectButton()->click();
    ASSERT_TRUE(waitFor([this] {
        return view->dayCards().size() == 2 && view->dayCards().at(1)->subjectFields().size() == 2;
    }));
    view->addDayButton()->click();
    ASSERT_TRUE(waitFor([this] { return view->dayCards().size() == 3; }));
    view->dayCards().at(0)->removeDayButton()->click();
    ASSERT_TRUE(waitFor([this] { return view->dayCards().size() == 2; }));
    // The days after a removed day move up and are numbered again.
    EXPECT_EQ(view->dayCards().first()->numberText(), QStringLiteral("1. GÜN"));
    view->dayCards().at(0)->removeSubjectButton(0)->click();
    ASSERT_TRUE(waitFor([this] { return view->dayCards().at(0)->subjectFields().size() == 1; }));

    const Days expected{{"Yeni Konu"}, {"Yeni Konu"}};
    ASSERT_EQ(describe(shown()), describe(expected));
    // Nothing is announced before the save.
    EXPECT_TRUE(barText().isEmpty());
    ASSERT_TRUE(saveAll());
    EXPECT_EQ(describe(stored("kpss_lisans")), describe(expected));
    // Saving from the list also merges, so other fields survive.
    EXPECT_EQ(get("schedules/kpss_lisans").data().value("note"), Value("kalsın"));
    EXPECT_EQ(barText(), QStringLiteral("Program başarıyla güncellendi! ✅"));
    EXPECT_EQ(barPixel(), ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Success));
}

TEST_F(ScheduleScreenTest, AnEditedSubjectIsSavedUntrimmed)
{
    set("schedules/kpss_lisans", {{"days", Array{Map{{"subjects", Array{"Tarih"}}}}}});
    open();
    QLineEdit *field = view->dayCards().at(0)->subjectFields().at(0);
    field->selectAll();
    // Both spaces survive into storage; list mode does not trim a subject.
    field->insert(QStringLiteral("  Işık "));
    ASSERT_TRUE(saveAll());
    EXPECT_EQ(describe(stored("kpss_lisans")), describe({{"  Işık "}}));
}

TEST_F(ScheduleScreenTest, TextModeRoundTripAndSaveFromTextMode)
{
    set("schedules/kpss_lisans", {{"days", Array{Map{{"subjects", Array{"Tarih", "Coğrafya"}}},
                                                 Map{{"subjects", Array{}}}}}});
    open();
    view->modeButton()->click();
    ASSERT_TRUE(view->isTextMode());
    // The empty second day becomes the trailing empty line.
    EXPECT_EQ(view->textArea()->toPlainText(), QStringLiteral("Tarih, Coğrafya\n"));
    EXPECT_EQ(view->modeButton()->text(), QStringLiteral("LİSTEYE AKTAR"));
    EXPECT_FALSE(view->addDayButton()->isVisible());

    // Leaving text mode parses the text, and that drops the empty day, so only one card remains.
    view->modeButton()->click();
    EXPECT_FALSE(view->isTextMode());
    ASSERT_TRUE(waitFor([this] { return view->dayCards().size() == 1; }));

    // What the text area shows when "TÜMÜNÜ KAYDET" is pressed is what is saved.
    view->modeButton()->click();
    // The stored days are the parsed form of this text, with blanks, the trailing comma and the
    // carriage return removed. After saving, the view is back in list mode and its cards match
    // what was saved.
    view->textArea()->setPlainText(QStringLiteral("Paragraf, Problemler,\n\n  Fizik ,\r\n"));
    ASSERT_TRUE(saveAll());
    const Days expected{{"Paragraf", "Problemler"}, {"Fizik"}};
    EXPECT_EQ(describe(stored("kpss_lisans")), describe(expected));
    EXPECT_FALSE(view->isTextMode());
    ASSERT_TRUE(waitFor([this] { return view->dayCards().size() == 2; }));
    EXPECT_EQ(describe(shown()), describe(expected));
}

TEST_F(ScheduleScreenTest, AnotherProgrammeLeavesTextModeAndNeverTakesTheText)
{
    set("schedules/kpss_lisans", {{"days", Array{Map{{"subjects", Array{"A1"}}}}}});
    set("schedules/yks_sozel", {{"days", Array{Map{{"subjects", Array{"B1", "B2"}}}}}});
    open();
    view->modeButton()->click();
    view->textArea()->setPlainText(QStringLiteral("Programı A için yazılan satır"));

    // Choosing another programme leaves text mode and empties the text area, so text written for
    // kpss_lisans is never saved under yks_sozel.
    choose(QStringLiteral("yks_sozel"));
    ASSERT_TRUE(waitFor([this] { return !view->isLoading(); }));
    EXPECT_FALSE(view->isTextMode());
    EXPECT_TRUE(view->textArea()->toPlainText().isEmpty());
    EXPECT_EQ(describe(shown()), describe({{"B1", "B2"}}));

    view->modeButton()->click();
    EXPECT_EQ(view->textArea()->toPlainText(), QStringLiteral("B1, B2"));
    ASSERT_TRUE(saveAll());
    EXPECT_EQ(describe(stored("yks_sozel")), describe({{"B1", "B2"}}));
    // kpss_lisans was never saved, so its plan is unchanged.
    EXPECT_EQ(describe(stored("kpss_lisans")), describe({{"A1"}}));
}

TEST_F(ScheduleScreenTest, ATextWithoutDaysAsksBeforeSavingAnEmptyPlan)
{
    set("schedules/kpss_lisans", {{"days", Array{Map{{"subjects", Array{"Tarih"}}}}}});
    open();
    view->modeButton()->click();
    // Only blanks and commas, which parse to no days. Saving therefore asks for confirmation
    // before storing an empty plan.
    view->textArea()->setPlainText(QStringLiteral(" , ,\n\n"));

    QSignalSpy finished(view, &ScheduleManagementView::saveFinished);
    view->saveButton()->click();
    ui::ConfirmSheet *question = nullptr;
    ASSERT_TRUE(
        waitFor([&] { return (question = ui::ModalSheet::topmost<ui::ConfirmSheet>(view)); }));
    // Declining ends the save with false, keeps text mode and writes nothing.
    question->answer(false);
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_TRUE(view->isTextMode());
    EXPECT_EQ(describe(stored("kpss_lisans")), describe({{"Tarih"}}));

    view->saveButton()->click();
    ASSERT_TRUE(
        waitFor([&] { return (question = ui::ModalSheet::topmost<ui::ConfirmSheet>(view)); }));
    // Accepting stores an empty days array and leaves no day cards.
    question->answer(true);
    ASSERT_TRUE(waitFor([&] { return finished.size() == 2; }));
    EXPECT_TRUE(finished.last().first().toBool());
    EXPECT_EQ(get("schedules/kpss_lisans").data().value("days"), Value(Array{}));
    EXPECT_TRUE(view->dayCards().isEmpty());
}

TEST_F(ScheduleScreenTest, AFailedSaveShowsTheErrorInRedAndKeepsTheEdits)
{
    set("schedules/kpss_lisans", {{"days", Array{Map{{"subjects", Array{"Tarih"}}}}}});
    open();
    view->addDayButton()->click();
    ASSERT_TRUE(waitFor([this] { return view->dayCards().size() == 2; }));
    // After the failed write, the red bar shows the store's error, and the added day is still on
    // screen.
    backend->failingCommits = {QStringLiteral("schedules")};
    EXPECT_FALSE(saveAll());
    EXPECT_EQ(barText(), QStringLiteral("Hata: Sunucuya ulaşılamıyor."));
    EXPECT_EQ(barPixel(), ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Error));
    EXPECT_EQ(describe(shown()), describe({{"Tarih"}, {"Yeni Konu"}}));
    EXPECT_EQ(describe(stored("kpss_lisans")), describe({{"Tarih"}}));

    // The success message waits for the write.
    backend->failingCommits.clear();
    backend->heldCommits = {QStringLiteral("schedules")};
    QSignalSpy finished(view, &ScheduleManagementView::saveFinished);
    view->saveButton()->click();
    // The commit to "schedules" is held, so the view is still saving right after the click, and
    // the success text must not appear yet.
    ASSERT_TRUE(view->isSaving());
    EXPECT_NE(barText(), QStringLiteral("Program başarıyla güncellendi! ✅"));
    // Releasing the gate lets the write finish. Only then is the success message shown and the
    // second day stored.
    backend->release(QStringLiteral("schedules"));
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(barText(), QStringLiteral("Program başarıyla güncellendi! ✅"));
    EXPECT_EQ(describe(stored("kpss_lisans")), describe({{"Tarih"}, {"Yeni Konu"}}));
}

TEST_F(ScheduleScreenTest, AnOversizedPlanShowsTheLimitMessage)
{
    open();
    view->modeButton()->click();
    // A hundred days of 10,486 letters each: 1,048,600 letters before the JSON around them.
    const QString line(StudySchedule::kMaxBytes / 100 + 1, QLatin1Char('x'));
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines.append(line);
    view->textArea()->setPlainText(lines.join('\n'));
    EXPECT_FALSE(saveAll());
    EXPECT_EQ(barText(), QStringLiteral("Hata: Exception: Ders programı 1MB limitini aşıyor! "
                                        "Lütfen programı kısaltın."));
    // The refused save creates no document for the programme.
    EXPECT_FALSE(get("schedules/kpss_lisans").exists());
}

TEST_F(ScheduleScreenTest, AHugePasteIntoTheTextIsCutAndSaysSo)
{
    open();
    view->modeButton()->click();
    ASSERT_TRUE(view->isTextMode());
    // The cast fails unless the text area is a CappedTextEdit, whose maxLength and cutMessage the
    // checks use.
    auto area = qobject_cast<ui::CappedTextEdit *>(view->textArea());
    ASSERT_NE(area, nullptr);
    area->clear();
    // A megabyte in one line.
    QGuiApplication::clipboard()->setText(QString(1048576, QLatin1Char('t')));
    // The pasted megabyte is cut to maxLength, which is below the pasted size, and the bar reports
    // the cut.
    area->paste();
    EXPECT_EQ(area->toPlainText().size(), area->maxLength());
    EXPECT_LT(area->maxLength(), 1048576);
    EXPECT_EQ(barText(), ui::CappedTextEdit::cutMessage(area->maxLength()));
}

TEST_F(ScheduleScreenTest, APlanIsSavedOnlyUnderTheProgrammeItWasLoadedFor)
{
    set("schedules/kpss_lisans", {{"days", Array{Map{{"subjects", Array{"A1"}}}}}});
    set("schedules/yks_tyt", {{"days", Array{Map{{"subjects", Array{"T1"}}}}}});
    set("schedules/yks_sozel", {{"days", Array{Map{{"subjects", Array{"S1"}}}}}});
    open();
    // Holds only the read of yks_tyt, so the view stays loading for that choice.
    backend->heldReads = {QStringLiteral("schedules/yks_tyt")};
    choose(QStringLiteral("yks_tyt"));
    ASSERT_TRUE(view->isLoading());
    // A's days are still in memory; they must not become the held programme's plan.
    EXPECT_FALSE(view->saveButton()->isEnabled());
    view->saveButton()->click();
    EXPECT_FALSE(view->isSaving());

    // A later choice wins over a read that answers late.
    choose(QStringLiteral("yks_sozel"));
    ASSERT_TRUE(waitFor([this] { return !view->isLoading(); }));
    // The late read reaches the screen, which drops it.
    QSignalSpy read(view, &ScheduleManagementView::planRead);
    // Releasing the held read lets its answer arrive after the yks_sozel choice. planRead shows it
    // reached the view, yet the key, the cards and the stored yks_tyt plan are unchanged.
    backend->release(QStringLiteral("schedules/yks_tyt"));
    ASSERT_TRUE(waitFor([&] {
        return std::any_of(read.cbegin(), read.cend(), [](const QList<QVariant> &arguments) {
            return arguments.value(0).toString() == QStringLiteral("yks_tyt");
        });
    }));
    EXPECT_EQ(view->programKey(), QStringLiteral("yks_sozel"));
    EXPECT_EQ(describe(shown()), describe({{"S1"}}));
    EXPECT_EQ(describe(stored("yks_tyt")), describe({{"T1"}}));
}

TEST_F(ScheduleScreenTest, AMalformedPlanKeepsLoadingUntilAnotherChoice)
{
    set("schedules/kpss_lisans", {{"days", "bozuk"}});
    set("schedules/yks_tyt", {{"days", Array{Map{{"subjects", Array{"T1"}}}}}});
    // open() is not used, since it waits for loading to end, which a malformed plan never allows.
    view = show(new ScheduleManagementView);
    // The store answers in order: once this read is back, the screen's was delivered.
    get("schedules/kpss_lisans");
    // Lets the answer delivered to the view be handled before its state is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->isLoading());
    EXPECT_FALSE(view->saveButton()->isEnabled());
    // The view does not rewrite the malformed plan.
    EXPECT_EQ(get("schedules/kpss_lisans").data().value("days"), Value("bozuk"));
    // Choosing a readable programme ends the loading state.
    choose(QStringLiteral("yks_tyt"));
    ASSERT_TRUE(waitFor([this] { return !view->isLoading(); }));
    EXPECT_EQ(describe(shown()), describe({{"T1"}}));
}
