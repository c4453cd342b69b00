// The roads of the sign-in on their own, without the screen that draws them.
#include "tests/app/app_test_fixture.h"
#include "tests/app/manual_timer.h"

#include "app/services/email_otp_service.h"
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

// The five checks of a mailed code belong to the code, not to a screen: four screens signed in
// to one account share them, so that wrong codes spread over the screens void the code after
// the fifth, and then even the right one opens nothing.
TEST_F(SignInRoadsTest, TheChecksOfAMailedCodeAreSharedByEveryScreen)
{
    const QString email = QStringLiteral("dort.ekran@veltora.test");
    const QString uid = createAccount(email);
    setProfile(uid, {{"role", "admin"}, {"displayName", "Dört Ekran"}});
    Notices notices[4]; // before the roads, which their connections name
    std::vector<std::unique_ptr<signin::PasswordSignIn>> roads;
    for (int i = 0; i < 4; ++i) {
        roads.push_back(std::make_unique<signin::PasswordSignIn>(m_timers.factory()));
        roads.back()->signIn(email, password());
        ASSERT_TRUE(QTest::qWaitFor([&] { return roads.back()->is2FaStep(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !roads.back()->isLoading(); }, 10000));
        notices[i].follow(roads.back().get());
    }
    // The newest mail's code, known to the test.
    const QString code = QStringLiteral("482913");
    const firestore::Map request{
        {"uid", uid},
        {"email", email},
        {"codeHash", services::EmailOtpService::hashLoginCode(code)},
        {"status", "pending"},
        {"createdAt",
         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))},
    };
    QCoro::waitFor(db()->doc("admin_login_requests/" + uid).set(request));

    auto enter = [&](int screen, const QString &entry) {
        const qsizetype before = notices[screen].given.size();
        roads[screen]->verify(entry);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return notices[screen].given.size() > before && !roads[screen]->isLoading();
            },
            10000));
        return notices[screen].given.value(before).first;
    };
    const QString wrongCode = QStringLiteral(
        "Hatalı doğrulama kodu veya geçersiz kurtarma kodu! ❌");
    const QString tooMany = QStringLiteral(
        "Çok fazla hatalı deneme yapıldı. Güvenliğiniz için kod iptal edildi, lütfen yeni bir "
        "kod isteyiniz.");
    // Two wrong codes on each of the first two screens, the fifth on the third: none of them
    // reached five on its own.
    const int screens[] = {0, 0, 1, 1, 2};
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(enter(screens[n], QStringLiteral("111111")), n < 4 ? wrongCode : tooMany);
    }
    EXPECT_FALSE(QCoro::waitFor(db()->doc("admin_login_requests/" + uid).get()).exists());
    EXPECT_EQ(enter(3, code), wrongCode);
    EXPECT_FALSE(session::SessionState::isSession2faVerified().value());

    // A request whose checks were all taken (by another program) opens nothing either.
    firestore::Map spent = request;
    spent.insert("attempts", signin::PasswordSignIn::kMaxCodeAttempts);
    QCoro::waitFor(db()->doc("admin_login_requests/" + uid).set(spent));
    EXPECT_EQ(enter(3, code), tooMany);
    EXPECT_FALSE(session::SessionState::isSession2faVerified().value());
    EXPECT_FALSE(QCoro::waitFor(db()->doc("admin_login_requests/" + uid).get()).exists());

    // A fresh code is checked as before, on a screen that had two wrong entries.
    QCoro::waitFor(db()->doc("admin_login_requests/" + uid).set(request));
    roads[0]->verify(code);
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return session::SessionState::isSession2faVerified().value(); }, 10000));
}
