// Module screens benchmark: screens that show a live list or counts, each over an embedded
// store holding 100, 10,000 and 100,000 documents of its collections as the mobile
// application and the blog site store them (the blog's articles of 3 KB and the test list
// at 10,000 at most). For each screen and size one child process fills a store and another
// opens the screen at 1280x720 and measures: the time from building the screen to its
// first paint with its content, the longest block of the screen's thread meanwhile and
// for a second after, and the resident memory then; for the test list also the resident
// memory after scrolling to its end and back.
// Prints a table and each screen's budgets: at the largest size, first paint at most 3x
// the same screen's at 100 documents, longest block under 50 ms, memory within 100 MB of
// the 100-document screen; the test list's scroll to the end and back within 20 MB.

#include "app/content/blog_analytics_tab.h"
#include "app/content/blog_article_store.h"
#include "app/content/blog_management_view.h"
#include "app/content/poll_management_view.h"
#include "app/content/poll_store.h"
#include "app/content/video_management_view.h"
#include "app/content/video_store.h"
#include "app/dashboard/staff_context.h"
#include "app/members/admin_request.h"
#include "app/members/ranking_view.h"
#include "app/members/reports_management_view.h"
#include "app/members/user_management_view.h"
#include "app/questions/practice_test.h"
#include "app/questions/question_reports_view.h"
#include "app/questions/test_approval_card.h"
#include "app/questions/test_list_view.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_count.h"
#include "app/ui/live_list_model.h"
#include "bench/common/bench_child.h"
#include "bench/firestore/ui_block_meter.h"
#include "bench/test_list/practice_test_seed.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QScrollBar>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using namespace veltora;
using firestore::Array;
using firestore::Map;
using firestore::Timestamp;
using veltora::bench::residentKb;
using veltora::bench::runChildStep;
using veltora::bench::seedThenMeasure;

constexpr int kBatch = 500;

QString storeIn(const QString &dir)
{
    return dir + QStringLiteral("/veltora_store.db");
}

/// Writes `count` documents made by `make` (number -> path and fields) in batches.
void fill(firestore::Firestore &db, int count,
          const std::function<std::pair<QString, Map>(int)> &make)
{
    for (int done = 0; done < count;) {
        firestore::WriteBatch batch = db.batch();
        for (int i = 0; i < kBatch && done < count; ++i, ++done) {
            const auto [path, fields] = make(done);
            batch.set(db.doc(path), fields);
        }
        QCoro::waitFor(batch.commit());
    }
}

Timestamp at(int i)
{
    return Timestamp{1700000000 + i, 0};
}

void seedRequests(firestore::Firestore &db, int count)
{
    using R = members::AdminRequest;
    const QStringList types{R::profanity, R::reportMessage, R::bug, R::suggestion,
                            R::examChange, R::guidanceQuestion, R::report};
    fill(db, count, [&](int i) {
        return std::pair{
            R::kCollection + QStringLiteral("/r%1").arg(i, 6, 10, QLatin1Char('0')),
            Map{{QStringLiteral("type"), types.at(i % types.size())},
                {QStringLiteral("status"), i % 3 == 0 ? R::pending : R::resolved},
                {QStringLiteral("createdAt"), at(i)},
                {QStringLiteral("userId"), QStringLiteral("u%1").arg(i % 500)},
                {QStringLiteral("userName"), QStringLiteral("Üye %1").arg(i % 500)},
                {QStringLiteral("reportedUserId"), QStringLiteral("u%1").arg((i + 7) % 500)},
                {QStringLiteral("reportedUserName"), QStringLiteral("Üye %1").arg((i + 7) % 500)},
                {QStringLiteral("message"),
                 QStringLiteral("Bildirim %1: uygulamada bir sorun var, bakar mısınız?").arg(i)},
                {QStringLiteral("reason"), QStringLiteral("Uygunsuz ifade")}}};
    });
}

