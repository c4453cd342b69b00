// Module screens benchmark: screens that show a live list or counts, each over an embedded
// store holding 100, 10,000 and 100,000 documents of its collections as the mobile
// application, the blog site and the panel store them (the blog's articles of 3 KB at
// 10,000 at most, the test list empty, at 100 and at 10,000). For each screen and size one child process fills a store and another
// opens the screen at 1280x720 and measures: the time from building the screen to its
// first paint with its content, the longest block of the screen's thread meanwhile and
// for a second after, and the resident memory then; for the test list also the resident
// memory after scrolling to its end and back.
// Prints a table and each screen's budgets: at the largest size, first paint at most 3x
// the same screen's at the smallest size, longest block under 50 ms, memory within 100 MB
// of the smallest size's; the test list's first paint at 10,000 under 300 ms and its
// scroll to the end and back within 20 MB. VELTORA_BENCH_ONLY="name,name" opens only
// the screens named.
//
// With --actions it times instead what staff meet on the requests centre and question
// reports over 10,000, 100,000 and 1,000,000 documents of `admin_requests` (other sizes in
// VELTORA_BENCH_SIZES="n,n"): opening to the first write, the seven badges and the chips
// shown to their numbers, a resolve to its badges, the next page right after opening, one
// member's violations and history. Each store is filled once into the build folder's
// bench-cache and kept, and every round opens it anew; budget: each at the largest size
// within 100 ms, or within 3x of the smallest size's.

#include "app/content/blog/blog_analytics_tab.h"
#include "app/content/blog/blog_article_store.h"
#include "app/content/blog/blog_management_view.h"
#include "app/content/broadcasts/announcement_view.h"
#include "app/content/broadcasts/broadcast_store.h"
#include "app/content/daily_cards/daily_content_management_view.h"
#include "app/content/daily_cards/daily_content_store.h"
#include "app/content/decks/hap_bilgi_yonetim_screen.h"
#include "app/content/decks/hap_deck_store.h"
#include "app/content/polls/poll_management_view.h"
#include "app/content/polls/poll_store.h"
#include "app/content/videos/video_grid_view.h"
#include "app/content/videos/video_management_view.h"
#include "app/content/videos/video_store.h"
#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/staff_context.h"
#include "app/members/members/user_management_view.h"
#include "app/members/ranking/ranking_view.h"
#include "app/members/requests/admin_request.h"
#include "app/members/requests/report_card.h"
#include "app/members/requests/request_card.h"
#include "app/members/requests/request_tab_button.h"
#include "app/members/requests/user_history_dialog.h"
#include "app/members/requests/violation_counter.h"
#include "app/members/requests/reports_management_view.h"
#include "app/questions/bank/test_approval_card.h"
#include "app/questions/bank/test_list_view.h"
#include "app/questions/practice_test.h"
#include "app/questions/reports/question_report.h"
#include "app/questions/reports/question_reports_view.h"
#include "app/session/session_state.h"
#include "app/staff/accounts/admin_management_view.h"
#include "app/staff/chat/admin_chat_view.h"
#include "app/staff/chat/staff_chat_store.h"
#include "app/staff/promo_codes/promo_code_management_view.h"
#include "app/staff/promo_codes/promo_code_store.h"
#include "app/staff/storefront/market_management_view.h"
#include "app/staff/storefront/store_item_store.h"
#include "app/staff/tasks/admin_tasks_view.h"
#include "app/staff/tasks/staff_task_store.h"
#include "app/ui/card_list_view.h"
#include "app/ui/filter_chip.h"
#include "app/ui/filter_chip_row.h"
#include "app/ui/live_count.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "bench/common/bench_child.h"
#include "bench/firestore/ui_block_meter.h"
#include "bench/test_list/practice_test_seed.h"
#include "platform/auth/auth.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/core/default_app.h"
#include "platform/core/project_options.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "tests/firestore/await_task.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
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
using veltora::bench::useStore;
using veltora::firestore::conformance::awaitTask;

constexpr int kBatch = 500;

QString storeIn(const QString &dir)
{
    return dir + QStringLiteral("/veltora_store.db");
}

Timestamp at(int i)
{
    return Timestamp{1700000000 + i, 0};
}

