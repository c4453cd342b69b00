/*
 * Drives QuestionReportsView against the fixture's embedded store. Reports are written to
 * admin_requests in the shape the mobile application writes them, and the view is opened as the
 * head manager. The tests click cards, chips and dialog controls, then read the store back. They
 * cover fixing a reported question and closing its report, refusing to overwrite a question that
 * changed, reports whose test is gone, chip counts and filters with Turkish casing, deferred
 * counting, paging, card actions, the shake glow and a failing list query. Plain rule tests for
 * ReportLocation and QuestionReport come last. Most checks poll with waitFor, because listeners
 * and counts arrive asynchronously.
 */
#include "app/questions/option_choice_rows.h"
#include "app/questions/question_empty_state.h"
#include "app/questions/reports/question_report.h"
#include "app/questions/reports/question_report_card.h"
#include "app/questions/reports/question_reports_view.h"
#include "app/questions/reports/report_location.h"
#include "app/questions/reports/report_review_dialog.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/filter_chip.h"
#include "app/ui/filter_chip_row.h"
#include "app/ui/labeled_field.h"
#include "app/ui/live_count.h"
#include "app/ui/live_list_model.h"
#include "app/ui/material_icon.h"
#include "app/ui/search_field.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "tests/questions/question_bank_fixture.h"
#include "tests/stubs/paint_spy.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace veltora;
using namespace veltora::questions;
using firestore::Array;
using firestore::FieldValue;
using firestore::Map;
using firestore::Value;

namespace {

// Adds helpers that open the view, write reports and tests, and reach the review dialog.
class QuestionReportsTest : public test::QuestionBankFixture
{
protected:
    // Signs in as the head manager, shows the view at a fixed size and waits for the first load;
    // EXPECT lets a slow load fail the test without aborting the helper.
    std::unique_ptr<QuestionReportsView> open()
    {
        signIn(manager);
        auto view = std::make_unique<QuestionReportsView>(signedInStaff("yonetici"));
        view->resize(1280, 900);
        view->show();
        EXPECT_TRUE(waitFor([&] { return !view->isLoading(); }));
        return view;
    }

    static QString message(QWidget *view)
    {
        // Empty when no message bar is current, so comparisons simply fail instead of crashing.
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(view);
        return bar ? bar->text() : QString();
    }

    /// A report as the mobile application writes it.
    QString report(Map fields) const
    {
        // Fills type and createdAt only when the caller left them out; a report with no creation
        // time must be added directly, as the undated one is.
        if (!fields.contains("type"))
            fields.insert("type", "question_report");
        if (!fields.contains("createdAt"))
            fields.insert("createdAt", FieldValue::serverTimestamp());
        return QCoro::waitFor(db->collection("admin_requests").add(fields)).id();
    }

    // The question at index i-1 has text "Soru i metni", which the location tests compare with the
    // report's questionText.
    QString fourQuestionTest() const
    {
        Array questions;
        for (int i = 1; i <= 4; ++i) {
            questions.append(Map{{"questionText", QStringLiteral("Soru %1 metni").arg(i)},
                                 {"solutionText", ""},
                                 {"type", "multiple_choice"},
                                 {"options", Array{"A", "B", "C", "D"}},
                                 {"correctOptionIndex", 0}});
        }
        return addTest({{"title", "KPSS Tarih - Osmanlı"}, {"questions", questions}});
    }

    static ReportReviewDialog *review(QuestionReportsView *view, QuestionReportCard *card)
    {
        // Returns null when no dialog appears in time, because the waitFor result is ignored;
        // callers check with ASSERT_NE.
        card->reviewButton()->click();
        ReportReviewDialog *dialog = nullptr;
        waitFor([&] {
            dialog = ui::ModalSheet::topmost<ReportReviewDialog>(view);
            return dialog != nullptr;
        });
        return dialog;
    }

    static QuestionReportCard *onlyCard(QuestionReportsView *view)
    {
        // value(0) yields null if the single card never arrives.
        waitFor([&] { return view->cards().size() == 1; });
        return view->cards().value(0);
    }

