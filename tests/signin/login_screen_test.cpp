/*
 * Drives the sign-in screen from start to end through SignInFixture. It covers the password step,
 * the mailed six-digit code, recovery codes and the legacy PIN, the resend countdown, going back,
 * the QR session, the remembered address and the layout at different widths. Tests type into parts
 * of the screen found by object name, then check what it shows, the account's profile and
 * login-request documents, the mails sent and the audit records. Timers are manual, so countdowns
 * move only when a test fires them. Audit records can arrive after the screen has answered, so
 * tests poll for them with qWaitFor.
 */
#include "tests/signin/sign_in_fixture.h"

#include "app/session/session_state.h"
#include "app/session/sign_out.h"
#include "app/signin/qr_code_view.h"
#include "app/ui/admin_primary_button.h"
#include "platform/preferences/preferences.h"
#include "tests/stubs/log_capture.h"

#include "app/services/recovery_code_service.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>

#include <functional>

using namespace veltora;
using namespace veltora::signin;
using namespace veltora::signin::test;
using firestore::Map;
using Rule = app::RootDecision::Rule;

namespace {

// One shared refusal text: wrong, expired, superseded and reused mailed codes all show this same
// message.
const QString kWrongCode = QStringLiteral("Hatalı doğrulama kodu veya geçersiz kurtarma kodu! ❌");

class LoginScreenTest : public SignInFixture
{
protected:
    // Polls for up to five seconds until the root window's rule switches to the dashboard.
    bool reachesDashboard()
    {
        return QTest::qWaitFor([this] { return m_root->currentRule() == Rule::Dashboard; }, 5000);
    }

    /// The account's audit record with this action; empty when there is none.
    Map recordOf(const QString &action, const QString &uid)
    {
        // Takes the first record of the action whose uid matches. The empty Map returned when
        // there is none lets the qWaitFor loops keep retrying until a record appears.
        for (const Map &record : auditRecords(action)) {
            if (record.value(QStringLiteral("uid")).toString() == uid)
                return record;
        }
        return {};
    }

    /// Leaves the dashboard the way the panel signs out and waits for the sign-in screen.
    void signOutOfPanel()
    {
        // After signing out, a new sign-in screen with a QR session has to appear before the next
        // step can be typed.
        QCoro::waitFor(session::SignOut::run());
        ASSERT_TRUE(QTest::qWaitFor([this] { return screen() && screen()->qrSessionId(); }, 3000));
    }
};

} // namespace

