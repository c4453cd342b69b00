// Member screens benchmark on the embedded store: display-name prefix search to the
// list's first drawn rows, e-mail search, opening the member dialog of a member with 500
// pomodoro records, the leaderboard's first page and the summary screen's four counts (by
// aggregation, from the screen's creation), with 100 and 100,000 documents in
// `users` (members, teachers, authors and staff; names with Turkish letters) and their
// public profiles. Each store is filled by one child process and measured by another.
// Prints the medians, whether each query's delivery stays under 20 ms, and the resident
// memory of the same screens for both sizes (budget: within 30 MB).

#include "bench/common/bench_child.h"

#include "app/members/members/member_dialog.h"
#include "app/members/members/member_store.h"
#include "app/members/members/user_management_view.h"
#include "app/members/ranking/ranking_view.h"
#include "app/members/summary/summary_view.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/modal_sheet.h"

#include "app/ui/admin_text_field.h"
#include "platform/core/default_app.h"
#include "platform/core/project_options.h"
#include "platform/firestore/firestore.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

using veltora::bench::median;
using veltora::bench::residentKb;
using veltora::bench::useStore;

using namespace veltora;
using firestore::Map;
using firestore::Timestamp;

// Each member costs two writes (its `users` and `public_profiles` documents), so the member loop
// takes kBatch / 2 members per batch, which keeps a batch at 500 writes; the pomodoro batches take
// kBatch records each.
constexpr int kBatch = 500;
// Each timed action runs this many times, and the parent keeps the median of the runs.
constexpr int kRounds = 15;
// main checks only the prefix, e-mail and leaderboard medians against this; the dialog and summary
// figures are printed but not judged.
constexpr double kBudgetMs = 20.0;
// The first member seeded (done == 0) gets this id, so measure can load it by name; it is also the
// only member given pomodoro records.
const QString kTarget = QStringLiteral("bench-member");

// measure cycles through these with round % 16 and searches by their first two or three letters;
// round 1, for example, searches "Çağ", from left(2 + 1).
const QStringList kFirst = {QStringLiteral("Şule"),   QStringLiteral("Çağla"),
                            QStringLiteral("Gökhan"), QStringLiteral("İlker"),
                            QStringLiteral("Ömer"),   QStringLiteral("Ümit"),
                            QStringLiteral("Ayşe"),   QStringLiteral("Işıl"),
                            QStringLiteral("Büşra"),  QStringLiteral("Mehmet"),
                            QStringLiteral("Zeynep"), QStringLiteral("Oğuz"),
                            QStringLiteral("Sude"),   QStringLiteral("Şeyma"),
                            QStringLiteral("Çınar"),  QStringLiteral("Yiğit")};
const QStringList kLast = {QStringLiteral("Yılmaz"), QStringLiteral("Öztürk"),
                           QStringLiteral("Çelik"),  QStringLiteral("Şahin"),
                           QStringLiteral("Doğan"),  QStringLiteral("Kılıç"),
                           QStringLiteral("Aydın"),  QStringLiteral("Güneş"),
                           QStringLiteral("Küçük"),  QStringLiteral("Özdemir")};
const QStringList kExams = {QStringLiteral("kpss_lisans"), QStringLiteral("kpss_onlisans"),
                            QStringLiteral("kpss_ortaogretim"), QStringLiteral("yks_tyt"),
                            QStringLiteral("yks_tyt_ayt")};

// Roles repeat every 50 indices: 0 is admin, 1 and 2 ogretmen, 3 yazar and the rest user. With 100
// members that gives 2 admins, 4 ogretmen, 2 yazar and 92 users. The target member, at index 0, is
// an admin.
QString roleFor(int i)
{
    switch (i % 50) {
    case 0:
        return QStringLiteral("admin");
    case 1:
    case 2:
        return QStringLiteral("ogretmen");
    case 3:
        return QStringLiteral("yazar");
    default:
        return QStringLiteral("user");
    }
}

