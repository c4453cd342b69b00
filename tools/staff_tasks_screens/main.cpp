// Draws the task list, the task dialog and the staff chat on a temporary embedded store
// with a few sample documents and writes pictures of them.
//   staff_tasks_screens FOLDER   writes staff_tasks*.png and staff_chat*.png

#include "app/staff/admin_chat_view.h"
#include "app/staff/admin_tasks_view.h"
#include "app/staff/assign_task_dialog.h"
#include "app/staff/staff_chat_store.h"
#include "app/staff/staff_task_store.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include "tools/screenshot_kit/screenshot_kit.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QVBoxLayout>

using namespace veltora;
using firestore::Map;
using tools::ScreenshotHome;
using tools::ScreenshotKit;

namespace {

// The uids here link the seeded documents. Tasks use kAdmin.uid as target and kManager.uid as
// sender, and each chat message carries its author's uid.
const dashboard::StaffContext kManager{"manager", "ilker@veltora.local",
                                       QStringLiteral("İlker Şahin"), "yonetici"};
const dashboard::StaffContext kAdmin{"admin-1", "ayse@veltora.local",
                                     QStringLiteral("Ayşe Nur Yılmaz"), "admin"};

// Writes three tasks, all aimed at kAdmin and sent by kManager. createdAt starts at a fixed second
// count and drops 86,400 s, one day, per task, so the third task is 172,800 s older than the
// first.
void seedTasks(firestore::Firestore &db)
{
    // A local array of plain C strings. Each string is converted with fromUtf8 at the write.
    const struct
    {
        const char *title;
        const char *detail;
        const char *status;
    } tasks[] = {
        {"Haftalık soru bankası raporunu hazırla",
         "KPSS Lisans testlerinde bildirilen hataları kontrol edip düzeltilen soruların "
         "listesini cuma gününe kadar paylaşın.",
         "pending"},
        {"Yeni duyuru metnini gözden geçir", "", "pending"},
        {"Video kapaklarını güncelle", "Eksik 12 kapak görseli tamamlandı.", "completed"},
    };
    qint64 created = 1'765'000'000;
    for (const auto &task : tasks) {
        // Each add is awaited with QCoro::waitFor, so every document exists before main builds the
        // views.
        QCoro::waitFor(db.collection(staff::StaffTaskStore::kCollection)
                           .add({{"targetUid", kAdmin.uid},
                                 {"senderUid", kManager.uid},
                                 {"senderName", kManager.displayName},
                                 {"title", QString::fromUtf8(task.title)},
                                 {"description", QString::fromUtf8(task.detail)},
                                 {"status", task.status},
                                 {"createdAt", firestore::Timestamp{created, 0}}}));
        created -= 86'400;
    }
}

// Writes three chat messages at +0 s, +600 s and +900 s. The second embeds the first message's
// full map as replyTo, so the chat shows a quoted reply.
void seedChat(firestore::Firestore &db)
{
    // Kept as a named Map so the same fields can be written and then embedded as the second
    // message's replyTo.
    const Map first{{"text", QStringLiteral("Yarınki yayın planını herkes kontrol etsin lütfen.")},
                    {"createdAt", firestore::Timestamp{1'765'000'000, 0}},
                    {"displayName", kManager.displayName},
                    {"uid", kManager.uid},
                    {"role", "yonetici"},
                    {"nameColor", "#F59E0B"}};
    QCoro::waitFor(db.collection(staff::StaffChatStore::kCollection).add(first));
    QCoro::waitFor(db.collection(staff::StaffChatStore::kCollection)
                       .add({{"text", QStringLiteral("Kontrol ettim; iki kapak görseli eksik, "
                                                     "akşam tamamlayıp yayına alacağım.")},
                             {"createdAt", firestore::Timestamp{1'765'000'600, 0}},
                             {"displayName", kAdmin.displayName},
                             {"uid", kAdmin.uid},
                             {"role", "admin"},
                             {"nameColor", "#38BDF8"},
                             {"replyTo", first}}));
    // The third message has no replyTo and is the newest, so main picks it as the reply target.
    QCoro::waitFor(db.collection(staff::StaffChatStore::kCollection)
                       .add({{"text", QStringLiteral("Teşekkürler 👍")},
                             {"createdAt", firestore::Timestamp{1'765'000'900, 0}},
                             {"displayName", kManager.displayName},
                             {"uid", kManager.uid},
                             {"role", "yonetici"},
                             {"nameColor", "#F59E0B"}}));
}

/// Shows `view` in a window and saves it at 1280x720 and at 1024x640.
bool grabBoth(QWidget &window, const QString &folder, const QString &name)
{
    // Both grabs are always attempted, and the result is false if either fails. The window returns
    // to 1280 x 720 so the next grab in it uses the default size.
    window.resize(1280, 720);
    ScreenshotKit::settle(400);
    bool ok = ScreenshotKit::grab(&window, QDir(folder).filePath(name + QStringLiteral(".png")));
    window.resize(1024, 640);
    ScreenshotKit::settle(400);
    ok = ScreenshotKit::grab(&window, QDir(folder).filePath(name + QStringLiteral("_1024x640.png")))
         && ok;
    window.resize(1280, 720);
    ScreenshotKit::settle(300);
    return ok;
}

} // namespace

// Seeds tasks and chat into the temporary store, then pictures three windows in turn. Each window
// is destroyed at the end of its block before the next is made. Any failed grab makes the exit
// code 1, and a missing folder argument makes it 2.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = ScreenshotKit::folderArgument(argc, argv, "staff_tasks_screens");
    if (folder.isEmpty())
        return 2;
    ScreenshotHome home;
    firestore::Firestore &db = home.db();
    ui::Theme::apply(app);

    // Seeding runs before any view is built, so each view's first read finds the documents.
    seedTasks(db);
    seedChat(db);

    bool ok = true;
    {
        QWidget window;
        auto layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // kAdmin's view is waited on for three rows. All three seeded tasks target kAdmin.uid.
        auto view = new staff::AdminTasksView(kAdmin.role, kAdmin, &window);
        layout->addWidget(view);
        window.show();
        ScreenshotKit::waitFor([&] { return view->tasks()->rowCount() == 3; });
        ok = grabBoth(window, folder, QStringLiteral("staff_tasks")) && ok;
        // The assign dialog is opened over kAdmin's list and pictured at 1280 x 720 only.
        staff::AssignTaskDialog::showFor(view, kManager, kAdmin.uid, kAdmin.displayName);
        ScreenshotKit::settle(600);
        ok = ScreenshotKit::grab(&window,
                                 QDir(folder).filePath(QStringLiteral("staff_tasks_assign.png")))
             && ok;
    }
    {
        QWidget window;
        auto layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The same tasks as seen from kManager, the sender of all three.
        auto view = new staff::AdminTasksView(kManager.role, kManager, &window);
        layout->addWidget(view);
        window.show();
        ScreenshotKit::waitFor([&] { return view->tasks()->rowCount() == 2; });
        window.resize(1280, 720);
        ScreenshotKit::settle(400);
        ok = ScreenshotKit::grab(&window,
                                 QDir(folder).filePath(QStringLiteral("staff_tasks_overview.png")))
             && ok;
    }
    {
        QWidget window;
        auto layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto view = new staff::AdminChatView(kAdmin.role, kAdmin, &window);
        layout->addWidget(view);
        window.show();
        // Waits for the three messages written by seedChat.
        ScreenshotKit::waitFor([&] { return view->messages()->rowCount() == 3; });
        ok = grabBoth(window, folder, QStringLiteral("staff_chat")) && ok;
        // The last row is used as the reply target, so the answering picture quotes the newest
        // message.
        const int newest = view->messages()->rowCount() - 1;
        view->setReplyTarget(view->messages()->snapshotAt(newest).data());
        ScreenshotKit::settle(400);
        ok = ScreenshotKit::grab(&window,
                                 QDir(folder).filePath(QStringLiteral("staff_chat_answering.png")))
             && ok;
    }

    // The global store instance is cleared while `home` is still in scope, because `home` is
    // destroyed only after this return.
    firestore::Firestore::setInstance(nullptr);
    return ok ? 0 : 1;
}
