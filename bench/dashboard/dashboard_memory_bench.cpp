// Dashboard memory benchmark: resident memory of a head manager's open dashboard (which
// shows "Toplam Kullanıcı") over an embedded store holding 100 and 100,000 documents in
// `users`. Each store is filled by one child process and measured by another, so that
// the memory of the filling is not counted. Prints both figures and their difference,
// and whether the difference stays within 50 MB.

#include "bench/common/bench_child.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/quick_stats_bar.h"
#include "app/dashboard/stat_chip.h"

#include "app/session/session_state.h"
#include "platform/auth/auth.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/core/default_app.h"
#include "platform/core/project_options.h"
#include "platform/firestore/firestore.h"

#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTest>
#include <QUuid>

#include <cstdio>

namespace {

using veltora::bench::residentKb;
using veltora::bench::useStore;

using namespace veltora;

// Members per write batch in seed(). For 100,000 users the loop writes 99,999 member documents in
// 200 commits: 199 of 500 and a last one of 499.
constexpr int kBatch = 500;
// The head manager's account. seed() creates it and measure() signs in with it, so the two
// children must use the same address and the same password().
const QString kEmail = QStringLiteral("bench@veltora.test");

/// The throw-away account's password: drawn by the parent for each run and handed to
/// its children in the environment.
QString password()
{
    // Both children read this variable, so main() must set it before run() starts them.
    return qEnvironmentVariable("VELTORA_BENCH_PASSWORD");
}

// Child step that fills the store. It first writes the account's own users document with role
// yonetici, then members, so that `users` holds exactly `users` documents in all. It answers 0,
// the child's exit code.
int seed(const QString &dir, int users)
{
    useStore(dir);
    QObject owner;
    core::DefaultApp::initialize(core::ProjectOptions(), &owner);
    auth::EmbeddedAccountAdmin admin(dir + QStringLiteral("/veltora_store.db"));
    const QString uid
        = QCoro::waitFor(admin.createUser(kEmail, password(), QStringLiteral("Ölçüm"))).uid;
    firestore::Firestore *db = firestore::Firestore::instance();
    QCoro::waitFor(db->doc(QStringLiteral("users/") + uid)
                       .set({{QStringLiteral("role"), QStringLiteral("yonetici")},
                             {QStringLiteral("displayName"), QStringLiteral("Ölçüm")}}));
    // Starts at 1 because the account's document is already one of the users. With users = 100, a
    // single batch of 99 members is written.
    for (int done = 1; done < users;) {
        firestore::WriteBatch batch = db->batch();
        // Stops the batch at kBatch entries or at the total, whichever comes first.
        for (int i = 0; i < kBatch && done < users; ++i, ++done) {
            batch.set(db->collection(QStringLiteral("users")).doc(),
                      {{QStringLiteral("role"), QStringLiteral("user")},
                       {QStringLiteral("displayName"), QStringLiteral("Üye %1").arg(done)},
                       {QStringLiteral("examType"), QStringLiteral("kpss_lisans")},
                       {QStringLiteral("gamificationData"),
                        firestore::Map{{QStringLiteral("xp"), qint64(done % 5000)}}}});
        }
        // Each batch is committed before the next one is built, so at most one batch is held in
        // memory.
        QCoro::waitFor(batch.commit());
    }
    return 0;
}

// Child step that measures. Its printed line is what run() parses, and its exit code tells the
// parent whether the count appeared.
int measure(const QString &dir, int users)
{
    useStore(dir);
    QObject owner;
    core::DefaultApp::initialize(core::ProjectOptions(), &owner);
    QCoro::waitFor(auth::Auth::instance()->signInWithEmailAndPassword(kEmail, password()));
    // The session is marked verified before the dashboard is built.
    session::SessionState::isSession2faVerified().setValue(true);
    // Taken after opening and sign-in, so the before figure already includes the app and the
    // session. The difference from `after` is the dashboard's share.
    const qint64 before = residentKb();

    QWidget window;
    window.resize(1400, 900);
    auto *dashboard = new dashboard::AdminDashboard(&window);
    dashboard->resize(window.size());
    window.show();
    // The chip must show the plain number, with no separators: for 100,000 users it must read
    // "100000".
    const QString expected = QString::number(users);
    QElapsedTimer clock;
    clock.start();
    // qWaitFor checks this condition repeatedly for up to 120 s. The stats bar can be null until
    // the dashboard has built it, hence the first check.
    const bool counted = QTest::qWaitFor(
        [dashboard, &expected] {
            if (!dashboard->statsBar())
                return false;
            dashboard::StatChip *chip = dashboard->statsBar()->chip(
                QStringLiteral("Toplam Kullanıcı"));
            return chip && chip->value() == expected;
        },
        120000);
    const qint64 countMs = clock.elapsed();
    // Let a few refreshes of the count pass before reading the figure.
    QTest::qWait(12000);
    const qint64 after = residentKb();
    // Five words, in the order users, before kB, after kB, count ms and the shown flag. run()
    // reads them by position.
    std::printf("%d %lld %lld %lld %d\n", users, static_cast<long long>(before),
                static_cast<long long>(after), static_cast<long long>(countMs), counted ? 1 : 0);
    // Exit code 1 marks a count that never appeared within the wait.
    return counted ? 0 : 1;
}

// The parsed figures of one run. The -1 values and false remain when either child failed or
// printed something other than five words.
struct Figure
{
    qint64 beforeKb = -1;
    qint64 afterKb = -1;
    qint64 countMs = -1;
    bool ok = false;
};

Figure run(const QString &program, int users)
{
    Figure figure;
    const QList<QByteArray> fields = veltora::bench::seedThenMeasure(program, users, "users");
    // Field 0 is the user count, which the caller already knows, so it is skipped.
    if (fields.size() == 5) {
        figure.beforeKb = fields.at(1).toLongLong();
        figure.afterKb = fields.at(2).toLongLong();
        figure.countMs = fields.at(3).toLongLong();
        figure.ok = fields.at(4) == "1";
    }
    return figure;
}

} // namespace