TEST_F(LoginScreenTest, SeededHeadManagerSignsInWithPasswordAndMailedCode)
{
#ifndef VELTORA_SEED_PROGRAM
    // Without the seed program's path compiled in, this test fails outright rather than being
    // skipped.
    FAIL() << "the seed program is not part of this build";
#else
    const QString email = QStringLiteral("bas.yonetici@veltora.test");
    QProcess seed;
    seed.start(QStringLiteral(VELTORA_SEED_PROGRAM),
               {QStringLiteral("--email"), email, QStringLiteral("--name"),
                QStringLiteral("Ayşe Yılmaz")});
    ASSERT_TRUE(seed.waitForFinished(60000));
    ASSERT_EQ(seed.exitCode(), 0) << seed.readAllStandardError().toStdString();
    // The seed program prints the generated password after a label; the capture takes the run of
    // non-blank characters that follows it.
    const QRegularExpression passwordLine(QStringLiteral("Şifre\\s*: (\\S+)"));
    const QRegularExpressionMatch printed = passwordLine.match(
        QString::fromUtf8(seed.readAllStandardOutput()));
    ASSERT_TRUE(printed.hasMatch());
    const QString password = printed.captured(1);

    openPanel();
    ASSERT_TRUE(screen()->isWatchingQr());
    // Blanks around the address are dropped everywhere.
    const QString code = reachSecondStep(QStringLiteral("  ") + email + QStringLiteral(" "),
                                         password);
    ASSERT_FALSE(code.isEmpty());
    // The message names the address without the blanks typed around it.
    EXPECT_EQ(message(), QStringLiteral("Doğrulama kodu e-postanıza (") + email
                             + QStringLiteral(") gönderildi! 📩"));
    EXPECT_FALSE(screen()->isWatchingQr()) << "the QR session stops at the second step";
    EXPECT_EQ(screen()->pendingEmail(), email);
    // The resend countdown starts full as soon as the first code is mailed.
    EXPECT_EQ(screen()->resendCountdown(), signin::LoginScreen::kResendSeconds);
    EXPECT_EQ(preferences::Preferences::getString(signin::LoginScreen::kSavedEmailKey), email);
    EXPECT_EQ(preferences::Preferences::getBool(signin::LoginScreen::kRememberKey), true);
    const QString uid = auth()->currentUser()->uid;
    // The profile is flagged as waiting for its second step until a code passes.
    EXPECT_EQ(profile(uid).get(QStringLiteral("needs2faVerification")), firestore::Value(true));
    // The code is kept only as a salted hash.
    const firestore::DocumentSnapshot request = loginRequest(uid);
    ASSERT_TRUE(request.exists());
    EXPECT_FALSE(request.contains(QStringLiteral("code")));

    submitCode(code);
    ASSERT_TRUE(reachesDashboard()) << message().toStdString();
    EXPECT_TRUE(session::SessionState::isSession2faVerified().value());
    // A code that passed withdraws its login request, so the request cannot serve another sign-in.
    EXPECT_FALSE(loginRequest(uid).exists());
    const firestore::DocumentSnapshot signedIn = profile(uid);
    EXPECT_EQ(signedIn.get(QStringLiteral("needs2faVerification")), firestore::Value(false));
    EXPECT_EQ(signedIn.get(QStringLiteral("lastSuccessfulLogin")).type(),
              firestore::Value::Type::Timestamp);

    // Exactly two audit records are expected for the whole sign-in: one for the password step and
    // one for the code that passed.
    ASSERT_TRUE(QTest::qWaitFor([this] { return auditRecords().size() == 2; }, 3000));
    for (const QString &action :
         {QStringLiteral("password_credentials_verified"), QStringLiteral("2fa_login_success")}) {
        const QList<Map> records = auditRecords(action);
        ASSERT_EQ(records.size(), 1) << action.toStdString();
        const Map &record = records.first();
        // Eight fields in all: six are checked by value here, and the description after the loop.
        EXPECT_EQ(record.size(), 8);
        EXPECT_EQ(record.value(QStringLiteral("uid")).toString(), uid);
        EXPECT_EQ(record.value(QStringLiteral("email")).toString(), email);
        EXPECT_EQ(record.value(QStringLiteral("adminName")).toString(),
                  QStringLiteral("Ayşe Yılmaz"));
        EXPECT_EQ(record.value(QStringLiteral("role")).toString(), QStringLiteral("yonetici"));
        EXPECT_EQ(record.value(QStringLiteral("device")).toString(),
                  QStringLiteral("Windows Desktop"));
        EXPECT_EQ(record.value(QStringLiteral("timestamp")).type(),
                  firestore::Value::Type::Timestamp);
    }
    EXPECT_EQ(auditRecords(QStringLiteral("2fa_login_success"))
                  .first()
                  .value(QStringLiteral("description"))
                  .toString(),
              QStringLiteral("E-posta 2FA doğrulama koduyla panele giriş yapıldı."));
#endif
}

