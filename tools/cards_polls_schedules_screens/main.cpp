// Draws the daily information cards, the polls and the study schedules on a temporary
// embedded store with a few sample documents and writes pictures of them.
//   cards_polls_schedules_screens FOLDER   writes daily_*.png, polls_*.png and
//                                          schedules_*.png into FOLDER

#include "app/content/daily_content_management_view.h"
#include "app/content/poll_create_dialog.h"
#include "app/content/poll_management_view.h"
#include "app/content/schedule_management_view.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include "tools/screenshot_kit/screenshot_kit.h"
#include "tools/screenshot_kit/screenshot_window.h"

#include <QApplication>
#include <QPlainTextEdit>

using namespace veltora;
using firestore::Array;
using firestore::Map;
using tools::ScreenshotHome;
using tools::ScreenshotKit;
using tools::ScreenshotWindow;

namespace {

// Seeds four daily cards, two polls with fixed ids and one study schedule, matching the counts
// that main waits for.
void seed(firestore::Firestore &db)
{
    const struct
    {
        const char *title;
        const char *category;
        const char *tag;
        const char *color;
    } cards[] = {
        {"Orta Vadeli Program 2027-2029 Açıklandı", "EKONOMİ", "🔥 Öncelikli", "amber"},
        {"Anayasa Mahkemesi: Üye Sayısı ve Seçim Usulü", "VATANDAŞLIK", "⭐ Önemli", "purple"},
        {"UNESCO Dünya Mirası Listesine Giren Son Eserimiz", "KÜLTÜR", "💡 Hap Bilgi", "teal"},
        {"KPSS 2026 Başvuru Takvimi", "KPSS", "🎯 Sınav Taktiği", "cyan"},
    };
    // created starts at 1760000000000 ms and drops by 3600000 ms (one hour) per card, so the four
    // cards get 1760000000000, 1759996400000, 1759992800000 and 1759989200000; array order is
    // newest first.
    qint64 created = 1760000000000;
    for (const auto &card : cards) {
        QCoro::waitFor(
            db.collection(QStringLiteral("daily_contents"))
                .add({{"title", QString::fromUtf8(card.title)},
                      {"text", "Adayların bilmesi gereken güncel gelişmenin kısa "
                               "özeti; sınavda kavram sorusu olarak çıkabilir."},
                      {"description", "Özet"},
                      {"examQuestionTip", "Örnek Soru: Aşağıdakilerden hangisi "
                                          "doğrudur?"},
                      {"category", QString::fromUtf8(card.category)},
                      {"tag", QString::fromUtf8(card.tag)},
                      {"hedefSinav", "herkes"},
                      {"color", card.color},
                      {"date", "2026-12-14"},
                      {"likes", 0},
                      {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(created)}}));
        created -= 3600000;
    }
    // set() on a fixed path writes polls/anket1 under that id; its createdAt of 1760000000000 ms
    // is later than anket2's 1750000000000 ms.
    QCoro::waitFor(
        db.doc(QStringLiteral("polls/anket1"))
            .set({{"question", "Deneme sınavları hangi gün yapılsın?"},
                  {"options", Array{"Cumartesi", "Pazar"}},
                  {"target", "all"},
                  {"votes", Map{{"u1", 0}, {"u2", 1}, {"u3", 0}}},
                  {"status", "active"},
                  {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(1760000000000)}}));
    // The second poll has four options and one votes entry; together with anket1 it makes the two
    // rows that main waits for.
    QCoro::waitFor(
        db.doc(QStringLiteral("polls/anket2"))
            .set({{"question", "En çok zorlandığınız KPSS dersi hangisi?"},
                  {"options", Array{"Tarih", "Coğrafya", "Matematik", "Türkçe"}},
                  {"target", "kpss_lisans"},
                  {"votes", Map{{"u1", 2}}},
                  {"status", "active"},
                  {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(1750000000000)}}));
    // One schedule document, kpss_lisans, whose three days hold 3, 2 and 4 subjects.
    QCoro::waitFor(
        db.doc(QStringLiteral("schedules/kpss_lisans"))
            .set({{"days", Array{Map{{"subjects", Array{"Temel Kavramlar", "Tarih", "Coğrafya"}}},
                                 Map{{"subjects", Array{"Rasyonel Sayılar", "Vatandaşlık"}}},
                                 Map{{"subjects", Array{"Paragraf", "Problemler",
                                                        "İslamiyet Öncesi", "İklim"}}}}}}));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // With no usable folder the run stops with 2, before any store or window exists.
    const QString folder = ScreenshotKit::folderArgument(argc, argv,
                                                         "cards_polls_schedules_screens");
    if (folder.isEmpty())
        return 2;
    ScreenshotHome home;
    firestore::Firestore &db = home.db();
    ui::Theme::apply(app);

    // Seeding comes before any view, so each view's first query already sees the documents.
    seed(db);

    // Each `ok = picture(...) && ok` calls picture first, so a failure never stops the later
    // pictures from being taken.
    bool ok = true;
    {
        ScreenshotWindow window(folder);
        auto view = new content::DailyContentManagementView;
        window.show(view);
        // The first stat is compared as text; "4" is the count of the four seeded cards. The
        // wait's result is ignored.
        ScreenshotKit::waitFor([&] { return view->statValues().first() == "4"; });
        ok = window.picture(QStringLiteral("daily_create.png"), 400) && ok;
        // The window is widened to 1600x900 and the form is filled in, so the wide picture shows a
        // form with text in it.
        window.resize(1600, 900);
        view->titleField()->setText(QStringLiteral("Haftanın Ekonomi Takip Listesi"));
        view->descriptionField()->setText(QStringLiteral("Faiz kararı, enflasyon verisi ve "
                                                         "bütçe açıklaması bu hafta gündemde."));
        ok = window.picture(QStringLiteral("daily_create_wide.png"), 400) && ok;
        // The window returns to 1280x720 before the remaining pictures.
        window.resize(1280, 720);
        view->selectTab(content::DailyContentManagementView::ShareTab);
        // One share tile is expected for each of the four cards.
        ScreenshotKit::waitFor([&] { return view->shareTiles().size() == 4; });
        ok = window.picture(QStringLiteral("daily_share_centre.png"), 400) && ok;
        view->selectTab(content::DailyContentManagementView::PublishedTab);
        ScreenshotKit::waitFor([&] { return view->publishedModel()->rowCount() == 4; });
        ok = window.picture(QStringLiteral("daily_published.png"), 400) && ok;
        ok = window.minimumSizePicture(QStringLiteral("daily_published_1024x640.png"), 400) && ok;
        // idAt(0) takes the first published row, which exists only once the wait above has seen
        // four rows.
        view->showShareDialog(view->publishedModel()->idAt(0));
        ok = window.picture(QStringLiteral("daily_share_dialog.png"), 400) && ok;
    }
    {
        ScreenshotWindow window(folder);
        auto view = new content::PollManagementView;
        window.show(view);
        ScreenshotKit::waitFor([&] { return view->model()->rowCount() == 2; });
        ok = window.picture(QStringLiteral("polls_list.png"), 400) && ok;
        ok = window.minimumSizePicture(QStringLiteral("polls_list_1024x640.png"), 300) && ok;
        // The dialog is returned so that one more option row can be added before its picture is
        // taken.
        content::PollCreateDialog *dialog = view->showCreatePollDialog();
        dialog->addOption();
        ok = window.picture(QStringLiteral("polls_new_poll.png"), 400) && ok;
    }
    {
        ScreenshotWindow window(folder);
        auto view = new content::ScheduleManagementView;
        window.show(view);
        // The list picture is taken once loading has ended; bulk mode then shows the same
        // schedules as text.
        ScreenshotKit::waitFor([&] { return !view->isLoading(); });
        ok = window.picture(QStringLiteral("schedules_list.png"), 400) && ok;
        ok = window.minimumSizePicture(QStringLiteral("schedules_list_1024x640.png"), 300) && ok;
        view->switchToBulkMode();
        ok = window.picture(QStringLiteral("schedules_text.png"), 300) && ok;
    }

    // The global store instance is cleared before home goes out of scope; the exit code is 0 only
    // when every picture was written.
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
