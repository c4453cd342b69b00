/*
 * Tests the poll screens against the embedded store that the fixture supplies.
 * PollRecord::fromData is checked alone against a table of stored shapes; PollScreenTest then
 * drives PollManagementView and its PollCreateDialog with clicks and typing, and reads back what
 * reached the "polls" collection. Each screen test calls open() first, because openDialog, submit
 * and tile all use the view it sets. Failure cases switch the fixture backend's failingCommits
 * gate before acting, then check that the dialog, the tiles or the stored documents are as they
 * were.
 */
#include "tests/content/content_screen_fixture.h"

#include "app/content/polls/poll_create_dialog.h"
#include "app/content/polls/poll_management_view.h"
#include "app/content/polls/poll_record.h"
#include "app/content/polls/poll_tile.h"
#include "app/services/error_text.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "tests/stubs/qt_printers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace veltora;
using content::PollCreateDialog;
using content::PollManagementView;
using content::PollRecord;
using content::PollTile;
using firestore::Array;
using firestore::Map;
using firestore::Value;

// Pairs each stored shape with the vote count, damage marker and title that fromData should give;
// an empty marker means the record reads as whole. Fifty options and repeated option texts are
// accepted. Fewer than two options, a text instead of a list, or an option that is not text all
// give the options marker. Votes stored as a list give zero votes and the vote marker.
TEST(PollRecordTest, VotesAndOptionsAreReadAsStored)
{
    // Fifty options, built in a loop, check that reading sets no upper bound on the number of
    // options.
    Array fifty;
    for (int i = 0; i < 50; ++i)
        fifty.append(QStringLiteral("Seçenek %1").arg(i));
    const struct
    {
        const char *name;
        Map data;
        int votes;
        const char *marker;
        const char *title;
    } cases[] = {
        {"no votes map", {{"question", "Q"}, {"options", Array{"A", "B"}}}, 0, "", "Q"},
        {"three votes",
         {{"question", "Q"},
          {"options", Array{"A", "B"}},
          {"votes", Map{{"u1", 0}, {"u2", 1}, {"u3", 1}}}},
         3,
         "",
         "Q"},
        {"fifty options", {{"question", "Q"}, {"options", fifty}}, 0, "", "Q"},
        {"duplicate options", {{"question", "Q"}, {"options", Array{"A", "A"}}}, 0, "", "Q"},
        {"no question", {{"options", Array{"A", "B"}}}, 0, "", "Soru yok"},
        {"no options", {{"question", "Q"}}, 0, "⚠️ Seçenekler eksik veya hatalı", "Q"},
        {"one option",
         {{"question", "Q"}, {"options", Array{"A"}}},
         0,
         "⚠️ Seçenekler eksik veya hatalı",
         "Q"},
        {"options as a text",
         {{"question", "Q"}, {"options", "A,B"}},
         0,
         "⚠️ Seçenekler eksik veya hatalı",
         "Q"},
        {"an option that is a number",
         {{"question", "Q"}, {"options", Array{"A", 2}}},
         0,
         "⚠️ Seçenekler eksik veya hatalı",
         "Q"},
        {"votes as a list",
         {{"question", "Q"}, {"options", Array{"A", "B"}}, {"votes", Array{"u1", "u2"}}},
         0,
         "⚠️ Oy verisi okunamadı",
         "Q"},
    };
    // Each case streams its name into the failure message, so a failing row can be told apart
    // inside the one test.
    for (const auto &c : cases) {
        const PollRecord poll = PollRecord::fromData(c.data);
        EXPECT_EQ(poll.voteCount, c.votes) << c.name;
        EXPECT_EQ(poll.damageText(), QString::fromUtf8(c.marker)) << c.name;
        EXPECT_EQ(poll.title(), QString::fromUtf8(c.title)) << c.name;
    }
}

class PollScreenTest : public test::ContentScreenFixture
{
protected:
    // Sets view for every helper below. Waiting for State::Ready means the first read has answered
    // before the test looks at rows or tiles.
    PollManagementView *open()
    {
        view = show(new PollManagementView);
        EXPECT_TRUE(
            waitFor([this] { return view->model()->state() == ui::LiveListModel::State::Ready; }));
        return view;
    }

    // topmost looks for the sheet above view, so open() must have run first; a null result means
    // the click opened no dialog.
    PollCreateDialog *openDialog()
    {
        view->createButton()->click();
        return ui::ModalSheet::topmost<PollCreateDialog>(view);
    }