// Each refused code: its message, its record, and whether the failure time is written.
TEST_F(LoginScreenTest, RefusedCodesShowTheirMessageAndRecord)
{
    openPanel();
    struct Case
    {
        const char *name;
        /// Answers the entry to type, given the account and the code of the last mail.
        std::function<QString(const QString &uid, const QString &mailed)> prepare;
    };
    const Case cases[] = {
        {"wrong code",
         [](const QString &, const QString &mailed) {
             // Moves the mailed code to the next six-digit number and wraps at the top: 739154
             // gives 739155 and 999999 gives 100000. The entry therefore always has six digits and
             // is never the mailed code.
             return QString::number((mailed.toInt() - 100000 + 1) % 900000 + 100000);
         }},
        {"expired code",
         [this](const QString &uid, const QString &mailed) {
             // Backdates the request by six minutes; the test expects a code that old to be
             // refused even though it matches.
             const QString sixMinutesAgo = QDateTime::currentDateTime().addSecs(-360).toString(
                 Qt::ISODateWithMs);
             QCoro::waitFor(db()->doc(QStringLiteral("admin_login_requests/") + uid)
                                .update({{QStringLiteral("createdAt"), sixMinutesAgo}}));
             return mailed;
         }},
        {"superseded code",
         [this](const QString &, const QString &mailed) {
             // Firing the full countdown enables the resend button. Clicking it mails a new code,
             // so the first mailed code is superseded.
             timer(QStringLiteral("resendTimer"))->fire(signin::LoginScreen::kResendSeconds);
             QTest::mouseClick(part<QPushButton>("resendButton"), Qt::LeftButton);
             EXPECT_TRUE(
                 showsMessage(QStringLiteral("Yeni doğrulama kodu e-postanıza gönderildi! 📩")));
             EXPECT_EQ(newMailedCodes().size(), 1);
             return mailed;
         }},
        {"mailed code used before",
         [this](const QString &, const QString &mailed) {
             // Uses the code once, signs out and reaches the second step again, which mails a
             // different code; the first code is then typed a second time.
             submitCode(mailed);
             EXPECT_TRUE(reachesDashboard());
             signOutOfPanel();
             const QString again = reachSecondStep(QStringLiteral("refused@veltora.test"));
             EXPECT_NE(again, mailed);
             return mailed;
         }},
    };
    // One account serves every case, and each case starts by reaching the second step again, which
    // mails a fresh code.
    const QString uid = createStaff(QStringLiteral("refused@veltora.test"),
                                    {{"role", "admin"}, {"displayName", "Kemal Er"}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString mailed = reachSecondStep(QStringLiteral("refused@veltora.test"));
        ASSERT_FALSE(mailed.isEmpty());
        const QString entry = c.prepare(uid, mailed);
        // A failed expectation inside prepare means the case was not set up, so the test stops
        // instead of judging a wrong setup.
        ASSERT_FALSE(HasFailure());
        const int failedBefore = auditRecords(QStringLiteral("login_failed")).size();
        // Clearing lastFailedLogin first ensures the Timestamp checked below was written by this
        // attempt and not by an earlier case.
        QCoro::waitFor(db()->doc(QStringLiteral("users/") + uid)
                           .update({{QStringLiteral("lastFailedLogin"), firestore::Value()}}));

        submitCode(entry);
        ASSERT_TRUE(showsMessage(kWrongCode)) << message().toStdString();
        ASSERT_TRUE(settles());
        EXPECT_TRUE(screen()->is2FaStep());
        // After a refusal the screen stays on the second step with the code field emptied.
        EXPECT_TRUE(part<QLineEdit>("codeField")->text().isEmpty());
        EXPECT_FALSE(session::SessionState::isSession2faVerified().value());
        EXPECT_EQ(profile(uid).get(QStringLiteral("lastFailedLogin")).type(),
                  firestore::Value::Type::Timestamp);
        const auto recorded = [&] {
            return auditRecords(QStringLiteral("login_failed")).size() == failedBefore + 1;
        };
        ASSERT_TRUE(QTest::qWaitFor(recorded, 3000));
        const Map record = auditRecords(QStringLiteral("login_failed")).last();
        // The name recorded is a fixed label, not the displayName stored for the account.
        EXPECT_EQ(record.value(QStringLiteral("adminName")).toString(),
                  QStringLiteral("Yetkili Yönetici"));
        EXPECT_EQ(record.value(QStringLiteral("role")).toString(), QStringLiteral("admin"));
        EXPECT_EQ(record.value(QStringLiteral("email")).toString(),
                  QStringLiteral("refused@veltora.test"));
        EXPECT_EQ(record.value(QStringLiteral("description")).toString(),
                  QStringLiteral("Hatalı doğrulama kodu veya geçersiz kurtarma kodu denemesi."));

        // Going back ends each case at the first step, where the next case's reachSecondStep
        // starts.
        QTest::mouseClick(part<QPushButton>("backButton"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !screen()->is2FaStep(); }, 3000));
    }
}

