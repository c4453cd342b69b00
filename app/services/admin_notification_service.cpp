/*
 * For each staff event, builds one notification document and one push that share a title and body,
 * awaiting the document write before starting the push. Chat messages, task assignments and test
 * decisions go to `admin_notifications`; task completions and test approval requests go to
 * `manager_notifications`, which stamp `timestamp` rather than `createdAt`. A push goes either to
 * one user's devices through FcmService::sendNotificationToUser or to a named topic; the bool the
 * push task answers is awaited but not looked at. Every std::exception, including the one
 * Backends::database() raises when no database is set up, is logged through ErrorText::of and then
 * dropped.
 */
#include "app/services/admin_notification_service.h"

#include "app/services/backends.h"

#include "app/services/error_text.h"
#include "app/services/fcm_service.h"
#include "platform/firestore/firestore.h"

#include <QDebug>

#include <stdexcept>

namespace veltora::services {

using firestore::FieldValue;
using firestore::Map;

namespace {

// Adds a document under a generated id and discards the returned reference; the database is looked
// up at call time, so no pointer is held across the await.
QCoro::Task<void> addDocument(QString collection, Map fields)
{
    QCoro::Task<firestore::DocumentReference> adding
        = Backends::database().collection(collection).add(fields);
    co_await adding;
}

} // namespace

QString AdminNotificationService::chatBody(const QString &message)
{
    // The limit counts UTF-16 code units, so an 80-unit message is kept whole, while an 81-unit
    // one becomes its first 80 units plus "...", 83 in all.
    if (message.size() <= kChatBodyLimit)
        return message;
    return message.left(kChatBodyLimit) + QStringLiteral("...");
}

QCoro::Task<void> AdminNotificationService::notifyTaskAssigned(QString senderName,
                                                               QString targetUid, QString taskTitle)
{
    try {
        const QString title = QStringLiteral("📋 Yeni Görev Atandı!");
        const QString body = senderName + QStringLiteral(" size yeni bir görev atadı: '")
                             + taskTitle + QLatin1Char('\'');
        // The document carries a single `read` flag for its one recipient, unlike chat messages,
        // which list their readers in `readBy`.
        const Map document{
            {QStringLiteral("type"), QStringLiteral("task_assigned")},
            {QStringLiteral("targetUid"), targetUid},
            {QStringLiteral("title"), title},
            {QStringLiteral("body"), body},
            {QStringLiteral("taskTitle"), taskTitle},
            {QStringLiteral("createdAt"), FieldValue::serverTimestamp()},
            {QStringLiteral("read"), false},
        };
        QCoro::Task<void> stored = addDocument(QStringLiteral("admin_notifications"), document);
        co_await stored;
        // The push data repeats the type and the task title, so the push can be told apart without
        // reading the stored document.
        const PushData data{{QStringLiteral("type"), QStringLiteral("task_assigned")},
                            {QStringLiteral("taskTitle"), taskTitle}};
        QCoro::Task<bool> push = FcmService::sendNotificationToUser(targetUid, title, body, data);
        co_await push;
    } catch (const std::exception &e) {
        qDebug().noquote() << "Görev atama bildirim hatası: " + ErrorText::of(e);
    }
}

QCoro::Task<void> AdminNotificationService::notifyTaskCompleted(QString adminName, QString adminUid,
                                                                std::optional<QString> managerUid,
                                                                QString taskTitle)
{
    try {
        // An empty uid counts as no manager, so the stored field (null) and the push route (the
        // topic) agree.
        const bool hasManager = managerUid && !managerUid->isEmpty();
        const Map document{
            {QStringLiteral("type"), QStringLiteral("task_completed")},
            {QStringLiteral("adminUid"), adminUid},
            {QStringLiteral("adminName"), adminName},
            {QStringLiteral("taskTitle"), taskTitle},
            {QStringLiteral("managerUid"),
             hasManager ? firestore::Value(*managerUid) : firestore::Value(nullptr)},
            {QStringLiteral("read"), false},
            {QStringLiteral("timestamp"), FieldValue::serverTimestamp()},
        };
        QCoro::Task<void> stored = addDocument(QStringLiteral("manager_notifications"), document);
        co_await stored;

        const QString title = QStringLiteral("✅ Görev Tamamlandı");
        const QString body = adminName + QStringLiteral(", '") + taskTitle
                             + QStringLiteral("' görevini tamamladı.");
        const PushData data{{QStringLiteral("type"), QStringLiteral("task_completed")},
                            {QStringLiteral("taskTitle"), taskTitle}};
        // The push target follows hasManager: with managerUid absent or "" it goes to the
        // manager_alerts topic, and with a non-empty uid it goes to that user alone.
        QCoro::Task<bool> push = hasManager
                                     ? FcmService::sendNotificationToUser(*managerUid, title, body,
                                                                          data)
                                     : FcmService::sendNotificationToTopic(QStringLiteral(
                                                                               "manager_alerts"),
                                                                           title, body, data);
        co_await push;
    } catch (const std::exception &e) {
        qDebug().noquote() << "Görev tamamlandı bildirim hatası: " + ErrorText::of(e);
    }
}

QCoro::Task<void> AdminNotificationService::notifyChatMessage(QString message, QString senderName,
                                                              QString senderRole, QString senderUid)
{
    try {
        // Only the exact role string "yonetici" gets the head-manager title; any other role,
        // including an empty one, gets the admin title.
        const QString title = senderRole == QLatin1String("yonetici")
                                  ? QStringLiteral("👑 Yönetici ") + senderName
                                  : QStringLiteral("🛡️ Admin ") + senderName;
        // The shortened body is used both in the stored document and in the push, so the full
        // message text is not written here.
        const QString body = chatBody(message);
        const Map document{
            {QStringLiteral("type"), QStringLiteral("chat_message")},
            {QStringLiteral("title"), title},
            {QStringLiteral("body"), body},
            {QStringLiteral("senderUid"), senderUid},
            {QStringLiteral("senderName"), senderName},
            {QStringLiteral("senderRole"), senderRole},
            {QStringLiteral("createdAt"), FieldValue::serverTimestamp()},
            {QStringLiteral("readBy"), firestore::Array{senderUid}},
        };
        QCoro::Task<void> stored = addDocument(QStringLiteral("admin_notifications"), document);
        co_await stored;
        // The push carries a different type string ("admin_chat") from the one in the stored
        // document ("chat_message").
        const PushData data{{QStringLiteral("type"), QStringLiteral("admin_chat")},
                            {QStringLiteral("senderUid"), senderUid}};
        QCoro::Task<bool> push = FcmService::sendNotificationToTopic(QStringLiteral(
                                                                         "admin_private_chat"),
                                                                     title, body, data);
        co_await push;
    } catch (const std::exception &e) {
        qDebug().noquote() << "Sohbet bildirimi gönderme hatası: " + ErrorText::of(e);
    }
}

QCoro::Task<void> AdminNotificationService::notifyTestDecision(
    QString authorUid, bool isApproved, QString testId, QString testTitle,
    std::optional<QString> rejectionReason)
{
    try {
        // Type, title and body all follow isApproved, so the stored document and the push agree.
        const QString type = isApproved ? QStringLiteral("test_approved")
                                        : QStringLiteral("test_rejected");
        const QString title = isApproved ? QStringLiteral("🎉 Testiniz Onaylandı!")
                                         : QStringLiteral("⚠️ Testiniz Onaylanmadı");
        // A rejection without a reason puts a placeholder in the body while the document stores
        // null; an approval leaves any reason given out of the body but still stores it in the
        // document.
        const QString body = isApproved
                                 ? QLatin1Char('\'') + testTitle
                                       + QStringLiteral(
                                           "' başlıklı testiniz yönetici tarafından onaylanarak "
                                           "yayına alındı.")
                                 : QLatin1Char('\'') + testTitle
                                       + QStringLiteral(
                                           "' başlıklı testiniz için revize istendi. Sebep: ")
                                       + rejectionReason.value_or(QStringLiteral("Belirtilmedi"));
        const Map document{
            {QStringLiteral("type"), type},
            {QStringLiteral("targetUid"), authorUid},
            {QStringLiteral("testId"), testId},
            {QStringLiteral("testTitle"), testTitle},
            {QStringLiteral("title"), title},
            {QStringLiteral("body"), body},
            {QStringLiteral("isApproved"), isApproved},
            {QStringLiteral("rejectionReason"),
             rejectionReason ? firestore::Value(*rejectionReason) : firestore::Value(nullptr)},
            {QStringLiteral("createdAt"), FieldValue::serverTimestamp()},
            {QStringLiteral("read"), false},
        };
        QCoro::Task<void> stored = addDocument(QStringLiteral("admin_notifications"), document);
        co_await stored;
        // The push data holds only the type and the test id, not the title or the reason.
        const PushData data{{QStringLiteral("type"), type}, {QStringLiteral("testId"), testId}};
        QCoro::Task<bool> push = FcmService::sendNotificationToUser(authorUid, title, body, data);
        co_await push;
    } catch (const std::exception &e) {
        qDebug().noquote() << "Test karar bildirimi hatası: " + ErrorText::of(e);
    }
}

QCoro::Task<void> AdminNotificationService::notifyTestSubmittedForApproval(
    QString authorName, QString authorUid, QString examType, QString testId, QString testTitle)
{
    try {
        // The exam type is placed in parentheses after the quoted title; for example, author A,
        // title T and type X give "A tarafından 'T' (X) testi ...".
        const QString body = authorName + QStringLiteral(" tarafından '") + testTitle
                             + QStringLiteral("' (") + examType
                             + QStringLiteral(") testi yüklendi. İncelenip onaylanmayı bekliyor.");
        const Map document{
            {QStringLiteral("type"), QStringLiteral("test_approval_request")},
            {QStringLiteral("testId"), testId},
            {QStringLiteral("testTitle"), testTitle},
            {QStringLiteral("authorUid"), authorUid},
            {QStringLiteral("authorName"), authorName},
            {QStringLiteral("examType"), examType},
            {QStringLiteral("read"), false},
            {QStringLiteral("timestamp"), FieldValue::serverTimestamp()},
        };
        QCoro::Task<void> stored = addDocument(QStringLiteral("manager_notifications"), document);
        co_await stored;
        const PushData data{{QStringLiteral("type"), QStringLiteral("test_approval_request")},
                            {QStringLiteral("testId"), testId}};
        // An approval request is pushed only to the manager_alerts topic, never to a single user.
        QCoro::Task<bool> push
            = FcmService::sendNotificationToTopic(QStringLiteral("manager_alerts"),
                                                  QStringLiteral("📝 Yeni Test Onay Bekliyor!"),
                                                  body, data);
        co_await push;
    } catch (const std::exception &e) {
        qDebug().noquote() << "Test onaya gönderme bildirim hatası: " + ErrorText::of(e);
    }
}

} // namespace veltora::services