    // setCurrentIndex alone does not emit activated, so the signal is raised by hand to reach the
    // dialog's handling of a user's choice. A key that is missing gives index -1, which clears the
    // selection.
    static void chooseAudience(PollCreateDialog *dialog, const QString &key)
    {
        QComboBox *combo = dialog->audienceChooser()->comboBox();
        const int index = combo->findData(key);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    /// Presses "BAŞLAT" and waits until the dialog is idle again or closed.
    void submit(PollCreateDialog *dialog)
    {
        // The QPointer becomes null if a successful start deletes the dialog. The wait checks
        // !guard first, so it never reads isBusy on a destroyed dialog.
        QPointer<PollCreateDialog> guard(dialog);
        dialog->submitButton()->click();
        ASSERT_TRUE(waitFor([&] { return !guard || !guard->isBusy(); }));
    }

    QList<firestore::DocumentSnapshot> polls() const
    {
        // Reads the collection straight from the store, not through the view, so the check sees
        // what was actually written.
        return QCoro::waitFor(db->collection("polls").get()).docs();
    }

    PollTile *tile(int row) const
    {
        // layoutCards runs first so that cardAt can find a card for a freshly arrived row. The
        // result can still be null, which is why the waits below test tile(0) itself.
        view->list()->layoutCards();
        return static_cast<PollTile *>(view->list()->cardAt(row));
    }

    PollManagementView *view = nullptr;
};

TEST_F(PollScreenTest, APollIsStartedVotedOnLiveAndDeleted)
{
    open();
    PollCreateDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->optionFields().size(), 2);
    // The dialog's labels as written, not in the panel's upper-cased form style.
    EXPECT_EQ(dialog->questionField()->labelText(), QStringLiteral("Anket Sorusu"));
    EXPECT_EQ(dialog->audienceChooser()->labelText(), QStringLiteral("Hedef Kitle"));
    dialog->questionField()->lineEdit()->insert(QStringLiteral("En zor ders hangisi? 🤔"));
    dialog->addOptionButton()->click();
    ASSERT_EQ(dialog->optionFields().size(), 3);
    EXPECT_EQ(dialog->optionFields().at(2)->placeholderText(), QStringLiteral("Seçenek 3"));
    // keyClicks types into field 0 as a user would. insert on field 2 keeps its spaces, and the
    // stored options show they are not trimmed. Field 1 is left empty and does not appear in the
    // stored list.
    QTest::keyClicks(dialog->optionFields().at(0), QStringLiteral("Matematik"));
    dialog->optionFields().at(2)->insert(QStringLiteral("  Türkçe "));
    chooseAudience(dialog, QStringLiteral("yks_tyt"));
    // Taken just before submitting, so expiresAt must fall a day later. The one second of slack
    // below allows for rounding to whole seconds: before at 10:00:00.7 and an expiry at 10:00:00
    // the next day give secsTo 86399. The minute above covers the time the commit takes.
    const QDateTime before = QDateTime::currentDateTime();
    submit(dialog);
    // A successful start closes the dialog.
    EXPECT_EQ(ui::ModalSheet::topmost<PollCreateDialog>(view), nullptr);

    const QList<firestore::DocumentSnapshot> stored = polls();
    ASSERT_EQ(stored.size(), 1);
    const Map poll = stored.first().data();
    EXPECT_EQ(poll.value("question"), Value("En zor ders hangisi? 🤔"));
    EXPECT_EQ(poll.value("options"), Value(Array{"Matematik", "  Türkçe "}));
    EXPECT_EQ(poll.value("target"), Value("yks_tyt"));
    EXPECT_EQ(poll.value("votes"), Value(Map{}));
    EXPECT_EQ(poll.value("status"), Value("active"));
    EXPECT_EQ(poll.value("createdAt").type(), Value::Type::Timestamp);
    const QDateTime expires = poll.value("expiresAt").toTimestamp().toDateTime();
    EXPECT_GE(before.secsTo(expires), 24 * 3600 - 1);
    EXPECT_LE(before.secsTo(expires), 24 * 3600 + 60);
    // The option texts are emptied; the three fields stay for the next poll.
    EXPECT_EQ(view->optionTexts(), QStringList({"", "", ""}));

    // The row appears from the live listener, and the tile may be laid out later, so both are
    // waited for.
    ASSERT_TRUE(waitFor([this] { return view->model()->rowCount() == 1 && tile(0); }));
    EXPECT_EQ(tile(0)->titleText(), QStringLiteral("En zor ders hangisi? 🤔"));
    EXPECT_EQ(tile(0)->subtitleText(), QStringLiteral("Hedef: yks_tyt • Toplam Oy: 0"));

    // Two students vote the way the mobile application records votes.
    const QString path = QStringLiteral("polls/") + stored.first().id();
    // Each dotted field path sets one key inside the votes map. The live listener then raises the
    // tile's total from 0 to 2 without any reload.
    QCoro::waitFor(db->doc(path).update({{"votes.ogrenci1", 0}}));
    QCoro::waitFor(db->doc(path).update({{"votes.ogrenci2", 1}}));
    ASSERT_TRUE(waitFor([this] {
        return tile(0)->subtitleText() == QStringLiteral("Hedef: yks_tyt • Toplam Oy: 2");
    }));
    EXPECT_TRUE(tile(0)->markerText().isEmpty());