// A recovery code and the older single-use PIN both pass once, and no record holds them
// in the clear.
TEST_F(LoginScreenTest, RecoveryCodeOrLegacyPinPassesOnceOnly)
{
    struct Case
    {
        const char *name;
        /// Stores the account's codes and answers the stored code that will be used.
        std::function<QString(const QString &uid)> store;
        std::function<QString(const QString &code)> typedFirst;
        QString masked;
        int remaining;
    };
    const Case cases[] = {
        {"recovery code",
         [](const QString &uid) {
             // Generates and saves a fresh set of six codes and uses the third one.
             return QCoro::waitFor(services::RecoveryCodeService::generateAndSaveNewCodes(uid))
                 .at(2)
                 .code;
         },
         // Small letters, a blank for the dash.
         [](const QString &code) { return code.toLower().replace(u'-', u' '); },
         {},
         5},
        {"legacy PIN",
         [this](const QString &uid) {
             updateProfile(uid, {{QStringLiteral("securityPin"), qint64(482913)}});
             return QStringLiteral("482913");
         },
         [](const QString &code) { return QStringLiteral(" ") + code + QStringLiteral(" "); },
         QStringLiteral("****13"), 0},
    };
    openPanel();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A counter gives each case its own account, so the codes and records of one case cannot
        // touch the other.
        const QString email = QStringLiteral("kurtarma%1@veltora.test").arg(++n);
        const QString uid = createStaff(email, {{"role", "admin"}, {"displayName", "Deniz Ak"}});
        const QString used = c.store(uid);
        // Recovery codes are masked down to their last two symbols, so ABCD-EFGH becomes ****-GH;
        // the PIN case gives its mask, ****13, directly.
        const QString masked = c.masked.isEmpty() ? QStringLiteral("****-**") + used.right(2)
                                                  : c.masked;

        ASSERT_FALSE(reachSecondStep(email).isEmpty());
        // The first entry is typed loosely, and it must still match.
        submitCode(c.typedFirst(used));
        // The remaining count is 5 for a fresh set of six minus the one used, and 0 for the PIN.
        ASSERT_TRUE(showsMessage(QStringLiteral("Kurtarma kodu başarıyla doğrulandı! (Kalan "
                                                "kullanılabilir kodunuz: %1) Hoş geldiniz! 🎉")
                                     .arg(c.remaining)))
            << message().toStdString();
        ASSERT_TRUE(reachesDashboard());
        EXPECT_FALSE(loginRequest(uid).exists()) << "the mailed code is withdrawn too";
        Map success;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !(success = recordOf(QStringLiteral("recovery_code_login_success"), uid))
                            .isEmpty();
            },
            3000));
        EXPECT_EQ(success.value(QStringLiteral("description")).toString(),
                  QStringLiteral("Tek kullanımlık kurtarma kodu (") + masked
                      + QStringLiteral(") doğrulanarak panele giriş yapıldı. Kalan kod: %1")
                            .arg(c.remaining));
        EXPECT_EQ(success.value(QStringLiteral("adminName")).toString(),
                  QStringLiteral("Deniz Ak"));

        signOutOfPanel();
        ASSERT_FALSE(reachSecondStep(email).isEmpty());
        // The second attempt types the stored code exactly, so only reuse, not formatting, can
        // cause the refusal.
        submitCode(used);
        ASSERT_TRUE(showsMessage(QStringLiteral("Bu kurtarma kodu (") + used
                                 + QStringLiteral(") daha önce KULLANILMIŞTIR ve geçersizdir! ❌ "
                                                  "Lütfen kullanılmamış bir kurtarma kodu veya "
                                                  "e-postanıza gelen kodu giriniz.")))
            << message().toStdString();
        ASSERT_TRUE(settles());
        EXPECT_TRUE(screen()->is2FaStep());
        EXPECT_FALSE(session::SessionState::isSession2faVerified().value());
        // A refused reuse writes no failed-login time, unlike a refused mailed code.
        EXPECT_FALSE(profile(uid).contains(QStringLiteral("lastFailedLogin")));
        Map reuse;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !(reuse = recordOf(QStringLiteral("recovery_code_reuse_rejected"), uid))
                            .isEmpty();
            },
            3000));
        EXPECT_EQ(reuse.value(QStringLiteral("description")).toString(),
                  QStringLiteral("Daha önce kullanılmış tek kullanımlık kurtarma kodu (") + masked
                      + QStringLiteral(") ile giriş denenip engellendi."));
        EXPECT_EQ(reuse.value(QStringLiteral("adminName")).toString(),
                  QStringLiteral("Yetkili Yönetici"));
        // Records may hold only the masked form: no description contains the code in full.
        for (const Map &record : auditRecords())
            EXPECT_FALSE(record.value(QStringLiteral("description")).toString().contains(used));

        QTest::mouseClick(part<QPushButton>("backButton"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !screen()->is2FaStep(); }, 3000));
    }
}

