/*
 * Tests the manager's test list and the widgets beside it against the fixture's embedded
 * Firestore. It covers a card list over the whole practice_tests collection that builds cards only
 * near the visible rows, filter-chip counts that follow live changes, and the pending badge of the
 * tab selector. The list tests seed numbered tests through addTests, wait on the live model's row
 * count, then inspect the cards currently built and scroll with scrollToRow. The last tests need
 * no fixture. They build a QuestionTabButton and a TestApprovalCard directly and check label
 * fitting, badge drawing, and reuse of a card for different tests.
 */
#include "app/questions/bank/question_tab_button.h"
#include "app/questions/bank/question_tab_selector.h"
#include "app/questions/bank/question_upload_view.h"
#include "app/questions/bank/test_approval_card.h"
#include "app/questions/bank/test_list_view.h"
#include "app/questions/question_catalog.h"
#include "app/ui/card_list_view.h"
#include "app/ui/filter_chip.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "platform/firestore/decoded_documents.h"
#include "platform/firestore/embedded_backend.h"
#include "tests/questions/question_bank_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace veltora;
using namespace veltora::questions;
using firestore::Map;
using firestore::Timestamp;

namespace {

class TestListTest : public test::QuestionBankFixture
{
protected:
    /// Stores `count` tests "Test 0".., the higher numbers newer; every third waits.
    void addTests(int count)
    {
        // Writes are committed in batches of at most 500, Firestore's per-batch limit. For
        // example, 1200 tests go in three commits: 0-499, 500-999 and 1000-1199.
        for (int first = 0; first < count; first += 500) {
            firestore::WriteBatch batch = db->batch();
            for (int i = first; i < qMin(count, first + 500); ++i) {
                // createdAt grows with i, so "Test 1199" is the newest. Every i divisible by 3 is
                // pending, which gives 400 of 1200, or Test 0 and Test 3 of 6.
                batch.set(db->collection("practice_tests").doc(),
                          {{"title", QStringLiteral("Test %1").arg(i)},
                           {"createdAt", Timestamp{1700000000 + i, 0}},
                           {"status", i % 3 == 0 ? "pending_approval" : "approved"},
                           {"isApproved", i % 3 != 0}});
            }
            // Blocks until the commit finishes, so the documents exist before any listener starts.
            QCoro::waitFor(batch.commit());
        }
    }
};

TEST_F(TestListTest, WholeCollectionIsListedWithCardsOnlyInView)
{
    addTests(1200);
    signIn(manager);
    QuestionUploadView view("yonetici", nullptr, signedInStaff("yonetici"));
    view.resize(1280, 720);
    view.show();
    // The third tab opens the test list.
    view.tabSelector()->tab(2)->click();
    TestListView *list = view.testList();
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 1200; }));
    EXPECT_EQ(list->filterChips()[0]->text(), "Tümü (1200)");
    EXPECT_EQ(list->filterChips()[1]->text(), "⏳ Onay Bekleyenler (400)");
    const QList<TestApprovalCard *> cards = list->cards();
    ASSERT_FALSE(cards.isEmpty());
    // Only the cards around the visible rows are built, fewer than ten for 1200 rows.
    EXPECT_LT(cards.size(), 10);
    // Newest first, so the highest number leads.
    EXPECT_EQ(cards.first()->test().displayTitle(), "Test 1199");

    // The last test, scrolled to, newest first.
    list->cardList()->scrollToRow(1199);
    EXPECT_EQ(list->cards().last()->test().displayTitle(), "Test 0");

    // A decision anywhere changes the one card; the chips count it.
    list->filterChips()[1]->click();
    ASSERT_EQ(list->model()->rowCount(), 400);
    list->cardList()->scrollToRow(0);
    TestApprovalCard *top = list->cards().first();
    const QString id = top->test().id;
    // The newest pending test is the highest multiple of 3 below 1200, which is 1197.
    EXPECT_EQ(top->test().displayTitle(), "Test 1197");
    // Approving it outside the view drops it from the pending rows. The next one, 1194, moves to
    // the top.
    QCoro::waitFor(
        db->doc("practice_tests/" + id).update({{"status", "approved"}, {"isApproved", true}}));
    ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 399; }));
    EXPECT_EQ(list->filterChips()[1]->text(), "⏳ Onay Bekleyenler (399)");
    EXPECT_EQ(list->cards().first()->test().displayTitle(), "Test 1194");
}