    Map reportData(const QString &id) const { return get("admin_requests/" + id).data(); }
};

// The report's questionIndex 1 is zero-based: the card shows "Soru #2" and the fix must replace
// only the second question.
TEST_F(QuestionReportsTest, AReportIsFixedInItsTestAndClosed)
{
    const QString testId = fourQuestionTest();
    const Array before = get("practice_tests/" + testId).data().value("questions").toArray();
    const QString id = report({{"testId", testId},
                               {"testTitle", "Osmanlı Denemesi"},
                               {"questionIndex", 1},
                               {"questionText", "Soru 2 metni"},
                               {"reason", "Yanlış cevap"},
                               {"note", "Doğru cevap C olmalı"},
                               {"reporterName", "Zeynep Kaya"}});
    auto view = open();
    QuestionReportCard *card = onlyCard(view.get());
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->texts().contains("YANLIŞ CEVAP"));
    EXPECT_TRUE(card->texts().contains("⏳ İnceleniyor"));
    EXPECT_TRUE(card->texts().contains("Soru #2"));
    EXPECT_TRUE(card->texts().contains("Öğrenci Notu: Doğru cevap C olmalı"));
    EXPECT_TRUE(card->texts().contains("Bildiren: Zeynep Kaya"));
    EXPECT_TRUE(
        waitFor([&] { return view->chipRow()->chip("pending")->text() == "⏳ Bekleyenler (1)"; }));

    ReportReviewDialog *dialog = review(view.get(), card);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->headLine(), "Test: KPSS Tarih - Osmanlı • Soru #2");
    EXPECT_EQ(dialog->questionField()->text(), "Soru 2 metni");
    // The dialog shows five option rows, so the stored four options are followed by an empty
    // fifth.
    EXPECT_EQ(dialog->optionRows()->optionText(4), "");
    // The padding is trimmed when written: " C şıkkı " is stored as "C şıkkı".
    dialog->optionRows()->setOptionText(2, " C şıkkı ");
    // Clicking the third marker makes index 2 the correct option.
    dialog->optionRows()->marker(2)->click();
    dialog->solutionField()->setText("Çünkü C.");
    dialog->submitButton()->click();
    ASSERT_TRUE(waitFor([&] { return message(view.get()) == ReportReviewDialog::fixedText; }));

    const Map test = get("practice_tests/" + testId).data();
    const Array after = test.value("questions").toArray();
    // Only index 1 is rewritten; its options are written as five entries, the empty fifth row
    // included.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[1], Value(Map{{"questionText", "Soru 2 metni"},
                                  {"solutionText", "Çünkü C."},
                                  {"type", "multiple_choice"},
                                  {"options", Array{"A", "B", "C şıkkı", "D", ""}},
                                  {"correctOptionIndex", 2}}));
    // The editor is stored by the account's email, not by the profile name from signedInStaff.
    EXPECT_EQ(test.value("lastEditedBy").toString(), manager.email);
    EXPECT_EQ(test.value("lastEditedAt").type(), Value::Type::Timestamp);
    const Map closed = reportData(id);
    EXPECT_EQ(closed.value("status").toString(), "resolved");
    EXPECT_EQ(closed.value("resolvedBy").toString(), manager.email);
    EXPECT_EQ(closed.value("resolvedAt").type(), Value::Type::Timestamp);
    EXPECT_EQ(closed.value("resolutionNote").toString(), QuestionReport::resolutionNote);
    // Once closed, the report leaves the pending filter, which then shows its empty text.
    EXPECT_TRUE(waitFor(
        [&] { return view->emptyText() == "İncelenmeyi bekleyen soru raporu yok! Harika iş. ✅"; }));
}