// Runs as the child that fills one store: it writes `users` members, each as a `users` document
// and a `public_profiles` document, then 500 `pomodoroSessions` under kTarget. Every batch's
// commit is awaited before the next batch is built.
int seed(const QString &dir, int users)
{
    useStore(dir);
    QObject owner;
    core::DefaultApp::initialize(core::ProjectOptions(), &owner);
    firestore::Firestore *db = firestore::Firestore::instance();
    QRandomGenerator *random = QRandomGenerator::system();
    const Timestamp now = Timestamp::now();
    // done only advances in the inner loop, which also stops at `users`, so the last batch may be
    // short; with 100 users a single batch holds 100 members and 200 writes.
    for (int done = 0; done < users;) {
        firestore::WriteBatch batch = db->batch();
        for (int i = 0; i < kBatch / 2 && done < users; ++i, ++done) {
            const QString uid = done == 0 ? kTarget : firestore::Firestore::generateId();
            const QString name = kFirst.at(random->bounded(int(kFirst.size()))) + QLatin1Char(' ')
                                 + kLast.at(random->bounded(int(kLast.size())));
            const QString role = roleFor(done);
            // The same map goes into both documents, so the member record and the leaderboard
            // agree on xp and level; bounded(1, 60) gives a level from 1 to 59.
            const Map g{{QStringLiteral("xp"), qint64(random->bounded(100000))},
                        {QStringLiteral("level"), qint64(random->bounded(1, 60))}};
            const QString exam = kExams.at(random->bounded(int(kExams.size())));
            // The tier runs from 0 to 4 in `users`, but the public profile stores tier % 4, so a
            // tier of 4 becomes 0 there.
            const qint64 tier = random->bounded(5);
            batch.set(db->doc(QStringLiteral("users/") + uid),
                      {{QStringLiteral("role"), role},
                       {QStringLiteral("displayName"), name},
                       {QStringLiteral("email"), QStringLiteral("uye%1@veltora.test").arg(done)},
                       {QStringLiteral("lastUpdated"),
                        Timestamp{now.seconds - random->bounded(3600 * 24 * 365), 0}},
                       {QStringLiteral("veltoraPoints"), qint64(random->bounded(5000))},
                       {QStringLiteral("premiumTier"), tier},
                       {QStringLiteral("gamificationData"), g}});
            batch.set(db->doc(QStringLiteral("public_profiles/") + uid),
                      {{QStringLiteral("role"), role},
                       {QStringLiteral("displayName"), name},
                       {QStringLiteral("email"), QStringLiteral("uye%1@veltora.test").arg(done)},
                       {QStringLiteral("examType"), exam},
                       {QStringLiteral("premiumTier"), tier % 4},
                       {QStringLiteral("gamificationData"), g}});
        }
        QCoro::waitFor(batch.commit());
    }
    // 500 records fit in one batch of kBatch. Record n is stamped n hours before now, so they
    // reach about three weeks back.
    for (int done = 0; done < 500;) {
        firestore::WriteBatch batch = db->batch();
        for (int i = 0; i < kBatch && done < 500; ++i, ++done) {
            batch.set(db->collection(QStringLiteral("users/%1/pomodoroSessions").arg(kTarget)).doc(),
                      {{QStringLiteral("minutes"), qint64(25)},
                       {QStringLiteral("timestamp"), Timestamp{now.seconds - done * 3600, 0}}});
        }
        QCoro::waitFor(batch.commit());
    }
    return 0;
}

/// Waits for `done` by handling events as they come. QTest::qWaitFor sleeps 10 ms between
/// its checks, which would hold back an answer from the store's thread and be measured.
template<typename Done>
void waitUntil(Done done, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake; // so that a wait with nothing to handle still sees its deadline
    wake.start(100);
    // The loop ends either when `done` holds or when the deadline passes, and it does not say
    // which; callers keep their own flag (ms or shown) to tell the two apart.
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
}

