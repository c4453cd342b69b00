/*
 * Drives the real sign-in screen's QR sign-in through the root view on an embedded store. Each
 * test writes documents into qr_login_requests that carry the screen's current session id. It then
 * checks which rule the root view settles on, what the screen shows, what lands in the profile and
 * audit log, and that handled requests are deleted. QrSignInTest adds helpers on SignInFixture to
 * build, add and poll requests and to read the countdown chip. Time moves only when a test fires
 * the screen's manual qrTimer, so each fire() is one second of the session.
 */
#include "tests/signin/sign_in_fixture.h"

#include "tests/stubs/write_marker.h"

#include "app/inactivity_wrapper.h"
#include "app/session/session_state.h"
#include "app/signin/qr_code_view.h"

#include "app/ui/theme.h"
#include "tests/stubs/drawn_colour.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace veltora;
using namespace veltora::signin;
using namespace veltora::signin::test;
using firestore::Map;
using Rule = app::RootDecision::Rule;

namespace {

// Every helper reads screen() afresh, so after a rejection or a failed approval replaces the
// sign-in screen, they act on the new screen and its new session.
class QrSignInTest : public SignInFixture
{
protected:
    /// Adds an approval request for the screen's current session; answers its id.
    QString addRequest(const QString &status, const Map &fields)
    {
        Map data = fields;
        // The request is tied to the session the screen shows right now; dereferencing assumes a
        // live session, which openPanel waits for before any test starts.
        data.insert(QStringLiteral("qrCodeData"), *screen()->qrSessionId());
        data.insert(QStringLiteral("status"), status);
        // Blocks until the add completes and answers the generated document id, which the tests
        // use to update or poll that request.
        return QCoro::waitFor(db()->collection(QStringLiteral("qr_login_requests")).add(data)).id();
    }

    bool requestExists(const QString &id)
    {
        return QCoro::waitFor(db()->collection(QStringLiteral("qr_login_requests")).doc(id).get())
            .exists();
    }

    bool requestGone(const QString &id)
    {
        // Polls for up to three seconds, since the screen deletes handled requests on its own
        // without anyone waiting for it.
        return QTest::qWaitFor([this, &id] { return !requestExists(id); }, 3000);
    }

    // Without a third argument the request carries the accounts' common password, which the
    // successful approvals here depend on.
    Map approvalBy(const QString &uid, const QString &email, const QString &secret = password())
    {
        return {{QStringLiteral("requesterUid"), uid},
                {QStringLiteral("requesterEmail"), email},
                {QStringLiteral("password"), secret}};
    }

    QLabel *chip() const { return part<QLabel>("qrCountdown"); }

    /// Whether the countdown's digits, right of the stopwatch, are drawn in red.
    bool countdownIsRed() const
    {
        // The right half of the chip over its full height; for a 200-pixel-wide chip that is x
        // from 100 to 200.
        const QRect digits(chip()->width() / 2, 0, chip()->width() / 2, chip()->height());
        return veltora::test::drawsColour(chip(), ui::Theme::red(), digits);
    }
};

} // namespace

