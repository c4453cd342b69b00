// Tasks: assigning from the staff screen, the task list of head managers and of staff,
// completing and deleting, and what the assigner is told.
#include "tests/staff/staff_fixture.h"

#include "tests/peers/blocking_wait.h"
#include "tests/staff/screen_helpers.h"
#include "tests/staff/staff_push_stub.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/panel_module.h"
#include "app/staff/accounts/admin_management_view.h"
#include "app/staff/accounts/staff_card.h"
#include "app/staff/staff_modules.h"
#include "app/staff/tasks/admin_tasks_view.h"
#include "app/staff/tasks/assign_task_dialog.h"
#include "app/staff/tasks/staff_task_card.h"
#include "app/staff/tasks/staff_task_store.h"
#include "app/ui/admin_header.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"

#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace veltora;
using namespace veltora::staff;
using firestore::Map;
using firestore::Value;
using test::StaffFixture;

namespace {

// Exercises staff tasks through the real widgets and the test database. SetUp starts a push stub
// that records outgoing pushes and adds two staff accounts: a head manager (role "yonetici") and
// an admin, each with a device token. Each test seeds tasks with addTask/pendingFor or assigns
// them through AssignTaskDialog. It then opens an AdminTasksView for one viewer with openTasks,
// reads cards back through shownTitles/cardOf, and drives card actions with runAndWait. The view
// lives in the QPointer tasksView, so tests that reopen the list delete it first and TearDown
// deletes whatever is left.
class StaffTasksTest : public StaffFixture
{
protected:
    void SetUp() override
    {
        // The base setup runs first; db(), addStaff and documents used below all come from it.
        StaffFixture::SetUp();
        // A fatal failure here makes gtest skip the test body, so no test runs without the push
        // endpoint.
        ASSERT_TRUE(push.start());
        // The profile's name differs from the account's ("mudur"): tasks name the account's.
        managerUid = addStaff(QStringLiteral("mudur@veltora.test"), QStringLiteral("yonetici"),
                              {{QStringLiteral("fcmToken"), QStringLiteral("device-manager")},
                               {QStringLiteral("displayName"), QStringLiteral("Kemal Müdür")}});
        // The admin's profile has no displayName, only a device token.
        adminUid = addStaff(QStringLiteral("ayse@veltora.test"), QStringLiteral("admin"),
                            {{QStringLiteral("fcmToken"), QStringLiteral("device-admin")}});
        // The fifth field is the account's own name: the dialog stores it as senderName, so
        // assigning writes "mudur", not the profile's "Kemal Müdür". The admin context leaves it
        // empty.
        manager = {managerUid, QStringLiteral("mudur@veltora.test"), QStringLiteral("Kemal Müdür"),
                   QStringLiteral("yonetici"), QStringLiteral("mudur")};
        admin = {adminUid, QStringLiteral("ayse@veltora.test"), QStringLiteral("Ayşe Yılmaz"),
                 QStringLiteral("admin")};
        // Views opened later are resized to this window, which gives the card lists a fixed area
        // to lay out in.
        window.resize(1280, 720);
        window.show();
    }

    void TearDown() override
    {
        // When a test already deleted the view, the QPointer is null and this delete does nothing;
        // otherwise the view goes here, before the base teardown, rather than with the window.
        delete tasksView;
        StaffFixture::TearDown();
    }

    /// A task as another client may have stored it.
    QString addTask(const Map &fields)
    {
        // Blocks until the add completes; the generated id is what cardOf and get() look tasks up
        // by.
        return veltora::testing::blockingWait(
                   db()->collection(StaffTaskStore::kCollection).add(fields))
            .id();
    }

    // senderName is fixed to the profile's name here, unlike the dialog, which writes the account
    // name. createdAt (seconds, 0 nanos) is what the lists sort on.
    Map pendingFor(const QString &target, const QString &title, qint64 seconds)
    {
        return {{QStringLiteral("targetUid"), target},
                {QStringLiteral("senderUid"), managerUid},
                {QStringLiteral("senderName"), QStringLiteral("Kemal Müdür")},
                {QStringLiteral("title"), title},
                {QStringLiteral("description"), QStringLiteral("Ayrıntı")},
                {QStringLiteral("status"), QStringLiteral("pending")},
                {QStringLiteral("createdAt"), firestore::Timestamp{seconds, 0}}};
    }

