/*
 * Drives the deck studio end to end in a real window over a temporary embedded store. It walks the
 * three levels: exam group, then lesson, then deck grid, and from there the card editor and the
 * report list. Each test seeds documents with run(), which blocks until the store task finishes.
 * It then opens the screen and acts through clicks or direct calls, polling with waitFor because
 * loads, listeners and commits complete asynchronously. Sheets are found with ModalSheet::topmost
 * and held in QPointer, because a sheet deletes itself after a successful save. Results are
 * checked on screen and again by reading the stored documents back.
 */
#include "app/content/decks/hap_bilgi_yonetim_screen.h"
#include "app/content/decks/hap_card_sheet.h"
#include "app/content/decks/hap_deck_grid.h"
#include "app/content/decks/hap_deck_sheet.h"
#include "app/content/decks/hap_deck_store.h"
#include "app/content/decks/hap_report_card.h"
#include "app/content/decks/kart_yonetim_screen.h"
#include "tests/content/gated_backend.h"
#include "tests/stubs/dropdown_steps.h"
#include "tests/stubs/embedded_store_test.h"
#include "tests/stubs/run_task.h"

#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_header.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_list_model.h"
#include "app/ui/material_icon.h"
#include "app/ui/modal_sheet.h"
#include "app/ui/page_scaffold.h"
#include "app/ui/search_field.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "platform/firestore/decoded_documents.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/write_batch.h"
#include "tests/stubs/wait_for.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace veltora;
using content::FlashInfo;
using content::HapBilgiYonetimScreen;
using content::HapCardSheet;
using content::HapDeck;
using content::HapDeckGrid;
using content::HapDeckSheet;
using content::KartYonetimScreen;
using firestore::Array;
using firestore::Map;

namespace {

using veltora::test::waitFor;

using veltora::test::choose;
using veltora::test::run;

// Builds count cards with ids "1000", "1001" and on, questions of prefix plus index, and answers
// "Cevap i" padded with answerLength 'a's. For example cardArray(12) holds a card "1005" whose
// question is "Soru 5", which the report test relies on.
Array cardArray(int count, const QString &prefix = QStringLiteral("Soru"), int answerLength = 0)
{
    Array cards;
    for (int i = 0; i < count; ++i)
        cards.append(Map{{"id", QString::number(1000 + i)},
                         {"question", prefix + QStringLiteral(" %1").arg(i)},
                         {"answer", QStringLiteral("Cevap %1").arg(i)
                                        + QString(answerLength, QLatin1Char('a'))}});
    return cards;
}

// Checks the QPointer first, so isOpen is never called on a sheet that has already deleted itself
// after saving.
template<typename T>
bool closed(const QPointer<T> &sheet)
{
    return sheet.isNull() || !sheet->isOpen();
}

/// The deck studio in a window on a temporary embedded store.
class HapStudioTest : public test::EmbeddedStoreTest
{
protected:
    // Stores a deck with a fixed colour and icon and returns the store's generated id. An empty
    // group leaves examGroup out, so the deck reads as group "all".
    QString addDeck(const QString &title, const QString &group, const QString &lesson, qint64 order,
                    const Array &cards = {})
    {
        Map data{{"title", title}, {"lesson", lesson},  {"order", order},
                 {"cards", cards}, {"color", "38bdf8"}, {"icon", "58715"}};
        if (!group.isEmpty())
            data.insert("examGroup", group);
        return run(db->collection("hap_bilgiler_decks").add(data)).id();
    }

    Map deckData(const QString &id)
    {
        return run(db->doc("hap_bilgiler_decks/" + id).get()).data();
    }

    // Decodes through HapDeck::cardsOf, so checks compare FlashInfo values, not raw maps.
    QList<FlashInfo> storedCards(const QString &id) { return HapDeck::cardsOf(deckData(id)); }

    /// A stored deck with its cards, as the studio opens it.
    HapDeck storedDeck(const QString &id)
    {
        // Reads the deck fresh from the store, so a sheet or editor opened with it starts from the
        // stored cards.
        return HapDeck::fromFirestore(run(db->doc("hap_bilgiler_decks/" + id).get()));
    }

    firestore::EmbeddedBackend *store() const
    {
        // Reaches the embedded backend so the tests can count query listeners on a collection.
        return static_cast<firestore::EmbeddedBackend *>(db->backend());
    }

    HapBilgiYonetimScreen *open()
    {
        // Builds the studio in the fixture's window and waits for its first load. The screen
        // pointer is then kept for the other helpers.
        auto layout = newWindow();
        screen = new HapBilgiYonetimScreen(window.get());
        layout->addWidget(screen);
        window->show();
        EXPECT_TRUE(waitFor([&] { return !screen->isLoading(); }));
        return screen;
    }

    /// Goes to the lesson level of `group`, or on to the deck grid of `lesson`, and waits
    /// for what it shows.
    void showLevel(const QString &group, const QString &lesson = QString())
    {
        // Each level change starts a fresh load, so the wait after each step keeps the next step
        // from acting on stale lists.
        screen->chooseExamGroup(group);
        ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
        if (lesson.isEmpty())
            return;
        screen->chooseLesson(lesson);
        ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    }

    QStringList shownTitles() const
    {
        // Titles are read in the order the screen lists its decks, so list comparisons also check
        // the sort order.
        QStringList titles;
        for (const HapDeck &deck : screen->shownDecks())
            titles.append(deck.title);
        return titles;
    }

    QString barText() const
    {
        // Returns an empty string when no bar is showing, so a missing message fails a comparison
        // instead of dereferencing null.
        ui::TransientMessageBar *bar = ui::TransientMessageBar::current(window.get());
        return bar ? bar->text() : QString();
    }

    /// Fills an open card sheet and submits it.
    static void submitCard(HapCardSheet *sheet, const QString &question, const QString &answer)
    {
        // The submit button reads both fields when clicked, so they must be filled first.
        sheet->questionField()->setText(question);
        sheet->answerField()->setText(answer);
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    }