    // Deleting from the tile removes both the list row and the stored document.
    tile(0)->deleteButton()->click();
    ASSERT_TRUE(waitFor([this] { return view->model()->rowCount() == 0; }));
    EXPECT_TRUE(polls().isEmpty());
}

TEST_F(PollScreenTest, ManyPollsAreReadAPageAheadOfTheScrollingNewestFirst)
{
    // createdAt rises one second per poll, so i = 74 is the newest.
    const int count = 75;
    firestore::WriteBatch batch = db->batch();
    for (int i = 0; i < count; ++i) {
        batch.set(db->collection("polls").doc(),
                  {{"question", QStringLiteral("Anket %1").arg(i)},
                   {"options", firestore::Array{"A", "B"}},
                   {"target", "all"},
                   {"votes", firestore::Map{}},
                   {"status", "active"},
                   {"createdAt", firestore::Timestamp{1700000000 + i, 0}}});
    }
    // One batch writes every poll before the view opens, so the first read already finds all 75.
    QCoro::waitFor(batch.commit());
    open();
    // The first tiles come from the first page, not from every poll.
    ASSERT_GT(view->model()->rowCount(), 0);
    // Fewer documents than polls shows that only a first page was read.
    EXPECT_LT(view->model()->documents().size(), count);
    EXPECT_TRUE(view->model()->canLoadMore());
    // Scrolling reads on until every poll is listed, newest first.
    ASSERT_TRUE(waitFor([this] {
        // Each pass of the wait scrolls to the last row, which asks for the next page. The wait
        // ends once all 75 rows are listed and canLoadMore reports no page left.
        view->list()->scrollToRow(view->model()->rowCount() - 1);
        return view->model()->rowCount() == count && !view->model()->canLoadMore();
    }));
    // Newest first means row 0 holds "Anket 74" and row 74 holds "Anket 0", that is, count - 1 -
    // row.
    for (int row = 0; row < count; ++row) {
        EXPECT_EQ(view->model()->documents().at(row).data().value("question").toString(),
                  QStringLiteral("Anket %1").arg(count - 1 - row));
    }
}

TEST_F(PollScreenTest, IncompletePollsAreRefusedSilently)
{
    open();
    PollCreateDialog *dialog = openDialog();
    QTest::keyClicks(dialog->optionFields().at(0), QStringLiteral("A"));
    QTest::keyClicks(dialog->optionFields().at(1), QStringLiteral("B"));
    // The first try has two options but no question. The second has a question but only one filled
    // option after field 1 is cleared. Both are refused: the dialog stays open with no error text,
    // and nothing is written.
    submit(dialog);
    ASSERT_EQ(ui::ModalSheet::topmost<PollCreateDialog>(view), dialog);
    EXPECT_TRUE(dialog->errorText().isEmpty());

    QTest::keyClicks(dialog->questionField()->lineEdit(), QStringLiteral("Soru"));
    dialog->optionFields().at(1)->clear();
    submit(dialog);
    ASSERT_EQ(ui::ModalSheet::topmost<PollCreateDialog>(view), dialog);
    EXPECT_TRUE(dialog->errorText().isEmpty());
    EXPECT_TRUE(polls().isEmpty());

    // Spaces are text: a question and an option of blanks make a poll as typed.
    dialog->questionField()->setText(QStringLiteral("   "));
    // With three spaces as the question and two spaces as option 2, the poll is written as typed,
    // so blanks count as content rather than as missing.
    QTest::keyClicks(dialog->optionFields().at(1), QStringLiteral("  "));
    submit(dialog);
    const QList<firestore::DocumentSnapshot> stored = polls();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().data().value("question"), Value("   "));
    EXPECT_EQ(stored.first().data().value("options"), Value(Array{"A", "  "}));
}