// Runs twice, at 100 and at 100,000 users, then compares the two memory figures against the 50 MB
// budget.
int main(int argc, char **argv)
{
    // Without a display the app uses the offscreen platform. A platform chosen by the caller is
    // kept. This must happen before QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // In a child process this runs seed or measure and returns its exit code. Only the parent goes
    // on past this point.
    if (const std::optional<int> child = veltora::bench::runChildStep(app.arguments(), seed,
                                                                      measure))
        return *child;

    // A fresh random password for each run, put into the environment so that both children inherit
    // it.
    qputenv("VELTORA_BENCH_PASSWORD", QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8());
    const Figure small = run(app.applicationFilePath(), 100);
    const Figure large = run(app.applicationFilePath(), 100000);
    for (const auto &[users, f] : {std::pair{100, small}, std::pair{100000, large}}) {
        std::printf("users=%-6d resident before dashboard %lld kB, with dashboard %lld kB, "
                    "count shown after %lld ms%s\n",
                    users, static_cast<long long>(f.beforeKb), static_cast<long long>(f.afterKb),
                    static_cast<long long>(f.countMs), f.ok ? "" : " (count NOT shown)");
    }
    // Only the with-dashboard figures are compared. Example: 210,000 kB against 160,000 kB gives
    // 48.8 MB, which is within budget.
    const double diffMb = double(large.afterKb - small.afterKb) / 1024.0;
    std::printf("difference 100,000 vs 100 users: %.1f MB (budget 50 MB): %s\n", diffMb,
                small.ok && large.ok && diffMb <= 50 ? "within" : "OVER");
    // Exit code 0 only when both counts appeared and the difference is at most 50 MB.
    return small.ok && large.ok && diffMb <= 50 ? 0 : 1;
}