// Guessing the six digits is cut short: the fifth wrong entry withdraws the mailed code, and
// nothing is checked again until a new code has been mailed.
TEST_F(LoginScreenTest, FifthWrongEntryWithdrawsTheMailedCode)
{
    const QString kTooMany = QStringLiteral("Çok fazla hatalı deneme yapıldı. Güvenliğiniz için "
                                            "kod iptal edildi, lütfen yeni bir kod isteyiniz.");
    const QString uid = createStaff(QStringLiteral("tahmin@veltora.test"), {{"role", "admin"}});
    openPanel();
    const QString mailed = reachSecondStep(QStringLiteral("tahmin@veltora.test"));
    ASSERT_FALSE(mailed.isEmpty());
    // The same shift as in the refused-codes test: the next six-digit number after the mailed
    // code, with 999999 wrapping to 100000.
    const QString wrong = QString::number((mailed.toInt() - 100000 + 1) % 900000 + 100000);
    for (int attempt = 1; attempt <= LoginScreen::kMaxCodeAttempts; ++attempt) {
        SCOPED_TRACE(attempt);
        submitCode(wrong);
        ASSERT_TRUE(settles());
        // Every attempt before the last shows the ordinary refusal. The attempt that reaches
        // kMaxCodeAttempts shows the withdrawal text, and the login request disappears.
        EXPECT_EQ(message(), attempt < LoginScreen::kMaxCodeAttempts ? kWrongCode : kTooMany);
        EXPECT_EQ(loginRequest(uid).exists(), attempt < LoginScreen::kMaxCodeAttempts);
    }
    // One login_failed record is expected per wrong attempt.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            return auditRecords(QStringLiteral("login_failed")).size()
                   == LoginScreen::kMaxCodeAttempts;
        },
        3000));

    // Even the right code is no longer looked at.
    submitCode(mailed);
    // With the code withdrawn, even the right entry gets the withdrawal text at once, with no
    // loading and no new record.
    EXPECT_EQ(message(), kTooMany);
    EXPECT_FALSE(screen()->isLoading());
    EXPECT_EQ(auditRecords(QStringLiteral("login_failed")).size(), LoginScreen::kMaxCodeAttempts);
    EXPECT_FALSE(session::SessionState::isSession2faVerified().value());

    // The message asks for a new code: it can be asked for at once, and a new mail opens
    // the step again.
    EXPECT_EQ(screen()->resendCountdown(), 0);
    // The countdown is at zero after the withdrawal, so a new code can be requested right away.
    ASSERT_TRUE(part<QPushButton>("resendButton")->isEnabled());
    QTest::mouseClick(part<QPushButton>("resendButton"), Qt::LeftButton);
    ASSERT_TRUE(showsMessage(QStringLiteral("Yeni doğrulama kodu e-postanıza gönderildi! 📩")));
    ASSERT_TRUE(settles());
    const QStringList resent = newMailedCodes();
    ASSERT_EQ(resent.size(), 1);
    submitCode(resent.first());
    EXPECT_TRUE(reachesDashboard()) << message().toStdString();
}

