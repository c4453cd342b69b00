// Writes dashboard_{dark,light}_{collapsed,expanded}.png of a head manager's dashboard
// and notification_centre_light.png (the notification centre over the light dashboard)
// into the folder given as the first argument (default: the current folder). The
// store, the account and its sample tasks live in a temporary home (tools/screenshot_kit).

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/admin_sidebar.h"
#include "app/dashboard/dashboard_header.h"
#include "app/dashboard/notification_bell.h"
#include "app/ui/modal_sheet.h"
#include "app/ui/theme.h"

#include "app/members/member_modules.h"
#include "platform/firestore/firestore.h"
#include "tools/screenshot_kit/screenshot_kit.h"

#include <QApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QTest>

#include <cstdio>

using namespace veltora;

namespace {

// Seeds two pending tasks and one notification for uid, one manager notification with no
// managerUid, one admin notification for uid, and 41 plain users.
void addSamples(firestore::Firestore *db, const QString &uid)
{
    const QList<QPair<QString, firestore::Map>> docs = {
        {QStringLiteral("admin_tasks"),
         {{QStringLiteral("targetUid"), uid},
          {QStringLiteral("status"), QStringLiteral("pending")},
          {QStringLiteral("title"), QStringLiteral("Haftalık raporu hazırla")},
          {QStringLiteral("senderName"), QStringLiteral("Sistem Yöneticisi")}}},
        {QStringLiteral("admin_tasks"),
         {{QStringLiteral("targetUid"), uid},
          {QStringLiteral("status"), QStringLiteral("pending")},
          {QStringLiteral("title"), QStringLiteral("Duyuruları gözden geçir")}}},
        {QStringLiteral("manager_notifications"),
         {{QStringLiteral("managerUid"), uid},
          {QStringLiteral("read"), false},
          {QStringLiteral("type"), QStringLiteral("task_completed")},
          {QStringLiteral("adminName"), QStringLiteral("Ayşe Kaya")},
          {QStringLiteral("taskTitle"), QStringLiteral("Soru kontrolü")},
          {QStringLiteral("timestamp"),
           firestore::Timestamp::fromDateTime(QDateTime::currentDateTime().addSecs(-3 * 3600))}}},
        // Addressed to every head manager, as the staff notification service writes it.
        {QStringLiteral("manager_notifications"),
         {{QStringLiteral("read"), false},
          {QStringLiteral("type"), QStringLiteral("test_approval_request")},
          {QStringLiteral("authorName"), QStringLiteral("Mehmet Öz")},
          {QStringLiteral("testTitle"), QStringLiteral("TYT Fizik Deneme 3")},
          {QStringLiteral("timestamp"),
           firestore::Timestamp::fromDateTime(QDateTime::currentDateTime().addSecs(-12 * 60))}}},
        {QStringLiteral("admin_notifications"),
         {{QStringLiteral("targetUid"), uid},
          {QStringLiteral("read"), false},
          {QStringLiteral("type"), QStringLiteral("test_approved")},
          {QStringLiteral("title"), QStringLiteral("Testiniz onaylandı")},
          {QStringLiteral("body"), QStringLiteral("'AYT Kimya 1' yayına alındı.")},
          {QStringLiteral("createdAt"),
           firestore::Timestamp::fromDateTime(QDateTime::currentDateTime().addDays(-1))}}},
    };
    // doc() gives each document a new id, and waitFor keeps the writes in order.
    for (const auto &[collection, data] : docs)
        QCoro::waitFor(db->collection(collection).doc().set(data));
    // Adds 41 documents with role "user" and no other fields.
    for (int i = 0; i < 41; ++i) {
        QCoro::waitFor(db->collection(QStringLiteral("users"))
                           .doc()
                           .set({{QStringLiteral("role"), QStringLiteral("user")}}));
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen is chosen only when QT_QPA_PLATFORM is unset, and it must be set before
    // QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dashboard_screenshots"));
    ui::Theme::apply(app);
    // The output folder is argv[1] when given, otherwise the current directory.
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();

    tools::ScreenshotHome home;
    // signInHeadManager returns the uid that the samples are addressed to.
    addSamples(&home.db(), home.signInHeadManager());

    // The first module's screen, which the dashboard opens on.
    members::MemberModules::registerScreens();
    QWidget window;
    window.resize(1440, 900);
    auto *dashboard = new dashboard::AdminDashboard(&window);
    dashboard->resize(window.size());
    window.show();
    // Waits until the dashboard reaches View::Frame, then 800 ms more so that start-up dialogs
    // open before they are dismissed.
    QTest::qWaitFor(
        [dashboard] { return dashboard->view() == dashboard::AdminDashboard::View::Frame; });
    QTest::qWait(800);
    // Dialogs that the start checks opened do not belong in the pictures.
    for (ui::ModalSheet *sheet : ui::ModalSheet::openSheets(dashboard))
        sheet->dismiss();
    QTest::qWait(300);

    int failures = 0;
    // Four pictures in order: dark collapsed, dark expanded, light collapsed, light expanded.
    for (const bool dark : {true, false}) {
        dashboard->setDark(dark);
        for (const bool expanded : {false, true}) {
            dashboard::AdminSidebar *sidebar = dashboard->sidebar();
            sidebar->setExpanded(expanded);
            const int width = expanded ? dashboard::AdminSidebar::kExpandedWidth
                                       : dashboard::AdminSidebar::kCollapsedWidth;
            // Waits until the sidebar has reached the target constant width, then 400 ms more for
            // repainting.
            QTest::qWaitFor([sidebar, width] { return sidebar->width() == width; });
            QTest::qWait(400);
            const QString file = QDir(outDir).filePath(
                QStringLiteral("dashboard_%1_%2.png")
                    .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                         expanded ? QStringLiteral("expanded") : QStringLiteral("collapsed")));
            // The whole window is grabbed; each result is printed, and failures are counted rather
            // than stopping the run.
            const bool saved = window.grab().save(file);
            std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write",
                         qPrintable(file));
            failures += saved ? 0 : 1;
        }
    }
    // The notification centre over the light dashboard, opened from the bell.
    dashboard->setDark(false);
    dashboard->sidebar()->setExpanded(false);
    window.resize(1280, 720);
    dashboard->resize(window.size());
    // If the bell never counts a notification, only a warning is printed and the bell is clicked
    // anyway.
    if (!QTest::qWaitFor([dashboard] { return dashboard->header()->bell()->count() > 0; }))
        std::fprintf(stderr, "the bell counted nothing\n");
    dashboard->header()->bell()->click();
    QTest::qWait(400);
    const QString centreFile = QDir(outDir).filePath(
        QStringLiteral("notification_centre_light.png"));
    const bool centreSaved = window.grab().save(centreFile);
    std::fprintf(centreSaved ? stdout : stderr, "%s %s\n",
                 centreSaved ? "wrote" : "could not write", qPrintable(centreFile));
    failures += centreSaved ? 0 : 1;
    // The dashboard is deleted explicitly before window leaves scope; the exit code is 1 if any of
    // the five pictures failed.
    delete dashboard;
    return failures == 0 ? 0 : 1;
}
