/*
 * Stores a system notification in a member's notifications collection, then starts a push to the
 * member's device. One helper builds the stored map. The coroutine awaits the database write, so a
 * failed write raises to the caller and no push is started; the push's own outcome is ignored.
 */
#include "app/members/requests/member_notifier.h"

#include "app/services/backends.h"
#include "app/services/fcm_service.h"
#include "platform/firestore/collection_reference.h"
#include "platform/firestore/document_reference.h"
#include "platform/firestore/firestore.h"

#include <QCoreApplication>

namespace veltora::members {

using firestore::Map;

namespace {

// Every notification is added unread, typed "system", and stamped with the server's time rather
// than the local clock.
Map notification(const QString &title, const QString &body)
{
    return Map{{QStringLiteral("title"), title},
               {QStringLiteral("body"), body},
               {QStringLiteral("timestamp"), firestore::FieldValue::serverTimestamp()},
               {QStringLiteral("isRead"), false},
               {QStringLiteral("type"), QStringLiteral("system")}};
}

} // namespace

QCoro::Task<void> MemberNotifier::sendSystemNotification(QString uid, QString title, QString body)
{
    const firestore::CollectionReference inbox = services::Backends::database()
                                                     .collection(QStringLiteral("users"))
                                                     .doc(uid)
                                                     .collection(QStringLiteral("notifications"));
    const Map data = notification(title, body);
    co_await inbox.add(data);
    const services::PushData pairs{{QStringLiteral("type"), QStringLiteral("system_notification")}};
    // Started and not awaited: a failed push reaches only the push service's log.
    QCoro::connect(services::FcmService::sendNotificationToUser(uid, title, body, pairs), qApp,
                   [](bool) {});
}

} // namespace veltora::members