// The record of the password step says whether the code went out.
TEST_F(LoginScreenTest, ACodeThatCouldNotBeMailedIsRecordedAsNotSent)
{
    const QString uid = createStaff(QStringLiteral("posta@veltora.test"), {{"role", "admin"}});
    openPanel();
    // A file where the outbox folder belongs: the mail cannot be written.
    QFile blocker(m_store->path() + QStringLiteral("/outbox"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The password step still passes; only the mail fails, and the message says so.
    submitPassword(QStringLiteral("posta@veltora.test"), password());
    ASSERT_TRUE(showsMessage(QStringLiteral("Doğrulama kodu gönderilemedi. Lütfen kodu tekrar "
                                            "gönderin veya kurtarma kodunuzu kullanın.")))
        << message().toStdString();
    ASSERT_TRUE(settles());
    // The record of the password step states in its description that the code was not sent.
    const Map record = recordOf(QStringLiteral("password_credentials_verified"), uid);
    EXPECT_EQ(record.value(QStringLiteral("description")).toString(),
              QStringLiteral("E-posta ve şifre doğrulandı, 2FA güvenlik kodu gönderilemedi."));
}

// A recovery-code check that could not run judges nothing: a connection error, no failure
// written, no try counted.
TEST_F(LoginScreenTest, AFailedRecoveryCheckIsAConnectionErrorAndNoTry)
{
    const QString uid = createStaff(QStringLiteral("kontrol@veltora.test"), {{"role", "admin"}});
    openPanel();
    const QString mailed = reachSecondStep(QStringLiteral("kontrol@veltora.test"));
    ASSERT_FALSE(mailed.isEmpty());
    // Codes the check cannot read make it fail as an unreachable database does.
    updateProfile(uid, {{QStringLiteral("recoveryCodes"), QStringLiteral("okunamaz")}});
    // Making as many attempts as the limit allows would withdraw the mailed code if any of them
    // were counted.
    for (int attempt = 1; attempt <= LoginScreen::kMaxCodeAttempts; ++attempt) {
        SCOPED_TRACE(attempt);
        // A nine-character recovery-code shape passes the length check, so the check goes on to
        // the unreadable codes and fails there.
        submitCode(QStringLiteral("ABCD-2345"));
        ASSERT_TRUE(settles());
        EXPECT_TRUE(
            message().startsWith(QStringLiteral("Doğrulama sırasında bağlantı hatası oluştu: ")))
            << message().toStdString();
    }
    EXPECT_TRUE(auditRecords(QStringLiteral("login_failed")).isEmpty());
    EXPECT_FALSE(profile(uid).contains(QStringLiteral("lastFailedLogin")));
    // No try was counted: the mailed code still opens the panel.
    EXPECT_TRUE(loginRequest(uid).exists());
    submitCode(mailed);
    EXPECT_TRUE(reachesDashboard()) << message().toStdString();
}

TEST_F(LoginScreenTest, EntriesOfTheWrongLengthAreRefusedBeforeAnythingIsRead)
{
    const QString uid = createStaff(QStringLiteral("uzunluk@veltora.test"), {{"role", "admin"}});
    openPanel();
    ASSERT_FALSE(reachSecondStep(QStringLiteral("uzunluk@veltora.test")).isEmpty());
    // Five digits, seven digits and an eight-character code shape all get the same message, with
    // no loading, no record and no failed-login time.
    for (const QString &entry :
         {QStringLiteral("12345"), QStringLiteral("1234567"), QStringLiteral("ABCD-234")}) {
        submitCode(entry);
        EXPECT_EQ(message(), QStringLiteral("Lütfen 6 haneli kodu veya PIN'i eksiksiz giriniz."));
        EXPECT_FALSE(screen()->isLoading());
    }
    EXPECT_TRUE(auditRecords(QStringLiteral("login_failed")).isEmpty());
    EXPECT_FALSE(profile(uid).contains(QStringLiteral("lastFailedLogin")));
}

TEST_F(LoginScreenTest, AccountsThatAreNotStaffAreSignedOutAtOnce)
{
    openPanel();
    // Three profiles without a staff role, and one account with no profile at all.
    const std::optional<Map> profiles[] = {Map{{"role", "user"}}, Map{{"role", "ogretmen"}},
                                           Map{{"displayName", "Rolsüz"}}, std::nullopt};
    int n = 0;
    for (const std::optional<Map> &data : profiles) {
        SCOPED_TRACE(n);
        const QString email = QStringLiteral("uye%1@veltora.test").arg(++n);
        // createAccount is used for the case with no profile data; createStaff writes the given
        // profile fields.
        const QString uid = data ? createStaff(email, *data) : createAccount(email);
        // Drains the mails already collected, so the emptiness check below covers only this
        // attempt.
        newMailedCodes();
        submitPassword(email, password());
        ASSERT_TRUE(showsMessage(QStringLiteral("Bu panele erişim yetkiniz yok.")))
            << message().toStdString();
        ASSERT_TRUE(settles());
        // The account is signed out at once: no second step, no flag, no login request and no
        // mail.
        EXPECT_FALSE(auth()->currentUser().has_value());
        EXPECT_FALSE(screen()->is2FaStep());
        EXPECT_FALSE(profile(uid).contains(QStringLiteral("needs2faVerification")));
        EXPECT_FALSE(loginRequest(uid).exists());
        EXPECT_TRUE(newMailedCodes().isEmpty());
    }
    // No audit record is written for any of the four refusals.
    EXPECT_TRUE(auditRecords().isEmpty());
}

TEST_F(LoginScreenTest, PasswordRoadFailuresAndTheRememberedAddress)
{
    createStaff(QStringLiteral("hatirla@veltora.test"), {{"role", "admin"}});
    openPanel();
    auto *remember = part<QCheckBox>("rememberMe");
    EXPECT_TRUE(remember->isChecked()) << "remembering is the default";

    // Both fields are needed; a password is used as typed.
    submitPassword(QStringLiteral("hatirla@veltora.test"), QString());
    EXPECT_EQ(message(), QStringLiteral("Lütfen e-posta ve şifrenizi giriniz."));
    // A trailing blank makes the password wrong; unlike the address, the password is not trimmed.
    submitPassword(QStringLiteral("hatirla@veltora.test"), password() + QStringLiteral(" "));
    EXPECT_TRUE(showsMessage(QStringLiteral("E-posta adresi veya şifre hatalı. Lütfen "
                                            "girdiğiniz bilgileri kontrol ediniz.")))
        << message().toStdString();
    ASSERT_TRUE(settles());
    // The address was saved even though the attempt failed.
    EXPECT_EQ(preferences::Preferences::getString(LoginScreen::kSavedEmailKey),
              QStringLiteral("hatirla@veltora.test"));

    // Turning remembering off is stored by the next attempt, failed or not.
    QTest::mouseClick(remember, Qt::LeftButton);
    EXPECT_FALSE(screen()->rememberMe());
    // Ticking the box changes nothing stored; the stored flag stays true until the next attempt.
    EXPECT_EQ(preferences::Preferences::getBool(LoginScreen::kRememberKey), true);
    submitPassword(QStringLiteral("hatirla@veltora.test"), QStringLiteral("yanlis"));
    ASSERT_TRUE(settles());
    EXPECT_FALSE(preferences::Preferences::getString(LoginScreen::kSavedEmailKey).has_value());
    EXPECT_EQ(preferences::Preferences::getBool(LoginScreen::kRememberKey), false);

    // The next screen starts from the stored choice.
    signin::LoginScreen next(m_timers.factory());
    EXPECT_FALSE(next.rememberMe());
    EXPECT_TRUE(next.findChild<QLineEdit *>(QStringLiteral("emailField"))->text().isEmpty());
}

TEST_F(LoginScreenTest, ResendWaitsSixtySecondsAfterEachMail)
{
    const QString uid = createStaff(QStringLiteral("tekrar@veltora.test"), {{"role", "admin"}});
    openPanel();
    ASSERT_FALSE(reachSecondStep(QStringLiteral("tekrar@veltora.test")).isEmpty());
    auto *resend = part<QPushButton>("resendButton");
    app::test::ManualTimer *ticks = timer(QStringLiteral("resendTimer"));
    ASSERT_NE(ticks, nullptr);
    // The countdown ticks once a second.
    EXPECT_EQ(ticks->interval(), 1000);
    EXPECT_EQ(resend->text(), QStringLiteral("Tekrar Gönder (60 sn)"));
    EXPECT_FALSE(resend->isEnabled());
    // 59 ticks leave 1 of the 60 seconds. The 60th tick enables the button, and the 61st finds the
    // countdown at zero and stops the timer.
    ticks->fire(59);
    EXPECT_EQ(resend->text(), QStringLiteral("Tekrar Gönder (1 sn)"));
    EXPECT_FALSE(resend->isEnabled());
    ticks->fire();
    EXPECT_EQ(resend->text(), QStringLiteral("Kodu Tekrar Gönder"));
    EXPECT_TRUE(resend->isEnabled());
    ticks->fire();
    EXPECT_FALSE(ticks->isActive()) << "the countdown stops itself at zero";

    QTest::mouseClick(resend, Qt::LeftButton);
    ASSERT_TRUE(showsMessage(QStringLiteral("Yeni doğrulama kodu e-postanıza gönderildi! 📩")));
    ASSERT_TRUE(settles());
    const QStringList resent = newMailedCodes();
    ASSERT_EQ(resent.size(), 1);
    // A resend starts the 60-second wait again.
    EXPECT_EQ(resend->text(), QStringLiteral("Tekrar Gönder (60 sn)"));
    // No record and no profile change for a resend; the newest code passes.
    EXPECT_EQ(auditRecords().size(), 1);
    submitCode(resent.first());
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_root->currentRule() == Rule::Dashboard; }, 5000));
    EXPECT_FALSE(loginRequest(uid).exists());
}