void seedQuestionReports(firestore::Firestore &db, int count)
{
    const QStringList types{QStringLiteral("question_report"), QStringLiteral("shake_report"),
                            QStringLiteral("question_error")};
    fill(db, count, [&](int i) {
        return std::pair{
            QStringLiteral("admin_requests/q%1").arg(i, 6, 10, QLatin1Char('0')),
            Map{{QStringLiteral("type"), types.at(i % types.size())},
                {QStringLiteral("status"), i % 4 == 0 ? QStringLiteral("resolved")
                                                      : QStringLiteral("pending")},
                {QStringLiteral("createdAt"), at(i)},
                {QStringLiteral("testTitle"), QStringLiteral("Deneme Testi %1").arg(i % 300)},
                {QStringLiteral("questionText"),
                 QStringLiteral("Soru %1: aşağıdakilerden hangisi doğrudur?").arg(i)},
                {QStringLiteral("reason"), QStringLiteral("Cevap anahtarı yanlış")},
                {QStringLiteral("reporterName"), QStringLiteral("Üye %1").arg(i % 500)}}};
    });
}

void seedArticles(firestore::Firestore &db, int count)
{
    const QString paragraph = QStringLiteral(
        "Sınav haftasında düzenli çalışmak, kısa molalar vermek ve uykuyu ihmal etmemek "
        "başarının anahtarıdır. ");
    QString content;
    while (content.size() < 3000)
        content += paragraph;
    fill(db, count, [&](int i) {
        return std::pair{
            content::BlogArticleStore::kArticles + QStringLiteral("/a%1").arg(i, 6, 10,
                                                                               QLatin1Char('0')),
            Map{{QStringLiteral("title"), QStringLiteral("Makale %1").arg(i)},
                {QStringLiteral("content"), content},
                {QStringLiteral("category"), QStringLiteral("motivasyon")},
                {QStringLiteral("authorName"), QStringLiteral("Yazar %1").arg(i % 20)},
                {QStringLiteral("views"), (i * 37) % 5000},
                {QStringLiteral("reactions"),
                 Map{{QStringLiteral("clap"), i % 7}, {QStringLiteral("heart"), i % 5}}},
                {QStringLiteral("createdAt"), at(i)}}};
    });
}

void seedSubscribers(firestore::Firestore &db, int count)
{
    fill(db, count, [](int i) {
        return std::pair{content::BlogArticleStore::kSubscribers + QStringLiteral("/s%1").arg(i),
                         Map{{QStringLiteral("email"), QStringLiteral("okur%1@posta.test").arg(i)},
                             {QStringLiteral("createdAt"), at(i)}}};
    });
}

const QStringList &names()
{
    static const QStringList all{QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Mehmet Kaya"),
                                 QStringLiteral("Zeynep Demir"), QStringLiteral("Ali Çelik"),
                                 QStringLiteral("Elif Şahin"), QStringLiteral("Can Doğan")};
    return all;
}

Map gamification(int i)
{
    return Map{{QStringLiteral("xp"), qint64((i * 7919) % 100000)},
               {QStringLiteral("level"), qint64(1 + i % 60)}};
}

void seedMembers(firestore::Firestore &db, int count)
{
    fill(db, count, [](int i) {
        return std::pair{
            QStringLiteral("users/u%1").arg(i, 6, 10, QLatin1Char('0')),
            Map{{QStringLiteral("role"), i % 50 == 0 ? QStringLiteral("admin") : QStringLiteral("user")},
                {QStringLiteral("displayName"), names().at(i % names().size())},
                {QStringLiteral("email"), QStringLiteral("uye%1@veltora.test").arg(i)},
                {QStringLiteral("lastUpdated"), at(i)},
                {QStringLiteral("veltoraPoints"), qint64(i % 5000)},
                {QStringLiteral("premiumTier"), qint64(i % 5)},
                {QStringLiteral("gamificationData"), gamification(i)}}};
    });
}