    HapBilgiYonetimScreen *screen = nullptr;
};

// Of the five decks stored, two are readable, two have a wrongly typed field, and one has no order
// at all. The one without an order is not listed, so the unreadable count is 2, not 3.
TEST_F(HapStudioTest, UnreadableDecksAreCountedAndTheOthersShown)
{
    addDeck("İyi", "kpss", "Tarih", 1);
    addDeck("Metin sıra", "kpss", "Tarih", 2);
    // Without an exam group or a lesson: group "all", lesson "Bilinmiyor".
    const QString textOrder
        = run(db->collection("hap_bilgiler_decks").add({{"title", "Bozuk"}, {"order", "3"}})).id();
    const QString badTitle
        = run(db->collection("hap_bilgiler_decks").add({{"title", 5}, {"order", 4}})).id();
    run(db->collection("hap_bilgiler_decks").add({{"title", "Sırasız"}}));
    open();
    showLevel("all");
    EXPECT_EQ(screen->shownLessons().mid(0, 2), (QStringList{"Tarih", "Bilinmiyor"}));
    EXPECT_EQ(screen->lessonDeckCount("Tarih"), 2);
    // The two broken decks have neither group nor lesson, so they land under "Bilinmiyor". Opening
    // that lesson shows no tiles, only the count line.
    QTest::mouseClick(screen->lessonRow("Bilinmiyor"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    ASSERT_TRUE(waitFor([&] { return screen->unreadableLine()->isVisible(); }));
    EXPECT_TRUE(screen->shownDecks().isEmpty());
    EXPECT_TRUE(screen->showsNoDecks());
    EXPECT_EQ(screen->unreadableLine()->text(), QStringLiteral("2 deste okunamadı."));

    // One mended: its tile comes and one is still counted.
    run(db->doc("hap_bilgiler_decks/" + textOrder).update({{"order", 3}}));
    ASSERT_TRUE(waitFor([&] { return shownTitles() == QStringList{"Bozuk"}; }));
    EXPECT_TRUE(screen->unreadableLine()->isVisible());
    EXPECT_EQ(screen->unreadableLine()->text(), QStringLiteral("1 deste okunamadı."));
    // Both mended, the line goes away.
    run(db->doc("hap_bilgiler_decks/" + badTitle).update({{"title", "Düzeldi"}}));
    ASSERT_TRUE(waitFor([&] { return shownTitles() == QStringList({"Bozuk", "Düzeldi"}); }));
    EXPECT_FALSE(screen->unreadableLine()->isVisible());
    // The good ones stand in their own lesson.
    screen->goBack();
    ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    EXPECT_EQ(screen->lessonDeckCount("Bilinmiyor"), 2);
    screen->chooseLesson("Tarih");
    ASSERT_TRUE(waitFor([&] { return shownTitles() == QStringList({"İyi", "Metin sıra"}); }));
    EXPECT_FALSE(screen->unreadableLine()->isVisible());
}

TEST_F(HapStudioTest, LevelsLeadFromExamGroupToLessonToDecks)
{
    // Orders are written out of sequence so that the level and grid sorting below is visible.
    addDeck("Osmanlı", "kpss", "Tarih", 5);
    addDeck("Paragraf", "kpss", "Türkçe", 2);
    addDeck("İnkılap", "kpss", "Tarih", 1);
    addDeck("Türev", "yks", "Matematik", 3);
    addDeck("Genel", "", "Felsefe", 4); // no exam group: "all"
    open();
    EXPECT_EQ(screen->level(), HapBilgiYonetimScreen::ExamGroupLevel);

    QTest::mouseClick(screen->examGroupTile("kpss"), Qt::LeftButton);
    EXPECT_EQ(screen->level(), HapBilgiYonetimScreen::LessonLevel);
    // The header upper-cases the group id and adds " DERSLERİ".
    EXPECT_EQ(screen->lessonHeader()->title(), QStringLiteral("KPSS DERSLERİ"));
    ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    // The lessons with decks first, in deck order, then the group's others without one.
    EXPECT_EQ(screen->shownLessons(), (QStringList{"Tarih", "Türkçe", "Matematik", "Coğrafya",
                                                   "Vatandaşlık", "Güncel Bilgiler"}));
    EXPECT_EQ(screen->lessonDeckCount("Tarih"), 2);
    EXPECT_EQ(screen->lessonDeckCount("Türkçe"), 1);
    EXPECT_EQ(screen->lessonDeckCount("Matematik"), 0);
    screen->goBack();
    QTest::mouseClick(screen->examGroupTile("all"), Qt::LeftButton);
    EXPECT_EQ(screen->lessonHeader()->title(), QStringLiteral("ALL DERSLERİ"));
    ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    // Group "all" lists decks of every group: Tarih 1, Türkçe 2, Matematik 3 and Felsefe 4 come
    // first, then the remaining lessons of all groups.
    EXPECT_EQ(screen->shownLessons(),
              (QStringList{"Tarih", "Türkçe", "Matematik", "Felsefe", "Coğrafya", "Vatandaşlık",
                           "Güncel Bilgiler", "Fizik", "Kimya", "Biyoloji", "Edebiyat",
                           "Din Kültürü"}));
    EXPECT_EQ(screen->lessonDeckCount("Matematik"), 1);
    screen->goBack();
    QTest::mouseClick(screen->examGroupTile("yks"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    // Under yks no deck reorders the list except Matematik's, so the group's own lesson order
    // stands.
    EXPECT_EQ(screen->shownLessons(),
              (QStringList{"Matematik", "Türkçe", "Tarih", "Coğrafya", "Fizik", "Kimya", "Biyoloji",
                           "Edebiyat", "Felsefe", "Din Kültürü"}));
    screen->goBack();

    QTest::mouseClick(screen->examGroupTile("kpss"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    QTest::mouseClick(screen->lessonRow("Tarih"), Qt::LeftButton);
    EXPECT_EQ(screen->level(), HapBilgiYonetimScreen::DeckLevel);
    // The subtitle joins the upper-cased group and the lesson with " > ".
    EXPECT_EQ(screen->deckHeader()->subtitle(), QStringLiteral("KPSS > Tarih"));
    ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    ASSERT_EQ(screen->deckGrid()->decks().size(), 2);
    // Tiles sort by ascending order: İnkılap (1) before Osmanlı (5).
    EXPECT_EQ(screen->deckGrid()->decks()[0].title, QStringLiteral("İnkılap"));

    // Upper-case "OSMAN" still finds "Osmanlı", so matching ignores case.
    screen->searchField()->setText(QStringLiteral("OSMAN"));
    ASSERT_TRUE(waitFor([&] { return screen->deckGrid()->decks().size() == 1; }));
    screen->searchField()->setText(QStringLiteral("yok böyle"));
    ASSERT_TRUE(waitFor([&] { return screen->showsNoDecks(); }));
    // The search is taken as typed: blanks around it count.
    screen->searchField()->setText(QStringLiteral("osman"));
    ASSERT_TRUE(waitFor([&] { return screen->deckGrid()->decks().size() == 1; }));
    screen->searchField()->setText(QStringLiteral(" osman"));
    ASSERT_TRUE(waitFor([&] { return screen->showsNoDecks(); }));

    // Going back empties the search, so the lesson level is not narrowed by it.
    QTest::mouseClick(screen->backButton(), Qt::LeftButton);
    EXPECT_EQ(screen->level(), HapBilgiYonetimScreen::LessonLevel);
    EXPECT_TRUE(screen->searchField()->text().isEmpty());
    ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    EXPECT_EQ(screen->shownLessons().mid(0, 2), (QStringList{"Tarih", "Türkçe"}));
    EXPECT_TRUE(screen->lesson().isEmpty());
}

// On an empty store kpss still lists its own lessons with no decks, and the empty grid offers a
// new-deck button.
TEST_F(HapStudioTest, AFirstDeckIsStartedOnAnEmptyStore)
{
    open();
    QTest::mouseClick(screen->examGroupTile("kpss"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    ASSERT_TRUE(screen->lessonRow("Coğrafya"));
    QTest::mouseClick(screen->lessonRow("Coğrafya"), Qt::LeftButton);
    EXPECT_EQ(screen->level(), HapBilgiYonetimScreen::DeckLevel);
    ASSERT_TRUE(waitFor([&] { return !screen->isLoading(); }));
    EXPECT_TRUE(screen->showsNoDecks());
    ASSERT_TRUE(screen->newDeckButton()->isVisibleTo(screen));
    QTest::mouseClick(screen->newDeckButton(), Qt::LeftButton);
    QPointer<HapDeckSheet> sheet = ui::ModalSheet::topmost<HapDeckSheet>(screen);
    ASSERT_TRUE(sheet);
    sheet->titleField()->setText(QStringLiteral("Yer Şekilleri"));
    // choose picks the entry in the admin dropdown as a user would, firing the same change
    // handling.
    choose(sheet->lessonMenu(), QStringLiteral("Coğrafya"));
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return closed(sheet) && screen->shownDecks().size() == 1; }));
    EXPECT_EQ(screen->deckGrid()->decks()[0].title, QStringLiteral("Yer Şekilleri"));
    // With no deck listed, the first deck gets order 1.
    EXPECT_EQ(deckData(screen->shownDecks()[0].id).value("order").toInt(), 1);
}

TEST_F(HapStudioTest, DeckSheetCreatesAndEditsDecks)
{
    // Listed orders are 3, 12 and 7. The text "99" and the fraction 50.5 make those decks
    // unreadable, so they are not listed, and the next order is 13.
    addDeck("A", "kpss", "Tarih", 3);
    addDeck("B", "yks", "Fizik", 12);
    const QString odd = addDeck("Garip", "kpss", "Bilinmiyor", 7, cardArray(2));
    // Orders that are no deck's order: the next one is still counted from 12.
    run(db->collection("hap_bilgiler_decks").add({{"title", "Metin"}, {"order", "99"}}));
    run(db->collection("hap_bilgiler_decks").add({{"title", "Kesir"}, {"order", 50.5}}));
    open();

    // With no deck argument the sheet opens in create mode.
    HapDeckSheet *sheet = screen->openDeckBottomSheet();
    EXPECT_EQ(sheet->title(), QStringLiteral("✨ Yeni Deste Oluştur"));
    // The lesson chooser's hint as written, and no upper-cased label above it.
    EXPECT_EQ(sheet->lessonMenu()->comboBox()->placeholderText(), QStringLiteral("Ders Seçin..."));
    // The title field shows its placeholder and the group chooser its entries, neither a
    // label above it.
    EXPECT_EQ(sheet->titleField()->lineEdit()->placeholderText(), QStringLiteral("Deste Başlığı"));
    for (QWidget *field :
         {static_cast<QWidget *>(sheet->lessonMenu()), static_cast<QWidget *>(sheet->groupMenu()),
          static_cast<QWidget *>(sheet->titleField())}) {
        // Each field is expected to own a child named "fieldLabel", kept hidden in this sheet; the
        // test dereferences it directly.
        EXPECT_FALSE(field->findChild<QLabel *>(QStringLiteral("fieldLabel"))->isVisibleTo(sheet))
            << field->metaObject()->className();
    }
    EXPECT_EQ(sheet->submitButton()->text(), QStringLiteral("OLUŞTUR"));
    // The deck title is stored untrimmed (checked below), unlike card sides, which are trimmed on
    // save.
    sheet->titleField()->setText(QStringLiteral("  Kurtuluş Savaşı  "));
    // Submitting without a lesson is refused with a bar message, and the sheet stays open.
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet->isBusy(); }));
    EXPECT_EQ(barText(), QStringLiteral("Lütfen bir ders seçin!"));
    EXPECT_TRUE(sheet->isOpen());
    // With "TÜMÜ" there are no lessons to choose.
    choose(sheet->groupMenu(), QStringLiteral("all"));
    EXPECT_FALSE(sheet->lessonMenu()->isVisibleTo(sheet));
    // Switching back to a group with lessons shows the kNoLesson line until a lesson is chosen.
    choose(sheet->groupMenu(), QStringLiteral("kpss"));
    EXPECT_EQ(sheet->errorText(), HapDeckSheet::kNoLesson);
    choose(sheet->lessonMenu(), QStringLiteral("Tarih"));
    // Choosing the lesson takes the red line asking for it away.
    EXPECT_TRUE(sheet->errorText().isEmpty());
    EXPECT_FALSE(sheet->errorLabel()->isVisible());
    // The sheet deletes itself after saving, so only the guard is read afterwards.
    QPointer<HapDeckSheet> guard(sheet);
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    // Finds the new deck by its exact untrimmed title. It returns the first match's id, or an
    // empty string while the write has not landed.
    const auto createdId = [&] {
        for (const firestore::DocumentSnapshot &doc :
             run(db->collection("hap_bilgiler_decks")
                     .where("title", "==", QStringLiteral("  Kurtuluş Savaşı  "))
                     .get())
                 .docs())
            return doc.id();
        return QString();
    };
    ASSERT_TRUE(waitFor([&] { return closed(guard) && !createdId().isEmpty(); }))
        << sheet->errorText().toStdString();
    EXPECT_EQ(barText(), QStringLiteral("Yeni deste eklendi!"));
    const Map stored = deckData(createdId());
    EXPECT_EQ(stored.value("title").toString(), QStringLiteral("  Kurtuluş Savaşı  "));
    EXPECT_EQ(stored.value("lesson").toString(), QStringLiteral("Tarih"));
    EXPECT_EQ(stored.value("examGroup").toString(), QStringLiteral("kpss"));
    // The colour and icon come from the chosen lesson's saved style, as HapLessonStyle::saved
    // gives for Tarih.
    EXPECT_EQ(stored.value("color").toString(), QStringLiteral("ef4444"));
    EXPECT_EQ(stored.value("icon").toString(),
              QString::number(ui::MaterialIcon::codepoint("history_edu")));
    EXPECT_EQ(stored.value("order").toInt(), 13);
    EXPECT_TRUE(stored.value("cards").toArray().isEmpty());

    // A deck whose lesson is not among its group's opens with no lesson chosen.
    sheet = screen->openDeckBottomSheet(storedDeck(odd));
    EXPECT_EQ(sheet->title(), QStringLiteral("⚡ Desteyi Düzenle"));
    EXPECT_FALSE(sheet->lessonMenu()->value().has_value());
    // Changing the lesson restyles the deck to the new lesson's colour. Its order stays 7 and its
    // two cards are kept.
    choose(sheet->lessonMenu(), QStringLiteral("Güncel Bilgiler"));
    guard = sheet;
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return closed(guard); }));
    ASSERT_TRUE(waitFor([&] { return barText() == QStringLiteral("Deste güncellendi!"); }));
    const Map edited = deckData(odd);
    EXPECT_EQ(edited.value("order").toInt(), 7);
    EXPECT_EQ(edited.value("color").toString(), QStringLiteral("14b8a6"));
    EXPECT_EQ(edited.value("cards").toArray().size(), 2);
}