    AdminTasksView *openTasks(const dashboard::StaffContext &viewer)
    {
        // Overwrites tasksView without deleting the old view, so callers that open twice delete
        // the previous one first.
        tasksView = new AdminTasksView(viewer.role, viewer, &window);
        tasksView->resize(window.size());
        tasksView->show();
        // EXPECT rather than ASSERT: gtest's ASSERT_* can only be used in functions returning
        // void.
        EXPECT_TRUE(waitFor(
            [&] { return tasksView->tasks()->state() == ui::LiveListModel::State::Ready; }));
        return tasksView;
    }

    QStringList shownTitles() const
    {
        QStringList titles;
        // Cards are read only after a layout pass, the same step cardOf takes before cardAt.
        tasksView->taskList()->layoutCards();
        // Every card in this list is cast to StaffTaskCard; the order read is the shown order.
        for (QWidget *card : tasksView->taskList()->cards())
            titles << static_cast<StaffTaskCard *>(card)->titleLabel()->text();
        return titles;
    }

    StaffTaskCard *cardOf(const QString &id) const
    {
        tasksView->taskList()->layoutCards();
        // Returns null until the task has a card, which is why the completion test polls cardOf
        // before clicking.
        const int row = tasksView->tasks()->rowOf(id);
        return static_cast<StaffTaskCard *>(tasksView->taskList()->cardAt(row));
    }

    /// Runs a card action on the view and waits until it ran to its end.
    void runAndWait(const std::function<void()> &action)
    {
        // The slot is connected before the action runs, so a finish signalled while the action is
        // still running is not missed.
        bool finished = false;
        QObject::connect(tasksView, &AdminTasksView::taskActionFinished, tasksView,
                         [&] { finished = true; });
        action();
        ASSERT_TRUE(waitFor([&] { return finished; }));
    }

    test::StaffPushStub push;
    QWidget window;
    // Becomes null by itself when the view is deleted, which TearDown relies on.
    QPointer<AdminTasksView> tasksView;
    QString managerUid;
    QString adminUid;
    dashboard::StaffContext manager;
    dashboard::StaffContext admin;
};

// The real dashboard path: module registration, sign-in, the staff screen, and the signal its
// staff card emits.
TEST_F(StaffTasksTest, TheStaffCardsButtonAssignsATaskAndTellsTheAssignee)
{
    // The staff screen as the dashboard builds it for a signed-in head manager.
    StaffModules::registerScreens();
    // Registered before the dashboard is built so the kAdmins module has a screen to show.
    signIn(QStringLiteral("mudur@veltora.test"), kPassword);
    auto dashboard = new dashboard::AdminDashboard(&window);
    dashboard->resize(window.size());
    dashboard->show();
    // selectModule is only called once the dashboard has reached its framed view after sign-in.
    ASSERT_TRUE(
        waitFor([&] { return dashboard->view() == dashboard::AdminDashboard::View::Frame; }));
    dashboard->selectModule(dashboard::PanelModule::kAdmins);
    auto view = qobject_cast<AdminManagementView *>(dashboard->contentScreen());
    ASSERT_NE(view, nullptr);
    // Emitting the signal stands for pressing the card's button and opens the dialog as a modal
    // sheet over the view.
    emit view->assignTaskRequested(adminUid, QStringLiteral("Ayşe Yılmaz"));
    AssignTaskDialog *dialog = ui::ModalSheet::topmost<AssignTaskDialog>(view);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Ayşe Yılmaz İçin Görev Oluştur"));
    EXPECT_EQ(dialog->submitButton()->text(), QStringLiteral("GÖREVİ GÖNDER"));
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("İPTAL"));
    EXPECT_FALSE(dialog->titleField()->isMultiLine());
    EXPECT_TRUE(dialog->detailField()->isMultiLine());
    // The labels as written, not upper-cased.
    EXPECT_EQ(dialog->titleField()->labelText(), QStringLiteral("Görev Başlığı"));
    EXPECT_EQ(dialog->detailField()->labelText(), QStringLiteral("Görev Detayı / Mesaj"));