// One approval end to end: the shown code, a pending request that is ignored, then the same
// request switched to approved, with the desktop admitted and the profile, session flag and audit
// record updated.
TEST_F(QrSignInTest, ApprovalFromTheMobileApplicationAdmitsTheDesktop)
{
    const QString email = QStringLiteral("mobil@veltora.test");
    // The profile asks for the second step, yet the QR approval below must still reach the
    // dashboard and turn that flag off.
    const QString uid = createStaff(email, {{"role", "yonetici"}, {"needs2faVerification", true}});
    openPanel();
    auto *code = part<signin::QrCodeView>("qrCode");
    EXPECT_EQ(code->data(), *screen()->qrSessionId());
    EXPECT_EQ(code->width(), signin::QrCodeView::kDefaultSize);
    EXPECT_EQ(part<QStackedWidget>("qrStack")->width(), 193);
    // Version 3 holds a 36-character id at level L: 29 modules, finder pattern in the corner.
    EXPECT_EQ(code->moduleCount(), 29);
    // In the QR standard the outer ring of the corner finder pattern is dark and the ring just
    // inside it is light.
    EXPECT_EQ(code->modules().pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(code->modules().pixel(1, 1), 0xFFFFFFFFu);

    // A request that waits changes nothing; its approval later is handled then.
    const QString request = addRequest(QStringLiteral("pending"), approvalBy(uid, email));
    // A marker written after the request has arrived, so the screen has had its chance to see the
    // pending request before the checks below.
    ASSERT_TRUE(veltora::test::markerDelivered(db()));
    EXPECT_EQ(m_root->currentRule(), Rule::NotVerified);
    EXPECT_TRUE(requestExists(request));

    // Changing the existing document to approved must be noticed as an update, not only when a
    // request is newly added.
    QCoro::waitFor(db()->collection(QStringLiteral("qr_login_requests"))
                       .doc(request)
                       .update({{QStringLiteral("status"), QStringLiteral("approved")}}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_root->currentRule() == Rule::Dashboard; }, 5000))
        << message().toStdString();
    EXPECT_TRUE(session::SessionState::isSession2faVerified().value());
    ASSERT_TRUE(auth()->currentUser().has_value());
    EXPECT_EQ(auth()->currentUser()->uid, uid);
    const firestore::DocumentSnapshot admitted = profile(uid);
    EXPECT_EQ(admitted.get(QStringLiteral("needs2faVerification")), firestore::Value(false));
    EXPECT_EQ(admitted.get(QStringLiteral("lastSuccessfulLogin")).type(),
              firestore::Value::Type::Timestamp);
    EXPECT_TRUE(requestGone(request));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return auditRecords(QStringLiteral("qr_login_success")).size() == 1; }, 3000));
    const Map record = auditRecords(QStringLiteral("qr_login_success")).first();
    EXPECT_EQ(record.value(QStringLiteral("email")).toString(), email);
    EXPECT_EQ(record.value(QStringLiteral("uid")).toString(), uid);
    // The record's role reads admin although the profile was created with a different role string.
    EXPECT_EQ(record.value(QStringLiteral("adminName")).toString(),
              QStringLiteral("Yetkili Yönetici"));
    EXPECT_EQ(record.value(QStringLiteral("role")).toString(), QStringLiteral("admin"));
}

// Another account is already signed in on the desktop; the approval replaces it with the approver
// instead of being refused.
TEST_F(QrSignInTest, ApprovalSignsOutAnotherAccountOfTheDesktop)
{
    const QString approver = createStaff(QStringLiteral("onay@veltora.test"), {{"role", "admin"}});
    createStaff(QStringLiteral("baska@veltora.test"), {{"role", "admin"}});
    openPanel();
    signIn(QStringLiteral("baska@veltora.test"));
    addRequest(QStringLiteral("approved"),
               approvalBy(approver, QStringLiteral("onay@veltora.test")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_root->currentRule() == Rule::Dashboard; }, 5000))
        << message().toStdString();
    EXPECT_EQ(auth()->currentUser()->uid, approver);
}