// A new deck is ordered after the largest order of the decks the studio lists, whatever
// their group and lesson; one stored with a null order is listed and counts as 99, one
// without an order is not listed and does not count.
TEST_F(HapStudioTest, ANewDeckIsOrderedAfterTheLargestListedOrder)
{
    // Worked cases. With {7, null} the null counts as 99, so the next order is 100. With {150,
    // null}, 150 is the largest, so it is 151. With {7} plus a deck without an order, that deck is
    // ignored and the next is 8.
    const struct
    {
        const char *name;
        QList<std::optional<qint64>> orders; ///< none: stored as null
        bool unordered;                      ///< one more deck without an order
        qint64 next;
    } cases[] = {
        {"none", {}, false, 1},
        {"three", {3, 7, 12}, false, 13},
        {"a null order", {7, std::nullopt}, false, 100},
        {"a null order below the largest", {150, std::nullopt}, false, 151},
        {"only a null order", {std::nullopt}, false, 100},
        {"no order at all", {7}, true, 8},
    };
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every deck is deleted before each case so earlier cases do not leak in. The studio stays
        // open, so its listing must follow the deletions.
        for (const firestore::DocumentSnapshot &doc :
             run(db->collection("hap_bilgiler_decks").get()).docs())
            run(db->doc(doc.path()).remove());
        for (const std::optional<qint64> &order : c.orders) {
            // Each deck is added with order 1 and then updated, because the target order may be
            // null, which a default firestore::Value writes.
            const QString id = addDeck("Var", "yks", "Fizik", 1);
            run(db->doc("hap_bilgiler_decks/" + id)
                    .update({{"order", order ? firestore::Value(*order) : firestore::Value()}}));
        }
        if (c.unordered)
            run(db->collection("hap_bilgiler_decks").add({{"title", "Sırasız"}}));

        QPointer<HapDeckSheet> sheet = screen->openDeckBottomSheet();
        sheet->titleField()->setText(QStringLiteral("Yeni"));
        choose(sheet->lessonMenu(), QStringLiteral("Tarih"));
        QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
        QList<firestore::DocumentSnapshot> created;
        // Polls until the sheet has closed and exactly one "Yeni" deck exists, so a duplicate save
        // would also fail.
        ASSERT_TRUE(waitFor([&] {
            created = run(db->collection("hap_bilgiler_decks").where("title", "==", "Yeni").get())
                          .docs();
            return closed(sheet) && created.size() == 1;
        }));
        // The order is compared as a stored value, so its type counts as well as its number.
        EXPECT_EQ(created.first().get("order"), firestore::Value(c.next));
    }
}