    // Leading and trailing blanks and newlines are typed on purpose; the stored map below expects
    // both fields trimmed.
    dialog->titleField()->setText(QStringLiteral("  Raporları incele  "));
    dialog->detailField()->setText(QStringLiteral("\n Haftalık rapor \n"));
    // The dialog may delete itself on close, so the wait accepts either a null pointer or a closed
    // dialog.
    QPointer<AssignTaskDialog> open(dialog);
    dialog->submit();
    ASSERT_TRUE(waitFor([&] { return !open || !open->isOpen(); }));
    EXPECT_EQ(test::barText(view), QStringLiteral("Ayşe Yılmaz için görev başarıyla iletildi! 🚀"));

    const QList<firestore::DocumentSnapshot> tasks = documents(StaffTaskStore::kCollection);
    ASSERT_EQ(tasks.size(), 1);
    Map stored = tasks[0].data();
    // take() removes the timestamp, whose value is not known in advance, so the rest can be
    // compared exactly.
    EXPECT_EQ(stored.take(QStringLiteral("createdAt")).type(), Value::Type::Timestamp);
    // senderName is the account name "mudur"; the push body below uses it too.
    const Map expected{{QStringLiteral("targetUid"), adminUid},
                       {QStringLiteral("senderUid"), managerUid},
                       {QStringLiteral("senderName"), QStringLiteral("mudur")},
                       {QStringLiteral("title"), QStringLiteral("Raporları incele")},
                       {QStringLiteral("description"), QStringLiteral("Haftalık rapor")},
                       {QStringLiteral("status"), QStringLiteral("pending")}};
    EXPECT_EQ(stored, expected);

    // The assignee's notification and push follow the write.
    ASSERT_TRUE(waitFor([&] { return push.messages().size() == 1; }));
    const QList<firestore::DocumentSnapshot> notes = documents(
        QStringLiteral("admin_notifications"));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].get(QStringLiteral("type")).toString(), QStringLiteral("task_assigned"));
    EXPECT_EQ(notes[0].get(QStringLiteral("targetUid")).toString(), adminUid);
    const QJsonObject message = push.messages().at(0);
    EXPECT_EQ(test::StaffPushStub::targetOf(message), QStringLiteral("device-admin"));
    EXPECT_EQ(message["notification"].toObject()["body"].toString(),
              QStringLiteral("mudur size yeni bir görev atadı: 'Raporları incele'"));
    delete dashboard;
}

// Covers three submits on one dialog: an empty title, a write with the database removed, and a
// blank title.
TEST_F(StaffTasksTest, TheAssignDialogRefusesAnEmptyTitleAndKeepsTheTextOfAFailedWrite)
{
    AssignTaskDialog *dialog = AssignTaskDialog::showFor(&window, manager, adminUid,
                                                         QStringLiteral("Ayşe"));
    ASSERT_NE(dialog, nullptr);
    QPointer<AssignTaskDialog> open(dialog);
    dialog->detailField()->setText(QStringLiteral("Başlıksız ayrıntı"));
    dialog->submit();
    // An empty title leaves the dialog open with no error text, so the refusal is silent.
    ASSERT_TRUE(waitFor([&] { return !open || !dialog->isBusy(); }));
    ASSERT_TRUE(open && open->isOpen());
    EXPECT_TRUE(dialog->errorText().isEmpty());

    // A failed write: the database is gone for a moment.
    firestore::Firestore *database = db();
    // With no Firestore instance, the write fails. The instance is restored as soon as the dialog
    // is idle, so the checks and teardown use the database again.
    firestore::Firestore::setInstance(nullptr);
    dialog->titleField()->setText(QStringLiteral("Görev"));
    dialog->submit();
    ASSERT_TRUE(waitFor([&] { return !dialog->isBusy(); }));
    firestore::Firestore::setInstance(database);
    ASSERT_TRUE(open && open->isOpen());
    EXPECT_TRUE(dialog->errorText().startsWith(QStringLiteral("Hata: ")));
    EXPECT_EQ(test::textColor(dialog->errorLabel()), ui::Theme::red());
    // After the failure both fields keep what was typed, and neither the task nor the notification
    // was written.
    EXPECT_EQ(dialog->titleField()->text(), QStringLiteral("Görev"));
    EXPECT_EQ(dialog->detailField()->text(), QStringLiteral("Başlıksız ayrıntı"));
    EXPECT_TRUE(documents(StaffTaskStore::kCollection).isEmpty());
    EXPECT_TRUE(documents(QStringLiteral("admin_notifications")).isEmpty());

    // A title of blanks passes the test as typed.
    dialog->titleField()->setText(QStringLiteral("   "));
    dialog->submit();
    ASSERT_TRUE(waitFor([&] { return !open || !open->isOpen(); }));
    ASSERT_EQ(documents(StaffTaskStore::kCollection).size(), 1);
}

