// Draws the broadcast centre and the quick-info deck studio (its three levels and a
// deck's card editor) on a temporary embedded store with sample documents.
//   broadcast_deck_screens FOLDER   writes broadcasts.png, broadcasts_1024x640.png,
//                                   decks_exam_groups.png, decks_lessons.png,
//                                   decks_grid.png and decks_card_editor.png into FOLDER

#include "app/content/announcement_view.h"
#include "app/content/hap_bilgi_yonetim_screen.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include "tools/screenshot_kit/screenshot_kit.h"
#include "tools/screenshot_kit/screenshot_window.h"

#include <QApplication>

using namespace veltora;
using firestore::Array;
using firestore::Map;
using tools::ScreenshotHome;
using tools::ScreenshotKit;
using tools::ScreenshotWindow;

namespace {

// Adds one document to the named collection and blocks in QCoro::waitFor until the store has taken
// it, so each call finishes before the next document or any view is made.
void add(firestore::Firestore &db, const QString &collection, const Map &data)
{
    QCoro::waitFor(db.collection(collection).add(data));
}

// Seeds three broadcast documents, each in its own collection, and seven quick-info decks; the
// waits in main look for exactly one row in each of the broadcast view's two lists.
void seed(firestore::Firestore &db)
{
    const QDateTime now = QDateTime::currentDateTime();
    add(db, QStringLiteral("admin_announcements"),
        {{"title", "HAFTALIK EKİP TOPLANTISI"},
         {"text", "Cuma 14:00'te içerik takvimi ve sınav dönemi yayınları konuşulacak."},
         {"color", "red"},
         {"active", true},
         {"createdAt", firestore::FieldValue::serverTimestamp()}});
    add(db, QStringLiteral("urgent_alerts"),
        {{"title", "ÖSYM SINAV BAŞVURULARI BAŞLADI! ⚠️"},
         {"text", "Başvurunuzu son güne bırakmayın."},
         {"color", "amber"},
         {"active", true}});
    // expiresAt is now plus 20 * 3600 = 72000 seconds, so it still lies in the future when the
    // pictures are taken.
    add(db, QStringLiteral("announcements"),
        {{"title", "Haftalık Online Deneme Sınavı Yayında! 📝"},
         {"text", "Hemen süreni başlat, gerçek sınav provanı yap ve sıralamadaki yerini gör."},
         {"expiresAt", firestore::Timestamp::fromDateTime(now.addSecs(20 * 3600))}});

    const struct
    {
        const char *title;
        const char *group;
        const char *lesson;
        const char *color;
        const char *icon;
        // How many generated cards the deck gets; a deck with 14 gets questions numbered (1) to
        // (14).
        int cards;
    } decks[] = {
        {"İnkılap Tarihi", "kpss", "Tarih", "ef4444", "59966", 14},
        {"Osmanlı Kuruluş Dönemi", "kpss", "Tarih", "ef4444", "59966", 6},
        {"İslamiyet Öncesi Türk Tarihi ve Kültür Medeniyet Özeti", "kpss", "Tarih", "ef4444",
         "59966", 9},
        {"Paragrafta Anlam", "kpss", "Türkçe", "38bdf8", "59602", 8},
        {"Anayasa Hukuku", "kpss", "Vatandaşlık", "8b5cf6", "59662", 5},
        {"Ekim Gündemi", "kpss", "Güncel Bilgiler", "14b8a6", "59290", 11},
        {"Türev ve İntegral", "yks", "Matematik", "f59e0b", "57930", 20},
    };
    // Post-incremented once per deck, so the seven decks get order 1 to 7 in array order.
    int order = 1;
    for (const auto &deck : decks) {
        Array cards;
        // Each card id is 1760000000000 plus its index, so ids are distinct within one deck (…000
        // to …013 for 14 cards) but repeat across decks.
        for (int i = 0; i < deck.cards; ++i)
            cards.append(Map{{"id", QString::number(1760000000000 + i)},
                             {"question", QStringLiteral("Türkiye Büyük Millet Meclisi hangi "
                                                         "tarihte açılmıştır? (%1)")
                                              .arg(i + 1)},
                             {"answer", QStringLiteral("23 Nisan 1920'de Ankara'da "
                                                       "açılmıştır.")}});
        add(db, QStringLiteral("hap_bilgiler_decks"),
            {{"title", QString::fromUtf8(deck.title)},
             {"examGroup", deck.group},
             {"lesson", QString::fromUtf8(deck.lesson)},
             {"color", deck.color},
             {"icon", deck.icon},
             {"order", order++},
             {"cards", cards}});
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // An empty folder ends the run with 2, which keeps a bad argument apart from a failed picture
    // (1).
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "broadcast_deck_screens");
    if (folder.isEmpty())
        return 2;
    ScreenshotHome home;
    firestore::Firestore &db = home.db();
    // The theme is applied before any widget is made; seeding follows, so each view's first load
    // already finds the documents.
    ui::Theme::apply(app);
    seed(db);

    // ok collects every result; in `picture(...) && ok` the picture runs first, so one failure
    // never skips the later pictures.
    bool ok = true;
    {
        // Each block's window is destroyed at its closing brace, before the next window is built.
        ScreenshotWindow window(folder);
        auto view = new content::AnnouncementView(window.widget());
        window.show(view);
        // The wait's result is ignored, so the pictures are taken even if the rows never arrive.
        ScreenshotKit::waitFor([&] {
            return view->announcements()->rowCount() == 1 && view->urgentAlerts()->rowCount() == 1;
        });
        ok = window.picture(QStringLiteral("broadcasts.png"), 600) && ok;
        ok = window.minimumSizePicture(QStringLiteral("broadcasts_1024x640.png"), 400) && ok;
    }
    {
        ScreenshotWindow window(folder);
        auto studio = new content::HapBilgiYonetimScreen(window.widget());
        window.show(studio);
        ScreenshotKit::waitFor([&] { return !studio->isLoading(); });
        ok = window.picture(QStringLiteral("decks_exam_groups.png"), 400) && ok;
        // Each choice moves the studio one level down (exam group, then lesson), and its picture
        // follows at once with no wait.
        studio->chooseExamGroup(QStringLiteral("kpss"));
        ok = window.picture(QStringLiteral("decks_lessons.png"), 400) && ok;
        studio->chooseLesson(QStringLiteral("Tarih"));
        ok = window.picture(QStringLiteral("decks_grid.png"), 400) && ok;
        // decks().first() needs at least one deck to be listed at this level.
        studio->openCardEditor(studio->decks().first());
        ok = window.picture(QStringLiteral("decks_card_editor.png"), 400) && ok;
    }
    // The process-wide store instance is cleared before home and app go out of scope.
    firestore::Firestore::setInstance(nullptr);
    // 0 only if every picture was written, otherwise 1.
    return ok ? 0 : 1;
}