// The deck and card sheets rise from the window's bottom and stand on it, centred, with
// only their top corners rounded.
TEST_F(HapStudioTest, TheSheetsRiseFromTheWindowsBottom)
{
    const QString id = addDeck("Anayasa", "kpss", "Vatandaşlık", 1, cardArray(1));
    open();
    // The window is given a fixed size so the sheet's position can be measured against it.
    window->resize(1280, 720);
    const std::function<ui::ModalSheet *()> opens[] = {
        [&]() -> ui::ModalSheet * { return screen->openDeckBottomSheet(storedDeck(id)); },
        [&]() -> ui::ModalSheet * {
            return screen->openCardEditor(storedDeck(id))->openCardBottomSheet(0);
        },
    };
    for (const auto &openSheet : opens) {
        // Each opener builds its sheet fresh from the stored deck; the card sheet is opened on
        // card 0 through the card editor.
        ui::ModalSheet *sheet = openSheet();
        SCOPED_TRACE(sheet->objectName().toStdString());
        QWidget *surface = sheet->surface();
        // Once it has risen, its lower edge is the window's.
        ASSERT_TRUE(waitFor([&] {
            // Polls until the surface's bottom-left point lies on the window's bottom edge, which
            // is where the rise animation ends.
            return surface->mapTo(window.get(), QPoint(0, surface->height()))
                       == QPoint(surface->mapTo(window.get(), QPoint()).x(), window->height());
        })) << surface->mapTo(window.get(), QPoint()).y() << " + " << surface->height();
        const QRect onWindow(surface->mapTo(window.get(), QPoint()), surface->size());
        // QRect::right is left + width - 1, hence the -1 when comparing the left and right
        // margins.
        EXPECT_EQ(onWindow.left(), window->width() - onWindow.right() - 1) << "centred";
        EXPECT_GT(onWindow.top(), 24) << "as high as its content, not the window";
        // The colour just above the bottom centre is taken as the sheet's face. A square lower
        // corner shows that colour at its corner pixel, while a rounded upper corner shows the
        // backdrop there.
        const QImage shot = window->grab().toImage();
        const QColor face = shot.pixelColor(onWindow.center().x(), onWindow.bottom() - 2);
        EXPECT_EQ(shot.pixelColor(onWindow.left() + 1, onWindow.bottom()), face)
            << "the lower corners are square";
        EXPECT_NE(shot.pixelColor(onWindow.left() + 1, onWindow.top() + 1), face)
            << "the upper corners are rounded";
        // Dismissed so the next opener's sheet is the only one on the window.
        sheet->dismiss();
    }
}

// The studio's bar says what it is, without a line under it; decks stored without a
// lesson are listed as "Bilinmiyor" where the first of them stands among the decks.
TEST_F(HapStudioTest, TheUnknownLessonStandsWhereItsFirstDeckDoes)
{
    const struct
    {
        const char *name;
        // Unnamed decks are stored with examGroup and order but no lesson field.
        QList<qint64> unnamed; ///< orders of decks stored without a lesson
        bool namedUnknown;     ///< a deck stored with the lesson "Bilinmiyor", order 10
        QStringList lessons;
    } cases[] = {
        {"first", {2}, false, {"Bilinmiyor", "Tarih", "Türkçe"}},
        {"between", {6, 11}, false, {"Tarih", "Bilinmiyor", "Türkçe"}},
        {"last", {9}, false, {"Tarih", "Türkçe", "Bilinmiyor"}},
        {"named and unnamed", {6}, true, {"Tarih", "Bilinmiyor", "Türkçe"}},
        {"named only", {}, true, {"Tarih", "Türkçe", "Bilinmiyor"}},
    };
    open();
    EXPECT_EQ(screen->scaffold()->header()->title(), QStringLiteral("Hap Bilgi Stüdyosu"));
    EXPECT_TRUE(screen->scaffold()->header()->subtitle().isEmpty());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The store is emptied for each case, since every case reuses the same titles and lessons.
        for (const firestore::DocumentSnapshot &doc :
             run(db->collection("hap_bilgiler_decks").get()).docs())
            run(db->doc(doc.path()).remove());
        addDeck("Osmanlı", "kpss", "Tarih", 5);
        addDeck("Paragraf", "kpss", "Türkçe", 8);
        for (const qint64 order : c.unnamed)
            run(db->collection("hap_bilgiler_decks")
                    .add({{"title", "Dersi yok"}, {"examGroup", "kpss"}, {"order", order}}));
        if (c.namedUnknown)
            addDeck("Adı Bilinmiyor", "kpss", "Bilinmiyor", 10);
        showLevel("kpss");
        // The named "Bilinmiyor" deck and the unnamed decks are counted as one lesson.
        const qint64 unknown = c.unnamed.size() + (c.namedUnknown ? 1 : 0);
        EXPECT_TRUE(waitFor([&] { return screen->lessonDeckCount("Bilinmiyor") == unknown; }));
        EXPECT_EQ(screen->shownLessons().mid(0, 3), c.lessons);
        // Going back lets the next case reload the kpss level from its own data.
        screen->goBack();
    }
}