TEST_F(TestListTest, FirstCardsAreDrawnFromTheNewestTestsBeforeTheWholeListIsRead)
{
    addTests(300);
    signIn(manager);
    TestListView list(signedInStaff("yonetici"), nullptr);
    list.resize(1280, 720);
    list.show();
    // What the first delivery brought: tests read, the first chip's count.
    qsizetype firstRead = -1;
    std::optional<int> firstCount;
    QObject::connect(list.model(), &ui::LiveListModel::delivered, &list, [&] {
        if (firstRead < 0) {
            firstRead = list.model()->documents().size();
            firstCount = list.filterChips()[0]->count();
        }
    });
    // Waits until loading ends and at least one card is built from the first delivery.
    ASSERT_TRUE(waitFor([&] { return !list.isLoading() && !list.cards().isEmpty(); }));
    EXPECT_GT(firstRead, 0);
    // The first delivery holds part of the collection: more than none and fewer than all 300.
    EXPECT_LT(firstRead, 300);
    // No chip counts the first tests only.
    EXPECT_EQ(firstCount, std::nullopt);
    EXPECT_EQ(list.cards().first()->test().displayTitle(), "Test 299");

    // The rest follows by itself, newest first, and the chips count every test.
    ASSERT_TRUE(waitFor([&] { return list.model()->rowCount() == 300; }));
    EXPECT_EQ(list.filterChips()[0]->text(), "Tümü (300)");
    EXPECT_EQ(list.filterChips()[1]->text(), "⏳ Onay Bekleyenler (100)");
    EXPECT_EQ(list.cards().first()->test().displayTitle(), "Test 299");
    // Row 299, the last row, holds the oldest test.
    EXPECT_EQ(list.model()->snapshotAt(299).get("title").toString(), "Test 0");
}

TEST_F(TestListTest, ChipsCountTestsThatAreDeletedOrAddedMeanwhile)
{
    addTests(6); // "Test 0" and "Test 3" wait
    signIn(manager);
    TestListView list(signedInStaff("yonetici"), nullptr);
    ASSERT_TRUE(waitFor([&] { return list.model()->rowCount() == 6; }));
    // Looks up a document id by title in the model's documents, or returns an empty string when no
    // document has that title.
    const auto idOf = [&](const QString &title) {
        for (const firestore::DocumentSnapshot &doc : list.model()->documents()) {
            if (doc.get("title").toString() == title)
                return doc.id();
        }
        return QString();
    };
    const auto chips = [&] {
        return QStringList{list.filterChips()[0]->text(), list.filterChips()[1]->text(),
                           list.filterChips()[2]->text()};
    };

    // Deleting the pending "Test 0" leaves 5 rows, one of them pending.
    QCoro::waitFor(db->doc("practice_tests/" + idOf("Test 0")).remove());
    ASSERT_TRUE(waitFor([&] { return list.model()->rowCount() == 5; }));
    EXPECT_EQ(chips(),
              QStringList({"Tümü (5)", "⏳ Onay Bekleyenler (1)", "✅ Yayında / Onaylananlar (4)"}));

    // One delivery takes a waiting test away and brings a published one.
    firestore::WriteBatch batch = db->batch();
    batch.remove(db->doc("practice_tests/" + idOf("Test 3")));
    // createdAt 1800000000 is newer than every seeded test.
    batch.set(db->collection("practice_tests").doc(), {{"title", "Yeni"},
                                                       {"createdAt", Timestamp{1800000000, 0}},
                                                       {"status", "approved"},
                                                       {"isApproved", true}});
    QCoro::waitFor(batch.commit());
    // Waits for "Yeni" to appear, which shows the batch's delivery arrived.
    ASSERT_TRUE(waitFor([&] { return !idOf("Yeni").isEmpty(); }));
    // One test removed and one added keep 5 rows. Pending goes from 1 to 0 and published from 4 to
    // 5.
    EXPECT_EQ(list.model()->rowCount(), 5);
    EXPECT_EQ(chips(),
              QStringList({"Tümü (5)", "⏳ Onay Bekleyenler (0)", "✅ Yayında / Onaylananlar (5)"}));
}

TEST_F(TestListTest, PendingBadgeIsCountedWithoutListingTests)
{
    addTests(5); // "Test 0" and "Test 3" wait
    signIn(manager);
    QuestionTabSelector selector(true, {});
    // Of five seeded tests, 0 and 3 wait, giving 2.
    ASSERT_TRUE(waitFor([&] { return selector.pendingCount() == 2; }));
    auto store = static_cast<firestore::EmbeddedBackend *>(db->backend());
    // The badge comes from a count listener on the collection, with no query listener that would
    // read the tests themselves.
    EXPECT_EQ(store->queryListenersOn("practice_tests"), 0);
    EXPECT_EQ(store->countListenersOn("practice_tests"), 1);

    // Four more tests add two more pending ones, numbered 0 and 3 again, for a total of 4.
    addTests(4); // "Test 0" and "Test 3" again
    ASSERT_TRUE(waitFor([&] { return selector.pendingCount() == 4; }));
    // A pending document without createdAt is counted too, bringing the total to 5.
    QCoro::waitFor(db->collection("practice_tests")
                       .doc()
                       .set({{"title", "Bekleyen"}, {"status", "pending_approval"}}));
    ASSERT_TRUE(waitFor([&] { return selector.pendingCount() == 5; }));
    EXPECT_EQ(store->queryListenersOn("practice_tests"), 0);
}