TEST_F(PollScreenTest, OptionFieldsOutliveTheDialog)
{
    open();
    PollCreateDialog *dialog = openDialog();
    // Six clicks from two fields stop at kMaxOptions, which the reopened dialog shows is five.
    for (int i = 0; i < 6; ++i)
        dialog->addOptionButton()->click();
    EXPECT_EQ(dialog->optionFields().size(), PollCreateDialog::kMaxOptions);
    QTest::keyClicks(dialog->questionField()->lineEdit(), QStringLiteral("Soru"));
    dialog->optionFields().at(3)->insert(QStringLiteral("Dördüncü"));
    chooseAudience(dialog, QStringLiteral("kpss_lisans"));
    // After Cancel, the reopened dialog keeps the option fields and their text. The question is
    // empty again, and the audience is back to "all".
    dialog->cancelButton()->click();
    ASSERT_TRUE(waitFor([this] { return !ui::ModalSheet::topmost<PollCreateDialog>(view); }));

    dialog = openDialog();
    ASSERT_EQ(dialog->optionFields().size(), 5);
    EXPECT_EQ(dialog->optionFields().at(3)->text(), QStringLiteral("Dördüncü"));
    EXPECT_TRUE(dialog->questionField()->text().isEmpty());
    EXPECT_EQ(dialog->audience(), QStringLiteral("all"));
    EXPECT_EQ(dialog->audienceChooser()->comboBox()->currentText(), QStringLiteral("Herkes"));
    EXPECT_TRUE(polls().isEmpty());
}

TEST_F(PollScreenTest, AFailedStartShowsTheErrorAndKeepsTheDialog)
{
    open();
    // Only commits to "polls" fail, so the read done by open() is not affected. The write raises
    // backend->error, which the dialog shows after "Hata: ".
    backend->failingCommits = {QStringLiteral("polls")};
    PollCreateDialog *dialog = openDialog();
    QTest::keyClicks(dialog->questionField()->lineEdit(), QStringLiteral("Soru"));
    QTest::keyClicks(dialog->optionFields().at(0), QStringLiteral("A"));
    QTest::keyClicks(dialog->optionFields().at(1), QStringLiteral("B"));
    submit(dialog);
    ASSERT_EQ(ui::ModalSheet::topmost<PollCreateDialog>(view), dialog);
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Hata: Sunucuya ulaşılamıyor."));
    EXPECT_EQ(dialog->questionField()->text(), QStringLiteral("Soru"));
    // The options are kept, not emptied as they are after a successful start.
    EXPECT_EQ(view->optionTexts(), QStringList({"A", "B"}));
    EXPECT_TRUE(polls().isEmpty());
}

TEST_F(PollScreenTest, AFailedDeletionIsToldInRedAndThePollStays)
{
    // p1 has no options or votes, and its createdAt comes from the server timestamp.
    QCoro::waitFor(db->collection(QStringLiteral("polls"))
                       .doc(QStringLiteral("p1"))
                       .set(Map{{"question", "Kalır mı?"},
                                {"target", "all"},
                                {"createdAt", firestore::FieldValue::serverTimestamp()}}));
    open();
    ASSERT_TRUE(waitFor([this] { return view->model()->rowCount() == 1 && tile(0); }));
    // The gate is set after the tile is shown, so only the deletion fails.
    backend->failingCommits = {QStringLiteral("polls")};
    tile(0)->deleteButton()->click();
    ASSERT_TRUE(waitFor([this] { return !barText().isEmpty(); }));
    // The expected text is built from the same error through ErrorText::of and writeFailedText.
    // The test therefore follows whatever wording those give, and only checks that the bar uses
    // them.
    EXPECT_EQ(barText(),
              ui::TransientMessageBar::writeFailedText(services::ErrorText::of(backend->error)));
    EXPECT_EQ(barPixel(), ui::TransientMessageBar::color(ui::TransientMessageBar::Kind::Error));
    EXPECT_EQ(polls().size(), 1);
}

TEST_F(PollScreenTest, ADamagedPollIsMarkedAndLeftAsStored)
{
    // Options stored as a text and votes stored as a list make this record damaged. Its createdAt
    // of 1000 ms is older than the 2000 ms of "iyi", so it lists second.
    const Map damaged{{"question", "Eski anket"},
                      {"options", "A"},
                      {"votes", Array{"x"}},
                      {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(1000)}};
    set("polls/bozuk", damaged);
    set("polls/iyi", {{"question", "Yeni"},
                      {"options", Array{"A", "B"}},
                      {"target", "all"},
                      {"votes", Map{{"u", 0}}},
                      {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(2000)}});
    open();
    ASSERT_TRUE(waitFor([this] { return view->model()->rowCount() == 2 && tile(1); }));
    EXPECT_EQ(tile(0)->titleText(), QStringLiteral("Yeni"));
    EXPECT_EQ(tile(0)->subtitleText(), QStringLiteral("Hedef: all • Toplam Oy: 1"));
    EXPECT_EQ(tile(1)->markerText(), QStringLiteral("⚠️ Seçenekler eksik veya hatalı"));
    // The missing target shows as an empty text after "Hedef: ", and the unreadable votes count as
    // zero.
    EXPECT_EQ(tile(1)->subtitleText(), QStringLiteral("Hedef:  • Toplam Oy: 0"));
    // Showing a damaged poll leaves its stored data exactly as it was.
    EXPECT_EQ(get("polls/bozuk").data(), damaged);
}