// An approval without a password admits nobody and writes nothing into the account. A flag
// left on with nobody signed in (as such an approval once left it): a password typed on the
// screen that follows starts a new sign-in, which must not reach the dashboard before its
// second step, even for an account whose profile asks for none.
TEST_F(QrSignInTest, PasswordAfterAnApprovalWithoutPasswordStillNeedsTheSecondStep)
{
    const QString approver = createStaff(QStringLiteral("sifresiz@veltora.test"),
                                         {{"role", "admin"}});
    const QString other = createStaff(QStringLiteral("ikinci@veltora.test"),
                                      {{"role", "admin"}, {"needs2faVerification", false}});
    openPanel();
    // A snapshot of the whole profile, so the check below proves the approval changed no field at
    // all.
    const Map before = profile(approver).data();
    const QString request = addRequest(QStringLiteral("approved"),
                                       {{QStringLiteral("requesterUid"), approver},
                                        {QStringLiteral("requesterEmail"),
                                         QStringLiteral("sifresiz@veltora.test")}});
    // The request is deleted even though nobody was admitted.
    ASSERT_TRUE(requestGone(request));
    EXPECT_FALSE(session::SessionState::isSession2faVerified().value());
    EXPECT_EQ(profile(approver).data(), before);
    EXPECT_TRUE(auditRecords(QStringLiteral("qr_login_success")).isEmpty());

    // Turns the session flag on by hand with nobody signed in, the leftover state the test comment
    // describes.
    session::SessionState::isSession2faVerified().setValue(true);
    // The root view must settle on NoAccount with a login screen shown before a password can be
    // typed.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return m_root->currentRule() == Rule::NoAccount && screen(); },
                        3000));

    // Any dashboard that the root view puts up, however briefly, is seen here.
    bool dashboardShown = false;
    struct Watch : QObject
    {
        bool *seen;
        explicit Watch(bool *s)
            : seen(s)
        {}
        // Always answers false, so every event still reaches the root view; the filter only
        // records what it sees.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::ChildAdded
                && qobject_cast<app::InactivityWrapper *>(
                    static_cast<QChildEvent *>(event)->child()))
                *seen = true;
            return false;
        }
    } watch(&dashboardShown);
    m_root->installEventFilter(&watch);

    submitPassword(QStringLiteral("ikinci@veltora.test"), password());
    // This wait's result is left unchecked; the asserts that follow report which part of the state
    // is wrong.
    QTest::qWaitFor([this] { return m_root->currentRule() == Rule::NotVerified && screen(); }, 3000);
    EXPECT_FALSE(dashboardShown) << "the password alone opened the dashboard";
    ASSERT_EQ(m_root->currentRule(), Rule::NotVerified);
    ASSERT_NE(screen(), nullptr);
    EXPECT_FALSE(session::SessionState::isSession2faVerified().value());
    EXPECT_EQ(message(), QStringLiteral("Önceki oturum sonlandırıldı. Lütfen şifrenizi tekrar "
                                        "giriniz."));

    const QString code = reachSecondStep(QStringLiteral("ikinci@veltora.test"));
    ASSERT_FALSE(code.isEmpty());
    EXPECT_FALSE(dashboardShown);
    // Reaching the second step turned this profile's flag on, though the account was created with
    // it set to false.
    EXPECT_EQ(profile(other).get(QStringLiteral("needs2faVerification")), firestore::Value(true));
    submitCode(code);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_root->currentRule() == Rule::Dashboard; }, 5000))
        << message().toStdString();
    EXPECT_EQ(auth()->currentUser()->uid, other);
    // Removed before watch goes out of scope at the end of the test, so the root view keeps no
    // filter pointing at it.
    m_root->removeEventFilter(&watch);
}

TEST_F(QrSignInTest, RejectionStartsANewSessionAtOnce)
{
    const QString uid = createStaff(QStringLiteral("red@veltora.test"), {{"role", "admin"}});
    openPanel();
    // Twenty seconds pass first, so a remaining time equal to kQrSessionSeconds below shows a
    // restarted countdown rather than 60 - 20 = 40.
    timer(QStringLiteral("qrTimer"))->fire(20);
    const QString before = *screen()->qrSessionId();
    const QString request = addRequest(QStringLiteral("rejected"),
                                       approvalBy(uid, QStringLiteral("red@veltora.test")));
    ASSERT_TRUE(showsMessage(QStringLiteral("Mobil cihazdan giriş talebi reddedildi.")));
    ASSERT_TRUE(screen()->qrSessionId().has_value());
    EXPECT_NE(*screen()->qrSessionId(), before);
    EXPECT_EQ(screen()->qrSecondsLeft(), signin::LoginScreen::kQrSessionSeconds);
    EXPECT_TRUE(screen()->isWatchingQr());
    EXPECT_TRUE(requestGone(request)) << "a handled rejection is deleted too";
    EXPECT_EQ(m_root->currentRule(), Rule::NotVerified);
    EXPECT_FALSE(auth()->currentUser().has_value());
}

