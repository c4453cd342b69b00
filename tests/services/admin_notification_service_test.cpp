/*
 * Checks that each notify call of AdminNotificationService first stores one document, in
 * admin_notifications or manager_notifications, and then sends one push through the HTTP stub that
 * PushFixture records as sends(). SetUp gives three users an fcmToken, so pushes aimed at a user
 * resolve to "token:device-…" targets, while a uid with no user document has no token.
 * onlyDocument reads back the single stored document and removes its server-written time so the
 * rest compares exactly. expectPush parses the recorded request body's "message" object and
 * compares its target, notification and chosen data keys.
 */
#include "app/services/admin_notification_service.h"
#include "app/services/fcm_service.h"
#include "tests/services/push_fixture.h"
#include "tests/services/test_database.h"
#include "tests/stubs/log_capture.h"
#include "tests/stubs/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

#include <gtest/gtest.h>

using namespace veltora;
using firestore::Map;
using firestore::Value;
using services::AdminNotificationService;

namespace {

// These lengths straddle the chat body cut. 81 characters are shortened to the first 80 plus
// "...", and 80 characters are kept whole.
const QString k81 = QString(81, QLatin1Char('x'));
const QString k80 = QString(80, QLatin1Char('y'));

class AdminNotificationServiceTest : public test::PushFixture
{
protected:
    void SetUp() override
    {
        test::PushFixture::SetUp();
        // Each user's document holds only the device token that a push to that user is expected to
        // use.
        database.set(QStringLiteral("users/assignee"),
                     {{QStringLiteral("fcmToken"), QStringLiteral("device-assignee")}});
        database.set(QStringLiteral("users/manager"),
                     {{QStringLiteral("fcmToken"), QStringLiteral("device-manager")}});
        database.set(QStringLiteral("users/author"),
                     {{QStringLiteral("fcmToken"), QStringLiteral("device-author")}});
    }

    /// The one document of a collection, without its server-written time field.
    Map onlyDocument(const QString &collection, const QString &timeField)
    {
        // Fails the test, instead of checking an arbitrary document, when the operation stored
        // none or several.
        const QList<firestore::DocumentSnapshot> docs = database.all(collection);
        EXPECT_EQ(docs.size(), 1) << collection.toStdString();
        if (docs.isEmpty())
            return {};
        Map fields = docs[0].data();
        // The time field must be a timestamp. It is removed because its value differs on every
        // run.
        EXPECT_EQ(fields.value(timeField).type(), Value::Type::Timestamp);
        fields.remove(timeField);
        return fields;
    }

    test::TestDatabase database;
};

struct PushExpectation
{
    QString target; ///< "topic:<name>" or "token:<device token>"
    QString title;
    QString body;
    // Only these keys are checked, so data may carry other pairs as well.
    QJsonObject extraData; ///< the caller's pairs
};

void expectPush(const test::HttpStub::Request &request, const PushExpectation &expected)
{
    // A message carries either a topic or a token. Both are folded into one prefixed string so a
    // single comparison covers the target.
    const QJsonObject message
        = QJsonDocument::fromJson(request.body).object().value("message").toObject();
    const QString target = message.contains("topic")
                               ? QStringLiteral("topic:") + message.value("topic").toString()
                               : QStringLiteral("token:") + message.value("token").toString();
    EXPECT_EQ(target, expected.target);
    const QJsonObject notification = message.value("notification").toObject();
    EXPECT_EQ(notification.value("title").toString(), expected.title);
    EXPECT_EQ(notification.value("body").toString(), expected.body);
    const QJsonObject data = message.value("data").toObject();
    for (auto it = expected.extraData.begin(); it != expected.extraData.end(); ++it)
        EXPECT_EQ(data.value(it.key()), it.value()) << it.key().toStdString();
    // Every push in these cases is expected on the same Android channel, whatever its kind.
    EXPECT_EQ(message.value("android").toObject().value("notification").toObject().value("channel_id"),
              QStringLiteral("announcements_channel"));
}

} // namespace

