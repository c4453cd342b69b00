/*
 * Checks FcmService's topic and device sends against the HTTP stub that PushFixture supplies,
 * which answers token grants and message posts and records each request. Tests compare the posted
 * JSON byte for byte and count token requests to show how the cached access token is shared and
 * renewed. Fixture fields such as sendStatus, tokenStatus, the service-account setting and the now
 * clock drive the failure and expiry paths without real waiting.
 */
#include "app/services/fcm_service.h"
#include "tests/services/push_fixture.h"
#include "tests/services/test_database.h"
#include "tests/stubs/log_capture.h"
#include "tests/stubs/qt_printers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace veltora;
using services::FcmService;
using services::PushData;

namespace {

// The only scope the token grant may request.
const char kMessagingScope[] = "https://www.googleapis.com/auth/firebase.messaging";

// Fixes the title and body, so only the topic, caller data and channel vary between cases; the
// channel defaults to announcements_channel.
bool sendToTopic(const QString &topic, const PushData &data,
                 const QString &channel = QStringLiteral("announcements_channel"))
{
    return QCoro::waitFor(FcmService::sendNotificationToTopic(topic, QStringLiteral("📝 Başlık"),
                                                              QStringLiteral("Gövde"), data,
                                                              channel));
}

class FcmServiceTest : public test::PushFixture
{};

} // namespace