// The card editor is a full page over the whole window: over a sidebar beside the studio
// too; leaving it shows both again, and leaving the studio takes an open editor with it.
TEST_F(HapStudioTest, TheCardEditorOpensOverTheWholeWindow)
{
    const QString id = addDeck("Anayasa", "kpss", "Vatandaşlık", 1, cardArray(2));
    QWidget dashboard;
    dashboard.resize(1280, 720);
    auto row = new QHBoxLayout(&dashboard);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto sidebar = new QWidget(&dashboard);
    sidebar->setFixedWidth(240);
    sidebar->setAutoFillBackground(true);
    QPalette red = sidebar->palette();
    red.setColor(QPalette::Window, Qt::red);
    sidebar->setPalette(red);
    row->addWidget(sidebar);
    auto studio = new HapBilgiYonetimScreen(&dashboard);
    row->addWidget(studio, 1);
    dashboard.show();

    QPointer<KartYonetimScreen> editor = studio->openCardEditor(storedDeck(id));
    ASSERT_TRUE(editor);
    // The editor is reparented to the top-level widget rather than the studio, so it can span the
    // sidebar too.
    EXPECT_EQ(editor->parentWidget(), &dashboard);
    EXPECT_EQ(editor->geometry(), dashboard.rect());
    EXPECT_TRUE(editor->isVisible());
    // A point inside the sidebar shows the theme background instead of red, so the editor covers
    // it.
    EXPECT_EQ(dashboard.grab().toImage().pixelColor(10, 700), ui::Theme::background())
        << "the sidebar shows through";
    // The back button starting left of x = 240 shows the editor's content begins over the sidebar,
    // not beside it.
    EXPECT_LT(editor->backButton()->mapTo(&dashboard, QPoint(0, 0)).x(), 240);
    // The editor follows the window's size after a resize.
    dashboard.resize(1100, 660);
    EXPECT_EQ(editor->geometry(), dashboard.rect());

    QTest::mouseClick(editor->backButton(), Qt::LeftButton);
    // Leaving the editor deletes it, which the QPointer sees as null.
    ASSERT_TRUE(waitFor([&] { return !editor; }));
    EXPECT_EQ(studio->cardEditor(), nullptr);
    EXPECT_EQ(dashboard.grab().toImage().pixelColor(10, 600), QColor(Qt::red));
    EXPECT_TRUE(studio->scaffold()->isVisible());

    editor = studio->openCardEditor(storedDeck(id));
    ASSERT_TRUE(editor);
    // Deleting the studio takes the open editor with it, although the editor is parented to the
    // dashboard.
    delete studio;
    EXPECT_FALSE(editor);
}

TEST_F(HapStudioTest, DeletingADeckAsksFirst)
{
    const QString id = addDeck("Silinecek", "kpss", "Tarih", 1, cardArray(3));
    open();
    showLevel("kpss", "Tarih");
    ASSERT_EQ(screen->shownDecks().size(), 1);
    // The first request is refused, so the second must open a new confirm sheet.
    screen->deleteDeck(screen->shownDecks().first());
    ui::ConfirmSheet *question = nullptr;
    ASSERT_TRUE(
        waitFor([&] { return (question = ui::ModalSheet::topmost<ui::ConfirmSheet>(screen)); }));
    question->answer(false);
    screen->deleteDeck(screen->shownDecks().first());
    ASSERT_TRUE(
        waitFor([&] { return (question = ui::ModalSheet::topmost<ui::ConfirmSheet>(screen)); }));
    // The confirmation names the deck and its card count, here 3.
    const QList<QLabel *> texts = question->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(), [](QLabel *label) {
        return label->text()
               == QStringLiteral("Silinecek destesi ve içindeki 3 kart kalıcı olarak silinecek. "
                                 "Onaylıyor musun?");
    }));
    // Nothing is deleted while the question is open.
    EXPECT_TRUE(run(db->doc("hap_bilgiler_decks/" + id).get()).exists());
    question->answer(true);
    ASSERT_TRUE(waitFor([&] { return screen->shownDecks().isEmpty(); }));
    EXPECT_EQ(barText(), QStringLiteral("Deste silindi."));
    EXPECT_FALSE(run(db->doc("hap_bilgiler_decks/" + id).get()).exists());
}