// Each case gives the call, the collection and time field it should write, the exact stored
// fields, and the one push it should send.
TEST_F(AdminNotificationServiceTest, EachOperationStoresItsDocumentThenPushes)
{
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<void>()> run;
        QString collection;
        QString timeField;
        Map document;
        PushExpectation push;
    };
    const QList<Case> cases{
        {"task assigned",
         [] {
             return AdminNotificationService::notifyTaskAssigned(QStringLiteral("Ayşe Yılmaz"),
                                                                 QStringLiteral("assignee"),
                                                                 QStringLiteral("Rapor"));
         },
         "admin_notifications",
         "createdAt",
         {{"type", "task_assigned"},
          {"targetUid", "assignee"},
          {"title", "📋 Yeni Görev Atandı!"},
          {"body", "Ayşe Yılmaz size yeni bir görev atadı: 'Rapor'"},
          {"taskTitle", "Rapor"},
          {"read", false}},
         {"token:device-assignee",
          "📋 Yeni Görev Atandı!",
          "Ayşe Yılmaz size yeni bir görev atadı: 'Rapor'",
          {{"type", "task_assigned"}, {"taskTitle", "Rapor"}}}},
        {"task completed for its manager",
         [] {
             return AdminNotificationService::notifyTaskCompleted(QStringLiteral("Ali"),
                                                                  QStringLiteral("admin-1"),
                                                                  QStringLiteral("manager"),
                                                                  QStringLiteral("Rapor"));
         },
         "manager_notifications",
         "timestamp",
         {{"type", "task_completed"},
          {"adminUid", "admin-1"},
          {"adminName", "Ali"},
          {"taskTitle", "Rapor"},
          {"managerUid", "manager"},
          {"read", false}},
         {"token:device-manager",
          "✅ Görev Tamamlandı",
          "Ali, 'Rapor' görevini tamamladı.",
          {{"type", "task_completed"}, {"taskTitle", "Rapor"}}}},
        {"task completed without manager",
         [] {
             // With no manager uid the document stores a null managerUid. The push then goes to
             // the manager_alerts topic, with "topic" added to its data.
             return AdminNotificationService::notifyTaskCompleted(QStringLiteral("Ali"), QString(),
                                                                  QString(),
                                                                  QStringLiteral("Görev"));
         },
         "manager_notifications",
         "timestamp",
         {{"type", "task_completed"},
          {"adminUid", ""},
          {"adminName", "Ali"},
          {"taskTitle", "Görev"},
          {"managerUid", nullptr},
          {"read", false}},
         {"topic:manager_alerts",
          "✅ Görev Tamamlandı",
          "Ali, 'Görev' görevini tamamladı.",
          {{"type", "task_completed"}, {"taskTitle", "Görev"}, {"topic", "manager_alerts"}}}},
        {"chat message of 81 characters from a head manager",
         [] {
             // Role "yonetici" gives the crown title. The next case, with an empty role, gets the
             // "Admin" title. The document's type is chat_message while the push's type is
             // admin_chat, and readBy starts with the sender only.
             return AdminNotificationService::notifyChatMessage(k81, QStringLiteral("Ayşe"),
                                                                QStringLiteral("yonetici"),
                                                                QStringLiteral("u1"));
         },
         "admin_notifications",
         "createdAt",
         {{"type", "chat_message"},
          {"title", "👑 Yönetici Ayşe"},
          {"body", k81.left(80) + "..."},
          {"senderUid", "u1"},
          {"senderName", "Ayşe"},
          {"senderRole", "yonetici"},
          {"readBy", firestore::Array{"u1"}}},
         {"topic:admin_private_chat",
          "👑 Yönetici Ayşe",
          k81.left(80) + "...",
          {{"type", "admin_chat"}, {"senderUid", "u1"}}}},
        {"chat message of 80 characters from another role",
         [] {
             return AdminNotificationService::notifyChatMessage(k80, QStringLiteral("Can"),
                                                                QString(), QStringLiteral("u2"));
         },
         "admin_notifications",
         "createdAt",
         {{"type", "chat_message"},
          {"title", "🛡️ Admin Can"},
          {"body", k80},
          {"senderUid", "u2"},
          {"senderName", "Can"},
          {"senderRole", ""},
          {"readBy", firestore::Array{"u2"}}},
         {"topic:admin_private_chat",
          "🛡️ Admin Can",
          k80,
          {{"type", "admin_chat"}, {"senderUid", "u2"}}}},
        {"test approved",
         [] {
             return AdminNotificationService::notifyTestDecision(QStringLiteral("author"), true,
                                                                 QStringLiteral("t1"),
                                                                 QStringLiteral("Tarih 1"));
         },
         "admin_notifications",
         "createdAt",
         {{"type", "test_approved"},
          {"targetUid", "author"},
          {"testId", "t1"},
          {"testTitle", "Tarih 1"},
          {"title", "🎉 Testiniz Onaylandı!"},
          {"body", "'Tarih 1' başlıklı testiniz yönetici tarafından onaylanarak yayına alındı."},
          {"isApproved", true},
          {"rejectionReason", nullptr},
          {"read", false}},
         {"token:device-author",
          "🎉 Testiniz Onaylandı!",
          "'Tarih 1' başlıklı testiniz yönetici tarafından onaylanarak yayına alındı.",
          {{"type", "test_approved"}, {"testId", "t1"}}}},
        {"test rejected without a reason",
         [] {
             // Without a reason the document stores a null rejectionReason, and the body ends with
             // "Belirtilmedi" instead of a reason.
             return AdminNotificationService::notifyTestDecision(QStringLiteral("author"), false,
                                                                 QStringLiteral("t2"),
                                                                 QStringLiteral("Coğrafya"));
         },
         "admin_notifications",
         "createdAt",
         {{"type", "test_rejected"},
          {"targetUid", "author"},
          {"testId", "t2"},
          {"testTitle", "Coğrafya"},
          {"title", "⚠️ Testiniz Onaylanmadı"},
          {"body", "'Coğrafya' başlıklı testiniz için revize istendi. Sebep: Belirtilmedi"},
          {"isApproved", false},
          {"rejectionReason", nullptr},
          {"read", false}},
         {"token:device-author",
          "⚠️ Testiniz Onaylanmadı",
          "'Coğrafya' başlıklı testiniz için revize istendi. Sebep: Belirtilmedi",
          {{"type", "test_rejected"}, {"testId", "t2"}}}},
        {"test rejected with a reason",
         [] {
             return AdminNotificationService::notifyTestDecision(QStringLiteral("author"), false,
                                                                 QStringLiteral("t3"),
                                                                 QStringLiteral("Test"),
                                                                 QStringLiteral("Şıklar eksik"));
         },
         "admin_notifications",
         "createdAt",
         {{"type", "test_rejected"},
          {"targetUid", "author"},
          {"testId", "t3"},
          {"testTitle", "Test"},
          {"title", "⚠️ Testiniz Onaylanmadı"},
          {"body", "'Test' başlıklı testiniz için revize istendi. Sebep: Şıklar eksik"},
          {"isApproved", false},
          {"rejectionReason", "Şıklar eksik"},
          {"read", false}},
         {"token:device-author",
          "⚠️ Testiniz Onaylanmadı",
          "'Test' başlıklı testiniz için revize istendi. Sebep: Şıklar eksik",
          {{"type", "test_rejected"}, {"testId", "t3"}}}},
        {"test submitted for approval",
         [] {
             return AdminNotificationService::notifyTestSubmittedForApproval(
                 QStringLiteral("Ayşe"), QStringLiteral("author"),
                 QStringLiteral("kpss_lisans, yks_tyt"), QStringLiteral("t4"),
                 QStringLiteral("Tarih 2"));
         },
         "manager_notifications",
         "timestamp",
         {{"type", "test_approval_request"},
          {"testId", "t4"},
          {"testTitle", "Tarih 2"},
          {"authorUid", "author"},
          {"authorName", "Ayşe"},
          {"examType", "kpss_lisans, yks_tyt"},
          {"read", false}},
         {"topic:manager_alerts",
          "📝 Yeni Test Onay Bekliyor!",
          "Ayşe tarafından 'Tarih 2' (kpss_lisans, yks_tyt) testi yüklendi. İncelenip "
          "onaylanmayı bekliyor.",
          {{"type", "test_approval_request"}, {"testId", "t4"}}}},
    };
    // The collections are emptied before each case so onlyDocument sees this case's document
    // alone. The push count taken before the call shows that exactly one push was added.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty notification collections.
        for (const QString &collection :
             {QStringLiteral("admin_notifications"), QStringLiteral("manager_notifications")}) {
            for (const firestore::DocumentSnapshot &doc : database.all(collection))
                database.remove(doc.path());
        }
        const qsizetype pushesBefore = sends().size();
        QCoro::waitFor(c.run());
        EXPECT_EQ(onlyDocument(c.collection, c.timeField), c.document);
        ASSERT_EQ(sends().size(), pushesBefore + 1);
        expectPush(sends().last(), c.push);
    }
}

