/*
 * Registers screenshot entries for the daily cards, polls and schedules modules of the admin
 * dashboard. Each entry seeds documents into the test store, shows the dashboard page, and then
 * runs a prepare step built by moduleShown. That step selects the module by its title, waits for
 * the module's screen widget, and then waits on a condition that matches the seeded data. Entries
 * with a dialog open a modal sheet over the prepared view and return it, or null when no sheet of
 * that type is topmost. The counts waited on (three cards, two polls) have to change along with
 * the seed functions.
 */
#include "tests/screens/screen_table.h"

#include "app/content/daily_cards/daily_content_management_view.h"
#include "app/content/daily_cards/daily_share_dialog.h"
#include "app/content/polls/poll_create_dialog.h"
#include "app/content/polls/poll_management_view.h"
#include "app/content/study_plans/schedule_management_view.h"
#include "app/dashboard/admin_dashboard.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_list_model.h"

#include <QPlainTextEdit>

namespace veltora::test {

namespace {

using content::DailyContentManagementView;
using content::PollManagementView;
using content::ScheduleManagementView;
using firestore::Array;
using firestore::Map;

// Module titles handed to AdminDashboard::selectModule; prepare then waits for the matching screen
// to appear under that title.
const QString kDaily = QStringLiteral("Güncel Bilgi Radarı");
const QString kPolls = QStringLiteral("Anket Yönetimi");
const QString kSchedules = QStringLiteral("Ders Programı");

void seedCards(ScreenContext &context)
{
    const struct
    {
        const char *id;
        const char *title;
        const char *category;
        const char *color;
    } cards[] = {
        {"kart1", "Türkiye'nin Yeni Orta Vadeli Programı ve Enflasyon Hedefleri Açıklandı",
         "EKONOMİ", "amber"},
        {"kart2", "Anayasa Mahkemesi'nin Yapısı: Üye Sayısı ve Seçim Usulü", "VATANDAŞLIK",
         "purple"},
        {"kart3", "UNESCO Dünya Mirası Listesine Giren Son Eserimiz", "KÜLTÜR", "teal"},
    };
    // Creation times are in milliseconds since the epoch, and each card is one hour (3600000 ms)
    // older than the one before, so kart1, kart2 and kart3 get strictly decreasing createdAt
    // values.
    qint64 created = 1760000000000;
    for (const auto &card : cards) {
        // Titles and categories hold non-ASCII text, so they are read as UTF-8, while the ASCII
        // ids go through fromLatin1.
        const QString title = QString::fromUtf8(card.title);
        // Each card is written under daily_contents/ with its id as the document id. All three
        // share text, tag, date and zero likes, and differ in title, category, colour and
        // createdAt.
        context.set(QStringLiteral("daily_contents/") + QString::fromLatin1(card.id),
                    {{"title", title},
                     {"text", "Bu kart, sınavda sıkça sorulan güncel bir konuyu özetler ve "
                              "adayların hızlı tekrar yapmasını sağlar."},
                     {"description", "Özet"},
                     {"examQuestionTip", "Örnek Soru: Aşağıdakilerden hangisi doğrudur?"},
                     {"category", QString::fromUtf8(card.category)},
                     {"tag", "💡 Hap Bilgi"},
                     {"hedefSinav", "herkes"},
                     {"color", card.color},
                     {"date", "2026-12-14"},
                     {"likes", 0},
                     {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(created)}});
        created -= 3600000;
    }
}

void seedPolls(ScreenContext &context)
{
    // A well-formed poll with three options, a votes map keyed by user id, and an active status.
    context.set(QStringLiteral("polls/anket1"),
                {{"question", "Deneme sınavları hangi gün yapılsın? Hafta sonu mu hafta içi mi?"},
                 {"options", Array{"Cumartesi", "Pazar", "Çarşamba"}},
                 {"target", "all"},
                 {"votes", Map{{"u1", 0}, {"u2", 1}, {"u3", 0}}},
                 {"status", "active"},
                 {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(1760000000000)}});
    // The second poll stores options as a single string rather than an array and has no votes or
    // status field. pollsShown still waits for two rows, so the list has to show this document as
    // well.
    context.set(QStringLiteral("polls/anket2"),
                {{"question", "En çok zorlandığınız KPSS dersi hangisi?"},
                 {"options", "bozuk"},
                 {"target", "kpss_lisans"},
                 {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(1750000000000)}});
}

void seedSchedule(ScreenContext &context)
{
    // One schedule document with three day maps holding three, two and four subject strings; the
    // third day's third subject is one literal split over two lines.
    context.set(QStringLiteral("schedules/kpss_lisans"),
                {{"days", Array{Map{{"subjects", Array{"Temel Kavramlar", "Tarih", "Coğrafya"}}},
                                Map{{"subjects", Array{"Rasyonel Sayılar", "Vatandaşlık"}}},
                                Map{{"subjects", Array{"Paragraf", "Problemler",
                                                       "Osmanlı "
                                                       "Kültür ve Medeniyeti",
                                                       "İklim"}}}}}});
}

// Builds a prepare step in which the page must be the AdminDashboard from dashboardPage, because
// it is cast without a check. The step returns false if the dashboard does not show or if no
// screen of type T turns up after the module is selected; otherwise the result of ready decides.
template<typename T>
std::function<bool(ScreenContext &, QWidget *)> moduleShown(
    const QString &module, std::function<bool(ScreenContext &, T *)> ready)
{
    return [module, ready](ScreenContext &context, QWidget *page) {
        auto dashboard = static_cast<dashboard::AdminDashboard *>(page);
        if (!context.dashboardShown(dashboard))
            return false;
        dashboard->selectModule(module);
        if (!context.waitFor([&] { return screenOf<T>(page) != nullptr; }))
            return false;
        return ready(context, screenOf<T>(page));
    };
}

// Selects the tab and waits until it reflects all three seeded cards. That means three published
// rows, three share tiles, or, for any other tab such as the create tab, a first statistic reading
// "3".
std::function<bool(ScreenContext &, QWidget *)> dailyTab(int tab)
{
    return moduleShown<DailyContentManagementView>(kDaily, [tab](ScreenContext &context,
                                                                 DailyContentManagementView *view) {
        view->selectTab(tab);
        if (tab == DailyContentManagementView::PublishedTab)
            return context.waitFor([&] { return view->publishedModel()->rowCount() == 3; });
        if (tab == DailyContentManagementView::ShareTab)
            return context.waitFor([&] { return view->shareTiles().size() == 3; });
        return context.waitFor([&] { return view->statValues().first() == "3"; });
    });
}

std::function<bool(ScreenContext &, QWidget *)> pollsShown()
{
    return moduleShown<PollManagementView>(kPolls, [](ScreenContext &context,
                                                      PollManagementView *view) {
        return context.waitFor([&] { return view->model()->rowCount() == 2; });
    });
}

// Waits for loading to end before the optional switch to bulk text mode, so that in text mode the
// switch follows the load.
std::function<bool(ScreenContext &, QWidget *)> scheduleShown(bool textMode)
{
    return moduleShown<ScheduleManagementView>(kSchedules, [textMode](ScreenContext &context,
                                                                      ScheduleManagementView *view) {
        if (!context.waitFor([&] { return !view->isLoading(); }))
            return false;
        if (textMode)
            view->switchToBulkMode();
        return true;
    });
}

} // namespace

QList<ScreenEntry> cardsPollsSchedulesScreens()
{
    return {
        {.name = "daily/create",
         .seed = seedCards,
         .page = dashboardPage,
         .prepare = dailyTab(DailyContentManagementView::CreateTab)},
        {.name = "daily/share-centre",
         .seed = seedCards,
         .page = dashboardPage,
         .prepare = dailyTab(DailyContentManagementView::ShareTab)},
        {.name = "daily/published",
         .seed = seedCards,
         .page = dashboardPage,
         .prepare = dailyTab(DailyContentManagementView::PublishedTab)},
        {.name = "daily/share-dialog",
         .seed = seedCards,
         .page = dashboardPage,
         .prepare = dailyTab(DailyContentManagementView::PublishedTab),
         .dialog = [](ScreenContext &, QWidget *page) -> ui::ModalSheet * {
             // Opens the share dialog for the first seeded card and returns it if it is the
             // topmost share sheet over the view.
             auto view = screenOf<DailyContentManagementView>(page);
             view->showShareDialog(QStringLiteral("kart1"));
             return ui::ModalSheet::topmost<content::DailyShareDialog>(view);
         }},
        {.name = "daily/delete-card",
         .seed = seedCards,
         .page = dashboardPage,
         .prepare = dailyTab(DailyContentManagementView::PublishedTab),
         .dialog = [](ScreenContext &, QWidget *page) -> ui::ModalSheet * {
             auto view = screenOf<DailyContentManagementView>(page);
             // Asks to delete the second card; the title is passed separately from the id and is
             // shorter than the seeded title.
             view->confirmDelete(QStringLiteral("kart2"),
                                 QStringLiteral("Anayasa Mahkemesi'nin Yapısı"));
             return ui::ModalSheet::topmost<ui::ConfirmSheet>(view);
         }},
        {.name = "polls/list", .seed = seedPolls, .page = dashboardPage, .prepare = pollsShown()},
        {.name = "polls/new-poll",
         .seed = seedPolls,
         .page = dashboardPage,
         .prepare = pollsShown(),
         .dialog = [](ScreenContext &, QWidget *page) -> ui::ModalSheet * {
             // Adds kMaxOptions option rows on top of whatever rows the dialog starts with, so the
             // sheet is captured with a long option list.
             auto dialog = screenOf<PollManagementView>(page)->showCreatePollDialog();
             for (int i = 0; i < content::PollCreateDialog::kMaxOptions; ++i)
                 dialog->addOption();
             return dialog;
         }},
        {.name = "schedules/list",
         .seed = seedSchedule,
         .page = dashboardPage,
         .prepare = scheduleShown(false)},
        {.name = "schedules/text",
         .seed = seedSchedule,
         .page = dashboardPage,
         .prepare = scheduleShown(true)},
        {.name = "schedules/empty-plan",
         .seed = seedSchedule,
         .page = dashboardPage,
         .prepare = scheduleShown(true),
         .dialog = [](ScreenContext &, QWidget *page) -> ui::ModalSheet * {
             auto view = screenOf<ScheduleManagementView>(page);
             // Replaces the bulk text with only a comma and a line break, so no subject names
             // remain. After saving, the entry returns the ConfirmSheet topmost over the view, or
             // null if there is none.
             view->textArea()->setPlainText(QStringLiteral(",\n"));
             view->saveSchedule();
             return ui::ModalSheet::topmost<ui::ConfirmSheet>(view);
         }},
    };
}

} // namespace veltora::test