TEST_F(HapStudioTest, DeckIsFilledAndTwoEditorsCannotOverwriteEachOther)
{
    const QString id = addDeck("Anayasa", "kpss", "Vatandaşlık", 1);
    open();
    showLevel("kpss", "Vatandaşlık");
    HapDeckGrid *grid = screen->deckGrid();
    // Waits until the grid has laid the tile out at full height, so the click lands on it and not
    // on a half-built layout.
    ASSERT_TRUE(waitFor([&] { return grid->tileRect(0).height() > 100; }));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(0).center());
    KartYonetimScreen *editor = screen->cardEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->showsEmptyDeck());
    // The editor title shows the deck title and its card count in brackets.
    EXPECT_EQ(editor->titleText(), QStringLiteral("Anayasa (0)"));

    // Empty sides are refused and the sheet stays open.
    QTest::mouseClick(editor->firstCardButton(), Qt::LeftButton);
    HapCardSheet *sheet = ui::ModalSheet::topmost<HapCardSheet>(editor);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), QStringLiteral("🎴 Yeni Kart Ekle"));
    EXPECT_EQ(sheet->questionField()->labelText(), QStringLiteral("Soru (Ön Yüz)"));
    EXPECT_EQ(sheet->answerField()->labelText(), QStringLiteral("Cevap (Arka Yüz)"));
    // The fields' focus border is drawn in the deck's colour.
    const QColor deckColor = QColor::fromRgb(screen->shownDecks().first().color);
    ui::AdminTextField *field = sheet->questionField();
    // Counts pixels within 30 of the deck colour on each channel. Focusing should add well over
    // 100 such pixels, which is the focus border.
    const auto pixelsInDeckColor = [&] {
        const QImage picture = field->grab().toImage();
        int hits = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                hits += qAbs(c.red() - deckColor.red()) < 30
                        && qAbs(c.green() - deckColor.green()) < 30
                        && qAbs(c.blue() - deckColor.blue()) < 30;
            }
        }
        return hits;
    };
    const int unfocused = pixelsInDeckColor();
    // Both calls are made because the field only takes focus once its window is active.
    field->window()->activateWindow();
    QApplication::setActiveWindow(field->window());
    field->plainTextEdit()->setFocus();
    ASSERT_TRUE(waitFor([&] { return field->plainTextEdit()->hasFocus(); }));
    EXPECT_GT(pixelsInDeckColor(), unfocused + 100);
    // The sheet closes itself after a save: a wrong save must fail here, not crash.
    QPointer<HapCardSheet> guard(sheet);
    // A question of spaces trims to empty, so the save is refused with kEmptySides.
    submitCard(sheet, QStringLiteral("   "), QStringLiteral("cevap"));
    ASSERT_TRUE(waitFor([&] { return !guard || !guard->isBusy(); }));
    ASSERT_TRUE(guard) << "a card with an empty side was saved";
    EXPECT_EQ(barText(), HapCardSheet::kEmptySides);
    EXPECT_TRUE(guard->isOpen());
    // Both sides are trimmed before they are stored.
    submitCard(sheet, QStringLiteral("  Anayasa kaç yılında kabul edildi?  "),
               QStringLiteral(" 1982 "));
    ASSERT_TRUE(waitFor([&] { return closed(guard); }));
    EXPECT_EQ(barText(), QStringLiteral("Yeni kart eklendi."));
    ASSERT_EQ(storedCards(id).size(), 1);
    EXPECT_EQ(storedCards(id)[0].question, QStringLiteral("Anayasa kaç yılında kabul edildi?"));
    EXPECT_EQ(storedCards(id)[0].answer, QStringLiteral("1982"));
    EXPECT_EQ(editor->titleText(), QStringLiteral("Anayasa (1)"));

    // Another desktop opened the same deck before the next change.
    const HapDeck loaded = storedDeck(id);
    QWidget other;
    other.resize(1024, 640);
    auto otherEditor = new KartYonetimScreen(loaded, std::nullopt, &other);
    otherEditor->resize(1024, 640);
    other.show();

    // This save changes the stored cards after the other editor loaded them.
    sheet = editor->openCardBottomSheet();
    guard = sheet;
    submitCard(sheet, QStringLiteral("Birinci masaüstü"), QStringLiteral("A"));
    ASSERT_TRUE(waitFor([&] { return closed(guard); }));
    ASSERT_EQ(storedCards(id).size(), 2);

    // The stale editor's save is refused with kChangedElsewhere. Nothing is written, and its list
    // reloads to what is stored.
    QPointer<HapCardSheet> otherSheet = otherEditor->openCardBottomSheet();
    submitCard(otherSheet, QStringLiteral("İkinci masaüstü"), QStringLiteral("B"));
    ASSERT_TRUE(waitFor([&] { return !otherSheet || !otherSheet->isBusy(); }));
    ASSERT_TRUE(otherSheet) << "saved over the cards changed on the other desktop";
    EXPECT_TRUE(otherSheet->isOpen());
    EXPECT_EQ(otherSheet->errorText(), KartYonetimScreen::kChangedElsewhere);
    EXPECT_EQ(storedCards(id).size(), 2);             // nothing written
    EXPECT_EQ(otherEditor->cards(), storedCards(id)); // shows what is stored now
    // The typed card is still in the sheet: sending it again adds it to the current cards.
    guard = otherSheet;
    QTest::mouseClick(otherSheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return closed(guard); })) << otherSheet->errorText().toStdString();
    const QList<FlashInfo> both = storedCards(id);
    ASSERT_EQ(both.size(), 3);
    EXPECT_EQ(both[1].question, QStringLiteral("Birinci masaüstü"));
    EXPECT_EQ(both[2].question, QStringLiteral("İkinci masaüstü"));

    // An edit keeps the card's id and place; from the first editor it is refused first.
    sheet = editor->openCardBottomSheet(0);
    EXPECT_EQ(sheet->title(), QStringLiteral("📝 Kartı Düzenle"));
    EXPECT_EQ(sheet->questionField()->text(), QStringLiteral("Anayasa kaç yılında kabul edildi?"));
    guard = sheet;
    submitCard(sheet, QStringLiteral("Değişti"), QStringLiteral("1982"));
    ASSERT_TRUE(waitFor([&] { return !sheet->isBusy(); }));
    EXPECT_EQ(sheet->errorText(), KartYonetimScreen::kChangedElsewhere);
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return closed(guard); }));
    EXPECT_EQ(barText(), QStringLiteral("Kart güncellendi."));
    EXPECT_EQ(storedCards(id)[0].question, QStringLiteral("Değişti"));
    EXPECT_EQ(storedCards(id)[0].id, both[0].id);
    EXPECT_EQ(storedCards(id).size(), 3);

    // Back on the grid, the deck's tile shows its cards as stored.
    QTest::mouseClick(editor->backButton(), Qt::LeftButton);
    EXPECT_EQ(screen->cardEditor(), nullptr);
    ASSERT_TRUE(waitFor([&] { return screen->shownDecks().first().cardCount == 3; }));
}

TEST_F(HapStudioTest, SwipingACardAwayWritesAtOnce)
{
    const QString id = addDeck("Kısa", "kpss", "Tarih", 1, cardArray(2));
    open();
    KartYonetimScreen *editor = screen->openCardEditor(storedDeck(id));
    QListView *list = editor->cardList();
    ASSERT_TRUE(waitFor([&] { return list->visualRect(list->model()->index(0, 0)).height() > 0; }));
    // The swipe starts 20 pixels inside the first card's right edge and moves left by three
    // quarters of the card's width.
    const QRect tile = list->visualRect(list->model()->index(0, 0));
    const QPoint start(tile.right() - 20, tile.center().y());
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, start);
    // The move event is built by hand so that it carries the held left button between press and
    // release.
    QMouseEvent move(QEvent::MouseMove, QPointF(start.x() - tile.width() * 3 / 4, start.y()),
                     list->viewport()->mapToGlobal(QPointF(start)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {},
                        QPoint(start.x() - tile.width() * 3 / 4, start.y()));
    // The swipe writes at once, with no confirmation step, leaving "Soru 1" first.
    ASSERT_TRUE(waitFor([&] { return storedCards(id).size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return barText() == QStringLiteral("Kart silindi."); }));
    EXPECT_EQ(storedCards(id)[0].question, QStringLiteral("Soru 1"));

    // Removing the last card stores an empty array; the cards field is not removed.
    editor->removeCard(0);
    ASSERT_TRUE(waitFor([&] { return editor->showsEmptyDeck(); }));
    EXPECT_TRUE(deckData(id).value("cards").toArray().isEmpty());
    EXPECT_EQ(deckData(id).value("cards").type(), firestore::Value::Type::Array);
}

/// The studio on a store whose commits can be held, to act while a write runs.
class HapStudioHeldWriteTest : public HapStudioTest
{
protected:
    std::unique_ptr<firestore::FirestoreBackend> makeBackend(const QString &path) override
    {
        // The gated backend is handed to the fixture base, which owns it; the raw pointer is kept
        // only to hold and release commits.
        auto gated = std::make_unique<test::GatedBackend>(path);
        backend = gated.get();
        return gated;
    }

    test::GatedBackend *backend = nullptr;
};

TEST_F(HapStudioHeldWriteTest, ASwipeWhileAWriteRunsIsRefusedOutLoud)
{
    const QString id = addDeck("Kısa", "kpss", "Tarih", 1, cardArray(3));
    open();
    KartYonetimScreen *editor = screen->openCardEditor(storedDeck(id));
    // Commits to the deck collection are held, so the first removal stays in flight.
    backend->heldCommits = {QStringLiteral("hap_bilgiler_decks")};
    editor->removeCard(0);
    // The first write waits: the second swipe keeps its card and says so.
    editor->removeCard(0);
    EXPECT_EQ(barText(), KartYonetimScreen::kBusySaving);
    // Once released, only the first removal lands: two cards remain, starting with "Soru 1".
    backend->release(QStringLiteral("hap_bilgiler_decks"));
    ASSERT_TRUE(waitFor([&] { return barText() == QStringLiteral("Kart silindi."); }));
    ASSERT_EQ(storedCards(id).size(), 2);
    EXPECT_EQ(storedCards(id)[0].question, QStringLiteral("Soru 1"));
    EXPECT_EQ(editor->cards().size(), 2);
}