// "nobody" has no user document and so no token. The notification is still stored, no push is
// sent, and the missing token is logged without the operation's error line.
TEST_F(AdminNotificationServiceTest, NoDeviceTokenStillStoresTheDocument)
{
    test::LogCapture log;
    QCoro::waitFor(AdminNotificationService::notifyTaskAssigned(QStringLiteral("Ayşe"),
                                                                QStringLiteral("nobody"),
                                                                QStringLiteral("Rapor")));
    EXPECT_EQ(database.all(QStringLiteral("admin_notifications")).size(), 1);
    EXPECT_TRUE(sends().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("FCM: Kullanıcının (nobody) fcmToken'ı bulunamadı.")));
    EXPECT_FALSE(log.contains(QStringLiteral("Görev atama bildirim hatası")));
}

// Removing the Firestore instance makes the write fail. No push follows, the error is only logged,
// and nothing escapes to the caller.
TEST_F(AdminNotificationServiceTest, AFailedWriteSkipsThePushAndIsOnlyLogged)
{
    firestore::Firestore::setInstance(nullptr);
    test::LogCapture log;
    QCoro::waitFor(
        AdminNotificationService::notifyTestSubmittedForApproval(QStringLiteral("Ayşe"),
                                                                 QStringLiteral("author"),
                                                                 QStringLiteral("yks_tyt"),
                                                                 QStringLiteral("t1"),
                                                                 QStringLiteral("Tarih")));
    EXPECT_TRUE(sends().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Test onaya gönderme bildirim hatası: ")));
}
