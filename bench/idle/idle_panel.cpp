// The panel as it starts on an embedded store, signed in as a head manager and then left
// alone, for bench/idle-wakeups, which counts from outside how often it wakes.
//
//   idle_panel --seed DIR   makes the store in DIR with the head manager's account
//   idle_panel DIR          starts the panel on it, signs in, prints "signed in" and idles
//                           until it is stopped
// The head manager's password comes in VELTORA_BENCH_PASSWORD.

#include "app/app_main.h"
#include "app/dashboard/admin_dashboard.h"
#include "app/session/session_state.h"
#include "bench/common/bench_child.h"
#include "platform/auth/auth.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/core/default_app.h"
#include "platform/core/project_options.h"
#include "platform/firestore/firestore.h"

#include <QApplication>
#include <QCoroTask>

#include <cstdio>

using namespace veltora;

namespace {

const QString kEmail = QStringLiteral("bosta@veltora.test");

QString password()
{
    return qEnvironmentVariable("VELTORA_BENCH_PASSWORD");
}

int seed(const QString &dir)
{
    bench::useStore(dir);
    QObject owner;
    core::DefaultApp::initialize(core::ProjectOptions(), &owner);
    auth::EmbeddedAccountAdmin accounts(dir + QStringLiteral("/veltora_store.db"));
    const QString uid = QCoro::waitFor(
                            accounts.createUser(kEmail, password(), QStringLiteral("Bekir Boş")))
                            .uid;
    QCoro::waitFor(firestore::Firestore::instance()
                       ->doc(QStringLiteral("users/") + uid)
                       .set({{QStringLiteral("role"), QStringLiteral("yonetici")},
                             {QStringLiteral("displayName"), QStringLiteral("Bekir Boş")},
                             {QStringLiteral("email"), kEmail},
                             {QStringLiteral("needs2faVerification"), false}}));
    return 0;
}

int run(QApplication &app, const QString &dir)
{
    bench::useStore(dir);
    QWidget window;
    window.resize(1280, 720);
    app::AppMain::run(&window);
    window.show();
    if (!bench::runEventsUntil([&] { return window.findChild<app::MyApp *>() != nullptr; },
                               120000)) {
        std::fprintf(stderr, "idle_panel: the root view did not come\n");
        return 1;
    }
    // What the sign-in screen does once the password and the second step are through.
    QCoro::waitFor(auth::Auth::instance()->signInWithEmailAndPassword(kEmail, password()));
    session::SessionState::isSession2faVerified().setValue(true);
    if (!bench::runEventsUntil(
            [&] {
                auto dashboard = window.findChild<dashboard::AdminDashboard *>();
                return dashboard && dashboard->isVisible()
                       && dashboard->view() == dashboard::AdminDashboard::View::Frame;
            },
            120000)) {
        std::fprintf(stderr, "idle_panel: the dashboard did not open\n");
        return 1;
    }
    std::printf("signed in\n");
    std::fflush(stdout);
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--seed") {
        QCoreApplication app(argc, argv);
        return seed(QString::fromLocal8Bit(argv[2]));
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: idle_panel [--seed] DIR\n");
        return 2;
    }
    QApplication app(argc, argv);
    return run(app, QString::fromLocal8Bit(argv[1]));
}