// A tab narrower than its label (a small window with the sidebar open) keeps its count
// badge in sight and its label's words whole on two lines; only what two lines cannot hold
// is cut with "…".
TEST(QuestionTabButtonTest, NarrowTabKeepsItsBadgeAndWholeWords)
{
    const QString label = QStringLiteral("TESTLER & ONAY BEKLEYENLER");
    const QFont font = ui::Theme::bodyFont(12, QFont::ExtraBold, 0.5);
    const QFontMetrics metrics(font);
    const int whole = metrics.horizontalAdvance(label);
    struct Case
    {
        int labelRoom;
        bool twoLines;
        bool cut;
    };
    // Three widths: the whole label fits on one line; two thirds of it gives two lines of whole
    // words; the width of "TESTL" can only hold a cut label ending in "…".
    const Case cases[] = {{whole, false, false},
                          {whole * 2 / 3, true, false},
                          {metrics.horizontalAdvance(QStringLiteral("TESTL")), false, true}};
    QuestionTabButton tab(QStringLiteral("fact_check"), label);
    tab.setBadgeCount(7);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.labelRoom);
        // The label is fitted only when the room is narrower than the whole label. At full width
        // it is shown as it is.
        const QString shown = c.labelRoom < whole ? tab.fittedLabel(metrics, c.labelRoom) : label;
        EXPECT_EQ(shown.contains(QLatin1Char('\n')), c.twoLines) << shown.toStdString();
        EXPECT_EQ(shown.contains(QChar(0x2026)), c.cut) << shown.toStdString();
        if (!c.cut)
            EXPECT_EQ(QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' ')), label);
        for (const QString &line : shown.split(QLatin1Char('\n')))
            EXPECT_LE(metrics.horizontalAdvance(line), c.labelRoom) << line.toStdString();
    }

    // The badge's red is drawn inside the tab at any width down to its smallest.
    for (const int width : {tab.sizeHint().width(), 200, tab.minimumSizeHint().width()}) {
        SCOPED_TRACE(width);
        tab.resize(width, 46);
        const QImage image = tab.grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += image.pixelColor(x, y) == ui::Theme::red();
        EXPECT_GT(red, 40);
    }
}

TEST_F(TestListTest, ScrollingToTheEndAndBackKeepsNoDecodedTests)
{
    // Tests large enough that their questions stay encoded until a card shows them.
    firestore::WriteBatch batch = db->batch();
    const int count = 150;
    for (int i = 0; i < count; ++i) {
        firestore::Array questions;
        // Each test carries ten 300-character questions, so each document is large.
        for (int q = 0; q < 10; ++q)
            questions.append(Map{{"questionText", QString(300, QChar(u'a' + q % 26))},
                                 {"options", firestore::Array{"A", "B", "C", "D"}},
                                 {"correctAnswer", 0}});
        batch.set(db->collection("practice_tests").doc(),
                  {{"title", QStringLiteral("Test %1").arg(i)},
                   {"createdAt", Timestamp{1700000000 + i, 0}},
                   {"status", "approved"},
                   {"isApproved", true},
                   {"questions", questions}});
    }
    QCoro::waitFor(batch.commit());
    signIn(manager);
    TestListView list(signedInStaff("yonetici"), nullptr);
    list.resize(1280, 720);
    list.show();
    ASSERT_TRUE(waitFor([&] { return list.model()->rowCount() == count; }));
    ASSERT_FALSE(list.cards().isEmpty());
    EXPECT_EQ(list.cards().first()->test().questions.size(), 10);

    // The count of kept decoded documents is read before scrolling, so only what the scrolling
    // adds is measured.
    const qint64 before = firestore::keptDecodedDocuments();
    for (int row = 0; row < count; row += 2) {
        list.cardList()->scrollToRow(row);
        // Processing events after each scroll lets the cards for that row be built, so every test
        // is shown on some card.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(list.cards().last()->test().displayTitle(), "Test 0");
    for (int row = count - 1; row >= 0; row -= 2) {
        list.cardList()->scrollToRow(row);
        QCoreApplication::processEvents();
    }
    list.cardList()->scrollToRow(0);
    EXPECT_EQ(list.cards().first()->test().displayTitle(), QStringLiteral("Test %1").arg(count - 1));
    EXPECT_EQ(list.cards().first()->test().questions.size(), 10);
    // The cards showed every test; none is kept decoded once its card moved on.
    EXPECT_LE(firestore::keptDecodedDocuments() - before, 10);
}

} // namespace