void seedProfiles(firestore::Firestore &db, int count)
{
    fill(db, count, [](int i) {
        return std::pair{
            QStringLiteral("public_profiles/u%1").arg(i, 6, 10, QLatin1Char('0')),
            Map{{QStringLiteral("role"), QStringLiteral("user")},
                {QStringLiteral("displayName"), names().at(i % names().size())},
                {QStringLiteral("examType"), i % 2 == 0 ? QStringLiteral("kpss_lisans")
                                                        : QStringLiteral("yks_tyt")},
                {QStringLiteral("premiumTier"), qint64(i % 4)},
                {QStringLiteral("gamificationData"), gamification(i)}}};
    });
}

void seedPolls(firestore::Firestore &db, int count)
{
    fill(db, count, [](int i) {
        return std::pair{
            content::PollStore::kCollection + QStringLiteral("/p%1").arg(i, 6, 10, QLatin1Char('0')),
            Map{{QStringLiteral("question"), QStringLiteral("Anket %1: hangi konu zor?").arg(i)},
                {QStringLiteral("options"), Array{QStringLiteral("Tarih"), QStringLiteral("Coğrafya"),
                                                  QStringLiteral("Matematik")}},
                {QStringLiteral("votes"), Map{{QStringLiteral("0"), i % 9}, {QStringLiteral("1"), i % 5}}},
                {QStringLiteral("target"), QStringLiteral("all")},
                {QStringLiteral("createdAt"), at(i)}}};
    });
}

void seedVideos(firestore::Firestore &db, int count)
{
    fill(db, count, [](int i) {
        return std::pair{
            content::VideoStore::kCollection + QStringLiteral("/v%1").arg(i, 6, 10, QLatin1Char('0')),
            Map{{QStringLiteral("title"), QStringLiteral("Ders %1: Osmanlı Kuruluş Dönemi").arg(i)},
                {QStringLiteral("instructor"), names().at(i % names().size())},
                {QStringLiteral("subject"), QStringLiteral("tarih")},
                {QStringLiteral("examType"), QStringLiteral("kpss")},
                {QStringLiteral("sourceType"), QStringLiteral("youtube")},
                {QStringLiteral("youtubeVideoId"), QStringLiteral("abc%1").arg(i)},
                {QStringLiteral("viewsCount"), qint64(i % 1000)},
                {QStringLiteral("isFree"), i % 3 == 0},
                {QStringLiteral("createdAt"), at(i)}}};
    });
}

/// A screen: how its store is filled, how it is made, and when its content is there
/// (besides its lists and counts, which every screen waits for).
struct Screen
{
    const char *name;
    std::function<void(firestore::Firestore &, int)> seed;
    std::function<QWidget *()> make;
    std::function<bool(QWidget *)> ready = [](QWidget *) { return true; };
    QList<int> sizes{100, 10000, 100000};
    /// Its first paint does not wait for its counts: they fill its chips as they arrive.
    bool countsAfterPaint = false;
};

dashboard::StaffContext headManager()
{
    dashboard::StaffContext staff;
    staff.role = QStringLiteral("yonetici");
    return staff;
}

content::BlogManagementView *blogAt(content::BlogManagementView::Tab tab)
{
    auto view = new content::BlogManagementView(QStringLiteral("Ölçüm"));
    view->selectTab(tab);
    return view;
}

const QList<Screen> &screens()
{
    static const QList<Screen> all{
        {"requests centre", seedRequests, [] { return new members::ReportsManagementView; }},
        {"question reports", seedQuestionReports,
         [] { return new questions::QuestionReportsView(headManager()); },
         [](QWidget *) { return true; }, {100, 10000, 100000}, true},
        {"blog articles", seedArticles,
         [] { return blogAt(content::BlogManagementView::Articles); },
         [](QWidget *) { return true; }, {100, 10000}},
        {"blog analytics", seedArticles,
         [] { return blogAt(content::BlogManagementView::Analytics); },
         [](QWidget *w) {
             return !static_cast<content::BlogManagementView *>(w)->analyticsTab()->isLoading();
         },
         {100, 10000}},
        {"blog bulletin", seedSubscribers,
         [] { return blogAt(content::BlogManagementView::Bulletin); }},
        {"members", seedMembers,
         [] {
             dashboard::StaffContext staff = headManager();
             staff.uid = QStringLiteral("staff-uid");
             return new members::UserManagementView(staff.role, staff);
         }},
        {"leaderboard", seedProfiles, [] { return new members::RankingView; }},
        {"polls", seedPolls, [] { return new content::PollManagementView; }},
        {"videos", seedVideos, [] { return new content::VideoManagementView; }},
        {"test list", bench::fillPracticeTests,
         [] { return new questions::TestListView(headManager(), nullptr); },
         [](QWidget *w) { return !static_cast<questions::TestListView *>(w)->isLoading(); },
         {100, 10000}},
    };
    return all;
}