TEST_F(HapStudioTest, AThousandCardsStayWorkableAndAnOversizedDeckIsRefused)
{
    // About 1 MB already: a thousand cards with long answers.
    const QString id = addDeck("Büyük", "kpss", "Tarih", 1, cardArray(1000, "Soru", 950));
    open();
    KartYonetimScreen *editor = screen->openCardEditor(storedDeck(id));
    QCoreApplication::processEvents();
    // The title reports all thousand cards after one event pass.
    EXPECT_EQ(editor->titleText(), QStringLiteral("Büyük (1000)"));
    HapCardSheet *sheet = editor->openCardBottomSheet();
    QPointer<HapCardSheet> guard(sheet);
    submitCard(sheet, QStringLiteral("1001. kart"), QStringLiteral("tamam"));
    ASSERT_TRUE(waitFor([&] { return closed(guard); }));
    EXPECT_EQ(storedCards(id).size(), 1001);

    // A card whose text would take the deck past the document limit is refused.
    sheet = editor->openCardBottomSheet();
    guard = sheet;
    // A 100,000-character question would push the deck past the document size limit.
    submitCard(sheet, QString(100'000, QLatin1Char('x')), QStringLiteral("çok uzun"));
    // Polls until the sheet has either closed or finished its save attempt.
    ASSERT_TRUE(waitFor([&] { return closed(guard) || !sheet->isBusy(); }));
    ASSERT_FALSE(closed(guard));
    // The sheet stays open with an error naming the limit, and neither the store nor the editor's
    // list gains the card.
    EXPECT_TRUE(sheet->errorText().contains(QStringLiteral("1 MB")));
    EXPECT_EQ(storedCards(id).size(), 1001);
    EXPECT_EQ(editor->cards().size(), 1001);
}

TEST_F(HapStudioTest, ReportsAreDecidedAndOpenTheReportedCard)
{
    const QString deckId = addDeck("Raporlu", "kpss", "Tarih", 1, cardArray(12));
    // Stores a pending report with a server timestamp and returns its id.
    const auto addReport = [&](const Map &data) {
        Map report = data;
        report.insert("status", "pending");
        report.insert("timestamp", firestore::FieldValue::serverTimestamp());
        return run(db->collection("hap_bilgi_reports").add(report)).id();
    };
    const QString typed = addReport({{"deckId", deckId},
                                     {"cardId", "1005"},
                                     {"question", "Soru 5"},
                                     {"answer", "Cevap 5"},
                                     {"reportType", "yanlis_cevap"},
                                     {"explanation", "Cevap eksik"}});
    // Card "yok" is not in the deck, and "silinmis" is not a deck at all.
    const QString gone = addReport({{"deckId", deckId}, {"cardId", "yok"}});
    const QString orphan = addReport({{"deckId", "silinmis"}, {"reportType", "yazim_hatasi"}});
    // The resolved report is not listed, so three rows are expected.
    run(db->collection("hap_bilgi_reports").add({{"deckId", deckId}, {"status", "resolved"}}));
    open();
    // Page 1 of the scaffold holds the report list.
    screen->scaffold()->setCurrentPage(1);
    ASSERT_TRUE(waitFor([&] { return screen->reports()->rowCount() == 3; }));
    // Scrolls to the report's row and lays cards out before asking for its widget.
    const auto cardOf = [&](const QString &id) {
        ui::CardListView *list = screen->reportList();
        list->scrollToRow(list->model()->rowOf(id));
        list->layoutCards();
        return static_cast<content::HapReportCard *>(list->cardAt(list->model()->rowOf(id)));
    };
    // The report's deck is looked up by itself: the one that is gone shows so.
    ASSERT_TRUE(waitFor([&] { return cardOf(orphan) && cardOf(orphan)->showsMissingDeck(); }));
    ASSERT_TRUE(waitFor([&] { return cardOf(typed) && !cardOf(typed)->showsMissingDeck(); }));
    EXPECT_EQ(cardOf(typed)->typeLabel()->text(), QStringLiteral("YANLIS CEVAP"));
    // The explanation is shown in quotes, and a report without one hides the label.
    EXPECT_EQ(cardOf(typed)->explanationLabel()->text(), QStringLiteral("\"Cevap eksik\""));
    EXPECT_FALSE(cardOf(gone)->explanationLabel()->isVisibleTo(cardOf(gone)));
    EXPECT_EQ(cardOf(gone)->typeLabel()->text(), QStringLiteral("DIĞER"));
    content::HapReportCard *missing = cardOf(orphan);
    EXPECT_TRUE(missing->showsMissingDeck());
    EXPECT_EQ(missing->missingTitle()->text(), QStringLiteral("Deste Bulunamadı (ID: silinmis)"));
    EXPECT_EQ(missing->missingText()->text(),
              QStringLiteral("Bu raporun ait olduğu deste silinmiş veya bulunamıyor. Rapor "
                             "türü: yazim_hatasi"));

    // The card of "gone" is not in the deck, so editing it shows a bar message and no editor
    // opens.
    QTest::mouseClick(cardOf(gone)->editButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] {
        return barText() == QStringLiteral("Kart destede bulunamadı, silinmiş olabilir.");
    }));
    EXPECT_EQ(screen->cardEditor(), nullptr);

    // "Düzenle" opens the editor scrolled to the reported card; the fix goes through the
    // same guarded save.
    QTest::mouseClick(cardOf(typed)->editButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return screen->cardEditor() != nullptr; }));
    KartYonetimScreen *editor = screen->cardEditor();
    // Waits until the list is scrolled to the reported card.
    ASSERT_TRUE(waitFor([&] { return editor->cardList()->verticalScrollBar()->value() == 1100; }));
    HapCardSheet *sheet = editor->openCardBottomSheet(5);
    QPointer<HapCardSheet> guard(sheet);
    submitCard(sheet, QStringLiteral("Soru 5"), QStringLiteral("Düzeltilmiş cevap"));
    ASSERT_TRUE(waitFor([&] { return closed(guard); }));
    EXPECT_EQ(storedCards(deckId)[5].answer, QStringLiteral("Düzeltilmiş cevap"));
    // Fixing the card leaves the report pending; only the resolve and reject buttons decide it.
    EXPECT_EQ(run(db->doc("hap_bilgi_reports/" + typed).get()).get("status").toString(),
              QStringLiteral("pending"));
    QTest::mouseClick(editor->backButton(), Qt::LeftButton);

    QTest::mouseClick(cardOf(typed)->resolveButton(), Qt::LeftButton);
    // A decided report leaves the pending list.
    ASSERT_TRUE(waitFor([&] { return screen->reports()->rowOf(typed) < 0; }));
    EXPECT_EQ(barText(), QStringLiteral("Bildirim çözüldü."));
    QTest::mouseClick(cardOf(gone)->rejectButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return screen->reports()->rowOf(gone) < 0; }));
    EXPECT_EQ(barText(), QStringLiteral("Bildirim reddedildi."));
    // Deciding changes status only; the explanation stays as written.
    const Map decided = run(db->doc("hap_bilgi_reports/" + typed).get()).data();
    EXPECT_EQ(decided.value("status").toString(), QStringLiteral("resolved"));
    EXPECT_EQ(decided.value("explanation").toString(), QStringLiteral("Cevap eksik"));
    EXPECT_EQ(run(db->doc("hap_bilgi_reports/" + gone).get()).get("status").toString(),
              QStringLiteral("rejected"));
}

