// A second program on one cloud project: for each line "go <test id>" on its input,
// approves the waiting test as the test list's approve button does (the decision in one
// transaction, then the author's notification when this program decided it), then
// prints one line: "approved", "decided" or "error <text>". Prints "ready" first.
//   approval_racer <endpoint> <project id>
#include "app/questions/practice_test.h"
#include "app/questions/practice_test_store.h"
#include "app/questions/test_status.h"
#include "app/services/admin_notification_service.h"
#include "platform/firestore/cloud/cloud_firestore_backend.h"
#include "platform/firestore/firestore.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <cstdio>
#include <iostream>
#include <string>

using namespace veltora;

namespace {

void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QCoro::Task<QString> approve(QString id)
{
    try {
        // The card of a waiting test, whose approve button this is: its title and author
        // as read, its status waiting whatever happened since.
        QCoro::Task<std::optional<firestore::Map>> fetching
            = questions::PracticeTestStore::fetch(id);
        const questions::PracticeTest shown
            = questions::PracticeTest::fromData(id, (co_await fetching).value_or(firestore::Map()));
        const firestore::Map fields{
            {QStringLiteral("status"), questions::TestStatus::approved},
            {QStringLiteral("isApproved"), true},
            {QStringLiteral("approvedAt"), firestore::FieldValue::serverTimestamp()},
        };
        const QString expected = questions::TestStatus::pendingApproval;
        QCoro::Task<questions::PracticeTestStore::Decision> deciding
            = questions::PracticeTestStore::decide(id, expected, fields);
        const questions::PracticeTestStore::Decision decision = co_await deciding;
        if (!decision.written)
            co_return QStringLiteral("decided");
        const QString title = shown.notificationTitle();
        QCoro::Task<void> notifying
            = services::AdminNotificationService::notifyTestDecision(shown.authorUid, true, id,
                                                                     title, std::nullopt);
        co_await notifying;
        co_return QStringLiteral("approved");
    } catch (const std::exception &e) {
        co_return QStringLiteral("error ") + QString::fromUtf8(e.what());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        say(QStringLiteral("usage: approval_racer <endpoint> <project id>"));
        return 2;
    }
    firestore::CloudFirestoreConfig config;
    config.endpoint = args.at(1);
    config.projectId = args.at(2);
    config.callTimeoutMs = 20000;
    firestore::Firestore db(std::make_unique<firestore::CloudFirestoreBackend>(
        config, [](bool) -> QCoro::Task<QString> { co_return QString(); }));
    firestore::Firestore::setInstance(&db);
    say(QStringLiteral("ready"));
    std::string line;
    while (std::getline(std::cin, line) && line.rfind("go ", 0) == 0)
        say(QCoro::waitFor(approve(QString::fromStdString(line.substr(3)))));
    firestore::Firestore::setInstance(nullptr);
    return 0;
}