QString padded(int i)
{
    return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

/// Documents of one collection as the mobile application, the blog site or the panel
/// store them: the path and the fields of the i-th.
struct Documents
{
    std::function<QString(int)> path;
    std::function<Map(int)> fields;
};

/// Paths `collection`/`prefix`000123.
std::function<QString(int)> numbered(const QString &collection, const QString &prefix)
{
    return [collection, prefix](int i) { return collection + QLatin1Char('/') + prefix + padded(i); };
}

/// Writes `count` documents of each of `collections` in batches.
void fill(firestore::Firestore &db, int count, const QList<Documents> &collections)
{
    for (const Documents &documents : collections) {
        for (int done = 0; done < count;) {
            firestore::WriteBatch batch = db.batch();
            for (int i = 0; i < kBatch && done < count; ++i, ++done)
                batch.set(db.doc(documents.path(done)), documents.fields(done));
            awaitTask(batch.commit());
        }
    }
}

const QStringList &names()
{
    static const QStringList all{QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Mehmet Kaya"),
                                 QStringLiteral("Zeynep Demir"), QStringLiteral("Ali Çelik"),
                                 QStringLiteral("Elif Şahin"), QStringLiteral("Can Doğan")};
    return all;
}

QString nameOf(int i)
{
    return names().at(i % names().size());
}

Map gamification(int i)
{
    return Map{{QStringLiteral("xp"), qint64((i * 7919) % 100000)},
               {QStringLiteral("level"), qint64(1 + i % 60)}};
}

QString articleText()
{
    const QString paragraph = QStringLiteral(
        "Sınav haftasında düzenli çalışmak, kısa molalar vermek ve uykuyu ihmal etmemek "
        "başarının anahtarıdır. ");
    QString content;
    while (content.size() < 3000)
        content += paragraph;
    return content;
}

const Documents requests{
    numbered(members::AdminRequest::kCollection, QStringLiteral("r")), [](int i) {
        using R = members::AdminRequest;
        const auto named = [](int n) { return (n + 3) / 7 + 1; };
        static const QStringList types{R::profanity, R::reportMessage, R::bug, R::suggestion,
                                       R::examChange, R::guidanceQuestion, R::report};
        return Map{{QStringLiteral("type"), types.at(i % types.size())},
                   {QStringLiteral("status"), i % 3 == 0 ? R::pending : R::resolved},
                   {QStringLiteral("createdAt"), at(i)},
                   // The fields the panel reads: each member writes about seven requests
                   // and is named in about seven, however many there are in all.
                   {QStringLiteral("uid"), QStringLiteral("u%1").arg(i / 7)},
                   {QStringLiteral("displayName"), QStringLiteral("Üye %1").arg(i / 7)},
                   {QStringLiteral("targetUid"), QStringLiteral("u%1").arg(named(i))},
                   {QStringLiteral("reporterName"), QStringLiteral("Üye %1").arg(named(i))},
                   {QStringLiteral("message"),
                    QStringLiteral("Bildirim %1: uygulamada bir sorun var, bakar mısınız?").arg(i)},
                   {QStringLiteral("reason"), QStringLiteral("Uygunsuz ifade")}};
    }};

const Documents questionReports{
    numbered(QStringLiteral("admin_requests"), QStringLiteral("q")), [](int i) {
        static const QStringList types{QStringLiteral("question_report"),
                                       QStringLiteral("shake_report"),
                                       QStringLiteral("question_error")};
        return Map{{QStringLiteral("type"), types.at(i % types.size())},
                   {QStringLiteral("status"),
                    i % 4 == 0 ? QStringLiteral("resolved") : QStringLiteral("pending")},
                   {QStringLiteral("createdAt"), at(i)},
                   {QStringLiteral("testTitle"), QStringLiteral("Deneme Testi %1").arg(i % 300)},
                   {QStringLiteral("questionText"),
                    QStringLiteral("Soru %1: aşağıdakilerden hangisi doğrudur?").arg(i)},
                   {QStringLiteral("reason"), QStringLiteral("Cevap anahtarı yanlış")},
                   {QStringLiteral("reporterName"), QStringLiteral("Üye %1").arg(i % 500)}};
    }};

const Documents articles{
    numbered(content::BlogArticleStore::kArticles, QStringLiteral("a")), [](int i) {
        static const QString content = articleText();
        return Map{{QStringLiteral("title"), QStringLiteral("Makale %1").arg(i)},
                   {QStringLiteral("content"), content},
                   {QStringLiteral("category"), QStringLiteral("motivasyon")},
                   {QStringLiteral("authorName"), QStringLiteral("Yazar %1").arg(i % 20)},
                   {QStringLiteral("views"), (i * 37) % 5000},
                   {QStringLiteral("reactions"),
                    Map{{QStringLiteral("clap"), i % 7}, {QStringLiteral("heart"), i % 5}}},
                   {QStringLiteral("createdAt"), at(i)}};
    }};

/// Readers' comments, a hundred under each article.
const Documents comments{
    [](int i) {
        return content::BlogArticleStore::kArticles + QStringLiteral("/a") + padded(i / 100)
               + QLatin1Char('/') + content::BlogArticleStore::kComments + QStringLiteral("/c")
               + padded(i);
    },
    [](int i) {
        return Map{{QStringLiteral("author"), nameOf(i)},
                   {QStringLiteral("text"),
                    QStringLiteral("Yorum %1: çok faydalı bir yazı olmuş, teşekkürler!").arg(i)},
                   {QStringLiteral("createdAt"), at(i)}};
    }};

const Documents subscribers{
    numbered(content::BlogArticleStore::kSubscribers, QStringLiteral("s")), [](int i) {
        return Map{{QStringLiteral("email"), QStringLiteral("okur%1@posta.test").arg(i)},
                   {QStringLiteral("createdAt"), at(i)}};
    }};

/// Member profiles, one in fifty a staff account.
const Documents users{numbered(QStringLiteral("users"), QStringLiteral("u")), [](int i) {
                          return Map{{QStringLiteral("role"), i % 50 == 0 ? QStringLiteral("admin")
                                                                          : QStringLiteral("user")},
                                     {QStringLiteral("displayName"), nameOf(i)},
                                     {QStringLiteral("email"),
                                      QStringLiteral("uye%1@veltora.test").arg(i)},
                                     {QStringLiteral("lastUpdated"), at(i)},
                                     {QStringLiteral("veltoraPoints"), qint64(i % 5000)},
                                     {QStringLiteral("premiumTier"), qint64(i % 5)},
                                     {QStringLiteral("gamificationData"), gamification(i)}};
                      }};

const Documents profiles{
    numbered(QStringLiteral("public_profiles"), QStringLiteral("u")), [](int i) {
        return Map{{QStringLiteral("role"), QStringLiteral("user")},
                   {QStringLiteral("displayName"), nameOf(i)},
                   {QStringLiteral("examType"),
                    i % 2 == 0 ? QStringLiteral("kpss_lisans") : QStringLiteral("yks_tyt")},
                   {QStringLiteral("premiumTier"), qint64(i % 4)},
                   {QStringLiteral("gamificationData"), gamification(i)}};
    }};

const Documents polls{numbered(content::PollStore::kCollection, QStringLiteral("p")), [](int i) {
                          return Map{
                              {QStringLiteral("question"),
                               QStringLiteral("Anket %1: hangi konu zor?").arg(i)},
                              {QStringLiteral("options"),
                               Array{QStringLiteral("Tarih"), QStringLiteral("Coğrafya"),
                                     QStringLiteral("Matematik")}},
                              {QStringLiteral("votes"),
                               Map{{QStringLiteral("0"), i % 9}, {QStringLiteral("1"), i % 5}}},
                              {QStringLiteral("target"), QStringLiteral("all")},
                              {QStringLiteral("createdAt"), at(i)}};
                      }};

const Documents videos{
    numbered(content::VideoStore::kCollection, QStringLiteral("v")), [](int i) {
        return Map{{QStringLiteral("title"), QStringLiteral("Ders %1: Osmanlı Kuruluş Dönemi").arg(i)},
                   {QStringLiteral("instructor"), nameOf(i)},
                   {QStringLiteral("subject"), QStringLiteral("tarih")},
                   {QStringLiteral("examType"), QStringLiteral("kpss")},
                   {QStringLiteral("sourceType"), QStringLiteral("youtube")},
                   {QStringLiteral("youtubeVideoId"), QStringLiteral("abc%1").arg(i)},
                   {QStringLiteral("viewsCount"), qint64(i % 1000)},
                   {QStringLiteral("isFree"), i % 3 == 0},
                   {QStringLiteral("createdAt"), at(i)}};
    }};

/// Staff chat messages, every fourth an answer quoting the one before.
const Documents staffChat{
    numbered(staff::StaffChatStore::kCollection, QStringLiteral("m")), [](int i) {
        const bool head = i % 2 == 0;
        Map message{{QStringLiteral("text"),
                     QStringLiteral("Mesaj %1: yarınki yayın planını kontrol edelim.").arg(i)},
                    {QStringLiteral("createdAt"), at(i)},
                    {QStringLiteral("displayName"), nameOf(i)},
                    {QStringLiteral("uid"), QStringLiteral("staff%1").arg(i % 6)},
                    {QStringLiteral("role"), head ? QStringLiteral("yonetici") : QStringLiteral("admin")},
                    {QStringLiteral("nameColor"), head ? staff::StaffChatStore::kHeadManagerColor
                                                       : staff::StaffChatStore::kAdminColor}};
        if (i % 4 == 3)
            message.insert(QStringLiteral("replyTo"),
                           Map{{QStringLiteral("text"), QStringLiteral("Mesaj %1").arg(i - 1)},
                               {QStringLiteral("displayName"), nameOf(i - 1)},
                               {QStringLiteral("uid"), QStringLiteral("staff%1").arg((i - 1) % 6)}});
        return message;
    }};

const Documents storeItems{
    numbered(staff::StoreItemStore::kCollection, QStringLiteral("item")), [](int i) {
        static const QStringList types{QStringLiteral("frame"), QStringLiteral("avatar"),
                                       QStringLiteral("color"), QStringLiteral("title")};
        return Map{{QStringLiteral("name"), QStringLiteral("Ürün %1").arg(i)},
                   {QStringLiteral("type"), types.at(i % types.size())},
                   {QStringLiteral("price"), qint64(50 + i % 500)},
                   {QStringLiteral("icon"), QStringLiteral("🦉")},
                   {QStringLiteral("desc"), QStringLiteral("Profilinde öne çıkman için özel ürün.")},
                   {QStringLiteral("isPremium"), i % 3 == 0},
                   {QStringLiteral("imageUrl"), firestore::Value()},
                   {QStringLiteral("createdAt"), at(i)}};
    }};

const Documents promoCodes{
    numbered(staff::PromoCodeStore::kCollection, QStringLiteral("KOD")), [](int i) {
        const bool points = i % 2 == 0;
        return Map{{QStringLiteral("type"), points ? QStringLiteral("points") : QStringLiteral("title")},
                   {QStringLiteral("value"), points ? firestore::Value(qint64(50 + i % 300))
                                                    : firestore::Value(QStringLiteral("Çalışkan Öğrenci"))},
                   {QStringLiteral("maxUses"), qint64(100)},
                   {QStringLiteral("currentUses"), qint64(i % 101)},
                   {QStringLiteral("status"), QStringLiteral("active")},
                   {QStringLiteral("createdAt"), at(i)}};
    }};

/// Decks of a few cards each, spread over the exam groups' lessons.
const Documents decks{
    numbered(content::HapDeckStore::kDecks, QStringLiteral("deste")), [](int i) {
        static const QStringList lessons{QStringLiteral("Tarih"), QStringLiteral("Türkçe"),
                                         QStringLiteral("Vatandaşlık"), QStringLiteral("Coğrafya")};
        Array cards;
        for (int c = 0; c < 5; ++c)
            cards.append(Map{{QStringLiteral("id"), QString::number(1760000000000 + c)},
                             {QStringLiteral("question"),
                              QStringLiteral("TBMM hangi tarihte açılmıştır? (%1)").arg(c + 1)},
                             {QStringLiteral("answer"),
                              QStringLiteral("23 Nisan 1920'de Ankara'da açılmıştır.")}});
        return Map{{QStringLiteral("title"), QStringLiteral("Deste %1").arg(i)},
                   {QStringLiteral("examGroup"), i % 3 == 0 ? QStringLiteral("yks") : QStringLiteral("kpss")},
                   {QStringLiteral("lesson"), lessons.at(i % lessons.size())},
                   {QStringLiteral("color"), QStringLiteral("ef4444")},
                   {QStringLiteral("icon"), QStringLiteral("59966")},
                   {QStringLiteral("order"), qint64(i)},
                   {QStringLiteral("cards"), cards}};
    }};

const Documents cardReports{
    numbered(content::HapDeckStore::kReports, QStringLiteral("rapor")), [](int i) {
        return Map{{QStringLiteral("deckId"), QStringLiteral("deste") + padded(i % 100)},
                   {QStringLiteral("cardId"), QString::number(1760000000000 + i % 5)},
                   {QStringLiteral("question"), QStringLiteral("TBMM hangi tarihte açılmıştır?")},
                   {QStringLiteral("answer"), QStringLiteral("23 Nisan 1920'de Ankara'da açılmıştır.")},
                   {QStringLiteral("reportType"), QStringLiteral("yanlis_bilgi")},
                   {QStringLiteral("explanation"), QStringLiteral("Kartta yıl eksik görünüyor.")},
                   {QStringLiteral("status"),
                    i % 4 == 0 ? QStringLiteral("pending") : QStringLiteral("resolved")},
                   {QStringLiteral("timestamp"), at(i)}};
    }};

const Documents dailyCards{
    numbered(content::DailyContentStore::kCollection, QStringLiteral("kart")), [](int i) {
        return Map{{QStringLiteral("title"), QStringLiteral("Güncel Bilgi %1").arg(i)},
                   {QStringLiteral("text"), QStringLiteral("Adayların bilmesi gereken güncel "
                                                           "gelişmenin kısa özeti.")},
                   {QStringLiteral("description"), QStringLiteral("Özet")},
                   {QStringLiteral("examQuestionTip"),
                    QStringLiteral("Örnek Soru: Aşağıdakilerden hangisi doğrudur?")},
                   {QStringLiteral("category"), QStringLiteral("KPSS")},
                   {QStringLiteral("tag"), QStringLiteral("💡 Hap Bilgi")},
                   {QStringLiteral("hedefSinav"), QStringLiteral("herkes")},
                   {QStringLiteral("color"), QStringLiteral("teal")},
                   {QStringLiteral("date"),
                    QDate(2024, 1, 1).addDays(i / 4).toString(QStringLiteral("yyyy-MM-dd"))},
                   {QStringLiteral("likes"), qint64(i % 40)},
                   {QStringLiteral("createdAt"), at(i)}};
    }};

/// Broadcasts of the past: the announcements expired, one urgent alert in a thousand
/// still active.
const QList<Documents> &broadcasts()
{
    static const QList<Documents> all{
        {numbered(content::BroadcastStore::kAnnouncements, QStringLiteral("d")),
         [](int i) {
             return Map{{QStringLiteral("title"), QStringLiteral("Duyuru %1").arg(i)},
                        {QStringLiteral("text"), QStringLiteral("Haftalık deneme sınavı yayında.")},
                        {QStringLiteral("expiresAt"), at(i)}};
         }},
        {numbered(content::BroadcastStore::kUrgentAlerts, QStringLiteral("u")),
         [](int i) {
             return Map{{QStringLiteral("title"), QStringLiteral("Acil Uyarı %1").arg(i)},
                        {QStringLiteral("text"), QStringLiteral("Başvurunuzu son güne bırakmayın.")},
                        {QStringLiteral("color"), QStringLiteral("amber")},
                        {QStringLiteral("active"), i % 1000 == 0}};
         }},
        {numbered(content::BroadcastStore::kStaffAnnouncements, QStringLiteral("a")),
         [](int i) {
             return Map{{QStringLiteral("title"), QStringLiteral("EKİP TOPLANTISI %1").arg(i)},
                        {QStringLiteral("text"), QStringLiteral("Cuma 14:00'te içerik takvimi.")},
                        {QStringLiteral("color"), QStringLiteral("red")},
                        {QStringLiteral("active"), true},
                        {QStringLiteral("createdAt"), at(i)}};
         }},
    };
    return all;
}

/// Staff tasks from the head manager to six staff accounts, half of them still pending.
const Documents staffTasks{
    numbered(staff::StaffTaskStore::kCollection, QStringLiteral("gorev")), [](int i) {
        return Map{{QStringLiteral("targetUid"), QStringLiteral("staff%1").arg(i % 6)},
                   {QStringLiteral("senderUid"), QStringLiteral("staff-uid")},
                   {QStringLiteral("senderName"), QStringLiteral("İlker Şahin")},
                   {QStringLiteral("title"), QStringLiteral("Görev %1: soru bankası raporu").arg(i)},
                   {QStringLiteral("description"),
                    QStringLiteral("Bildirilen hataları kontrol edip listeyi paylaşın.")},
                   {QStringLiteral("status"), i % 2 == 0 ? staff::StaffTaskStore::kPending
                                                         : staff::StaffTaskStore::kCompleted},
                   {QStringLiteral("createdAt"), at(i)}};
    }};

/// A screen: how its store is filled, how it is made, and when its content is there
/// (besides its lists and counts, which every screen waits for). The first size is the
/// one the others are compared with.
struct Screen
{
    const char *name;
    std::function<void(firestore::Firestore &, int)> seed;
    std::function<QWidget *()> make;
    std::function<bool(QWidget *)> ready = [](QWidget *) { return true; };
    QList<int> sizes{100, 10000, 100000};
    /// The first paint's own budget at the largest size, 0 for none.
    double paintBudgetMs = 0;
    /// Its first paint does not wait for its counts: they fill its chips as they arrive.
    bool countsAfterPaint = false;
};

/// Fills `count` documents of each of `collections`.
std::function<void(firestore::Firestore &, int)> filling(const QList<Documents> &collections)
{
    return [collections](firestore::Firestore &db, int count) { fill(db, count, collections); };
}

dashboard::StaffContext headManager()
{
    dashboard::StaffContext staff;
    staff.role = QStringLiteral("yonetici");
    staff.uid = QStringLiteral("staff-uid");
    staff.displayName = QStringLiteral("İlker Şahin");
    return staff;
}

content::BlogManagementView *blogAt(content::BlogManagementView::Tab tab)
{
    auto view = new content::BlogManagementView(QStringLiteral("Ölçüm"));
    view->selectTab(tab);
    return view;
}

/// The deck studio at the KPSS lessons, or on at the deck grid of `lesson`.
content::HapBilgiYonetimScreen *decksAt(const QString &lesson)
{
    auto studio = new content::HapBilgiYonetimScreen;
    studio->chooseExamGroup(QStringLiteral("kpss"));
    if (!lesson.isEmpty())
        studio->chooseLesson(lesson);
    return studio;
}

template<typename View>
bool loaded(QWidget *w)
{
    return !static_cast<View *>(w)->isLoading();
}

const QList<Screen> &screens()
{
    const auto always = [](QWidget *) { return true; };
    static const QList<Screen> all{
        {"requests centre", filling({requests}), [] { return new members::ReportsManagementView; },
         always, {100, 10000, 100000}, 0, true},
        {"question reports", filling({questionReports}),
         [] { return new questions::QuestionReportsView(headManager()); }, always,
         {100, 10000, 100000}, 0, true},
        {"blog articles", filling({articles}),
         [] { return blogAt(content::BlogManagementView::Articles); }, always, {100, 10000}},
        {"blog analytics", filling({articles}),
         [] { return blogAt(content::BlogManagementView::Analytics); },
         [](QWidget *w) {
             return !static_cast<content::BlogManagementView *>(w)->analyticsTab()->isLoading();
         },
         {100, 10000}},
        {"blog comments", filling({comments}),
         [] { return blogAt(content::BlogManagementView::Comments); }},
        {"blog bulletin", filling({subscribers}),
         [] { return blogAt(content::BlogManagementView::Bulletin); }},
        {"members", filling({users}),
         [] { return new members::UserManagementView(headManager().role, headManager()); }},
        {"leaderboard", filling({profiles}), [] { return new members::RankingView; }},
        {"staff list", filling({users}),
         [] { return new staff::AdminManagementView(headManager().role, headManager()); }},
        {"staff chat", filling({staffChat}),
         [] { return new staff::AdminChatView(headManager().role, headManager()); }},
        {"tasks", filling({staffTasks}),
         [] { return new staff::AdminTasksView(headManager().role, headManager()); }},
        {"storefront", filling({storeItems}), [] { return new staff::MarketManagementView; }},
        {"promotion codes", filling({promoCodes}),
         [] { return new staff::PromoCodeManagementView; }},
        {"polls", filling({polls}), [] { return new content::PollManagementView; }},
        // Its first cards, drawn from the first page; its figures fill in as they are counted.
        {"videos", filling({videos}), [] { return new content::VideoManagementView; },
         [](QWidget *w) {
             auto view = static_cast<content::VideoManagementView *>(w);
             return view->content() == content::VideoManagementView::Content::Videos
                    && !view->grid()->cards().isEmpty();
         },
         {100, 10000, 100000}, 0, true},
        {"decks", filling({decks, cardReports}), [] { return new content::HapBilgiYonetimScreen; },
         loaded<content::HapBilgiYonetimScreen>},
        {"deck lessons", filling({decks, cardReports}), [] { return decksAt(QString()); },
         loaded<content::HapBilgiYonetimScreen>},
        {"deck grid", filling({decks, cardReports}),
         [] { return decksAt(QStringLiteral("Tarih")); }, loaded<content::HapBilgiYonetimScreen>},
        {"daily cards", filling({dailyCards}),
         [] { return new content::DailyContentManagementView; },
         [](QWidget *w) {
             return static_cast<content::DailyContentManagementView *>(w)->statValues().value(0)
                    != QStringLiteral("0");
         }},
        {"broadcasts", filling(broadcasts()), [] { return new content::AnnouncementView; }},
        {"test list", bench::fillPracticeTests,
         [] { return new questions::TestListView(headManager(), nullptr); },
         loaded<questions::TestListView>, {0, 100, 10000}, 300},
    };
    return all;
}

/// What `screen` still waits for before its content is shown: a shown list without its
/// first rows laid out (an empty list is shown) and, with `counts`, a count without its
/// first number; empty when nothing.
QString awaited(QWidget *screen, bool counts)
{
    for (ui::CardListView *list : screen->findChildren<ui::CardListView *>()) {
        if (!list->isVisible())
            continue;
        if (list->model()->state() == ui::LiveListModel::State::Loading)
            return QStringLiteral("the rows of list ") + list->objectName();
        if (list->model()->rowCount() > 0 && list->cards().isEmpty())
            return QStringLiteral("the cards of list ") + list->objectName();
    }
    if (!counts)
        return {};
    // Counts of pages not shown (a tab not selected) do not count yet.
    for (ui::LiveCount *count : screen->findChildren<ui::LiveCount *>()) {
        auto owner = qobject_cast<QWidget *>(count->parent());
        if ((!owner || owner->isVisible()) && count->count() < 0 && count->errorText().isEmpty())
            return QStringLiteral("a count of ") + (owner ? owner->metaObject()->className()
                                                          : "the screen");
    }
    return {};
}

bool contentShown(QWidget *screen, bool counts)
{
    return awaited(screen, counts).isEmpty();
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

const QString kEmail = QStringLiteral("olcum@veltora.test");

/// The head manager's password: drawn by the parent for each run and handed to its
/// children in the environment.
QString password()
{
    return qEnvironmentVariable("VELTORA_BENCH_PASSWORD");
}

/// Opens the child's store in `dir` as the panel does.
void openStore(const QString &dir, QObject *owner)
{
    useStore(dir);
    core::DefaultApp::initialize(core::ProjectOptions(), owner);
}

/// The head manager the panel is signed in as: an account and its profile.
void addHeadManager(firestore::Firestore &db, const QString &dir)
{
    auth::EmbeddedAccountAdmin accounts(storeIn(dir));
    const QString uid
        = awaitTask(accounts.createUser(kEmail, password(), headManager().displayName)).uid;
    awaitTask(db.doc(QStringLiteral("users/") + uid)
                  .set({{QStringLiteral("role"), headManager().role},
                        {QStringLiteral("displayName"), headManager().displayName},
                        {QStringLiteral("email"), kEmail}}));
}

int seed(const QString &dir, int count)
{
    QObject owner;
    openStore(dir, &owner);
    firestore::Firestore &db = *firestore::Firestore::instance();
    addHeadManager(db, dir);
    screens().at(screenIndex()).seed(db, count);
    return 0;
}

/// Draws what the panel has drawn before any module screen opens: the dashboard of the
/// signed-in head manager in the panel's theme. Answers it, hidden, still listening as in
/// the panel.
std::unique_ptr<QWidget> drawShell()
{
    ui::Theme::apply(*qApp);
    awaitTask(auth::Auth::instance()->signInWithEmailAndPassword(kEmail, password()));
    session::SessionState::isSession2faVerified().setValue(true);
    auto shell = std::make_unique<QWidget>();
    shell->resize(1280, 720);
    auto dashboard = new dashboard::AdminDashboard(shell.get());
    dashboard->resize(shell->size());
    shell->show();
    if (!bench::runEventsUntil(
            [dashboard] { return dashboard->view() == dashboard::AdminDashboard::View::Frame; },
            120000))
        std::fprintf(stderr, "the dashboard did not open\n");
    bench::runEvents(500);
    shell->hide();
    return shell;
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
    QObject owner;
    openStore(dir, &owner);
    const std::unique_ptr<QWidget> shell = drawShell();
    // The panel opens a module screen in its window, which is on the screen already: its
    // picture is there and only filled again. The screen opens in such a window too, not
    // in a new one whose first paint (making and first filling a picture of the whole
    // window) the panel never does when a screen opens.
    QWidget window;
    window.resize(1280, 720);
    auto frame = new QVBoxLayout(&window);
    frame->setContentsMargins(0, 0, 0, 0);
    window.show();
    bench::runEvents(100);
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    bench::UiBlockMeter meter;
    // The longest block is told with its stretch: building the screen's widgets,
    // opening it (until its first paint with content) or afterwards.
    meter.setPhase(QStringLiteral("building"));
    meter.start();
    watch.clock.start();
    std::unique_ptr<QWidget> widget(screen.make());
    watch.screen = widget.get();
    watch.ready = [&] {
        return contentShown(widget.get(), !screen.countsAfterPaint) && screen.ready(widget.get());
    };
    widget->resize(1280, 720);
    frame->addWidget(widget.get());
    widget->show();
    meter.pause();
    meter.resume();
    meter.setPhase(QStringLiteral("opening"));
    // A screen whose content needs no new paint once it is ready (what it drew while
    // loading stays) is drawn once more then, so that its first paint with content is seen.
    bool repainted = false;
    const bool painted = bench::runEventsUntil(
        [&] {
            if (watch.firstPaintNs < 0 && !repainted && watch.ready()) {
                repainted = true;
                widget->update();
            }
            return watch.firstPaintNs >= 0;
        },
        120000);
    if (!painted) {
        const QString waiting = awaited(widget.get(), !screen.countsAfterPaint);
        std::fprintf(stderr, "%s, %d documents: waited for %s\n", screen.name, count,
                     waiting.isEmpty() ? "the screen's own content" : qPrintable(waiting));
    }
    meter.setPhase(QStringLiteral("afterwards"));
    bench::runEvents(1000);
    meter.stop();
    // The memory once lists that show their first page first are read whole.
    bench::runEventsUntil(
        [&] {
            const QList<ui::LiveListModel *> models = widget->findChildren<ui::LiveListModel *>();
            return std::none_of(models.cbegin(), models.cend(),
                                [](const ui::LiveListModel *m) { return m->isPartial(); });
        },
        120000);
    const qint64 rssKb = residentKb();
    qint64 scrolledKb = 0;
    if (auto list = qobject_cast<questions::TestListView *>(widget.get())) {
        scrollToEndAndBack(list);
        scrolledKb = residentKb();
    }
    std::printf("%d %.1f %.1f %lld %lld %d %s\n", count, watch.firstPaintNs / 1e6,
                meter.longestBlockMs(), rssKb, scrolledKb, painted ? 1 : 0,
                qPrintable(meter.longestBlockPhase()));
    widget.reset();
    // No paint with content fails the step: the parent shows what it waited for.
    return painted ? 0 : 1;
}

// What staff meet on the requests centre and question reports, each action timed to what
// it shows, on stores of 10,000, 100,000 and 1,000,000 documents in `admin_requests`.
// Each store is filled once into a folder under the build folder and kept there: every
// round opens that same file anew, as the panel opens the store it closed before.

/// The documents of `admin_requests` in the actions' stores: nine in ten a member's
/// request, one in ten a question report.
const Documents actionRequests{
    [](int i) {
        return i % 10 == 9 ? questionReports.path(i) : requests.path(i);
    },
    [](int i) { return i % 10 == 9 ? questionReports.fields(i) : requests.fields(i); }};

/// Question reports among the first `count` documents of actionRequests.
int questionReportsIn(int count)
{
    return count / 10;
}

/// The member the report card and the history dialog are opened for: one in the middle,
/// writer of about seven requests and named in about seven.
int memberIndex(int count)
{
    return count / 2 / 7;
}

/// A profanity report written by the member of memberIndex().
QString memberReportPath(int count)
{
    int i = memberIndex(count) * 7;
    while (i % 10 == 9)
        i += 7;
    return requests.path(i);
}

const QString kCacheLayout = QStringLiteral("v1");

/// The folder of the kept store of `count` documents, under the build folder.
QString actionStoreDir(int count)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-cache/requests-")
           + kCacheLayout + QLatin1Char('-') + QString::number(count);
}

int seedActions(const QString &dir, int count)
{
    QObject owner;
    openStore(dir, &owner);
    firestore::Firestore &db = *firestore::Firestore::instance();
    addHeadManager(db, dir);
    fill(db, count, {actionRequests});
    return 0;
}

/// Whether every tab button shows the count its badge's store count delivered.
bool badgesShown(members::ReportsManagementView *view)
{
    for (int i = 0; i <= members::ReportsManagementView::kCollaborationTab; ++i) {
        members::RequestTabButton *button = view->tabButton(i);
        auto count = button->findChild<ui::LiveCount *>();
        if (!count || count->count() < 0 || button->count() != count->count())
            return false;
    }
    return true;
}

/// Runs the event loop until `done` holds; answers the milliseconds it took from
/// `clock`'s start, -1 when it did not hold within ten minutes.
double msUntil(const QElapsedTimer &clock, const std::function<bool()> &done)
{
    return bench::runEventsUntil(done, 600000) ? clock.nsecsElapsed() / 1e6 : -1;
}

int measureActions(const QString &dir, int count)
{
    QObject owner;
    // Opening -> first write: as the panel starts on an existing store (its first look
    // at the file on a worker, then the default app), until a write has committed.
    QElapsedTimer clock;
    clock.start();
    useStore(dir);
    firestore::EmbeddedBackend::prepare(storeIn(dir));
    core::DefaultApp::initialize(core::ProjectOptions(), &owner);
    firestore::Firestore &db = *firestore::Firestore::instance();
    awaitTask(db.doc(QStringLiteral("bench_marks/opened"))
                  .set({{QStringLiteral("at"), firestore::FieldValue::serverTimestamp()}}));
    const double firstWriteMs = clock.nsecsElapsed() / 1e6;

    const std::unique_ptr<QWidget> shell = drawShell();
    QWidget window;
    window.resize(1280, 720);
    auto frame = new QVBoxLayout(&window);
    frame->setContentsMargins(0, 0, 0, 0);
    window.show();
    bench::runEvents(100);

    // The requests centre: its seven badges to their numbers, and the next page of the
    // first tab asked for as soon as its first cards are drawn.
    clock.start();
    auto view = new members::ReportsManagementView;
    frame->addWidget(view);
    view->show();
    ui::CardListView *list = view->requestList(0);
    ui::LiveListModel *model = view->requests(0);
    QElapsedTimer pageClock;
    int firstRows = -1;
    double nextPageMs = -1;
    double badgesMs = -1;
    const bool opened = bench::runEventsUntil(
        [&] {
            if (firstRows < 0 && list->hasShownContent()
                && model->state() == ui::LiveListModel::State::Ready) {
                // What the list does when it is scrolled near its end.
                firstRows = model->rowCount();
                pageClock.start();
                model->loadMore();
            }
            if (firstRows >= 0 && nextPageMs < 0 && model->rowCount() > firstRows)
                nextPageMs = pageClock.nsecsElapsed() / 1e6;
            if (badgesMs < 0 && badgesShown(view))
                badgesMs = clock.nsecsElapsed() / 1e6;
            return nextPageMs >= 0 && badgesMs >= 0;
        },
        300000);
    if (!opened) {
        QStringList badges;
        for (int i = 0; i <= members::ReportsManagementView::kCollaborationTab; ++i) {
            auto counted = view->tabButton(i)->findChild<ui::LiveCount *>();
            badges << QStringLiteral("%1/%2").arg(view->tabButton(i)->count()).arg(
                counted ? counted->count() : -2);
        }
        std::fprintf(stderr, "%d documents: the requests centre's badges (shown/counted: %s) "
                     "or next page (first rows %d, now %d) did not come\n", count,
                     qPrintable(badges.join(QLatin1Char(' '))), firstRows, model->rowCount());
        return 1;
    }

    // A resolve -> its badges: the newest pending report with a resolve button.
    QString resolved;
    QString type;
    for (int row = 0; row < model->rowCount() && resolved.isEmpty(); ++row) {
        const members::AdminRequest request
            = members::AdminRequest::fromSnapshot(model->snapshotAt(row));
        if (request.status == members::AdminRequest::pending
            && members::AdminRequest::profanityTypes().contains(request.type)) {
            resolved = request.id;
            type = request.type;
        }
    }
    members::RequestCard *card = resolved.isEmpty() ? nullptr : view->cardOf(0, resolved);
    if (!card || !card->reportCard()) {
        std::fprintf(stderr, "%d documents: no pending report to resolve\n", count);
        return 1;
    }
    QList<QPair<members::RequestTabButton *, int>> expected;
    const QList<members::ReportsManagementView::Tab> tabs = members::ReportsManagementView::tabs();
    for (int i = 0; i < members::ReportsManagementView::kCollaborationTab; ++i) {
        if (tabs.at(i).types.isEmpty() || tabs.at(i).types.contains(type))
            expected.append({view->tabButton(i), view->tabButton(i)->count() - 1});
    }
    clock.start();
    card->reportCard()->resolveButton()->click();
    const double resolveMs = msUntil(clock, [&] {
        return std::all_of(expected.cbegin(), expected.cend(),
                           [](const auto &badge) { return badge.first->count() == badge.second; });
    });
    // Pending again, so that the kept store stays as it was filled.
    awaitTask(db.collection(members::AdminRequest::kCollection)
                  .doc(resolved)
                  .update({{QStringLiteral("status"), members::AdminRequest::pending}}));
    bench::runEventsUntil(
        [&] {
            return std::all_of(expected.cbegin(), expected.cend(), [](const auto &badge) {
                return badge.first->count() == badge.second + 1;
            });
        },
        600000);

    // One member's violations: a report card about the member, until its counter answers.
    const members::AdminRequest report = members::AdminRequest::fromSnapshot(
        awaitTask(db.doc(memberReportPath(count)).get()));
    clock.start();
    auto reportCard = new members::ReportCard;
    reportCard->bind(report, false);
    frame->addWidget(reportCard);
    reportCard->show();
    const double violationsMs = msUntil(clock, [&] {
        return reportCard->violationCounter() && reportCard->violationCounter()->isLoaded();
    });
    delete reportCard;

    // One member's history dialog, until its rows are drawn.
    clock.start();
    auto history = new members::UserHistoryDialog(view, report.subjectUid, report.displayName);
    history->open();
    const double historyMs = msUntil(clock, [&] {
        return history->entries()->state() == ui::LiveListModel::State::Ready
               && history->list()->hasShownContent() && history->entries()->rowCount() > 0;
    });
    delete history;
    delete view;
    bench::runEvents(100);

    // The question reports' chips to their numbers.
    clock.start();
    auto reports = new questions::QuestionReportsView(headManager());
    frame->addWidget(reports);
    reports->show();
    const QList<ui::LiveCount *> counts = reports->findChildren<ui::LiveCount *>();
    const double chipsMs = msUntil(clock, [&] {
        return !counts.isEmpty() && std::all_of(counts.cbegin(), counts.cend(), [](auto c) {
            return c->count() >= 0;
        });
    });
    const std::optional<int> all
        = reports->chipRow()->chip(questions::QuestionReport::all)->count();
    if (all != questionReportsIn(count))
        std::fprintf(stderr, "%d documents: the chip of every report shows %d, not %d\n",
                     count, all.value_or(-1), questionReportsIn(count));
    delete reports;

    const bool ok = resolveMs >= 0 && violationsMs >= 0 && historyMs >= 0 && chipsMs >= 0;
    std::printf("%d %.1f %.1f %.1f %.1f %.1f %.1f %.1f %d\n", count, firstWriteMs, badgesMs,
                chipsMs, resolveMs, nextPageMs, violationsMs, historyMs, ok ? 1 : 0);
    return ok ? 0 : 1;
}

/// The actions' figures of the kept store of `count` documents, filled first when there
/// is none: the rounds' medians; none when a step failed. `seededSeconds` is how long the
/// store took to fill, when it was filled (this run or before).
QList<double> measureActionStore(int count, int rounds, double &seededSeconds)
{
    const QString dir = actionStoreDir(count);
    const QString program = QCoreApplication::applicationFilePath();
    QFile filled(dir + QStringLiteral("/filled-in-seconds"));
    QFile secret(dir + QStringLiteral("/head-manager-password"));
    if (!filled.exists()) {
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                       | QFileDevice::ExeOwner);
        const QByteArray drawn = QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
        if (!secret.open(QIODevice::WriteOnly))
            return {};
        secret.write(drawn);
        secret.close();
        qputenv("VELTORA_BENCH_PASSWORD", drawn);
        QElapsedTimer clock;
        clock.start();
        QProcess seeder;
        seeder.start(program, {QStringLiteral("--seed-actions"), dir, QString::number(count)});
        seeder.waitForFinished(-1);
        if (seeder.exitCode() != 0) {
            std::fprintf(stderr, "filling %d requests failed:\n%s\n", count,
                         seeder.readAllStandardError().constData());
            return {};
        }
        if (!filled.open(QIODevice::WriteOnly))
            return {};
        filled.write(QByteArray::number(clock.elapsed() / 1000.0, 'f', 1));
        filled.close();
    }
    if (!filled.open(QIODevice::ReadOnly) || !secret.open(QIODevice::ReadOnly))
        return {};
    seededSeconds = filled.readAll().toDouble();
    qputenv("VELTORA_BENCH_PASSWORD", secret.readAll());

    QList<QList<double>> columns;
    for (int round = 0; round < rounds; ++round) {
        QProcess measurer;
        measurer.start(program,
                       {QStringLiteral("--measure-actions"), dir, QString::number(count)});
        measurer.waitForFinished(-1);
        const QList<QByteArray> words = measurer.readAllStandardOutput().trimmed().split(' ');
        if (measurer.exitCode() != 0 || words.size() != 9) {
            std::fprintf(stderr, "measuring %d requests failed:\n%s\n", count,
                         measurer.readAllStandardError().constData());
            return {};
        }
        columns.resize(words.size() - 2);
        for (qsizetype i = 1; i + 1 < words.size(); ++i)
            columns[i - 1] << words.at(i).toDouble();
    }
    QList<double> medians;
    for (const QList<double> &column : std::as_const(columns))
        medians << bench::median(column);
    return medians;
}