TEST_F(StaffTasksTest, AssigningNeedsASignedInSenderAndNamesAnUnnamedOne)
{
    // An empty context counts as signed out: no dialog, and the window's bar shows kSignedOut.
    EXPECT_EQ(AssignTaskDialog::showFor(&window, dashboard::StaffContext{}, adminUid,
                                        QStringLiteral("Ayşe")),
              nullptr);
    EXPECT_EQ(test::barText(&window), AssignTaskDialog::kSignedOut);

    // An account without a name of its own, whatever its profile says.
    dashboard::StaffContext unnamed = manager;
    // Only accountName is cleared; the profile name "Kemal Müdür" is still in the context but is
    // not used.
    unnamed.accountName.clear();
    AssignTaskDialog *dialog = AssignTaskDialog::showFor(&window, unnamed, adminUid,
                                                         QStringLiteral("Ayşe"));
    QPointer<AssignTaskDialog> open(dialog);
    dialog->titleField()->setText(QStringLiteral("Görev"));
    dialog->submit();
    ASSERT_TRUE(waitFor([&] { return !open || !open->isOpen(); }));
    const QList<firestore::DocumentSnapshot> tasks = documents(StaffTaskStore::kCollection);
    ASSERT_EQ(tasks.size(), 1);
    // With no account name, senderName falls back to this fixed title.
    EXPECT_EQ(tasks[0].get(QStringLiteral("senderName")).toString(),
              QStringLiteral("Sistem Yöneticisi"));
}