/// Whether every shown list of `screen` has its first rows laid out (or is empty) and,
/// with `counts`, every count of it has its first number.
bool contentShown(QWidget *screen, bool counts)
{
    for (ui::CardListView *list : screen->findChildren<ui::CardListView *>()) {
        if (!list->isVisible())
            continue;
        if (list->model()->state() == ui::LiveListModel::State::Loading)
            return false;
        if (list->model()->rowCount() > 0 && list->cards().isEmpty())
            return false;
    }
    if (!counts)
        return true;
    // Counts of pages not shown (a tab not selected) do not count yet.
    for (ui::LiveCount *count : screen->findChildren<ui::LiveCount *>()) {
        auto owner = qobject_cast<QWidget *>(count->parent());
        if ((!owner || owner->isVisible()) && count->count() < 0 && count->errorText().isEmpty())
            return false;
    }
    return true;
}

/// Notes the first paint of the screen (or of a widget in it) once its content is there.
class PaintWatch : public QObject
{
public:
    QWidget *screen = nullptr;
    std::function<bool()> ready;
    QElapsedTimer clock;
    qint64 firstPaintNs = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (firstPaintNs < 0 && event->type() == QEvent::Paint && screen) {
            auto widget = qobject_cast<QWidget *>(watched);
            if (widget && (widget == screen || screen->isAncestorOf(widget)) && ready())
                firstPaintNs = clock.nsecsElapsed();
        }
        return false;
    }
};

int screenIndex()
{
    return qEnvironmentVariableIntValue("VELTORA_BENCH_SCREEN");
}

int seed(const QString &dir, int count)
{
    firestore::Firestore db(std::make_unique<firestore::EmbeddedBackend>(storeIn(dir)));
    screens().at(screenIndex()).seed(db, count);
    return 0;
}

/// For the test list: scrolls it to its end and back, a screen at a time.
void scrollToEndAndBack(questions::TestListView *list)
{
    QScrollBar *bar = list->cardList()->verticalScrollBar();
    const int step = qMax(1, list->cardList()->viewport()->height());
    for (int value = 0; value < bar->maximum(); value += step) {
        bar->setValue(value);
        QCoreApplication::processEvents();
    }
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    for (int value = bar->maximum(); value > 0; value -= step) {
        bar->setValue(value);
        QCoreApplication::processEvents();
    }
    bar->setValue(0);
    bench::runEvents(300);
}

