#pragma once

#include "app/services/push_message.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace veltora::services {

/// Push notifications through the messaging service's HTTP v1 interface, signed with an
/// access token of the project's service account. The token is cached process-wide and
/// reused while it stays valid for more than 300 further seconds; concurrent sends share
/// one grant. Sends never raise:
/// they answer whether the messaging service accepted the message (HTTP 200).
///
/// Settings: `firebase/serviceAccountKeyFile` (without it push is not configured and
/// every send answers false), `firebase/projectId` (else the key's project id),
/// `fcm/baseUrl` (the send endpoint's base address) and `fcm/clickAction`.
class FcmService
{
public:
    using Clock = std::function<QDateTime()>;

    static constexpr const char *kMessagingScope
        = "https://www.googleapis.com/auth/firebase.messaging";

    static QCoro::Task<bool> sendNotificationToTopic(
        QString topic, QString title, QString body, PushData data,
        QString channelId = QString::fromLatin1(PushMessage::kDefaultChannel));
    /// Sends to the device whose token `users/{targetUid}.fcmToken` holds.
    static QCoro::Task<bool> sendNotificationToUser(QString targetUid, QString title, QString body,
                                                    PushData data);

    /// The present moment for the token cache and the token request; the system clock
    /// when empty. For tests.
    static void setClock(Clock clock);
    /// Forgets the cached token. For tests.
    static void resetTokenCache();

private:
    static QCoro::Task<std::optional<QString>> getAccessToken();
    static QCoro::Task<int> post(QString accessToken, QByteArray body, QByteArray *answer);
    static QString clickAction();
};

} // namespace veltora::services