int runActions()
{
    const QList<const char *> actions{"opening -> first write",
                                      "requests centre: all seven badges shown",
                                      "question reports: all chips shown",
                                      "requests centre: a request resolved -> its badges",
                                      "requests centre: next page right after opening",
                                      "one member's violations (a report card)",
                                      "one member's history dialog"};
    QList<int> sizes{10000, 100000, 1000000};
    // VELTORA_BENCH_SIZES: other sizes, separated by commas; the first is compared with.
    const QStringList asked = qEnvironmentVariable("VELTORA_BENCH_SIZES")
                                  .split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!asked.isEmpty()) {
        sizes.clear();
        for (const QString &size : asked)
            sizes << size.toInt();
    }
    const int rounds = 3;
    std::printf("what staff meet (admin_requests of each size: nine in ten members' requests, "
                "one in ten question reports; head manager, after the dashboard; every round "
                "opens the same kept store anew, medians of %d rounds; a badge or chip counts "
                "once it shows its number, the next page is asked for as soon as the first "
                "cards are drawn, the violations once the card's counter has its number, the "
                "history once its rows are drawn):\n",
                rounds);
    QList<QList<double>> figures;
    QStringList filling;
    for (int count : std::as_const(sizes)) {
        double seeded = -1;
        figures << measureActionStore(count, rounds, seeded);
        filling << QStringLiteral("%1: %2 s").arg(count).arg(seeded, 0, 'f', 1);
    }
    QByteArray head = "| action |";
    QByteArray rule = "|---|";
    for (int count : std::as_const(sizes)) {
        head += ' ' + QByteArray::number(count) + " |";
        rule += "---|";
    }
    std::printf("%s %d / %d |\n%s---|\n", head.constData(), sizes.last(), sizes.first(),
                rule.constData());
    QStringList over;
    for (qsizetype a = 0; a < actions.size(); ++a) {
        QByteArray line = QByteArray("| ") + actions.at(a) + " |";
        for (const QList<double> &size : std::as_const(figures))
            line += size.size() > a ? " " + QByteArray::number(size.at(a), 'f', 1) + " ms |"
                                    : QByteArray(" failed |");
        const bool measured = figures.first().size() > a && figures.last().size() > a;
        const double first = measured ? figures.first().at(a) : -1;
        const double last = measured ? figures.last().at(a) : -1;
        line += measured ? " " + QByteArray::number(last / std::max(first, 0.1), 'f', 1) + "x |"
                         : QByteArray(" |");
        std::printf("%s\n", line.constData());
        if (!measured || (last >= 100 && last > 3 * first))
            over << QString::fromUtf8(actions.at(a));
    }
    std::printf("budget (at %d: within 100 ms, or within 3x of %d): %s\n", sizes.last(),
                sizes.first(),
                over.isEmpty() ? "met"
                               : qPrintable(QStringLiteral("NOT met: ") + over.join("; ")));
    std::printf("stores filled once into the build folder's bench-cache and kept (%s)\n",
                qPrintable(filling.join(QStringLiteral(", "))));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    // A step that fails says why and ends its child with an error.
    const auto step = [&argc, argv](int (*run)(const QString &, int)) {
        return [&argc, argv, run](const QString &dir, int count) {
            QApplication app(argc, argv);
            try {
                return run(dir, count);
            } catch (const std::exception &e) {
                std::fprintf(stderr, "%d documents: %s\n", count, e.what());
                return 1;
            }
        };
    };
    if (args.size() == 4 && args.at(1) == QLatin1String("--seed-actions"))
        return step(&seedActions)(args.at(2), args.at(3).toInt());
    if (args.size() == 4 && args.at(1) == QLatin1String("--measure-actions"))
        return step(&measureActions)(args.at(2), args.at(3).toInt());
    const auto seedStep = step(&seed);
    const auto measureStep = step(&measure);
    if (const std::optional<int> child = runChildStep(args, seedStep, measureStep))
        return *child;

    QCoreApplication app(argc, argv);
    // --actions: what staff meet on the requests centre and question reports, by store size.
    if (args.contains(QLatin1String("--actions")))
        return runActions();
    qputenv("VELTORA_BENCH_PASSWORD", QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8());
    std::printf("module screens at 1280x720 (head manager, after the dashboard; first paint with "
                "content, longest block of the screen's thread and its stretch: building the "
                "screen, opening it until that paint, or a second afterwards; resident memory):\n");
    std::printf("| screen | documents | first paint | longest block | resident memory |\n");
    std::printf("|---|---|---|---|---|\n");
    // VELTORA_BENCH_ONLY: the names of the screens to open, separated by commas (all without it).
    const QStringList only = qEnvironmentVariable("VELTORA_BENCH_ONLY")
                                 .split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList verdicts;
    bool allMet = true;
    for (int s = 0; s < screens().size(); ++s) {
        const Screen &screen = screens().at(s);
        if (!only.isEmpty() && !only.contains(QString::fromUtf8(screen.name)))
            continue;
        qputenv("VELTORA_BENCH_SCREEN", QByteArray::number(s));
        double smallPaint = -1;
        qint64 smallKb = 0;
        bool met = true;
        QString detail;
        for (int count : screen.sizes) {
            const QList<QByteArray> f
                = seedThenMeasure(QCoreApplication::applicationFilePath(), count, screen.name);
            if (f.size() != 7 || f[5] != "1") {
                std::printf("| %s | %d | failed | | |\n", screen.name, count);
                met = false;
                continue;
            }
            const double paint = f[1].toDouble();
            const double block = f[2].toDouble();
            const QByteArray blockPhase = f[6];
            const qint64 kb = f[3].toLongLong();
            const qint64 scrolledKb = f[4].toLongLong();
            if (count == screen.sizes.first()) {
                smallPaint = paint;
                smallKb = kb;
                std::printf("| %s | %d | %.1f ms | %.1f ms (%s) | %.1f MB |\n", screen.name,
                            count, paint, block, blockPhase.constData(), kb / 1024.0);
            } else {
                std::printf("| %s | %d | %.1f ms (%.1fx) | %.1f ms (%s) | %.1f MB (%+.1f MB) |\n",
                            screen.name, count, paint, paint / smallPaint, block,
                            blockPhase.constData(), kb / 1024.0, (kb - smallKb) / 1024.0);
            }
            if (scrolledKb > 0) {
                std::printf("| %s, scrolled to the end and back | %d | | | %.1f MB (%+.1f MB) |\n",
                            screen.name, count, scrolledKb / 1024.0, (scrolledKb - kb) / 1024.0);
                met = met && scrolledKb - kb < 20 * 1024;
            }
            if (count == screen.sizes.last() && count != screen.sizes.first()) {
                met = met && paint <= 3 * smallPaint && (kb - smallKb) < 100 * 1024;
                if (screen.paintBudgetMs > 0)
                    met = met && paint < screen.paintBudgetMs;
            }
            met = met && block < 50;
        }
        allMet = allMet && met;
        verdicts.append(QStringLiteral("%1: %2").arg(QString::fromUtf8(screen.name),
                                                   met ? QStringLiteral("met")
                                                       : QStringLiteral("NOT met")));
        std::fflush(stdout);
    }
    std::printf("budgets (largest size: first paint at most 3x the smallest size's, memory "
                "within 100 MB of it; longest block under 50 ms; test list: first paint at "
                "10000 under 300 ms, scrolled to the end and back within 20 MB):\n%s\n",
                qPrintable(verdicts.join(QStringLiteral("; "))));
    std::printf("all budgets: %s\n", allMet ? "met" : "NOT met");
    std::fflush(stdout);
    return 0;
}