int measure(const QString &dir, int count)
{
    const Screen &screen = screens().at(screenIndex());
    firestore::Firestore db(std::make_unique<firestore::EmbeddedBackend>(storeIn(dir)));
    firestore::Firestore::setInstance(&db);
    bench::runEvents(100);
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    bench::UiBlockMeter meter;
    meter.start();
    watch.clock.start();
    std::unique_ptr<QWidget> widget(screen.make());
    watch.screen = widget.get();
    watch.ready = [&] {
        return contentShown(widget.get(), !screen.countsAfterPaint) && screen.ready(widget.get());
    };
    widget->resize(1280, 720);
    widget->show();
    const bool painted = bench::runEventsUntil([&] { return watch.firstPaintNs >= 0; }, 120000);
    bench::runEvents(1000);
    meter.stop();
    const qint64 rssKb = residentKb();
    qint64 scrolledKb = 0;
    if (auto list = qobject_cast<questions::TestListView *>(widget.get())) {
        scrollToEndAndBack(list);
        scrolledKb = residentKb();
    }
    std::printf("%d %.1f %.1f %lld %lld %d\n", count, watch.firstPaintNs / 1e6,
                meter.longestBlockMs(), rssKb, scrolledKb, painted ? 1 : 0);
    widget.reset();
    firestore::Firestore::setInstance(nullptr);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const auto seedStep = [&argc, argv](const QString &dir, int count) {
        QCoreApplication app(argc, argv);
        return seed(dir, count);
    };
    const auto measureStep = [&argc, argv](const QString &dir, int count) {
        QApplication app(argc, argv);
        return measure(dir, count);
    };
    if (const std::optional<int> child = runChildStep(args, seedStep, measureStep))
        return *child;

    QCoreApplication app(argc, argv);
    std::printf("module screens at 1280x720 (head manager; first paint with content, longest "
                "block of the screen's thread, resident memory):\n");
    std::printf("| screen | documents | first paint | longest block | resident memory |\n");
    std::printf("|---|---|---|---|---|\n");
    QStringList verdicts;
    bool allMet = true;
    for (int s = 0; s < screens().size(); ++s) {
        const Screen &screen = screens().at(s);
        qputenv("VELTORA_BENCH_SCREEN", QByteArray::number(s));
        double smallPaint = -1;
        qint64 smallKb = 0;
        bool met = true;
        QString detail;
        for (int count : screen.sizes) {
            const QList<QByteArray> f
                = seedThenMeasure(QCoreApplication::applicationFilePath(), count, screen.name);
            if (f.size() != 6 || f[5] != "1") {
                if (f.size() == 6)
                    std::fprintf(stderr, "%s, %d documents: no first paint with content\n",
                                 screen.name, count);
                std::printf("| %s | %d | failed | | |\n", screen.name, count);
                met = false;
                continue;
            }
            const double paint = f[1].toDouble();
            const double block = f[2].toDouble();
            const qint64 kb = f[3].toLongLong();
            const qint64 scrolledKb = f[4].toLongLong();
            if (count == screen.sizes.first()) {
                smallPaint = paint;
                smallKb = kb;
                std::printf("| %s | %d | %.1f ms | %.1f ms | %.1f MB |\n", screen.name, count,
                            paint, block, kb / 1024.0);
            } else {
                std::printf("| %s | %d | %.1f ms (%.1fx) | %.1f ms | %.1f MB (+%.1f MB) |\n",
                            screen.name, count, paint, paint / smallPaint, block, kb / 1024.0,
                            (kb - smallKb) / 1024.0);
            }
            if (scrolledKb > 0) {
                std::printf("| %s, scrolled to the end and back | %d | | | %.1f MB (%+.1f MB) |\n",
                            screen.name, count, scrolledKb / 1024.0, (scrolledKb - kb) / 1024.0);
                met = met && scrolledKb - kb < 20 * 1024;
            }
            if (count == screen.sizes.last() && count != screen.sizes.first())
                met = met && paint <= 3 * smallPaint && (kb - smallKb) < 100 * 1024;
            met = met && block < 50;
        }
        allMet = allMet && met;
        verdicts.append(QStringLiteral("%1: %2").arg(QString::fromUtf8(screen.name),
                                                   met ? QStringLiteral("met")
                                                       : QStringLiteral("NOT met")));
        std::fflush(stdout);
    }
    std::printf("budgets (largest size: first paint at most 3x the 100-document screen's, "
                "memory within 100 MB of it; longest block under 50 ms; test list scrolled "
                "to the end and back within 20 MB):\n%s\n",
                qPrintable(verdicts.join(QStringLiteral("; "))));
    std::printf("all budgets: %s\n", allMet ? "met" : "NOT met");
    std::fflush(stdout);
    return 0;
}