// The data object's key order is fixed: title, body, topic, click_action, then the caller's pairs
// in the order given. A caller key that already exists keeps its position and takes the caller's
// value, as the title case shows, and the notification title is unaffected.
TEST_F(FcmServiceTest, TopicSendPostsTheMessageBodyByteForByte)
{
    struct Case
    {
        const char *name;
        PushData data;
        QString channel;
        QByteArray expected;
    };
    const QList<Case> cases{
        {"caller pairs follow the fixed ones",
         {{"type", "test_approval_request"}, {"testId", "t1"}},
         "announcements_channel",
         R"({"message":{"topic":"manager_alerts","notification":{"title":"📝 Başlık",)"
         R"("body":"Gövde"},"data":{"title":"📝 Başlık","body":"Gövde","topic":"manager_alerts",)"
         R"("click_action":"OPEN_STAFF_ALERTS","type":"test_approval_request",)"
         R"("testId":"t1"},"android":{"priority":"HIGH","notification":{)"
         R"("channel_id":"announcements_channel","default_sound":true,)"
         R"("default_vibrate_timings":true,"visibility":"PUBLIC",)"
         R"("notification_priority":"PRIORITY_HIGH","color":"#3B82F6"}}}})"},
        {"a caller's title replaces the data pair in place, not the notification's",
         {{"type", "chat_message"}, {"title", "Başka"}},
         "chat_channel_v4",
         R"({"message":{"topic":"manager_alerts","notification":{"title":"📝 Başlık",)"
         R"("body":"Gövde"},"data":{"title":"Başka","body":"Gövde","topic":"manager_alerts",)"
         R"("click_action":"OPEN_STAFF_ALERTS","type":"chat_message"},)"
         R"("android":{"priority":"HIGH","notification":{"channel_id":"chat_channel_v4",)"
         R"("default_sound":true,"default_vibrate_timings":true,"visibility":"PUBLIC",)"
         R"("notification_priority":"PRIORITY_HIGH","color":"#3B82F6"}}}})"},
        {"no caller data",
         {},
         "announcements_channel",
         R"({"message":{"topic":"manager_alerts","notification":{"title":"📝 Başlık",)"
         R"("body":"Gövde"},"data":{"title":"📝 Başlık","body":"Gövde","topic":"manager_alerts",)"
         R"("click_action":"OPEN_STAFF_ALERTS"},"android":{"priority":"HIGH",)"
         R"("notification":{"channel_id":"announcements_channel","default_sound":true,)"
         R"("default_vibrate_timings":true,"visibility":"PUBLIC",)"
         R"("notification_priority":"PRIORITY_HIGH","color":"#3B82F6"}}}})"},
    };
    // Sends accumulate across cases, so case i's request is the last of i + 1 recorded sends; the
    // whole loop needs a single token request.
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        test::LogCapture log;
        EXPECT_TRUE(sendToTopic(QStringLiteral("manager_alerts"), cases[i].data, cases[i].channel));
        ASSERT_EQ(sends().size(), i + 1);
        const test::HttpStub::Request request = sends().last();
        EXPECT_EQ(request.body, cases[i].expected);
        EXPECT_EQ(request.headers.value("content-type"), "application/json");
        EXPECT_EQ(request.headers.value("authorization"), "Bearer tok-1");
        EXPECT_TRUE(log.contains(QStringLiteral("✅ Topic (manager_alerts) Bildirimi Başarıyla "
                                                "Gönderildi!")));
    }
    EXPECT_EQ(tokenRequests(), 1);
    EXPECT_EQ(grantedScopes, QStringList{QString::fromLatin1(kMessagingScope)});
}

// The stub's token lasts 3600 s and is reused only while more than 300 s remain. At 3299 s, 301 s
// remain and tok-1 is reused; at 3300 s exactly 300 remain, so a second grant yields tok-2.
TEST_F(FcmServiceTest, CachedTokenIsReusedOnlyWhileMoreThan300SecondsRemain)
{
    // The first token expires one hour after it was asked for.
    const QDateTime start = now;
    ASSERT_TRUE(sendToTopic(QStringLiteral("announcements"), {}));
    EXPECT_EQ(tokenRequests(), 1);

    now = start.addSecs(3600 - 301);
    ASSERT_TRUE(sendToTopic(QStringLiteral("announcements"), {}));
    EXPECT_EQ(tokenRequests(), 1);
    EXPECT_EQ(sends().last().headers.value("authorization"), "Bearer tok-1");

    now = start.addSecs(3600 - 300);
    ASSERT_TRUE(sendToTopic(QStringLiteral("announcements"), {}));
    EXPECT_EQ(tokenRequests(), 2);
    EXPECT_EQ(sends().last().headers.value("authorization"), "Bearer tok-2");
}

TEST_F(FcmServiceTest, ConcurrentSendsShareOneGrant)
{
    // All three sends start before any is awaited, so they overlap on the token fetch, and all
    // must use tok-1 from a single grant.
    std::vector<QCoro::Task<bool>> running;
    for (int i = 0; i < 3; ++i) {
        running.push_back(FcmService::sendNotificationToTopic(QStringLiteral("manager_alerts"),
                                                              QStringLiteral("Başlık"),
                                                              QStringLiteral("Gövde"), {}));
    }
    for (QCoro::Task<bool> &send : running)
        EXPECT_TRUE(QCoro::waitFor(std::move(send)));
    EXPECT_EQ(tokenRequests(), 1);
    ASSERT_EQ(sends().size(), 3);
    for (const test::HttpStub::Request &request : sends())
        EXPECT_EQ(request.headers.value("authorization"), "Bearer tok-1");
}

TEST_F(FcmServiceTest, FailuresAnswerFalseWithTheirDebugLine)
{
    {
        SCOPED_TRACE("refused by the messaging service");
        // A 201 answer counts as a failure, so success is not judged by the whole 2xx range; the
        // log line shows the status and the raw body.
        sendStatus = 201;
        sendAnswer = R"({"error":"odd"})";
        test::LogCapture log;
        EXPECT_FALSE(sendToTopic(QStringLiteral("public_chat"), {}));
        EXPECT_TRUE(
            log.contains(QStringLiteral("❌ Topic Bildirim Hatası (201): {\"error\":\"odd\"}")))
            << log.all().toStdString();
    }
    {
        SCOPED_TRACE("token refused");
        // Clearing the cache first keeps the cached tok-1 from skipping the refused grant; a
        // failed grant posts no message.
        FcmService::resetTokenCache();
        tokenStatus = 400;
        const qsizetype before = sends().size();
        test::LogCapture log;
        EXPECT_FALSE(sendToTopic(QStringLiteral("public_chat"), {}));
        EXPECT_TRUE(log.contains(QStringLiteral("FCM Access Token Hatası: ")));
        EXPECT_EQ(sends().size(), before);
    }
    {
        SCOPED_TRACE("push not configured");
        // With no service-account key file the send fails before any token is requested.
        settings.set(QStringLiteral("firebase/serviceAccountKeyFile"), QString());
        const int tokensBefore = tokenRequests();
        test::LogCapture log;
        EXPECT_FALSE(sendToTopic(QStringLiteral("public_chat"), {}));
        EXPECT_TRUE(log.contains(QStringLiteral("yapılandırılmamış")));
        EXPECT_EQ(tokenRequests(), tokensBefore);
    }
}

TEST_F(FcmServiceTest, DeviceSendPostsTheMessageBodyByteForByte)
{
    // The device send reads fcmToken from users/<uid> and posts it as "token" instead of "topic",
    // with no topic pair in the data. The caller's click_action replaces the fixed one in place,
    // so it stays before type although the caller listed type first.
    test::TestDatabase database;
    database.set(QStringLiteral("users/staff-1"),
                 {{QStringLiteral("fcmToken"), QStringLiteral("device-token-1")}});
    EXPECT_TRUE(QCoro::waitFor(FcmService::sendNotificationToUser(
        QStringLiteral("staff-1"), QStringLiteral("⚠️ Başlık"), QStringLiteral("Gövde"),
        {{QStringLiteral("type"), QStringLiteral("system_notification")},
         {QStringLiteral("click_action"), QStringLiteral("OPEN")}})));
    ASSERT_EQ(sends().size(), 1);
    EXPECT_EQ(sends()[0].body,
              QByteArray(
                  R"({"message":{"token":"device-token-1","notification":{)"
                  R"("title":"⚠️ Başlık","body":"Gövde"},"data":{"title":"⚠️ Başlık",)"
                  R"("body":"Gövde","click_action":"OPEN","type":"system_notification"},)"
                  R"("android":{"priority":"HIGH","notification":{)"
                  R"("channel_id":"announcements_channel","default_sound":true,)"
                  R"("default_vibrate_timings":true,"visibility":"PUBLIC",)"
                  R"("notification_priority":"PRIORITY_HIGH","color":"#3B82F6"}}}})"));
    EXPECT_EQ(sends()[0].headers.value("authorization"), "Bearer tok-1");
}

TEST_F(FcmServiceTest, DeviceSendWithoutATokenAsksNoService)
{
    // A missing document, a document without the field and an empty string all log the not-found
    // line; a numeric value reaches the general error line instead, and none of these cases
    // requests a token or posts a message.
    test::TestDatabase database;
    database.set(QStringLiteral("users/no-field"),
                 {{QStringLiteral("role"), QStringLiteral("admin")}});
    database.set(QStringLiteral("users/empty"), {{QStringLiteral("fcmToken"), QString()}});
    database.set(QStringLiteral("users/number"), {{QStringLiteral("fcmToken"), 42}});
    const QString notFound = QStringLiteral("FCM: Kullanıcının (%1) fcmToken'ı bulunamadı.");
    const QList<QPair<QString, QString>> cases{
        {QStringLiteral("missing"), notFound.arg(QStringLiteral("missing"))},
        {QStringLiteral("no-field"), notFound.arg(QStringLiteral("no-field"))},
        {QStringLiteral("empty"), notFound.arg(QStringLiteral("empty"))},
        {QStringLiteral("number"), QStringLiteral("FCM kullanıcı bildirim hatası: ")},
    };
    for (const auto &[uid, line] : cases) {
        SCOPED_TRACE(uid.toStdString());
        test::LogCapture log;
        EXPECT_FALSE(QCoro::waitFor(
            FcmService::sendNotificationToUser(uid, QStringLiteral("T"), QStringLiteral("B"), {})));
        EXPECT_TRUE(log.contains(line)) << log.all().toStdString();
    }
    EXPECT_EQ(tokenRequests(), 0);
    EXPECT_TRUE(sends().isEmpty());
}