// Decks of three lessons, their orders interleaved and written out of order: the deck
// grid reads a page of one lesson's decks, and reads on as it scrolls, in order, with
// the search holding on every page.
TEST_F(HapStudioTest, ManyDecksAreReadAPageAheadOfTheScrolling)
{
    // 150 decks across three lessons, written from high order to low in one batch. Lesson comes
    // from i % 3, so Tarih gets decks 0, 3, ..., 147 (50 decks).
    const int count = 150;
    QStringList history; // the titles of the history decks, in order
    // Cards of long answers: the store keeps such decks encoded until they are read.
    const Array cards = cardArray(3, QStringLiteral("Soru"), 800);
    firestore::WriteBatch batch = db->batch();
    for (int i = count - 1; i >= 0; --i) {
        const QString lesson = i % 3 == 0 ? "Tarih" : i % 3 == 1 ? "Türkçe" : "Coğrafya";
        const QString title = QStringLiteral("Deste %1").arg(i);
        batch.set(db->doc(QStringLiteral("hap_bilgiler_decks/d%1").arg(i)),
                  {{"title", title},
                   {"examGroup", "kpss"},
                   {"lesson", lesson},
                   {"order", i},
                   {"cards", cards}});
    }
    run(batch.commit());
    // Builds the expected Tarih titles in ascending order.
    for (int i = 0; i < count; i += 3)
        history.append(QStringLiteral("Deste %1").arg(i));
    open();
    showLevel("kpss", "Tarih");
    HapDeckGrid *grid = screen->deckGrid();
    ui::LiveListModel *model = grid->deckModel();
    ASSERT_TRUE(waitFor([&] { return model->state() == ui::LiveListModel::State::Ready; }));
    // The first tiles come from the first page, not from every deck of the lesson.
    const QStringList first = shownTitles();
    ASSERT_FALSE(first.isEmpty());
    // The first page holds fewer documents than the lesson has decks, so reading is paged.
    EXPECT_LT(model->documents().size(), history.size());
    EXPECT_EQ(first, history.mid(0, first.size()));
    // The tile's card count is read without the tile keeping the deck decoded.
    EXPECT_EQ(screen->shownDecks().first().cardCount, 3);
    // The tiles drawn keep no deck decoded: they read single fields.
    grid->viewport()->repaint();
    EXPECT_EQ(firestore::keptDecodedDocuments(), 0);

    // Scrolling reads on until every deck of the lesson is there, in order.
    ASSERT_TRUE(waitFor([&] {
        grid->scrollToBottom();
        return model->rowCount() == history.size() && !model->canLoadMore();
    }));
    EXPECT_EQ(shownTitles(), history);

    // A search reads on by itself while the tiles that match do not fill the grid.
    screen->fetchDecks();
    ASSERT_TRUE(waitFor([&] { return model->state() == ui::LiveListModel::State::Ready; }));
    screen->searchField()->setText(QStringLiteral("deste 14"));
    // Matching is case-insensitive on title prefix. Among Tarih's decks, "Deste 141", "Deste 144"
    // and "Deste 147" match; 14 is not a multiple of 3, so "Deste 14" is not among them.
    QStringList matching;
    for (const QString &title : history)
        if (title.startsWith(QStringLiteral("Deste 14")))
            matching.append(title);
    ASSERT_TRUE(waitFor([&] { return shownTitles() == matching; }))
        << shownTitles().join(',').toStdString();
}

// The chips of the lesson level are counted by the store: they follow the decks as they
// are written and deleted, and no deck reaches the screen for them.
TEST_F(HapStudioTest, TheLessonCountsFollowCommitsWithoutAListListener)
{
    const QString first = addDeck("Osmanlı", "kpss", "Tarih", 1);
    addDeck("İnkılap", "kpss", "Tarih", 2);
    addDeck("Paragraf", "kpss", "Türkçe", 3);
    addDeck("Türev", "yks", "Matematik", 4);
    open();
    showLevel("kpss");
    // Finds the row's chip by its " Deste" suffix, or returns an empty string when the row or chip
    // is missing.
    const auto chipOf = [&](const QString &lesson) {
        QWidget *row = screen->lessonRow(lesson);
        if (!row)
            return QString();
        for (const QLabel *label : row->findChildren<QLabel *>())
            if (label->text().endsWith(QStringLiteral(" Deste")))
                return label->text();
        return QString();
    };
    EXPECT_EQ(chipOf("Tarih"), QStringLiteral("2 Deste"));
    EXPECT_EQ(chipOf("Türkçe"), QStringLiteral("1 Deste"));
    EXPECT_EQ(chipOf("Matematik"), QStringLiteral("0 Deste"));
    // No query listener on the deck collection: the counts come from the store, not from a listed
    // query.
    EXPECT_EQ(store()->queryListenersOn("hap_bilgiler_decks"), 0);

    addDeck("Lozan", "kpss", "Tarih", 5);
    ASSERT_TRUE(waitFor([&] { return chipOf("Tarih") == QStringLiteral("3 Deste"); }));
    // A removal and an addition in different lessons must each update their own chip.
    run(db->doc("hap_bilgiler_decks/" + first).remove());
    addDeck("Limit", "kpss", "Matematik", 6);
    ASSERT_TRUE(waitFor([&] {
        return chipOf("Tarih") == QStringLiteral("2 Deste")
               && chipOf("Matematik") == QStringLiteral("1 Deste");
    }));
    // A lesson of a first deck joins the lessons; a deck without one reads as "Bilinmiyor".
    addDeck("Mantık", "kpss", "Felsefe", 0);
    run(db->collection("hap_bilgiler_decks").add({{"examGroup", "kpss"}, {"order", 7}}));
    // Each lesson's count arrives on its own: the new lesson's too.
    ASSERT_TRUE(waitFor([&] {
        return screen->shownLessons().mid(0, 5)
                   == QStringList({"Felsefe", "Tarih", "Türkçe", "Matematik", "Bilinmiyor"})
               && chipOf("Bilinmiyor") == QStringLiteral("1 Deste")
               && chipOf("Felsefe") == QStringLiteral("1 Deste");
    })) << screen->shownLessons().join(',').toStdString() << " "
        << chipOf("Felsefe").toStdString() << " " << chipOf("Bilinmiyor").toStdString();
    EXPECT_EQ(store()->queryListenersOn("hap_bilgiler_decks"), 0);
    // Apart from the report list, no list model at this level has read any document.
    for (const ui::LiveListModel *model : screen->findChildren<ui::LiveListModel *>()) {
        if (model != screen->reports()) {
            EXPECT_TRUE(model->documents().isEmpty());
        }
    }
}

} // namespace