// Index 0 holds "Soru 1 metni" while the report quotes another text, so the location is flagged as
// changed since the report.
TEST_F(QuestionReportsTest, AnIndexThatNowHoldsAnotherQuestionIsNotOverwritten)
{
    const QString testId = fourQuestionTest();
    const Map before = get("practice_tests/" + testId).data();
    // The student saw another text at this index: the test changed since.
    const QString id = report(
        {{"testId", testId}, {"questionIndex", 0}, {"questionText", "Eski soru metni"}});
    auto view = open();
    QPointer<ReportReviewDialog> dialog = review(view.get(), onlyCard(view.get()));
    ASSERT_NE(dialog, nullptr);
    // Told at opening, before any edit: the notice, the reported text, no fix button.
    auto note = dialog->findChild<QLabel *>("locationNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisibleTo(dialog));
    EXPECT_TRUE(note->text().contains(ReportReviewDialog::changedText)) << note->text().toStdString();
    auto reported = dialog->findChild<QLabel *>("reportedQuestion");
    ASSERT_NE(reported, nullptr);
    EXPECT_EQ(reported->text(), "Rapordaki soru: Eski soru metni");
    // The quoted text is shown as plain text, so markup in a student's report is not rendered.
    EXPECT_EQ(reported->textFormat(), Qt::PlainText);
    EXPECT_FALSE(dialog->submitButton()->isEnabled());
    EXPECT_TRUE(dialog->resolveOnlyButton()->isEnabled());
    EXPECT_EQ(dialog->questionField()->text(), "Soru 1 metni");
    dialog->questionField()->setText("Düzeltme");
    // Called directly although the button is disabled, to prove the write path itself refuses.
    dialog->submit();
    ASSERT_TRUE(
        waitFor([&] { return !dialog || dialog->errorText() == ReportReviewDialog::changedText; }));
    ASSERT_TRUE(dialog) << "wrote over the question now at the index";
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->questionField()->text(), "Düzeltme");
    // Neither the test nor the report is touched: the report still has no status field.
    EXPECT_EQ(get("practice_tests/" + testId).data(), before);
    EXPECT_EQ(reportData(id).value("status"), Value());
    EXPECT_FALSE(dialog->submitButton()->isEnabled());
}

// The test changes in the store after the dialog read it, so the dialog's starting copy no longer
// matches.
TEST_F(QuestionReportsTest, AQuestionChangedWhileTheDialogIsOpenIsNotOverwritten)
{
    const QString testId = fourQuestionTest();
    report({{"testId", testId}, {"questionIndex", 2}, {"questionText", "Soru 3 metni"}});
    auto view = open();
    QPointer<ReportReviewDialog> dialog = review(view.get(), onlyCard(view.get()));
    ASSERT_NE(dialog, nullptr);
    Array questions = get("practice_tests/" + testId).data().value("questions").toArray();
    Map theirs = questions[2].toMap();
    theirs.insert("correctOptionIndex", 3);
    questions[2] = theirs;
    // Stands in for another editor saving a different correct option at the same index.
    QCoro::waitFor(db->doc("practice_tests/" + testId).update({{"questions", questions}}));
    dialog->submit();
    ASSERT_TRUE(
        waitFor([&] { return !dialog || dialog->errorText() == ReportReviewDialog::changedText; }));
    ASSERT_TRUE(dialog) << "wrote over the question changed meanwhile";
    // The other editor's questions survive unchanged.
    EXPECT_EQ(get("practice_tests/" + testId).data().value("questions"), Value(questions));
}