// Five tasks. For the manager only pending ones show, from every assignee, newest first: Yeni
// 1'700'100'000, Başkasının 1'700'050'000, Eski 1'700'000'000, Kendime 1'699'000'000; "Bitti" is
// left out. The admin sees only its own, done or not: Bitti 1'700'200'000, Yeni, Eski.
TEST_F(StaffTasksTest, HeadManagersSeeEveryOpenTaskAndStaffTheirOwn)
{
    addTask(pendingFor(adminUid, QStringLiteral("Eski görev"), 1'700'000'000));
    addTask(pendingFor(adminUid, QStringLiteral("Yeni görev"), 1'700'100'000));
    addTask(pendingFor(QStringLiteral("other-admin"), QStringLiteral("Başkasının"), 1'700'050'000));
    Map done = pendingFor(adminUid, QStringLiteral("Bitti"), 1'700'200'000);
    done.insert(QStringLiteral("status"), QStringLiteral("completed"));
    addTask(done);
    addTask(pendingFor(managerUid, QStringLiteral("Kendime"), 1'699'000'000));

    openTasks(manager);
    EXPECT_EQ(tasksView->header()->title(), QStringLiteral("Görev Takibi"));
    EXPECT_EQ(tasksView->header()->subtitle(),
              QStringLiteral("Tüm adminlere atanan görevlerin durumunu buradan izleyebilirsiniz."));
    EXPECT_EQ(shownTitles(), (QStringList{"Yeni görev", "Başkasının", "Eski görev", "Kendime"}));
    // Deleted before reopening because openTasks overwrites the pointer.
    delete tasksView;

    openTasks(admin);
    EXPECT_EQ(tasksView->header()->title(), QStringLiteral("Görevlerim"));
    EXPECT_EQ(tasksView->header()->subtitle(),
              QStringLiteral("Yönetici tarafından size atanan güncel görevleri buradan takip "
                             "edebilirsiniz."));
    EXPECT_EQ(shownTitles(), (QStringList{"Bitti", "Yeni görev", "Eski görev"}));
    delete tasksView;

    // A role but no uid: the view shows the signed-out label and builds no task list, so there is
    // nothing to wait for.
    dashboard::StaffContext nobody;
    nobody.role = QStringLiteral("admin");
    tasksView = new AdminTasksView(nobody.role, nobody, &window);
    ASSERT_NE(tasksView->signedOutLabel(), nullptr);
    EXPECT_EQ(tasksView->signedOutLabel()->text(), QStringLiteral("Oturum açılmamış."));
    EXPECT_EQ(tasksView->taskList(), nullptr);
}

TEST_F(StaffTasksTest, ManyOpenTasksAreReadAPageAheadOfTheScrollingNewestFirst)
{
    const int count = 75;
    // One batch writes all 75 tasks with createdAt 1'700'000'000 + i, so "Görev 74" is the newest.
    firestore::WriteBatch batch = db()->batch();
    for (int i = 0; i < count; ++i)
        batch.set(db()->collection(StaffTaskStore::kCollection).doc(),
                  pendingFor(adminUid, QStringLiteral("Görev %1").arg(i), 1'700'000'000 + i));
    veltora::testing::blockingWait(batch.commit());
    openTasks(manager);
    // The first cards come from the first page, not from every task.
    ASSERT_GT(tasksView->tasks()->rowCount(), 0);
    EXPECT_LT(tasksView->tasks()->documents().size(), count);
    EXPECT_TRUE(tasksView->tasks()->canLoadMore());
    // Scrolling reads on until every task is listed, newest first.
    ASSERT_TRUE(waitFor([this] {
        tasksView->taskList()->scrollToRow(tasksView->tasks()->rowCount() - 1);
        return tasksView->tasks()->rowCount() == count && !tasksView->tasks()->canLoadMore();
    }));
    // Newest first: row r holds task 74 − r, e.g. row 0 is "Görev 74" and row 74 is "Görev 0".
    for (int row = 0; row < count; ++row) {
        EXPECT_EQ(tasksView->tasks()->snapshotAt(row).get(QStringLiteral("title")).toString(),
                  QStringLiteral("Görev %1").arg(count - 1 - row));
    }
}

TEST_F(StaffTasksTest, AnEmptyListSaysSo)
{
    openTasks(admin);
    EXPECT_EQ(tasksView->taskList()->shownEmptyText(), AdminTasksView::kEmpty);
}

TEST_F(StaffTasksTest, CardsShowTheStateAndTheStoredFields)
{
    // A task with no title, description or sender fields, to show the card's fallbacks.
    Map bare{{QStringLiteral("targetUid"), adminUid},
             {QStringLiteral("status"), QStringLiteral("pending")},
             {QStringLiteral("createdAt"), firestore::Timestamp{1'700'000'000, 0}}};
    const QString bareId = addTask(bare);
    Map done = pendingFor(adminUid, QStringLiteral("Bitti"), 1'700'100'000);
    done.insert(QStringLiteral("status"), QStringLiteral("completed"));
    const QString doneId = addTask(done);
    Map emptyTitle = pendingFor(adminUid, QString(), 1'699'000'000);
    // Replaces the timestamp with 1'600'000'000, making this the oldest card.
    emptyTitle.remove(QStringLiteral("createdAt"));
    emptyTitle.insert(QStringLiteral("createdAt"), firestore::Timestamp{1'600'000'000, 0});
    const QString emptyId = addTask(emptyTitle);
    openTasks(admin);

    StaffTaskCard *pending = cardOf(bareId);
    ASSERT_NE(pending, nullptr);
    // A missing title falls back to "Başlıksız Görev", and a missing sender to "Yönetici" in the
    // meta line.
    EXPECT_EQ(pending->titleLabel()->text(), QStringLiteral("Başlıksız Görev"));
    EXPECT_EQ(pending->detailLabel()->text(), QString());
    const QString day = StaffTaskStore::formatDate(firestore::Timestamp{1'700'000'000, 0});
    EXPECT_EQ(pending->metaLabel()->text(), QStringLiteral("Atayan: Yönetici  •  ") + day);
    // A pending card shows the badge and the complete button but no delete button; a completed one
    // shows the reverse and strikes out its title.
    EXPECT_TRUE(pending->pendingBadge()->isVisible());
    EXPECT_EQ(pending->pendingBadge()->text(), QStringLiteral("BEKLİYOR"));
    EXPECT_TRUE(pending->completeButton()->isVisible());
    EXPECT_FALSE(pending->deleteButton()->isVisible());
    EXPECT_FALSE(pending->titleLabel()->font().strikeOut());

    StaffTaskCard *completed = cardOf(doneId);
    ASSERT_NE(completed, nullptr);
    EXPECT_FALSE(completed->pendingBadge()->isVisible());
    EXPECT_FALSE(completed->completeButton()->isVisible());
    EXPECT_TRUE(completed->deleteButton()->isVisible());
    EXPECT_TRUE(completed->titleLabel()->font().strikeOut());
    // The card's border is drawn in its tint: green for done, blue for open.
    const QImage greenCard = completed->grab().toImage();
    // Samples the middle of the top pixel row, where the border is drawn.
    const QColor edge = greenCard.pixelColor(greenCard.width() / 2, 0);
    EXPECT_GT(edge.green(), edge.blue()) << edge.name().toStdString();
    const QImage blueCard = pending->grab().toImage();
    const QColor blueEdge = blueCard.pixelColor(blueCard.width() / 2, 0);
    EXPECT_GT(blueEdge.blue(), blueEdge.green()) << blueEdge.name().toStdString();

    StaffTaskCard *empty = cardOf(emptyId);
    ASSERT_NE(empty, nullptr);
    // A stored empty title is shown as empty; the fallback applies only when the field is missing.
    EXPECT_EQ(empty->titleLabel()->text(), QString());
}

TEST_F(StaffTasksTest, DatesReadDayMonthYearWithoutLeadingZeros)
{
    // Built in local time, so the expected day does not depend on the machine's time zone.
    const QDateTime local(QDate(2024, 3, 5), QTime(10, 0));
    const struct
    {
        Value value;
        QString text;
    } cases[] = {
        {firestore::Timestamp::fromDateTime(local), QStringLiteral("5/3/2024")},
        {firestore::Timestamp::fromDateTime(QDateTime(QDate(2025, 12, 31), QTime(23, 59))),
         QStringLiteral("31/12/2025")},
        {Value(), QStringLiteral("-")},
        {Value(QStringLiteral("2024-03-05")), QStringLiteral("-")},
    };
    // Day/month/year without leading zeros; anything that is not a timestamp, null or a date
    // string alike, gives "-".
    for (const auto &c : cases)
        EXPECT_EQ(StaffTaskStore::formatDate(c.value), c.text)
            << c.value.debugString().toStdString();
}

TEST_F(StaffTasksTest, CompletingTellsTheAssignerByTheStoredSender)
{
    // How the stored senderUid picks the target: a real uid goes to that user's device token, an
    // empty string goes to the managers' topic, and a null or missing field sends nothing.
    const struct
    {
        const char *name;
        std::optional<Value> senderUid; ///< none: the field is missing
        QString pushTarget;             ///< empty: no notification at all
    } cases[] = {
        {"assigner's device", Value(QStringLiteral("MANAGER")), QStringLiteral("device-manager")},
        {"managers' topic", Value(QString()), QStringLiteral("topic:manager_alerts")},
        {"null sender", Value(), QString()},
        {"no sender", std::nullopt, QString()},
    };
    // One view serves every case, so notes and pushes are running totals compared after each
    // completion.
    openTasks(admin);
    int pushes = 0;
    int notes = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Map task = pendingFor(adminUid, QStringLiteral("Görev ") + QString::fromLatin1(c.name),
                              1'700'000'000);
        task.remove(QStringLiteral("senderUid"));
        if (c.senderUid) {
            Value sender = *c.senderUid;
            // The table cannot hold managerUid, known only after SetUp, so the marker "MANAGER" is
            // swapped for it here.
            if (sender.toString() == QLatin1String("MANAGER"))
                sender = managerUid;
            task.insert(QStringLiteral("senderUid"), sender);
        }
        const QString id = addTask(task);
        // The list is live: the new task's card appears without reopening the view.
        ASSERT_TRUE(waitFor([&] { return cardOf(id) != nullptr; }));
        runAndWait([&] { test::click(cardOf(id)->completeButton()); });

        const firestore::DocumentSnapshot stored = get(StaffTaskStore::kCollection + "/" + id);
        // Every case marks the task completed with a completedAt timestamp, whether or not anyone
        // is told.
        EXPECT_EQ(stored.get(QStringLiteral("status")).toString(), QStringLiteral("completed"));
        EXPECT_EQ(stored.get(QStringLiteral("completedAt")).type(), Value::Type::Timestamp);
        if (c.pushTarget.isEmpty()) {
            EXPECT_EQ(documents(QStringLiteral("manager_notifications")).size(), notes);
            EXPECT_EQ(push.messages().size(), pushes);
            continue;
        }
        ++notes;
        ++pushes;
        const QList<firestore::DocumentSnapshot> stack = documents(
            QStringLiteral("manager_notifications"));
        ASSERT_EQ(stack.size(), notes);
        ASSERT_EQ(push.messages().size(), pushes);
        const QJsonObject message = push.messages().last();
        EXPECT_EQ(test::StaffPushStub::targetOf(message), c.pushTarget);
        EXPECT_EQ(message["notification"].toObject()["title"].toString(),
                  QStringLiteral("✅ Görev Tamamlandı"));
        // The body names the completing viewer by the admin context's name, "Ayşe Yılmaz".
        EXPECT_EQ(message["notification"].toObject()["body"].toString(),
                  QStringLiteral("Ayşe Yılmaz, '") + task.value("title").toString()
                      + QStringLiteral("' görevini tamamladı."));
    }
}

TEST_F(StaffTasksTest, ACompletedTaskCanBeDeletedAndAVanishedOneIsLeftAlone)
{
    Map done = pendingFor(adminUid, QStringLiteral("Bitti"), 1'700'100'000);
    done.insert(QStringLiteral("status"), QStringLiteral("completed"));
    const QString doneId = addTask(done);
    const QString goneId = addTask(pendingFor(adminUid, QStringLiteral("Silinecek"), 1'700'000'000));
    openTasks(admin);
    ASSERT_NE(cardOf(doneId), nullptr);
    // Deleting a completed task removes the document and leaves the bar empty.
    runAndWait([&] { test::click(cardOf(doneId)->deleteButton()); });
    EXPECT_FALSE(get(StaffTaskStore::kCollection + "/" + doneId).exists());
    EXPECT_TRUE(test::barText(tasksView).isEmpty());

    // Another viewer deleted the task just before: completing it writes nothing.
    veltora::testing::blockingWait(db()->doc(StaffTaskStore::kCollection + "/" + goneId).remove());
    runAndWait([&] { tasksView->completeTask(goneId); });
    // Completing the vanished task must not recreate it or notify anyone, and shows no message.
    EXPECT_FALSE(get(StaffTaskStore::kCollection + "/" + goneId).exists());
    EXPECT_TRUE(documents(QStringLiteral("manager_notifications")).isEmpty());
    EXPECT_TRUE(test::barText(tasksView).isEmpty());
}

TEST_F(StaffTasksTest, AFailedCompletionShowsTheErrorInRed)
{
    const QString id = addTask(pendingFor(adminUid, QStringLiteral("Görev"), 1'700'000'000));
    openTasks(admin);
    firestore::Firestore *database = db();
    // With no database, the completion fails; the instance is restored before the checks.
    firestore::Firestore::setInstance(nullptr);
    runAndWait([&] { tasksView->completeTask(id); });
    firestore::Firestore::setInstance(database);
    EXPECT_TRUE(test::barText(tasksView).startsWith(QStringLiteral("Hata: ")));
    // The bar colour must lie within 30 of the theme red, as test::near measures it.
    EXPECT_TRUE(test::near(test::barColor(tasksView), ui::Theme::red(), 30));
    EXPECT_EQ(get(StaffTaskStore::kCollection + "/" + id).get(QStringLiteral("status")).toString(),
              QStringLiteral("pending"));
}

} // namespace
