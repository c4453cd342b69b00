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

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

using namespace veltora;
using firestore::Array;
using firestore::Map;
using tools::ScreenshotHome;
using tools::ScreenshotKit;

namespace {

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
    QCoro::waitFor(
        db.doc(QStringLiteral("polls/anket1"))
            .set({{"question", "Deneme sınavları hangi gün yapılsın?"},
                  {"options", Array{"Cumartesi", "Pazar"}},
                  {"target", "all"},
                  {"votes", Map{{"u1", 0}, {"u2", 1}, {"u3", 0}}},
                  {"status", "active"},
                  {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(1760000000000)}}));
    QCoro::waitFor(
        db.doc(QStringLiteral("polls/anket2"))
            .set({{"question", "En çok zorlandığınız KPSS dersi hangisi?"},
                  {"options", Array{"Tarih", "Coğrafya", "Matematik", "Türkçe"}},
                  {"target", "kpss_lisans"},
                  {"votes", Map{{"u1", 2}}},
                  {"status", "active"},
                  {"createdAt", firestore::Timestamp::fromMillisecondsSinceEpoch(1750000000000)}}));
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
    if (argc < 2) {
        std::fprintf(stderr, "usage: cards_polls_schedules_screens FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(folder.path());
    ScreenshotHome home;
    firestore::Firestore &db = home.db();
    ui::Theme::apply(app);

    seed(db);

    bool ok = true;
    const auto picture = [&](QWidget *window, const char *name) {
        ok = ScreenshotKit::grab(window, folder.filePath(QString::fromLatin1(name))) && ok;
    };
    const auto windowWith = [](QWidget *screen, int width, int height) {
        auto window = new QWidget;
        auto layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        window->resize(width, height);
        window->show();
        return window;
    };

    {
        auto view = new content::DailyContentManagementView;
        std::unique_ptr<QWidget> window(windowWith(view, 1280, 720));
        ScreenshotKit::waitFor([&] { return view->statValues().first() == "4"; });
        ScreenshotKit::settle(400);
        picture(window.get(), "daily_create.png");
        window->resize(1600, 900);
        view->titleField()->setText(QStringLiteral("Haftanın Ekonomi Takip Listesi"));
        view->descriptionField()->setText(QStringLiteral("Faiz kararı, enflasyon verisi ve "
                                                         "bütçe açıklaması bu hafta gündemde."));
        ScreenshotKit::settle(400);
        picture(window.get(), "daily_create_wide.png");
        window->resize(1280, 720);
        view->selectTab(content::DailyContentManagementView::ShareTab);
        ScreenshotKit::waitFor([&] { return view->shareTiles().size() == 4; });
        ScreenshotKit::settle(400);
        picture(window.get(), "daily_share_centre.png");
        view->selectTab(content::DailyContentManagementView::PublishedTab);
        ScreenshotKit::waitFor([&] { return view->publishedModel()->rowCount() == 4; });
        ScreenshotKit::settle(400);
        picture(window.get(), "daily_published.png");
        window->resize(1024, 640);
        ScreenshotKit::settle(400);
        picture(window.get(), "daily_published_1024x640.png");
        window->resize(1280, 720);
        view->showShareDialog(view->publishedModel()->idAt(0));
        ScreenshotKit::settle(400);
        picture(window.get(), "daily_share_dialog.png");
    }
    {
        auto view = new content::PollManagementView;
        std::unique_ptr<QWidget> window(windowWith(view, 1280, 720));
        ScreenshotKit::waitFor([&] { return view->model()->rowCount() == 2; });
        ScreenshotKit::settle(400);
        picture(window.get(), "polls_list.png");
        window->resize(1024, 640);
        ScreenshotKit::settle(300);
        picture(window.get(), "polls_list_1024x640.png");
        window->resize(1280, 720);
        content::PollCreateDialog *dialog = view->showCreatePollDialog();
        dialog->addOption();
        ScreenshotKit::settle(400);
        picture(window.get(), "polls_new_poll.png");
    }
    {
        auto view = new content::ScheduleManagementView;
        std::unique_ptr<QWidget> window(windowWith(view, 1280, 720));
        ScreenshotKit::waitFor([&] { return !view->isLoading(); });
        ScreenshotKit::settle(400);
        picture(window.get(), "schedules_list.png");
        window->resize(1024, 640);
        ScreenshotKit::settle(300);
        picture(window.get(), "schedules_list_1024x640.png");
        window->resize(1280, 720);
        view->switchToBulkMode();
        ScreenshotKit::settle(300);
        picture(window.get(), "schedules_text.png");
    }

    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