TEST_F(LoginScreenTest, TheFirstFrameShowsTheQrCodeAndItsCountdown)
{
    /// What the card showed of the QR road when it was first drawn.
    class FirstFrame : public QObject
    {
    public:
        explicit FirstFrame(LoginScreen *screen)
            : m_screen(screen)
        {}
        bool drawn = false;
        QString code;
        bool countdownShown = false;

    protected:
        // On the card's first paint only, it copies the QR view's data and whether the countdown
        // label is visible. Returning false lets the paint go ahead.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && !drawn) {
                drawn = true;
                code = m_screen->findChild<QrCodeView *>(QStringLiteral("qrCode"))->data();
                countdownShown = m_screen->findChild<QLabel *>(QStringLiteral("qrCountdown"))
                                     ->isVisible();
            }
            return false;
        }

    private:
        LoginScreen *m_screen;
    };
    // The screen is built directly with the fixture's timer factory rather than through openPanel.
    LoginScreen screen(m_timers.factory());
    FirstFrame firstFrame(&screen);
    // The filter sits on the card, so its first Paint event is the first time the card is drawn.
    screen.findChild<QWidget *>(QStringLiteral("loginCard"))->installEventFilter(&firstFrame);
    screen.resize(1280, 720);
    screen.show();
    ASSERT_TRUE(QTest::qWaitFor([&firstFrame] { return firstFrame.drawn; }, 3000));
    ASSERT_TRUE(screen.qrSessionId().has_value());
    // A code that came after the first frame would need a second one to be seen.
    EXPECT_EQ(firstFrame.code, *screen.qrSessionId());
    EXPECT_TRUE(firstFrame.countdownShown);
    EXPECT_TRUE(screen.isWatchingQr());
}

