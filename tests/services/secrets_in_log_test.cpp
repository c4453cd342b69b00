/*
 * Runs every path that handles a secret while the debug log is captured, then checks that none of
 * the secrets appears in it. The paths are topic and user pushes, the sign-in and invitation
 * mails, account creation and a password change, a refused token grant, an unreadable key file and
 * a refused generative-model call. The test builds on PushFixture for the token and send
 * endpoints, and adds an SMTP sink, a database holding a device token, and an embedded account
 * store installed into AdminAuthService. The list of secrets mixes fixed values with values the
 * run produced, such as the private key's body lines and every signed assertion the token endpoint
 * received.
 */
#include "app/services/admin_auth_service.h"
#include "app/services/email_otp_service.h"
#include "app/services/fcm_service.h"
#include "app/services/generative_model.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/settings/settings.h"
#include "tests/services/push_fixture.h"
#include "tests/services/test_database.h"
#include "tests/stubs/log_capture.h"
#include "tests/stubs/qt_printers.h"
#include "tests/stubs/smtp_sink.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace veltora;

namespace {

// A raised error becomes an empty uid, so the caller's isEmpty assertion reports it instead of an
// exception escaping QCoro::waitFor.
QCoro::Task<QString> createAccount(QString name, QString email, QString password)
{
    try {
        QCoro::Task<QString> call
            = services::AdminAuthService::createOrUpdateAdminAuthUser(name, email, password);
        const QString uid = co_await call;
        co_return uid;
    } catch (const std::exception &) {
        co_return {};
    }
}

/// The text of the failure a call raises ("no failure" when it answers).
QCoro::Task<QString> failureOf(services::GenerativeModel model)
{
    try {
        QCoro::Task<std::optional<QString>> call = model.generateContent(QStringLiteral("Soru"));
        co_await call;
        co_return QStringLiteral("no failure");
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
}

// TearDown unhooks the account store before the base cleanup, because the store is a local of the
// test body and no longer exists at that point.
class SecretsInLogTest : public test::PushFixture
{
protected:
    void TearDown() override
    {
        services::AdminAuthService::setAccountAdmin(nullptr);
        test::PushFixture::TearDown();
    }
};

} // namespace

TEST_F(SecretsInLogTest, NoKeyTokenPasswordOrCodeReachesTheDebugLog)
{
    test::SmtpSink sink;
    ASSERT_TRUE(sink.start());
    sink.configure(settings);
    test::TestDatabase database;
    database.set(QStringLiteral("users/staff-1"),
                 {{QStringLiteral("fcmToken"), QStringLiteral("device-token-5f2c9a")}});
    // The account store is kept in the fixture's settings folder, so each test gets a fresh one.
    auth::EmbeddedAccountAdmin admin(settings.path(QStringLiteral("accounts.db")));
    services::AdminAuthService::setAccountAdmin(&admin);

    const QString signInCode = QStringLiteral("739154");
    const QString downloadCode = QStringLiteral("618027");
    const QString tempPassword = QStringLiteral("Gecici-7Qx!pL");
    const QString newPassword = QStringLiteral("Kalici-3Wz#kM");

    {
        // Only lines logged inside this block are captured; the final check searches this capture
        // alone.
        test::LogCapture log;
        EXPECT_TRUE(QCoro::waitFor(
            services::FcmService::sendNotificationToTopic(QStringLiteral("announcements"),
                                                          QStringLiteral("Duyuru"),
                                                          QStringLiteral("Metin"), {})));
        EXPECT_TRUE(QCoro::waitFor(
            services::FcmService::sendNotificationToUser(QStringLiteral("staff-1"),
                                                         QStringLiteral("Görev"),
                                                         QStringLiteral("Metin"), {})));
        EXPECT_TRUE(QCoro::waitFor(
            services::EmailOtpService::sendLoginOtp(signInCode, QStringLiteral("staff@example.test"),
                                                    QStringLiteral("staff-1"))));
        EXPECT_TRUE(QCoro::waitFor(
            services::EmailOtpService::sendAdminInvitationEmail(downloadCode,
                                                                QStringLiteral("new@example.test"),
                                                                QStringLiteral("Yeni"),
                                                                QStringLiteral("admin"),
                                                                tempPassword)));
        const QString uid = QCoro::waitFor(
            createAccount(QStringLiteral("Yeni"), QStringLiteral("new@example.test"), tempPassword));
        ASSERT_FALSE(uid.isEmpty());
        EXPECT_TRUE(QCoro::waitFor(
            services::AdminAuthService::updateUserPasswordDirectly(newPassword, uid)));
        // A refused grant logs the refusal, still without the key.
        services::FcmService::resetTokenCache();
        // resetTokenCache just above forces a new grant, and status 400 makes the stub refuse it,
        // so this send fails.
        tokenStatus = 400;
        EXPECT_FALSE(QCoro::waitFor(
            services::FcmService::sendNotificationToTopic(QStringLiteral("announcements"),
                                                          QStringLiteral("Duyuru"),
                                                          QStringLiteral("Metin"), {})));

        // An unreadable key file is reported without its location.
        const QString keyFile = settings::Settings::value(
            QStringLiteral("firebase/serviceAccountKeyFile"));
        // A name that does not exist makes reading the key fail. keyFile keeps the real path so it
        // can be looked for in the log.
        settings.set(QStringLiteral("firebase/serviceAccountKeyFile"), keyFile + ".missing");
        EXPECT_FALSE(QCoro::waitFor(
            services::FcmService::sendNotificationToTopic(QStringLiteral("announcements"),
                                                          QStringLiteral("Duyuru"),
                                                          QStringLiteral("Metin"), {})));
        // Shows that the token failures above were really logged, so finding no secrets in those
        // lines means something.
        EXPECT_TRUE(log.contains(QStringLiteral("FCM Access Token Hatası: ")));

        // The generative-AI key, refused by a service that quotes it back.
        const QString aiKey = QStringLiteral("AIzaTest-0123456789abcdefghijklmnopqrstu");
        settings.set(QStringLiteral("ai/apiKey"), aiKey);
        settings.set(QStringLiteral("ai/baseUrl"), stub.baseUrl().toString());
        // The reply quotes the key back inside its error message, so passing the body on word for
        // word would carry the key with it.
        stub.route("/v1beta/", [aiKey](const test::HttpStub::Request &) {
            return test::HttpStub::Reply{.status = 400,
                                         .body = "{\"error\":{\"message\":\"API key not valid: "
                                                 + aiKey.toUtf8() + "\"}}"};
        });
        const QString failure = QCoro::waitFor(
            failureOf(services::GenerativeModel(QStringLiteral("model"), QStringLiteral("rol"))));
        EXPECT_NE(failure, QStringLiteral("no failure"));
        EXPECT_FALSE(failure.contains(aiKey));
        // The single request must carry the key in its header: the key was really sent, so its
        // absence from the failure text is a real check.
        ASSERT_EQ(stub.requests("/v1beta/").size(), 1);
        EXPECT_EQ(stub.requests("/v1beta/").first().headers.value("x-goog-api-key"), aiKey.toUtf8());

        QStringList secrets{signInCode,
                            downloadCode,
                            tempPassword,
                            newPassword,
                            QStringLiteral("tok-1"),
                            QStringLiteral("device-token-5f2c9a"),
                            QString::fromLatin1(test::SmtpSink::kPassword),
                            keyFile,
                            QStringLiteral("AIzaTest-0123456789abcdefghijklmnopqrstu")};
        // Every line of the private key's body, and each grant's signed assertion.
        for (const QByteArray &line : keys.privateKeyPem().split('\n')) {
            // Lines of 20 characters or fewer and lines starting with dashes are skipped, since
            // short fragments or armor text could show up in the log by chance.
            if (line.size() > 20 && !line.startsWith("-----"))
                secrets.append(QString::fromLatin1(line));
        }
        for (const test::HttpStub::Request &request : stub.requests("/token"))
            secrets.append(QUrlQuery(QString::fromLatin1(request.body))
                               .queryItemValue(QStringLiteral("assertion")));

        const QString logged = log.all();
        // An empty capture would let every check below pass without anything being looked at.
        ASSERT_FALSE(logged.isEmpty());
        for (const QString &secret : secrets)
            EXPECT_FALSE(logged.contains(secret)) << "logged: " << secret.toStdString();
    }
}