TEST_F(QrSignInTest, SessionCountsDownAndEndsSixtyOneSecondsAfterItStarted)
{
    const QString uid = createStaff(QStringLiteral("sure@veltora.test"), {{"role", "admin"}});
    openPanel();
    app::test::ManualTimer *ticks = timer(QStringLiteral("qrTimer"));
    ASSERT_NE(ticks, nullptr);
    EXPECT_EQ(ticks->interval(), 1000);
    const QString session = *screen()->qrSessionId();
    EXPECT_EQ(chip()->text(), QStringLiteral("\u23F1\uFE0F Kalan Süre: 60 sn"));
    EXPECT_FALSE(countdownIsRed());
    // Fifty ticks from 60 leave 10 seconds, still not red; the very next tick reaches 9, the first
    // red value.
    ticks->fire(50);
    EXPECT_EQ(chip()->text(), QStringLiteral("\u23F1\uFE0F Kalan Süre: 10 sn"));
    EXPECT_FALSE(countdownIsRed());
    ticks->fire();
    EXPECT_TRUE(countdownIsRed()) << "red from 9 seconds on";
    // Nine more ticks reach 0 after 60 ticks in all; the session stays live at 0 and ends only on
    // the 61st tick below.
    ticks->fire(9);
    EXPECT_EQ(chip()->text(), QStringLiteral("\u23F1\uFE0F Kalan Süre: 0 sn"));
    EXPECT_EQ(screen()->qrSessionId(), session) << "still live at 60 s";
    EXPECT_TRUE(screen()->isWatchingQr());

    // The page of an ended code is made when the code ends.
    EXPECT_EQ(screen()->findChild<QWidget *>(QStringLiteral("qrExpired")), nullptr);

    ticks->fire();
    EXPECT_FALSE(screen()->qrSessionId().has_value());
    EXPECT_FALSE(screen()->isWatchingQr());
    EXPECT_FALSE(ticks->isActive());
    EXPECT_EQ(part<QStackedWidget>("qrStack")->currentWidget()->objectName(),
              QStringLiteral("qrExpired"));
    EXPECT_TRUE(part<QWidget>("qrExpiredText")->isVisible());
    EXPECT_TRUE(chip()->isHidden());
    EXPECT_EQ(message(), QStringLiteral("QR kodunun süresi doldu. Lütfen yenileyin."));

    // An approval of the ended session is never seen.
    const QString late = QCoro::waitFor(
                             db()->collection(QStringLiteral("qr_login_requests"))
                                 .add({{QStringLiteral("qrCodeData"), session},
                                       {QStringLiteral("status"), QStringLiteral("approved")},
                                       {QStringLiteral("requesterUid"), uid}}))
                             .id();
    // Once the marker has arrived, the late request would have reached any active listener, so an
    // unchanged rule and a surviving document show nobody was still watching.
    ASSERT_TRUE(veltora::test::markerDelivered(db()));
    EXPECT_EQ(m_root->currentRule(), Rule::NotVerified);
    EXPECT_TRUE(requestExists(late));

    // "KODU YENİLE" starts a full new session.
    QTest::mouseClick(part<QPushButton>("qrRefreshButton"), Qt::LeftButton);
    ASSERT_TRUE(screen()->qrSessionId().has_value());
    EXPECT_NE(*screen()->qrSessionId(), session);
    EXPECT_EQ(screen()->qrSecondsLeft(), signin::LoginScreen::kQrSessionSeconds);
    EXPECT_EQ(part<signin::QrCodeView>("qrCode")->data(), *screen()->qrSessionId());
}

