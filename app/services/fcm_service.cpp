/*
 * Sends push notifications through the messaging service's HTTP v1 send endpoint. Each send first
 * gets a bearer token from the shared service-account token cache. It then builds the JSON with
 * PushMessage and posts it to a URL assembled from settings; only status 200 counts as success.
 * Every exception, including a failed profile read or token grant, is caught and logged, so both
 * send methods answer false instead of raising. setClock and resetTokenCache act on that shared
 * cache, not on any state held by this class.
 */
#include "app/services/fcm_service.h"

#include "app/services/user_profile_store.h"

#include "app/services/error_text.h"
#include "platform/firestore/firestore.h"
#include "platform/http/http_client.h"
#include "platform/oauth/service_account_key.h"
#include "platform/oauth/service_account_token_cache.h"
#include "platform/settings/settings.h"

#include <QDebug>

#include <exception>

namespace veltora::services {

void FcmService::setClock(Clock clock)
{
    oauth::ServiceAccountTokenCache::shared().setClock(std::move(clock));
}

void FcmService::resetTokenCache()
{
    oauth::ServiceAccountTokenCache::shared().clear();
}

QString FcmService::clickAction()
{
    // The value belongs to the mobile application, whose notification handler must
    // recognise it; the operator sets it together with the messaging credentials.
    return settings::Settings::value(QStringLiteral("fcm/clickAction"));
}

QCoro::Task<std::optional<QString>> FcmService::getAccessToken()
{
    // Checked before the cache, so an unconfigured install never asks for a grant and logs one
    // line per send.
    if (!oauth::ServiceAccountKey::isConfigured()) {
        qDebug().noquote() << "FCM: Push bildirimleri yapılandırılmamış (hizmet hesabı "
                              "anahtarı ayarlanmadı); bildirim gönderilmedi.";
        co_return std::nullopt;
    }
    try {
        // The grant is requested for the messaging scope alone.
        const QStringList scopes{QString::fromLatin1(kMessagingScope)};
        // Reused while valid for more than 300 s; concurrent sends share one grant.
        QCoro::Task<oauth::AccessToken> request = oauth::ServiceAccountTokenCache::shared().token(
            scopes);
        // Errors from the grant surface at this co_await and are caught below, turning into a
        // logged nullopt.
        const oauth::AccessToken token = co_await request;
        co_return token.token;
    } catch (const std::exception &e) {
        qDebug().noquote() << "FCM Access Token Hatası: " + ErrorText::of(e);
        co_return std::nullopt;
    }
}

QCoro::Task<int> FcmService::post(QString accessToken, QByteArray body, QByteArray *answer)
{
    QString projectId = settings::Settings::value(QStringLiteral("firebase/projectId"));
    // An explicit `firebase/projectId` setting wins; the key file is read only when that setting
    // is empty.
    if (projectId.isEmpty())
        projectId = oauth::ServiceAccountKey::fromSettings().projectId();
    QString base = settings::Settings::value(QStringLiteral("fcm/baseUrl"),
                                             QStringLiteral("https://fcm.googleapis.com"));
    // Trailing slashes are stripped so the path joins with exactly one slash. For example, a base
    // ending in "/" and project "demo" give base + "/v1/projects/demo/messages:send".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + QStringLiteral("/v1/projects/") + projectId
                   + QStringLiteral("/messages:send"));
    const http::HttpHeaders headers{{QByteArrayLiteral("Content-Type"),
                                     QByteArrayLiteral("application/json")},
                                    {QByteArrayLiteral("Authorization"),
                                     QByteArrayLiteral("Bearer ") + accessToken.toUtf8()}};
    QCoro::Task<http::HttpResponse> exchange = http::HttpClient::post(url, headers, body);
    const http::HttpResponse response = co_await exchange;
    *answer = response.text().toUtf8();
    co_return response.status();
}

QCoro::Task<bool> FcmService::sendNotificationToTopic(QString topic, QString title, QString body,
                                                      PushData data, QString channelId)
{
    try {
        QCoro::Task<std::optional<QString>> tokenRequest = getAccessToken();
        const std::optional<QString> token = co_await tokenRequest;
        if (!token)
            co_return false;
        // clickAction() is read from settings on every send, so a changed setting applies to the
        // next notification.
        const QByteArray message = PushMessage::forTopic(topic, title, body, data, channelId,
                                                         clickAction());
        QByteArray answer;
        QCoro::Task<int> sending = post(*token, message, &answer);
        const int status = co_await sending;
        // Any status other than 200, including other 2xx codes, is treated as failure and logged
        // together with the service's answer.
        if (status == 200) {
            qDebug().noquote() << "✅ Topic (" + topic + ") Bildirimi Başarıyla Gönderildi!";
            co_return true;
        }
        qDebug().noquote() << QStringLiteral("❌ Topic Bildirim Hatası (%1): ").arg(status)
                                  + QString::fromUtf8(answer);
        co_return false;
    } catch (const std::exception &e) {
        qDebug().noquote() << "FCM Topic bildirim hatası: " + ErrorText::of(e);
        co_return false;
    }
}

QCoro::Task<bool> FcmService::sendNotificationToUser(QString targetUid, QString title, QString body,
                                                     PushData data)
{
    try {
        QCoro::Task<firestore::DocumentSnapshot> reading = UserProfileStore::read(targetUid);
        const firestore::DocumentSnapshot profile = co_await reading;
        const firestore::Value field = profile.get(QStringLiteral("fcmToken"));
        // A present field of the wrong type throws, and the catch below turns that into a logged
        // false. A missing document or a null field falls through to the empty-token check.
        if (profile.exists() && !field.isNull() && field.type() != firestore::Value::Type::String)
            throw std::runtime_error("fcmToken is not a text");
        const QString deviceToken = field.toString();
        if (deviceToken.isEmpty()) {
            qDebug().noquote() << "FCM: Kullanıcının (" + targetUid + ") fcmToken'ı bulunamadı.";
            co_return false;
        }

        // The access token is fetched only after a device token is known, so users without one
        // never cause a grant.
        QCoro::Task<std::optional<QString>> tokenRequest = getAccessToken();
        const std::optional<QString> token = co_await tokenRequest;
        if (!token)
            co_return false;
        const QByteArray message = PushMessage::forDevice(deviceToken, title, body, data,
                                                          clickAction());
        QByteArray answer;
        QCoro::Task<int> sending = post(*token, message, &answer);
        const int status = co_await sending;
        // Unlike the topic send, a rejected message here is not logged.
        co_return status == 200;
    } catch (const std::exception &e) {
        qDebug().noquote() << "FCM kullanıcı bildirim hatası: " + ErrorText::of(e);
        co_return false;
    }
}

} // namespace veltora::services
