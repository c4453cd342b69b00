/*
 * Builds the screenshot entries for the broadcast centre and the deck studio in the admin
 * dashboard. seedBroadcasts and seedDecks write the documents, and each prepare step selects the
 * module and waits for lists whose sizes follow from that data. decksShown walks the studio
 * through cumulative levels (exam group, lesson, deck), waiting for loading after each. deckDialog
 * opens a sheet on a studio brought to a given level. The card editor entry instead builds the
 * editor directly from a deck that it reads from the database with a blocking query.
 */
#include "tests/screens/screen_table.h"

#include "app/content/broadcasts/announcement_view.h"
#include "app/content/decks/hap_bilgi_yonetim_screen.h"
#include "app/content/decks/hap_card_sheet.h"
#include "app/content/decks/hap_deck_sheet.h"
#include "app/content/decks/kart_yonetim_screen.h"
#include "app/dashboard/admin_dashboard.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_list_model.h"
#include "app/ui/page_scaffold.h"

#include <QCoroTask>

namespace veltora::test {

namespace {

using content::AnnouncementView;
using content::HapBilgiYonetimScreen;
using firestore::Array;
using firestore::Map;

// Both titles go to selectModule and must match the dashboard's entries, or screenOf never finds
// the screen.
const QString kBroadcasts = QStringLiteral("Duyuru Yönetimi");
const QString kDecks = QStringLiteral("Hap Bilgi Yönetimi");

void seedBroadcasts(ScreenContext &context)
{
    // Read once, so the announcement expires 20 hours after it is seeded.
    const QDateTime now = QDateTime::currentDateTime();
    // Three collections get one document each; broadcastsShown waits for exactly one announcement
    // and one urgent alert.
    context.add(QStringLiteral("admin_announcements"),
                {{"title", "HAFTALIK EKİP TOPLANTISI VE YENİ İÇERİK PLANLAMASI"},
                 {"text", "Cuma günü saat 14:00'te tüm yöneticilerin katılımıyla içerik "
                          "takvimi ve sınav dönemi yayınları konuşulacaktır."},
                 {"color", "red"},
                 {"active", true},
                 {"createdAt", firestore::FieldValue::serverTimestamp()}});
    // Unlike the other two documents, the urgent alert has neither createdAt nor expiresAt.
    context.add(QStringLiteral("urgent_alerts"),
                {{"title", "ÖSYM SINAV BAŞVURULARI BAŞLADI! ⚠️"},
                 {"text", "Sınav başvuru süreci resmen başladı. Başvurunuzu son güne "
                          "bırakmayın."},
                 {"color", "amber"},
                 {"active", true}});
    context.add(QStringLiteral("announcements"),
                {{"title", "Haftalık Online Deneme Sınavı Yayında! 📝"},
                 {"text", "Haftalık Türkiye Geneli Deneme Sınavı aktifleşti! Hemen süreni "
                          "başlat, gerçek sınav provanı yap ve sıralamadaki yerini gör."},
                 {"expiresAt", firestore::Timestamp::fromDateTime(now.addSecs(20 * 3600))}});
}

void seedDecks(ScreenContext &context)
{
    // Six decks: five in kpss, three of them Tarih, and one in yks. The Tarih decks hold 12, 4 and
    // 0 cards, so an empty deck is included.
    const struct
    {
        const char *title;
        const char *group;
        const char *lesson;
        int cards;
    } decks[] = {
        {"İslamiyet Öncesi Türk Tarihi ve Kültür Medeniyet Özeti", "kpss", "Tarih", 12},
        {"Osmanlı Kuruluş Dönemi", "kpss", "Tarih", 4},
        {"Kurtuluş Savaşı Cepheleri", "kpss", "Tarih", 0},
        {"Paragrafta Anlam", "kpss", "Türkçe", 8},
        {"Anayasa Hukuku", "kpss", "Vatandaşlık", 5},
        {"Türev ve İntegral", "yks", "Matematik", 20},
    };
    // order counts up from 1 in listing order, so the 12-card Tarih deck has order 1; that is the
    // deck the card-editor query picks.
    int order = 1;
    for (const auto &deck : decks) {
        Array cards;
        // Each card gets a distinct id made from a fixed base plus its index. Its question carries
        // a 1-based number, for example (1) when i is 0.
        for (int i = 0; i < deck.cards; ++i)
            cards.append(Map{{"id", QString::number(1700000000000 + i)},
                             {"question", QStringLiteral("Türkiye Büyük Millet Meclisi hangi "
                                                         "tarihte açılmıştır? (%1)")
                                              .arg(i + 1)},
                             {"answer", QStringLiteral("23 Nisan 1920 tarihinde Ankara'da "
                                                       "açılmıştır.")}});
        context.add(QStringLiteral("hap_bilgiler_decks"),
                    {{"title", QString::fromUtf8(deck.title)},
                     {"examGroup", deck.group},
                     {"lesson", QString::fromUtf8(deck.lesson)},
                     {"color", "38bdf8"},
                     {"icon", "59966"},
                     {"order", order++},
                     {"cards", cards}});
    }
    // A single pending report; level 4 waits for exactly this one row.
    context.add(QStringLiteral("hap_bilgi_reports"),
                {{"deckId", "silinmis-deste"},
                 {"cardId", "1"},
                 {"reportType", "yanlis_bilgi"},
                 {"status", "pending"},
                 {"timestamp", firestore::FieldValue::serverTimestamp()}});
}

// screenOf returns null until the module switch installs an AnnouncementView, so the null check
// sits inside the waited condition.
bool broadcastsShown(ScreenContext &context, QWidget *page)
{
    auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
    if (!context.dashboardShown(dashboard))
        return false;
    dashboard->selectModule(kBroadcasts);
    return context.waitFor([&] {
        AnnouncementView *view = screenOf<AnnouncementView>(page);
        return view && view->announcements()->rowCount() == 1
               && view->urgentAlerts()->rowCount() == 1;
    });
}

/// The deck studio at a level: 0 exam groups, 1 the KPSS lessons, 2 the history decks,
/// 3 the card editor of the first deck, 4 the report queue.
std::function<bool(ScreenContext &, QWidget *)> decksShown(int step)
{
    // step is captured by value because the lambda runs later, as the entry's prepare step.
    return [step](ScreenContext &context, QWidget *page) {
        auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
        if (!context.dashboardShown(dashboard))
            return false;
        dashboard->selectModule(kDecks);
        HapBilgiYonetimScreen *studio = nullptr;
        // studio is assigned inside the condition, so the code below uses the pointer from the
        // check that succeeded.
        if (!context.waitFor([&] {
                studio = screenOf<HapBilgiYonetimScreen>(page);
                return studio && !studio->isLoading();
            }))
            return false;
        // Level 4 skips the group and lesson choices and switches the scaffold to page index 1,
        // where the reports list is waited on.
        if (step == 4) {
            studio->scaffold()->setCurrentPage(1);
            return context.waitFor([&] { return studio->reports()->rowCount() == 1; });
        }
        // Levels 1 to 3 are cumulative: each step runs when step reaches its level, and it waits
        // for loading to end before the next choice is made.
        if (step >= 1) {
            studio->chooseExamGroup(QStringLiteral("kpss"));
            if (!context.waitFor([&] { return !studio->isLoading(); }))
                return false;
        }
        if (step >= 2) {
            studio->chooseLesson(QStringLiteral("Tarih"));
            if (!context.waitFor([&] { return !studio->isLoading(); }))
                return false;
        }
        if (step >= 3) {
            // Opens the first deck shown for Tarih and returns once the card editor exists.
            studio->openDeck(studio->shownDecks().first().id);
            return context.waitFor([&] { return studio->cardEditor() != nullptr; });
        }
        // Level 0 stops at the exam-group list once the first load has finished.
        return true;
    };
}

// Pairs a studio prepared to a level with an open function that returns the sheet to capture; open
// is copied so it outlives this call.
ScreenEntry deckDialog(const QString &name, int step,
                       std::function<ui::ModalSheet *(HapBilgiYonetimScreen *)> open)
{
    return {.name = name,
            .seed = seedDecks,
            .page = dashboardPage,
            .prepare = decksShown(step),
            .dialog = [open](ScreenContext &, QWidget *page) {
                return open(screenOf<HapBilgiYonetimScreen>(page));
            }};
}

} // namespace

QList<ScreenEntry> broadcastDeckScreens()
{
    return {
        {.name = "broadcasts/centre",
         .seed = seedBroadcasts,
         .page = dashboardPage,
         .prepare = broadcastsShown},
        {.name = "decks/exam-groups",
         .seed = seedDecks,
         .page = dashboardPage,
         .prepare = decksShown(0)},
        {.name = "decks/lessons", .seed = seedDecks, .page = dashboardPage, .prepare = decksShown(1)},
        {.name = "decks/deck-grid",
         .seed = seedDecks,
         .page = dashboardPage,
         .prepare = decksShown(2)},
        // The card editor covers the whole window: drawn here as the page itself, with the
        // first history deck.
        {.name = "decks/card-editor",
         .seed = seedDecks,
         .page = [](ScreenContext &context) -> QWidget * {
             // QCoro::waitFor blocks until the query returns the kpss Tarih deck with the lowest
             // order. Under seedDecks that is order 1, the 12-card deck. The query finds it only
             // if the seeded documents already exist.
             const QList<firestore::DocumentSnapshot> decks
                 = QCoro::waitFor(context.db()
                                      ->collection(QStringLiteral("hap_bilgiler_decks"))
                                      .where(QStringLiteral("examGroup"), QStringLiteral("=="),
                                             QStringLiteral("kpss"))
                                      .where(QStringLiteral("lesson"), QStringLiteral("=="),
                                             QStringLiteral("Tarih"))
                                      .orderBy(QStringLiteral("order"))
                                      .limit(1)
                                      .get())
                       .docs();
             return new content::KartYonetimScreen(content::HapDeck::fromFirestore(decks.first()),
                                                   std::nullopt);
         }},
        {.name = "decks/reports", .seed = seedDecks, .page = dashboardPage, .prepare = decksShown(4)},
        deckDialog("decks/new-deck", 2,
                   [](HapBilgiYonetimScreen *studio) -> ui::ModalSheet * {
                       // Called without a deck, unlike edit-deck below, which passes the first
                       // deck shown.
                       return studio->openDeckBottomSheet();
                   }),
        deckDialog("decks/edit-deck", 2,
                   [](HapBilgiYonetimScreen *studio) -> ui::ModalSheet * {
                       return studio->openDeckBottomSheet(studio->shownDecks().first());
                   }),
        deckDialog("decks/delete-deck", 2,
                   [](HapBilgiYonetimScreen *studio) -> ui::ModalSheet * {
                       // The delete call raises a confirmation, which is then fetched as the
                       // topmost ConfirmSheet over the studio.
                       studio->deleteDeck(studio->shownDecks().first());
                       return ui::ModalSheet::topmost<ui::ConfirmSheet>(studio);
                   }),
        deckDialog("decks/card-sheet", 3,
                   [](HapBilgiYonetimScreen *studio) -> ui::ModalSheet * {
                       // Level 3 has opened the first Tarih deck, so cardEditor is non-null here;
                       // the sheet opens with argument 0.
                       return studio->cardEditor()->openCardBottomSheet(0);
                   }),
    };
}

} // namespace veltora::test
