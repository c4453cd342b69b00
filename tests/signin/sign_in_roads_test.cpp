// The roads of the sign-in on their own, without the screen that draws them.
#include "tests/app/app_test_fixture.h"
#include "tests/app/manual_timer.h"

#include "app/signin/password_sign_in.h"
#include "app/signin/qr_sign_in.h"

#include "platform/firestore/firestore.h"

#include <QTest>

#include <utility>

using namespace veltora;
using namespace veltora::signin;
using firestore::Map;

namespace {

/// The notices a road gave, in order.
struct Notices
{
    QList<std::pair<QString, signin::SignInTone>> given;

    void follow(QObject *road)
    {
        if (auto *qr = qobject_cast<signin::QrSignIn *>(road)) {
            QObject::connect(qr, &signin::QrSignIn::notice, qr,
                             [this](const QString &t, signin::SignInTone tone) {
                                 given.append({t, tone});
                             });
        } else if (auto *password = qobject_cast<signin::PasswordSignIn *>(road)) {
            QObject::connect(password, &signin::PasswordSignIn::notice, password,
                             [this](const QString &t, signin::SignInTone tone) {
                                 given.append({t, tone});
                             });
        }
    }
    bool waitFor(const QString &text, signin::SignInTone tone)
    {
        return QTest::qWaitFor([&] { return given.contains({text, tone}); }, 5000);
    }
};

class SignInRoadsTest : public app::test::AppTestFixture
{
protected:
    app::test::ManualTimers m_timers;
};

} // namespace

TEST_F(SignInRoadsTest, QrSessionRunsOutAfterItsCountdown)
{
    signin::QrSignIn qr(m_timers.factory());
    Notices notices;
    notices.follow(&qr);
    qr.start();
    ASSERT_TRUE(qr.sessionId().has_value());
    EXPECT_TRUE(qr.isWatching());
    EXPECT_EQ(qr.secondsLeft(), signin::QrSignIn::kSessionSeconds);

    m_timers.last()->fire(signin::QrSignIn::kSessionSeconds);
    EXPECT_EQ(qr.secondsLeft(), 0);
    EXPECT_TRUE(qr.sessionId().has_value()) << "still live at the last second";
    m_timers.last()->fire();
    EXPECT_FALSE(qr.sessionId().has_value());
    EXPECT_FALSE(qr.isWatching());
    EXPECT_TRUE(notices.given.contains(
        {QStringLiteral("QR kodunun süresi doldu. Lütfen yenileyin."), signin::SignInTone::Orange}));
}

TEST_F(SignInRoadsTest, RejectedQrRequestIsRemovedAndANewSessionStarts)
{
    signin::QrSignIn qr(m_timers.factory());
    Notices notices;
    notices.follow(&qr);
    qr.start();
    const QString first = *qr.sessionId();
    const QString request = QCoro::waitFor(db()->collection(QStringLiteral("qr_login_requests"))
                                               .add({{"qrCodeData", first}, {"status", "rejected"}}))
                                .id();
    ASSERT_TRUE(notices.waitFor(QStringLiteral("Mobil cihazdan giriş talebi reddedildi."),
                                signin::SignInTone::Orange));
    ASSERT_TRUE(qr.sessionId().has_value());
    EXPECT_NE(*qr.sessionId(), first);
    EXPECT_TRUE(qr.isWatching());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !QCoro::waitFor(
                        db()->collection(QStringLiteral("qr_login_requests")).doc(request).get())
                        .exists();
        },
        5000));
}

TEST_F(SignInRoadsTest, PasswordRoadRefusesWithoutReachingTheSecondStep)
{
    const QString staffEmail = QStringLiteral("ogrenci@veltora.test");
    setProfile(createAccount(staffEmail), {{"role", "user"}});
    struct Case
    {
        const char *name;
        QString email;
        QString password;
        QString notice;
        signin::SignInTone tone;
    };
    const Case cases[] = {
        {"empty password", staffEmail, QString(),
         QStringLiteral("Lütfen e-posta ve şifrenizi giriniz."), signin::SignInTone::Orange},
        {"wrong password", staffEmail, QStringLiteral("Yanlis-Sifre-1!"),
         signin::PasswordSignIn::authErrorMessage(QStringLiteral("wrong-password"), {}),
         signin::SignInTone::Red},
        {"no staff role", staffEmail, password(), signin::kNotAllowedMessage,
         signin::SignInTone::Red},
    };
    for (const Case &c : cases) {
        signin::PasswordSignIn road(m_timers.factory());
        Notices notices;
        notices.follow(&road);
        road.signIn(c.email, c.password);
        EXPECT_TRUE(notices.waitFor(c.notice, c.tone)) << c.name;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !road.isLoading(); }, 5000)) << c.name;
        EXPECT_FALSE(road.is2FaStep()) << c.name;
        EXPECT_FALSE(road.pendingUid().has_value()) << c.name;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !auth()->currentUser(); }, 5000))
            << c.name << ": nobody stays signed in";
    }
}