namespace {

/// A test as its card shows it.
PracticeTest shownTest(const QString &status, const QString &reason = QString())
{
    // The title and id come from the status, such as "t-approved". A rejection reason is stored
    // only when given.
    Map data{{"title", "Kart " + status}, {"status", status}};
    if (!reason.isEmpty())
        data.insert("rejectionReason", reason);
    return PracticeTest::fromData("t-" + status, data);
}

} // namespace

// A card reused from row to row makes the note of a test sent back and the decisions when
// it first shows them, and shows them with the test it shows now.
TEST(TestApprovalCardParts, NoteAndDecisionsFollowTheTestShown)
{
    // Showing the card makes the button visibility checks below meaningful.
    TestApprovalCard card(nullptr);
    card.resize(700, 300);
    card.show();
    struct Case
    {
        const char *name;
        PracticeTest test;
        bool headManager;
        QString note; ///< empty: no note shown
        bool decides;
    };
    // Statuses alternate on the same card, so a part made for one test must follow or disappear
    // for the next. The last case is pending, but the viewer is not a head manager.
    const QList<Case> cases{
        {"published", shownTest("approved"), true, {}, false},
        {"sent back", shownTest("rejected", "Şıklar eksik"), true,
         "Yönetici Revize Notu: Şıklar eksik", false},
        {"waiting", shownTest("pending_approval"), true, {}, true},
        {"sent back again", shownTest("rejected", "Çözüm yok"), true,
         "Yönetici Revize Notu: Çözüm yok", false},
        {"waiting again", shownTest("pending_approval"), true, {}, true},
        {"waiting, not a head manager", shownTest("pending_approval"), false, {}, false},
    };
    for (const Case &c : cases) {
        card.setTest(c.test, c.headManager, {});
        const QStringList texts = card.texts();
        const bool noteShown = std::any_of(texts.cbegin(), texts.cend(), [](const QString &t) {
            return t.startsWith("Yönetici Revize Notu");
        });
        EXPECT_EQ(noteShown, !c.note.isEmpty()) << c.name;
        if (!c.note.isEmpty()) {
            EXPECT_TRUE(texts.contains(c.note)) << c.name;
        }
        // The approve and reject buttons exist only while a head manager looks at a pending test.
        EXPECT_EQ(card.approveButton() != nullptr, c.decides) << c.name;
        EXPECT_EQ(card.rejectButton() != nullptr, c.decides) << c.name;
        EXPECT_EQ(texts.contains("ONAYLA"), c.decides) << c.name;
        EXPECT_EQ(texts.contains("REVİZE İSTE"), c.decides) << c.name;
        if (c.decides) {
            EXPECT_TRUE(card.approveButton()->isVisible()) << c.name;
            EXPECT_TRUE(card.approveButton()->isEnabled()) << c.name;
        }
    }
    // Made once however often they were shown.
    EXPECT_EQ(card.findChildren<QLabel *>("rejectionNote").size(), 1);
    EXPECT_EQ(card.findChildren<QPushButton *>().size(), 4);
}

// A card reused from row to row shows the exam chips of the test it shows now, as many as
// that test names: none of the test shown before stays.
TEST(TestApprovalCardParts, ExamChipsFollowTheTestShown)
{
    TestApprovalCard card(nullptr);
    card.resize(700, 300);
    card.show();
    const QList<QStringList> cases{
        {"kpss_lisans", "kpss_onlisans", "yks_sayisal"},
        {"yks_sozel"},
        {"kpss_ortaogretim", "yks_esit_agirlik"},
        {},
        {"kpss_lisans", "kpss_onlisans", "kpss_ortaogretim", "yks_sayisal"},
    };
    // The labels of every case combined, used to pick exam-chip texts out of everything else the
    // card shows.
    QSet<QString> everyLabel;
    for (const QStringList &exams : cases) {
        for (const QString &key : exams)
            everyLabel.insert(QuestionCatalog::examTypeLabel(key));
    }
    for (const QStringList &exams : cases) {
        firestore::Array keys;
        QStringList labels;
        for (const QString &key : exams) {
            keys.append(key);
            labels.append(QuestionCatalog::examTypeLabel(key));
        }
        // Each case's id is built from its keys, so each setTest receives a different test.
        card.setTest(PracticeTest::fromData("t-" + exams.join('-'),
                                            Map{{"title", "Kart"},
                                                {"status", "approved"},
                                                {"examTypes", keys}}),
                     true, {});
        QStringList shown;
        for (const QString &text : card.texts()) {
            if (everyLabel.contains(text))
                shown.append(text);
        }
        // The chips must be exactly this test's labels, in order. The empty case must show none of
        // the earlier chips.
        EXPECT_EQ(shown, labels) << exams.join(',').toStdString();
    }
}