TEST_F(QrSignInTest, RefusedAndFailedApprovalsLeaveNothingBehind)
{
    const QString staff = createStaff(QStringLiteral("personel@veltora.test"), {{"role", "admin"}});
    const QString member = createStaff(QStringLiteral("uye@veltora.test"), {{"role", "user"}});
    // Each case is one approved request that must be refused or fail; the message and profile
    // checks are skipped when their fields are empty.
    struct Case
    {
        const char *name;
        Map request;
        QString message;    ///< empty: the screen that would show it has been replaced
        QString profileUid; ///< whose `needs2faVerification` is checked; empty: none
        firestore::Value needs2fa;
    };
    const Case cases[] = {
        {"no requester",
         {{QStringLiteral("requesterEmail"), QStringLiteral("uye@veltora.test")}},
         QStringLiteral("Kullanıcı bilgisi alınamadı."),
         {},
         {}},
        {"member", approvalBy(member, QStringLiteral("uye@veltora.test")),
         QStringLiteral("Bu panele erişim yetkiniz yok."), member, firestore::Value()},
        // A request that does not prove the approval writes nothing into the account.
        {"wrong password",
         approvalBy(staff, QStringLiteral("personel@veltora.test"), QStringLiteral("yanlis")),
         {},
         staff,
         firestore::Value()},
        {"address of another account",
         approvalBy(staff, QStringLiteral("uye@veltora.test")),
         {},
         staff,
         firestore::Value()},
        {"no password",
         {{QStringLiteral("requesterUid"), staff},
          {QStringLiteral("requesterEmail"), QStringLiteral("personel@veltora.test")}},
         QStringLiteral("Giriş sırasında hata oluştu: Onay isteği giriş bilgisi taşımıyor."),
         staff,
         firestore::Value()},
    };
    openPanel();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The sign-in screen that replaced the last one has a QR session of its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen() && screen()->qrSessionId(); }, 3000));
        const QString before = *screen()->qrSessionId();
        const QString request = addRequest(QStringLiteral("approved"), c.request);
        if (!c.message.isEmpty()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return message() == c.message; }, 5000))
                << message().toStdString();
        }
        // A session id different from the one the request named shows the screen, or the one that
        // replaced it, started over after the failure.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return screen() && screen()->qrSessionId() && *screen()->qrSessionId() != before;
            },
            3000));
        EXPECT_TRUE(requestGone(request));
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen() && screen()->isWatchingQr(); }, 3000));
        EXPECT_FALSE(session::SessionState::isSession2faVerified().value());
        EXPECT_EQ(m_root->currentRule(), Rule::NotVerified);
        EXPECT_FALSE(auth()->currentUser().has_value());
        // For cases that name a profile, the flag must equal needs2fa and no successful login time
        // may have been written.
        if (!c.profileUid.isEmpty()) {
            EXPECT_EQ(profile(c.profileUid).get(QStringLiteral("needs2faVerification")), c.needs2fa);
            EXPECT_FALSE(profile(c.profileUid).contains(QStringLiteral("lastSuccessfulLogin")));
        }
        // Puts the staff flag back to the empty value after every case, so each profile check
        // starts from the same state whatever the previous case wrote.
        const Map cleared{{QStringLiteral("needs2faVerification"), firestore::Value()}};
        QCoro::waitFor(db()->doc(QStringLiteral("users/") + staff).update(cleared));
    }
    EXPECT_TRUE(auditRecords(QStringLiteral("qr_login_success")).isEmpty());
}

TEST_F(QrSignInTest, AnEndedCodeGivesItsCountdownsPlaceUpAndANewCodeTakesItBack)
{
    // A bare LoginScreen outside the root view; its timers still come from m_timers, so timer()
    // below finds its qrTimer.
    signin::LoginScreen shown(m_timers.factory());
    shown.resize(1280, 720);
    shown.show();
    ASSERT_TRUE(shown.qrSessionId().has_value());
    auto *instruction = shown.findChild<QLabel *>(QStringLiteral("qrInstruction"));
    auto *refresh = shown.findChild<QPushButton *>(QStringLiteral("qrRefreshButton"));
    auto *countdown = shown.findChild<QLabel *>(QStringLiteral("qrCountdown"));
    ASSERT_NE(instruction, nullptr);
    ASSERT_NE(refresh, nullptr);
    ASSERT_NE(countdown, nullptr);
    EXPECT_TRUE(countdown->isVisible());
    // Positions are measured in the screen's own coordinates, so they stay comparable across the
    // two layouts.
    const auto place = [&shown](QWidget *part) {
        return part->mapTo(&shown, QPoint());
    };
    const QPoint instructionWithCode = place(instruction);

    app::test::ManualTimer *ticks = timer(QStringLiteral("qrTimer"));
    ASSERT_NE(ticks, nullptr);
    // Sixty-one ticks end the session, as in the countdown test: 60 to reach 0 and one more.
    ticks->fire(61);
    ASSERT_FALSE(shown.qrSessionId().has_value());
    // Runs pending layout requests now, so the positions read below reflect the hidden countdown
    // and not the previous layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(countdown->isHidden());
    EXPECT_LT(place(instruction).y(), instructionWithCode.y())
        << "an ended code's countdown gives its place up";

    QTest::mouseClick(refresh, Qt::LeftButton);
    ASSERT_TRUE(shown.qrSessionId().has_value());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(countdown->isVisible());
    EXPECT_EQ(place(instruction), instructionWithCode) << "a new code's countdown takes it back";
}