// Runs as the measuring child. Opens the members screen as head manager and waits, untimed, for
// its list, then times searches, the dialog, leaderboard pages and summary screens. It prints one
// line of eight fields in the order run reads them. `before` is read before any screen exists.
int measure(const QString &dir, int users)
{
    useStore(dir);
    QObject owner;
    core::DefaultApp::initialize(core::ProjectOptions(), &owner);
    const qint64 before = residentKb();

    QWidget window;
    window.resize(1280, 720);
    auto *members = new members::UserManagementView(QStringLiteral("yonetici"),
                                                    {QStringLiteral("staff-uid"),
                                                     {},
                                                     {},
                                                     QStringLiteral("yonetici")},
                                                    &window);
    members->resize(window.size());
    window.show();
    QTest::qWaitFor(
        [members] { return members->model()->state() == ui::LiveListModel::State::Ready; }, 10000);

    // From the new search text to the delivery with the first rows laid out.
    const auto searchTo = [members](const QString &text) {
        QElapsedTimer clock;
        double ms = -1;
        // The lambda captures clock and ms by reference. The ms >= 0 guard counts only the first
        // delivery, and the disconnect below keeps later searches from reaching these locals after
        // they are gone.
        QMetaObject::Connection c = QObject::connect(members->model(),
                                                     &ui::LiveListModel::delivered, members, [&] {
                                                         if (ms >= 0)
                                                             return;
                                                         members->list()->layoutCards();
                                                         ms = clock.nsecsElapsed() / 1e6;
                                                     });
        clock.start();
        members->searchField()->setText(text);
        waitUntil([&ms] { return ms >= 0; });
        QObject::disconnect(c);
        return ms;
    };
    QList<double> prefix, email, dialog, ranking;
    for (int round = 0; round < kRounds; ++round) {
        // The prefix gets three letters on odd rounds and two on even rounds.
        const QString name = kFirst.at(round % kFirst.size()).left(2 + round % 2);
        prefix << searchTo(name);
        // The search is cleared between timed searches so each one starts from the full list; the
        // time of clearing is discarded.
        searchTo(QString());
        email << searchTo(QStringLiteral("uye%1@veltora.test").arg((round * 37) % users));
        searchTo(QString());
    }
    // Reading the member with 500 records and building the dialog.
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        // The figure covers loading the member with its 500 records and building and opening the
        // dialog, up to open() returning.
        const members::MemberSnapshot member = QCoro::waitFor(members::MemberStore::load(kTarget));
        auto open = new members::MemberDialog(members, member, true);
        open->open();
        dialog << clock.nsecsElapsed() / 1e6;
        open->dismiss();
        // Gives the event loop a turn so the dismissal is processed before the next round.
        QTest::qWait(1);
    }
    members->hide();
    QList<members::RankingView *> boards;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        auto board = new members::RankingView(&window);
        double ms = -1;
        // board is the connection's context, so deleting the board also drops the lambda that
        // refers to this round's ms and clock.
        QObject::connect(board->model(), &ui::LiveListModel::delivered, board, [&ms, &clock, board] {
            if (ms >= 0)
                return;
            board->list()->layoutCards();
            ms = clock.nsecsElapsed() / 1e6;
        });
        board->resize(window.size());
        board->show();
        waitUntil([&ms] { return ms >= 0; });
        ranking << ms;
        // Only the last board is kept. Its parent is window, so it stays in the memory reading and
        // is freed with window.
        if (round + 1 < kRounds)
            delete board;
        else
            boards << board;
    }
    // The summary screen: its counts by aggregation, from the screen's creation.
    QList<double> summary;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        auto view = new members::SummaryView({}, {}, &window);
        bool shown = false;
        QObject::connect(view, &members::SummaryView::statsShown, view, [&shown] { shown = true; });
        view->resize(window.size());
        view->show();
        waitUntil([&shown] { return shown; });
        // When statsShown did not arrive before waitUntil's deadline, the round records -1, and
        // that value goes into the median.
        summary << (shown ? clock.nsecsElapsed() / 1e6 : -1);
        delete view;
    }
    members->show();
    QTest::qWait(2000);
    const qint64 after = residentKb();
    // The summary median comes last, after the two memory readings, which is why run takes f[7]
    // for summary and f[5] and f[6] for memory.
    std::printf("%d %.2f %.2f %.2f %.2f %lld %lld %.2f\n", users, median(prefix), median(email),
                median(dialog), median(ranking), static_cast<long long>(before),
                static_cast<long long>(after), median(summary));
    return 0;
}

// -1 in every field marks a size whose measuring child gave no usable line.
struct Figure
{
    double prefix = -1, email = -1, dialog = -1, ranking = -1, summary = -1;
    qint64 beforeKb = -1, afterKb = -1;
};

Figure run(const QString &program, int users)
{
    Figure figure;
    const QList<QByteArray> f = veltora::bench::seedThenMeasure(program, users, "users");
    // Field 0 echoes the user count and is skipped. Any other field count leaves the figure at -1,
    // and main's check then fails.
    if (f.size() == 8) {
        figure = {f[1].toDouble(), f[2].toDouble(),   f[3].toDouble(),  f[4].toDouble(),
                  f[7].toDouble(), f[5].toLongLong(), f[6].toLongLong()};
    }
    return figure;
}

} // namespace

int main(int argc, char **argv)
{
    // Defaults to offscreen so the widgets can be built without a display, unless the caller
    // already chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Returns a value only when this process was started as the seed or measure child; the parent
    // goes on to run both sizes.
    if (const std::optional<int> child = veltora::bench::runChildStep(app.arguments(), seed,
                                                                      measure))
        return *child;

    const Figure small = run(app.applicationFilePath(), 100);
    const Figure large = run(app.applicationFilePath(), 100000);
    bool ok = true;
    for (const auto &[users, f] : {std::pair{100, small}, std::pair{100000, large}}) {
        std::printf("users=%-6d median ms: name prefix %.2f, e-mail %.2f, member dialog (500 "
                    "pomodoros) %.2f, leaderboard first page %.2f, summary counts %.2f; "
                    "resident %lld kB\n",
                    users, f.prefix, f.email, f.dialog, f.ranking, f.summary,
                    static_cast<long long>(f.afterKb));
        // ms >= 0 rejects sizes whose child failed, so a missing figure counts as over budget.
        for (double ms : {f.prefix, f.email, f.ranking})
            ok = ok && ms >= 0 && ms < kBudgetMs;
    }
    // Only the readings taken after the screens were used are compared; `before` is carried in
    // Figure but not used here.
    const double diffMb = double(large.afterKb - small.afterKb) / 1024.0;
    std::printf("query deliveries under %.0f ms: %s\n", kBudgetMs, ok ? "yes" : "NO");
    std::printf("resident difference 100,000 vs 100 users: %.1f MB (budget 30 MB): %s\n", diffMb,
                diffMb <= 30 ? "within" : "OVER");
    return ok && diffMb <= 30 ? 0 : 1;
}