TEST_F(LoginScreenTest, TheCardIsFirstLaidOutAtTheScreensSize)
{
    // Laying the card out before the screen has its size would measure and break every text
    // for a provisional width as well: the texts keep the size they were made with until then.
    LoginScreen screen(m_timers.factory());
    QWidget parent;
    // The geometry of a child widget that was never shown or laid out: each label keeps this value
    // until its first layout.
    const QRect unplaced = QWidget(&parent).geometry();
    int texts = 0;
    for (const QLabel *label : screen.findChild<QWidget *>(QStringLiteral("loginCard"))
                                   ->findChildren<QLabel *>()) {
        // Empty labels and fixed-size labels are skipped; at least six of the remaining labels
        // must still be unplaced.
        if (label->text().isEmpty() || label->minimumSize() == label->maximumSize())
            continue;
        ++texts;
        EXPECT_EQ(label->geometry(), unplaced) << label->text().toStdString();
    }
    ASSERT_GE(texts, 6);

    screen.resize(1280, 720);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    const auto *footer = screen.findChild<QLabel *>(QStringLiteral("footer"));
    EXPECT_NE(footer->geometry(), unplaced);
    // Once the screen is shown at 1280 by 720, the footer is placed and given a real width.
    EXPECT_GT(footer->width(), 200);
}

TEST_F(LoginScreenTest, GoingBackSignsOutAndStartsANewQrSession)
{
    const QString uid = createStaff(QStringLiteral("geri@veltora.test"), {{"role", "admin"}});
    openPanel();
    const QString firstSession = *screen()->qrSessionId();
    // The second step's pages (and the emoji of its hint) are made when it first opens.
    for (const char *name : {"twoFactorForm", "codeField", "recoveryHint", "twoFactorGuide"})
        EXPECT_EQ(screen()->findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
    ASSERT_FALSE(reachSecondStep(QStringLiteral("geri@veltora.test")).isEmpty());
    auto *left = part<QStackedWidget>("leftColumn");
    EXPECT_EQ(left->currentWidget()->objectName(), QStringLiteral("twoFactorForm"));
    EXPECT_EQ(part<QStackedWidget>("rightSide")->currentWidget()->objectName(),
              QStringLiteral("twoFactorGuide"));

    QTest::mouseClick(part<QPushButton>("backButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !screen()->is2FaStep(); }, 3000));
    EXPECT_EQ(left->currentWidget()->objectName(), QStringLiteral("loginForm"));
    EXPECT_FALSE(auth()->currentUser().has_value());
    EXPECT_FALSE(screen()->pendingUid().has_value());
    // Going back drops the old QR session and starts a new one with its full lifetime.
    EXPECT_NE(screen()->qrSessionId(), firstSession);
    EXPECT_TRUE(screen()->isWatchingQr());
    EXPECT_EQ(screen()->qrSecondsLeft(), LoginScreen::kQrSessionSeconds);
    // The account keeps needing its second step; its code stays stored.
    EXPECT_EQ(profile(uid).get(QStringLiteral("needs2faVerification")), firestore::Value(true));
    EXPECT_TRUE(loginRequest(uid).exists());
}

TEST_F(LoginScreenTest, TwoColumnsFrom820PixelsOneBelow)
{
    // 820 pixels is the narrowest width that still gets two columns.
    openPanel(820);
    EXPECT_TRUE(screen()->isWideLayout());
    auto *rule = part<QFrame>("columnRule");
    EXPECT_EQ(rule->width(), 1);
    auto *left = part<QStackedWidget>("leftColumn");
    auto *right = part<QStackedWidget>("rightSide");
    EXPECT_LT(left->geometry().right(), right->geometry().left());

    // One pixel narrower switches to the single-column layout.
    m_root->resize(819, 720);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !screen()->isWideLayout(); }, 2000));
    // The columns are laid out again on the next passes of the event loop.
    EXPECT_TRUE(QTest::qWaitFor(
        [rule, left, right] {
            return rule->height() == 1 && left->geometry().bottom() < right->geometry().top();
        },
        2000));
    EXPECT_LE(part<QFrame>("loginCard")->width(), LoginScreen::kCardMaxWidth);

    // At 1600 pixels the card widens until it reaches kCardMaxWidth.
    m_root->resize(1600, 720);
    ASSERT_TRUE(QTest::qWaitFor([this] { return screen()->isWideLayout(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return part<QFrame>("loginCard")->width() == LoginScreen::kCardMaxWidth; }, 2000));
}