// The report points to a removed test and carries its own option data.
TEST_F(QuestionReportsTest, AReportWithoutItsQuestionIsNeitherWrittenNorClosedByTheFix)
{
    const QString deleted = fourQuestionTest();
    QCoro::waitFor(db->doc("practice_tests/" + deleted).remove());
    const QString id = report({{"testId", deleted},
                               {"testTitle", "Silinen Test"},
                               {"questionText", "Soru 1 metni"},
                               {"options", Array{"x", 7}},
                               {"correctOptionIndex", 5},
                               {"correctAnswer", 42}});
    auto view = open();
    ReportReviewDialog *dialog = review(view.get(), onlyCard(view.get()));
    ASSERT_NE(dialog, nullptr);
    // With no questionIndex stored, the headline ends after the title and its trailing space.
    EXPECT_EQ(dialog->headLine(), "Test: Silinen Test ");
    auto note = dialog->findChild<QLabel *>("locationNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains("Rapordaki test silinmiş"));
    // The report's own values, an out-of-range correct option shown as A.
    EXPECT_EQ(dialog->optionRows()->optionText(1), "7");
    // correctOptionIndex 5 lies beyond the report's options, so the dialog starts at index 0.
    EXPECT_EQ(dialog->optionRows()->correctIndex(), 0);
    dialog->submit();
    ASSERT_TRUE(waitFor([&] { return dialog->errorText() == ReportReviewDialog::notLocatedText; }));
    EXPECT_EQ(reportData(id).value("status"), Value());
    // A failed fix recreates no test document.
    EXPECT_TRUE(all("practice_tests").isEmpty());

    // Closing without a fix marks the report resolved but writes no resolutionNote.
    dialog->resolveOnlyButton()->click();
    ASSERT_TRUE(
        waitFor([&] { return message(view.get()) == "Rapor çözüldü olarak işaretlendi. ✅"; }));
    EXPECT_EQ(reportData(id).value("status").toString(), "resolved");
    EXPECT_FALSE(reportData(id).contains("resolutionNote"));
}

TEST_F(QuestionReportsTest, FiltersCountEveryReportAndSearchIgnoresTurkishCasing)
{
    report({{"testTitle", "Işık Testi"}, {"reason", "yazım"}});
    // The three shake reports are each marked differently: by type, by source and by
    // isShakeReport, and the shake filter lists all three.
    report({{"status", "resolved"}, {"type", "shake_report"}, {"testTitle", "Kuvvet"}});
    report({{"status", "ignored"}, {"source", "shake"}, {"testTitle", "Enerji"}});
    report({{"status", "resolved"}, {"testTitle", "Optik"}, {"reporterEmail", "ali@ornek.tr"}});
    // The stored status "beklemede" is not listed under pending; the report shows only under all
    // and shake.
    report({{"status", "beklemede"}, {"isShakeReport", true}, {"testTitle", "Dalga"}});
    // A different request type is neither counted in all nor listed.
    report({{"type", "other_request"}, {"testTitle", "Başka"}});
    // Counted by the chips, never listed: no creation time.
    Map undated{{"type", "soru_raporu"}, {"testTitle", "Tarihsiz"}};
    // Added directly, so it has no createdAt: counted in all and pending, but listed by no filter.
    QCoro::waitFor(db->collection("admin_requests").add(undated));
    signIn(manager);
    auto view = std::make_unique<QuestionReportsView>(signedInStaff("yonetici"));
    // The pending chip counts all reports but the decided ones: when the count of all
    // arrives first, it still shows 0 until the decided ones are counted too.
    QStringList pendingWhenAllArrived;
    const QList<ui::LiveCount *> counts = view->findChildren<ui::LiveCount *>();
    // The connection below relies on the first LiveCount found being the one that counts all.
    ASSERT_EQ(counts.size(), 4);
    QObject::connect(counts.first(), &ui::LiveCount::changed, view.get(), [&] {
        pendingWhenAllArrived << view->chipRow()->chip("pending")->text();
    });
    view->resize(1280, 900);
    view->show();
    ASSERT_TRUE(waitFor([&] { return !view->isLoading(); }));
    const QList<QPair<QString, QString>> chips{{"pending", "⏳ Bekleyenler (2)"},
                                               {"shake_only", "📳 Salla-Bildir (3)"},
                                               {"resolved", "✅ Çözülenler (2)"},
                                               {"all", "Tümü (6)"},
                                               {"ignored", "Yoksayılanlar"}};
    // Each chip's count arrives on its own: wait for all of them.
    ASSERT_TRUE(waitFor([&] {
        for (const auto &[key, text] : chips)
            if (view->chipRow()->chip(key)->text() != text)
                return false;
        return true;
    }));
    for (const auto &[key, text] : chips)
        EXPECT_EQ(view->chipRow()->chip(key)->text(), text) << key.toStdString();
    // The pending text is recorded exactly once, when the all count changes, and it is still 0
    // then.
    EXPECT_EQ(pendingWhenAllArrived, QStringList{"⏳ Bekleyenler (0)"});

    const auto titles = [&] {
        // Cards are laid out first, then titles are read from the model rows and sorted, so the
        // comparisons ignore order.
        view->cardList()->layoutCards();
        QStringList shown;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            shown.append(view->model()->snapshotAt(row).data().value("testTitle").toString());
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    const QList<QPair<QString, QStringList>> filters{
        {"pending", {"Işık Testi"}},
        {"shake_only", {"Dalga", "Enerji", "Kuvvet"}},
        {"resolved", {"Kuvvet", "Optik"}},
        {"ignored", {"Enerji"}},
        {"all", {"Dalga", "Enerji", "Işık Testi", "Kuvvet", "Optik"}},
    };
    for (const auto &[filter, expected] : filters) {
        view->chipRow()->chip(filter)->click();
        EXPECT_EQ(titles(), expected) << filter.toStdString();
    }
    // The search also matches the reporter's email.
    view->setSearchText("ali@");
    EXPECT_EQ(titles(), QStringList{"Optik"});
    // A capital I is lower-cased to the dotted i: it does not find the dotless ı.
    view->searchField()->setText("IŞIK");
    ASSERT_TRUE(waitFor([&] { return view->searchText() == "işik"; }));
    EXPECT_TRUE(titles().isEmpty());
    // "şık" is a substring of the lower-cased title "ışık testi", so this search finds it.
    view->setSearchText("şık");
    EXPECT_EQ(titles(), QStringList{"Işık Testi"});
    EXPECT_TRUE(view->clearSearchButton()->isVisibleTo(view.get()));
    view->clearSearchButton()->click();
    EXPECT_EQ(titles().size(), 5);
    view->chipRow()->chip("shake_only")->click();
    // The empty text depends on the active filter; this one belongs to the shake filter.
    view->setSearchText("yok böyle");
    EXPECT_TRUE(
        waitFor([&] { return view->emptyText() == "Sallayarak bildirilen bir soru bulunmuyor."; }));
    // The shake filter's empty state shows the vibrating phone, the others the inbox.
    const auto shownIcon = [&] {
        auto empty = view->cardList()->findChild<QuestionEmptyState *>();
        auto icon = empty ? empty->findChild<QLabel *>("emptyIcon") : nullptr;
        return icon && icon->isVisibleTo(view.get()) ? icon->text() : QString();
    };
    // Guards against an empty glyph, which would make the comparison below trivially true.
    ASSERT_FALSE(ui::MaterialIcon::glyph("vibration").isEmpty());
    EXPECT_EQ(shownIcon(), ui::MaterialIcon::glyph("vibration"));
    view->chipRow()->chip("resolved")->click();
    ASSERT_TRUE(waitFor([&] { return view->emptyText() == "Bu filtreye uygun rapor bulunamadı."; }));
    EXPECT_EQ(shownIcon(), ui::MaterialIcon::glyph("inbox"));
}

// Counting every report takes the store's worker a while on a large collection: the chips
// ask for their counts once the list has drawn its first cards, not while they are built.
TEST_F(QuestionReportsTest, TheChipsCountOnceTheListHasDrawnItsFirstCards)
{
    report({{"testTitle", "Işık Testi"}});
    report({{"status", "resolved"}, {"testTitle", "Optik"}});
    signIn(manager);
    auto view = std::make_unique<QuestionReportsView>(signedInStaff("yonetici"));
    QList<qint64> countedAtFirstCard;
    test::PaintSpy spy([&](QObject *painted) {
        if (countedAtFirstCard.isEmpty() && qobject_cast<QuestionReportCard *>(painted)) {
            for (const ui::LiveCount *count : view->findChildren<ui::LiveCount *>())
                countedAtFirstCard.append(count->count());
        }
    });
    view->resize(1280, 900);
    view->show();
    ASSERT_TRUE(waitFor([&] { return !countedAtFirstCard.isEmpty(); }));
    EXPECT_EQ(countedAtFirstCard, QList<qint64>(4, -1));
    // Then they count.
    const auto chipsCounted = [&] {
        return view->chipRow()->chip("all")->text() == "Tümü (2)"
               && view->chipRow()->chip("pending")->text() == "⏳ Bekleyenler (1)"
               && view->chipRow()->chip("resolved")->text() == "✅ Çözülenler (1)";
    };
    EXPECT_TRUE(waitFor(chipsCounted));
}

TEST_F(QuestionReportsTest, ManyReportsAreReadAPageAheadAndAFilterReadsOnToTheEnd)
{
    // Waiting reports, newest last written; only the two oldest were ignored.
    const int count = 130;
    firestore::WriteBatch batch = db->batch();
    for (int i = 0; i < count; ++i) {
        batch.set(db->collection("admin_requests").doc(),
                  {{"type", "question_report"},
                   {"status", i < 2 ? "ignored" : "pending"},
                   {"testTitle", QStringLiteral("Test %1").arg(i)},
                   {"createdAt", firestore::Timestamp{1700000000 + i, 0}}});
    }
    QCoro::waitFor(batch.commit());
    auto view = open();
    ASSERT_TRUE(waitFor([&] { return !view->cards().isEmpty(); }));
    // The first cards come from the first page, newest first, not from every report.
    EXPECT_EQ(view->cards().first()->report().testTitle(), QStringLiteral("Test %1").arg(count - 1));
    // Fewer documents than written proves the list read only its first page or pages.
    EXPECT_LT(view->model()->documents().size(), count);
    EXPECT_TRUE(view->model()->canLoadMore());

    // A filter that shows none of the first page reads on until the end of the collection.
    view->chipRow()->chip("ignored")->click();
    ASSERT_TRUE(waitFor([&] { return view->model()->rowCount() == 2; }));
    ASSERT_TRUE(waitFor([&] { return !view->model()->canLoadMore(); }));
    EXPECT_EQ(view->model()->documents().size(), count);
    EXPECT_EQ(view->cards().size(), 2);
    // Newest first: Test 1 comes before Test 0.
    EXPECT_EQ(view->cards().first()->report().testTitle(), "Test 1");
    EXPECT_TRUE(view->emptyText().isEmpty());
}

TEST_F(QuestionReportsTest, CardActionsResolveIgnoreAndDelete)
{
    const QString id = report({{"testTitle", "Tek Rapor"}});
    auto view = open();
    view->chipRow()->chip("all")->click();
    QuestionReportCard *card = onlyCard(view.get());
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->resolveButton()->isVisibleTo(card));
    // Ignoring stores status "ignored" and records the signed-in account's email as resolvedBy.
    card->ignoreButton()->click();
    ASSERT_TRUE(waitFor([&] { return message(view.get()) == "Rapor arşive alındı. 📁"; }));
    EXPECT_EQ(reportData(id).value("status").toString(), "ignored");
    EXPECT_EQ(reportData(id).value("resolvedBy").toString(), manager.email);
    ASSERT_TRUE(waitFor([&] {
        QuestionReportCard *shown = view->cards().value(0);
        return shown && !shown->ignoreButton()->isVisibleTo(shown)
               && shown->texts().contains("❌ Yoksayıldı");
    }));
    // The card is re-read from the view, because the listener's update may have rebuilt it.
    card = view->cards().value(0);
    card->resolveButton()->click();
    ASSERT_TRUE(waitFor([&] { return reportData(id).value("status") == Value("resolved"); }));

    // Declining keeps the report; agreeing deletes it.
    card = view->cards().value(0);
    card->deleteButton()->click();
    // Delete asks first; answering false leaves the document in place.
    auto sheet = ui::ModalSheet::topmost<ui::ConfirmSheet>(view.get());
    ASSERT_NE(sheet, nullptr);
    sheet->answer(false);
    EXPECT_TRUE(get("admin_requests/" + id).exists());
    card->deleteButton()->click();
    ui::ModalSheet::topmost<ui::ConfirmSheet>(view.get())->answer(true);
    ASSERT_TRUE(waitFor([&] { return message(view.get()) == "Rapor silindi."; }));
    EXPECT_FALSE(get("admin_requests/" + id).exists());

    // A refused write says so in red and leaves the report as it was.
    const QString other = report({{"testTitle", "İkinci"}});
    ASSERT_TRUE(waitFor([&] { return view->cards().size() == 1; }));
    // With no Firestore instance set, the resolve write fails; the instance is restored before
    // checking.
    firestore::Firestore::setInstance(nullptr);
    QCoro::waitFor(view->resolveReport(other, "resolved"));
    firestore::Firestore::setInstance(db.get());
    EXPECT_TRUE(message(view.get()).startsWith("Hata: "));
    EXPECT_EQ(reportData(other).value("status"), Value());
}

// A shake report's card glows violet around its frame, as drawn on the page; another
// report's card has nothing there but the page.
TEST_F(QuestionReportsTest, AShakeReportsCardGlowsViolet)
{
    report({{"testTitle", "Sallanan"}, {"type", "shake_report"}});
    report({{"testTitle", "Düz"}});
    auto view = open();
    view->chipRow()->chip("all")->click();
    ASSERT_TRUE(waitFor([&] { return view->cards().size() == 2; }));
    view->cardList()->layoutCards();
    const QImage shot = view->grab().toImage();
    // Samples the screenshot halfway down a card's left side, `out` pixels outside the frame that
    // begins kGlowRoom pixels in, scaled to the image's device pixels.
    const auto around = [&](bool shake, int out) {
        for (QuestionReportCard *card : view->cards()) {
            if (card->report().isShake() != shake)
                continue;
            // Halfway down the left side, `out` pixels outside the border.
            const QPoint at = card->mapTo(view.get(), QPoint(QuestionReportCard::kGlowRoom - out,
                                                             card->height() / 2));
            return shot.pixelColor(at * shot.devicePixelRatio());
        }
        return QColor();
    };
    const auto violet = [](const QColor &c) {
        // Violet here means a hue from 245 to 275 with blue at least 30 above green.
        return c.hsvHue() >= 245 && c.hsvHue() <= 275 && c.blue() - c.green() >= 30;
    };
    for (const int out : {1, 3}) {
        SCOPED_TRACE(out);
        const QColor glow = around(true, out);
        const QColor plain = around(false, out);
        EXPECT_TRUE(violet(glow)) << glow.name().toStdString();
        EXPECT_FALSE(violet(plain)) << plain.name().toStdString();
        EXPECT_NE(glow, plain);
    }
    // The glow fades outwards.
    EXPECT_GT(around(true, 1).blue(), around(true, 6).blue());
}

// A list query that fails says so in red with the screen's own words, in place of the
// cards; the chips count from the store's index, which the damaged text does not touch.
TEST_F(QuestionReportsTest, AFailedListQueryShowsItsErrorInRed)
{
    // The damaged report makes the list query fail, but the all chip still counts it.
    damage("admin_requests/" + report({{"testTitle", "Bozuk Kayıt"}}));
    auto view = open();
    ASSERT_TRUE(waitFor([&] { return view->model()->state() == ui::LiveListModel::State::Error; }));
    // Lets pending events update the error label before it is read.
    QCoreApplication::processEvents();
    const QLabel *line = view->cardList()->errorLine();
    EXPECT_TRUE(line->isVisible());
    EXPECT_FALSE(view->model()->errorText().isEmpty());
    EXPECT_EQ(line->text(), "Raporlar yüklenirken hata oluştu: " + view->model()->errorText());
    EXPECT_EQ(line->palette().color(QPalette::WindowText), ui::Theme::red());
    EXPECT_TRUE(view->cards().isEmpty());
    // The error line replaces the empty text, which stays blank.
    EXPECT_EQ(view->emptyText(), "");
    ASSERT_TRUE(waitFor([&] { return view->chipRow()->chip("all")->text() == "Tümü (1)"; }));
}

// Three questions: "bir", an empty numeric one, and " üç " with spaces around it.
TEST(ReportLocationRules, LocatesByIndexThenByText)
{
    const Map test{{"title", "T"},
                   {"questions", Array{Map{{"questionText", "bir"}},
                                       Map{{"questionText", ""}, {"type", "numeric"}},
                                       Map{{"questionText", " üç "}}}}};
    struct Case
    {
        const char *name;
        Map report;
        std::optional<int> position;
        bool byIndex;
        bool changed = false;
    };
    // Texts compare trimmed but case-sensitively. An in-range index is used even when its text
    // differs, flagged as changed. An out-of-range or text-typed index falls back to finding the
    // text, and an empty text finds the empty question.
    const QList<Case> cases{
        {"index in range, other text", {{"questionIndex", 0}, {"questionText", "başka"}}, 0, true,
         true},
        {"index in range, same text", {{"questionIndex", 2}, {"questionText", "üç "}}, 2, true},
        {"index in range, no text", {{"questionIndex", 1}}, 1, true},
        {"index beyond, text matches", {{"questionIndex", 7}, {"questionText", "üç"}}, 2, false},
        {"index as text", {{"questionIndex", "1"}, {"questionText", "bir"}}, 0, false},
        {"empty text finds empty", {{"questionText", ""}}, 1, false},
        {"case matters", {{"questionText", "BİR"}}, std::nullopt, false},
    };
    for (const Case &c : cases) {
        Map data = c.report;
        data.insert("testId", "t");
        const ReportLocation location = ReportLocation::locate(QuestionReport::fromData("r", data),
                                                               test);
        EXPECT_EQ(location.position, c.position) << c.name;
        EXPECT_EQ(location.byIndex, c.byIndex) << c.name;
        EXPECT_EQ(location.changedSinceReport, c.changed) << c.name;
        EXPECT_EQ(location.note().contains(ReportLocation::changedText), c.changed) << c.name;
    }
    // With no testId, the locator reports NoTest instead of a position.
    const ReportLocation noTest = ReportLocation::locate(QuestionReport::fromData("r", {}), test);
    EXPECT_EQ(noTest.outcome, ReportLocation::Outcome::NoTest);
    // A numeric answer stored as a number is edited as its text.
    const QuestionReport numeric = QuestionReport::fromData("r", {{"testId", "t"},
                                                                  {"questionText", ""},
                                                                  {"correctAnswer", 42}});
    // The numeric question's starting edit turns the stored number 42 into the text "42".
    const QuestionEdit edit = ReportLocation::locate(numeric, test).startingEdit(numeric);
    EXPECT_TRUE(edit.numeric);
    EXPECT_EQ(edit.correctAnswer, "42");
}

TEST(QuestionReportRules, CardTextsFollowTheStoredFields)
{
    // questionIndex 4 is zero-based, so the badge reads "Soru #5"; the other readers fall back to
    // their defaults.
    const QuestionReport plain = QuestionReport::fromData("r", {{"questionIndex", 4}});
    EXPECT_EQ(plain.status(), "pending");
    EXPECT_EQ(plain.reason(), "Hata Bildirimi");
    EXPECT_EQ(plain.reporter(), "Öğrenci");
    EXPECT_EQ(plain.testTitle(), "Belirtilmemiş Test");
    EXPECT_EQ(plain.indexBadge(), std::optional<QString>("Soru #5"));
    EXPECT_EQ(plain.createdText(), "-");
    // A non-numeric index is shown as stored, userComment stands in for the note, and
    // reporterEmail is used when no name is stored.
    const QuestionReport odd = QuestionReport::fromData("r", {{"questionIndex", "üç"},
                                                              {"userComment", "eski not"},
                                                              {"reporterEmail", "a@b"}});
    EXPECT_EQ(odd.indexBadge(), std::optional<QString>("Soru #üç"));
    EXPECT_EQ(odd.comment(), "eski not");
    EXPECT_EQ(odd.reporter(), "a@b");
    // An unknown status gets the pending badge.
    EXPECT_EQ(QuestionReportCard::statusBadge("whatever"), "⏳ İnceleniyor");
}

} // namespace
