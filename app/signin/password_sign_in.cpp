/*
 * Implements the widget-free password sign-in in two phases. signIn checks the address and
 * password with the accounts backend, reads the profile, signs out any account whose stored role
 * may not use the panel, and otherwise marks the profile, mails a six-digit code and keeps the
 * pending uid, address, role and name for the second step. verify takes one code check from the
 * stored request, compares the mailed code on a worker thread and else tries a recovery code;
 * success either asks for a password setup or sets the session's 2FA flag, and failure counts
 * towards kMaxCodeAttempts. resend and startResendCooldown share m_resendCountdown and
 * m_resendTimer, while cancel and abandonFirstSignIn sign out and clear the step state. After each
 * await, members are reached only through a QPointer, since the object may be gone by then.
 */
#include "app/signin/password_sign_in.h"

#include "app/signin/audit_log_entry.h"
#include "app/signin/audit_log_store.h"

#include "app/session/session_state.h"
#include "app/session/user_profile.h"
#include "app/session/user_role.h"

#include "app/services/backends.h"
#include "app/services/email_otp_service.h"
#include "app/services/error_text.h"
#include "app/services/recovery_code_service.h"
#include "app/services/sign_in_request_store.h"
#include "app/services/user_profile_store.h"

#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"

#include <QCoroFuture>
#include <QDebug>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace veltora::signin {

namespace {

// Matched as a substring of the error message, so an error whose code is not in the list is still
// reported as wrong credentials when its text carries this phrase.
const QString kInternalError = QStringLiteral("internal error");
const QString kWrongCredentials = QStringLiteral(
    "E-posta adresi veya şifre hatalı. Lütfen girdiğiniz bilgileri kontrol ediniz.");
const QString kSessionRestarted = QStringLiteral(
    "Önceki oturum sonlandırıldı. Lütfen şifrenizi tekrar giriniz.");
const QString kTooManyAttempts = QStringLiteral(
    "Çok fazla hatalı deneme yapıldı. Güvenliğiniz için kod iptal edildi, lütfen yeni bir kod "
    "isteyiniz.");
const QString kCodeNotSent = QStringLiteral(
    "Doğrulama kodu gönderilemedi. Lütfen kodu tekrar gönderin veya kurtarma kodunuzu "
    "kullanın.");
const QString kCredentialsCodeSent = QStringLiteral(
    "E-posta ve şifre doğrulandı, 2FA güvenlik kodu gönderildi.");
const QString kCredentialsCodeNotSent = QStringLiteral(
    "E-posta ve şifre doğrulandı, 2FA güvenlik kodu gönderilemedi.");
// Used as a prefix: the error text of the failed check is appended to it.
const QString kCheckFailed = QStringLiteral("Doğrulama sırasında bağlantı hatası oluştu: ");

} // namespace

PasswordSignIn::PasswordSignIn(const session::PeriodicTimerFactory &timers, QObject *parent)
    : QObject(parent)
    , m_timers(timers)
{
    // An empty factory is replaced by one that makes a plain PeriodicTimer owned by the given
    // object, so m_timers can always be called when startResendCooldown runs.
    if (!m_timers)
        m_timers = [](QObject *owner) {
            return new session::PeriodicTimer(owner);
        };
}

PasswordSignIn::~PasswordSignIn()
{
    // Stops a running countdown timer before the object goes, so its tick lambda, which captures
    // this, does not keep running.
    stopResendTimer();
}

// user-not-found, wrong-password, invalid-credential and internal-error all give the same text.
// Unknown codes fall through to the raw message, or to the code when the message is empty; for
// example "network-request-failed" with an empty message gives the generic prefix followed by
// "network-request-failed".
QString PasswordSignIn::authErrorMessage(const QString &code, const QString &message)
{
    if (code == QLatin1String("user-not-found") || code == QLatin1String("wrong-password")
        || code == QLatin1String("invalid-credential") || code == QLatin1String("internal-error"))
        return kWrongCredentials;
    if (code == QLatin1String("invalid-email"))
        return QStringLiteral("Geçersiz e-posta adresi biçimi.");
    if (code == QLatin1String("user-disabled"))
        return QStringLiteral("Yönetici hesabı devre dışı bırakılmış.");
    if (code == QLatin1String("too-many-requests"))
        return QStringLiteral("Çok fazla hatalı deneme. Lütfen biraz bekleyin.");
    if (message.contains(kInternalError))
        return kWrongCredentials;
    return QStringLiteral("Giriş hatası: ") + (message.isEmpty() ? code : message);
}

QString PasswordSignIn::drawSignInCode()
{
    // The upper bound is exclusive, so the value lies in 100000..999999 and always has six digits
    // without zero padding; it comes from the system-wide generator.
    const int code = QRandomGenerator::system()->bounded(100000, 1000000);
    return QString::number(code);
}

bool PasswordSignIn::isCheckableEntry(const QString &trimmed)
{
    // Any six characters pass without a check of their kind, because the mailed-code and recovery
    // checks decide. Otherwise only ASCII letters and digits are counted: "ABCD-1234" keeps 8 and
    // passes, "ABCD-123" keeps 7 and fails, and a letter such as "ş" is not counted.
    if (trimmed.size() == 6)
        return true;
    int kept = 0;
    for (const QChar c : trimmed) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            ++kept;
    }
    return kept == 8;
}

bool PasswordSignIn::mailedCodeMatches(const firestore::Map &request, const QString &typed,
                                       const QDateTime &now)
{
    // The code comparison comes first, and the request's age is looked at only when the code
    // matches.
    if (!services::EmailOtpService::verifyLoginCode(request, typed))
        return false;
    const firestore::Value createdAt = request.value(QStringLiteral("createdAt"));
    // A createdAt that is missing or not a string, or one that does not parse as ISO with
    // milliseconds, makes the request count as expired.
    if (createdAt.type() != firestore::Value::Type::String)
        return false;
    const QDateTime requested = QDateTime::fromString(createdAt.toString(), Qt::ISODateWithMs);
    if (!requested.isValid())
        return false;
    // The limit is 300 × 1000 = 300000 ms: a request created at 12:00:00.000 still matches at
    // 12:04:59.999 (299999 ms) but not at 12:05:00.001.
    return requested.msecsTo(now) <= qint64(kCodeLifetimeSeconds) * 1000;
}

// ---------------------------------------------------------------------------------------
// The password road

QCoro::Task<void> PasswordSignIn::signIn(QString typedEmail, QString typedPassword)
{
    // A second call while a request runs returns silently and sends no notice.
    if (m_isLoading)
        co_return;
    const QString email = typedEmail.trimmed();
    // Only the address is trimmed; spaces in the password stay part of it.
    const QString password = typedPassword;
    if (email.isEmpty() || password.isEmpty()) {
        emit notice(QStringLiteral("Lütfen e-posta ve şifrenizi giriniz."), SignInTone::Orange);
        co_return;
    }
    if (session::SessionState::isSession2faVerified().value()) {
        // A new desktop sign-in has not passed its second step, whatever an earlier one did
        // (a QR approval without a desktop account, a profile that asks again). Signing in
        // while the flag stays on would let an account whose profile needs no second step
        // reach the dashboard on its password alone. The root view answers the change with a
        // fresh sign-in screen, on which the road starts over.
        session::SessionState::isSession2faVerified().setValue(false);
        emit notice(kSessionRestarted, SignInTone::Orange);
        co_return;
    }
    // Signals before the first await go through this; after an await every member and signal is
    // reached through self, because the object may have been deleted while suspended.
    QPointer<PasswordSignIn> self(this);
    m_isLoading = true;
    emit changed();

    try {
        // Emitted before the backend call, so the view keeps the address even when the sign-in
        // fails.
        emit credentialsTaken(email);
        auto signIn = services::Backends::accounts().signInWithEmailAndPassword(email, password);
        const auth::AuthUser account = co_await signIn;
        const QString uid = account.uid;
        // Thrown as a plain std::runtime_error, so it ends in the last handler with the
        // connection-error notice.
        if (uid.isEmpty())
            throw std::runtime_error("the sign-in answered no account");

        // Looked up after the await: the program may have closed the database meanwhile.
        const firestore::DocumentReference profileRef = services::UserProfileStore::document(uid);
        auto read = profileRef.get();
        const firestore::DocumentSnapshot snapshot = co_await read;
        const session::UserProfile profile(snapshot.data());
        const std::optional<QString> role = profile.storedRole();
        const firestore::Value nameValue = snapshot.get(QStringLiteral("displayName"));
        // displayName is kept only when it is stored as a string; any other type becomes nullopt
        // in the audit record.
        const std::optional<QString> displayName = nameValue.type()
                                                           == firestore::Value::Type::String
                                                       ? std::optional<QString>(nameValue.toString())
                                                       : std::nullopt;

        // A missing role and a role without panel rights are treated alike: a red notice, then
        // sign-out, and m_is2FaStep stays false.
        if (!role || !session::UserRole::mayUsePanel(*role)) {
            if (self)
                emit self->notice(kNotAllowedMessage, SignInTone::Red);
            auto signOut = services::Backends::accounts().signOut();
            co_await signOut;
        } else {
            const QString code = drawSignInCode();
            // needs2faVerification is written before the mail is tried, so the profile shows a
            // pending second step whether or not the code goes out.
            auto mark = profileRef.update({{QStringLiteral("needs2faVerification"), true}});
            co_await mark;
            auto send = services::EmailOtpService::sendLoginOtp(code, email, uid);
            const bool sent = co_await send;

            // The audit record is written even when the object is gone, and it states whether the
            // mail was sent.
            AuditLogStore::record(
                {.action = QStringLiteral("password_credentials_verified"),
                 .description = sent ? kCredentialsCodeSent : kCredentialsCodeNotSent,
                 .email = email,
                 .uid = uid,
                 .adminName = displayName,
                 .role = role});
            // A failed send still enters the second step; all pending fields are replaced and the
            // attempt count restarts at 0 for the new code.
            if (self) {
                self->m_is2FaStep = true;
                self->m_pendingUid = uid;
                self->m_pendingEmail = email;
                self->m_pendingRole = role;
                self->m_pendingDisplayName = displayName;
                self->m_failedAttempts = 0;
                emit self->changed();
                emit self->secondStepStarted();
                if (sent) {
                    // The countdown starts only when a mail went out.
                    self->startResendCooldown();
                    emit self->notice(QStringLiteral("Doğrulama kodu e-postanıza (") + email
                                          + QStringLiteral(") gönderildi! 📩"),
                                      SignInTone::LightBlue);
                } else {
                    // Nothing to wait for: a new code may be asked for at once.
                    emit self->notice(kCodeNotSent, SignInTone::Red);
                }
            }
        }
    } catch (const auth::AuthException &e) {
        if (self)
            emit self->notice(authErrorMessage(e.code(), e.message()), SignInTone::Red);
    } catch (const firestore::FirestoreException &e) {
        // The account service took the password but the project has no database for it
        // (a wrong project id): said as such, and the account is not left signed in.
        if (e.isMissingProject()) {
            if (self)
                emit self->notice(services::ErrorText::of(e), SignInTone::Red);
            // Only this database error signs the account out; other database errors and exceptions
            // leave the password sign-in in place.
            signOutQuietly();
        } else if (self) {
            emit self->notice(QStringLiteral("Bir bağlantı hatası oluştu: ")
                                  + services::ErrorText::of(e),
                              SignInTone::Red);
        }
    } catch (const std::exception &e) {
        if (self)
            emit self->notice(QStringLiteral("Bir bağlantı hatası oluştu: ")
                                  + services::ErrorText::of(e),
                              SignInTone::Red);
    }
    // Reached after every handler, so the loading flag is cleared on failure as well as on
    // success.
    if (self) {
        self->m_isLoading = false;
        emit self->changed();
    }
}

// Static, so it needs no self check; a failed sign-out is written with qWarning and never
// rethrown.
QCoro::Task<void> PasswordSignIn::signOutQuietly()
{
    try {
        auto signOut = services::Backends::accounts().signOut();
        co_await signOut;
    } catch (const std::exception &e) {
        qWarning().noquote() << "⚠️ Oturum kapatılamadı:" << services::ErrorText::forLog(e);
    }
}

// ---------------------------------------------------------------------------------------
// The second step

QCoro::Task<void> PasswordSignIn::verify(QString entered)
{
    if (m_isLoading)
        co_return;
    QPointer<PasswordSignIn> self(this);
    const std::optional<auth::AuthUser> signedIn = services::Backends::currentUser();
    // The uid of the currently signed-in account is preferred, falling back to the one kept by
    // signIn; when neither exists the step is left through cancel.
    const QString uid = signedIn ? signedIn->uid : m_pendingUid.value_or(QString());
    if (uid.isEmpty()) {
        emit notice(QStringLiteral("Oturum bilgisi bulunamadı. Lütfen tekrar giriş yapın."),
                    SignInTone::Red);
        cancel();
        co_return;
    }
    const QString typed = entered.trimmed();
    // The shape check runs before the attempt limit, so a malformed entry never counts as a failed
    // attempt.
    if (!isCheckableEntry(typed)) {
        emit notice(QStringLiteral("Lütfen 6 haneli kodu veya PIN'i eksiksiz giriniz."),
                    SignInTone::Orange);
        co_return;
    }
    // This count belongs to this object only; the stored request's own check counter limits all
    // screens together.
    if (m_failedAttempts >= kMaxCodeAttempts) {
        // Nothing more is tried until a new code has been mailed.
        emit notice(kTooManyAttempts, SignInTone::Red);
        co_return;
    }
    // The address for the records: the signed-in account's, else the one typed.
    const QString email = signedIn && !signedIn->email.isEmpty()
                              ? signedIn->email
                              : m_pendingEmail.value_or(QString());
    // Copied before the awaits, so the values used below are the ones from the start of this
    // check.
    const std::optional<QString> pendingName = m_pendingDisplayName;
    const std::optional<QString> pendingRole = m_pendingRole;
    m_isLoading = true;
    emit changed();

    try {
        const firestore::DocumentReference requestRef = services::SignInRequestStore::loginRequest(
            uid);
        const firestore::DocumentReference profileRef = services::UserProfileStore::document(uid);
        // A six-character entry may be the mailed code: one of the code's checks is taken on
        // the stored request before it is compared, so that all screens and programs
        // together compare one code at most kMaxCodeAttempts times.
        auto taking = services::SignInRequestStore::takeCodeCheck(uid, kMaxCodeAttempts,
                                                                  typed.size() == 6);
        const services::SignInRequestStore::CodeCheck codeCheck = co_await taking;
        const firestore::DocumentSnapshot &request = codeCheck.request;
        auto readProfile = profileRef.get();
        const firestore::DocumentSnapshot profileSnapshot = co_await readProfile;
        // The loading flag needs no reset here, because the object that held it is gone.
        if (!self)
            co_return;
        const session::UserProfile profile(profileSnapshot.data());
        const bool mustChange = profile.mustChangePassword();
        const bool firstLogin = profile.isFirstLogin();

        // The code's hash is slow on purpose: it is checked off the UI thread.
        QFuture<bool> matching = QtConcurrent::run([request, typed, allowed = codeCheck.allowed] {
            return allowed && request.exists()
                   && mailedCodeMatches(request.data(), typed, QDateTime::currentDateTime());
        });
        const bool mailedCode = co_await matching;
        if (!self)
            co_return;
        services::RecoveryCheckResult recovery;
        // The recovery check runs only when the mailed code did not match, so a valid mailed code
        // leaves recovery codes untouched.
        if (!mailedCode) {
            auto check = services::RecoveryCodeService::verifyAndConsumeCode(typed, uid);
            recovery = co_await check;
        }

        // The branches are tried in order: a failed check, a reused recovery code, a success, and
        // anything else as a wrong entry. Only the last branch writes lastFailedLogin and counts
        // an attempt.
        if (!mailedCode && recovery.reason == QLatin1String("error")) {
            // The check itself failed: the entry was not judged, so nothing counts
            // against it.
            if (self)
                emit self->notice(kCheckFailed + recovery.error, SignInTone::Orange);
        } else if (!mailedCode && recovery.reason == QLatin1String("already_used")) {
            // The audit record gets the masked code, while the notice below shows the whole code
            // to the person who typed it.
            AuditLogStore::record(
                {.action = QStringLiteral("recovery_code_reuse_rejected"),
                 .description = QStringLiteral("Daha önce kullanılmış tek kullanımlık "
                                               "kurtarma kodu (")
                                + AuditLogEntry::maskCode(recovery.code)
                                + QStringLiteral(") ile giriş denenip engellendi."),
                 .email = email,
                 .uid = uid});
            if (self) {
                emit self->notice(QStringLiteral("Bu kurtarma kodu (") + recovery.code
                                      + QStringLiteral(") daha önce KULLANILMIŞTIR ve "
                                                       "geçersizdir! ❌ Lütfen kullanılmamış "
                                                       "bir kurtarma kodu veya e-postanıza "
                                                       "gelen kodu giriniz."),
                                  SignInTone::Red);
                emit self->entryRejected();
            }
        } else if (mailedCode || recovery.isValid) {
            if (self) {
                // Emitted before the request is removed and the profile written, and the resend
                // countdown stops here.
                emit self->secondStepPassed();
                self->stopResendTimer();
            }
            if (request.exists()) {
                auto remove = requestRef.remove();
                co_await remove;
            }
            // In this case needs2faVerification is not cleared and the session flag is not set
            // here.
            if (mustChange || firstLogin) {
                // The password dialog finishes the sign-in.
                if (self)
                    emit self->passwordSetupNeeded(uid);
            } else {
                // Records lastSuccessfulLogin as a server timestamp and clears the
                // pending-verification mark.
                auto mark = profileRef.set({{QStringLiteral("lastSuccessfulLogin"),
                                             firestore::FieldValue::serverTimestamp()},
                                            {QStringLiteral("needs2faVerification"), false}},
                                           true);
                co_await mark;

                const firestore::Value nameValue = profileSnapshot.get(
                    QStringLiteral("displayName"));
                // The name from the profile read in this check wins; the name kept by signIn is
                // the fallback, and it is empty when verify runs for an account signed in
                // elsewhere.
                const std::optional<QString> name = nameValue.type()
                                                            == firestore::Value::Type::String
                                                        ? std::optional<QString>(
                                                            nameValue.toString())
                                                        : pendingName;
                const std::optional<QString> role = profile.storedRole() ? profile.storedRole()
                                                                         : pendingRole;
                if (mailedCode) {
                    AuditLogStore::record(
                        {.action = QStringLiteral("2fa_login_success"),
                         .description = QStringLiteral("E-posta 2FA doğrulama koduyla "
                                                       "panele giriş yapıldı."),
                         .email = email,
                         .uid = uid,
                         .adminName = name,
                         .role = role});
                } else {
                    AuditLogStore::record(
                        {.action = QStringLiteral("recovery_code_login_success"),
                         .description = QStringLiteral("Tek kullanımlık kurtarma kodu (")
                                        + AuditLogEntry::maskCode(recovery.code)
                                        + QStringLiteral(") doğrulanarak panele giriş yapıldı. "
                                                         "Kalan kod: ")
                                        + QString::number(recovery.remainingCount),
                         .email = email,
                         .uid = uid,
                         .adminName = name,
                         .role = role});
                    if (self) {
                        emit self->notice(QStringLiteral("Kurtarma kodu başarıyla doğrulandı! "
                                                         "(Kalan kullanılabilir kodunuz: ")
                                              + QString::number(recovery.remainingCount)
                                              + QStringLiteral(") Hoş geldiniz! 🎉"),
                                          SignInTone::Green);
                    }
                }
                // Set only after the profile write and the audit record, as the last step of a
                // successful sign-in.
                session::SessionState::isSession2faVerified().setValue(true);
            }
        } else {
            auto mark = profileRef.set({{QStringLiteral("lastFailedLogin"),
                                         firestore::FieldValue::serverTimestamp()}},
                                       true);
            co_await mark;
            AuditLogStore::record(
                {.action = QStringLiteral("login_failed"),
                 .description = QStringLiteral("Hatalı doğrulama kodu veya geçersiz "
                                               "kurtarma kodu denemesi."),
                 .email = email,
                 .uid = uid});
            // Counted only while the object exists. An entry is locked when this object's count
            // reaches 5 or the store reports the shared checks spent: a fourth wrong entry (count
            // 4) is not locked unless spent, and the fifth (count 5) is.
            const bool locked = self
                                && (++self->m_failedAttempts >= kMaxCodeAttempts
                                    || codeCheck.spent);
            if (locked && request.exists()) {
                // The code of the mail is spent: a few guesses must not grow into a search
                // of all million codes within its five minutes.
                try {
                    // A failed removal is only logged, and the entry still counts as locked on
                    // this screen.
                    auto remove = requestRef.remove();
                    co_await remove;
                } catch (const std::exception &e) {
                    qDebug().noquote()
                        << "Doğrulama kodu iptal edilemedi: " + services::ErrorText::of(e);
                }
            }
            if (self && locked) {
                // The message asks for a new code: it may be asked for at once.
                self->stopResendTimer();
                // Zeroing the countdown lets resend pass its guard at once.
                self->m_resendCountdown = 0;
            }
            if (self) {
                emit self->notice(locked ? kTooManyAttempts
                                         : QStringLiteral("Hatalı doğrulama kodu veya geçersiz "
                                                          "kurtarma kodu! ❌"),
                                  SignInTone::Red);
                emit self->entryRejected();
            }
        }
    } catch (const std::exception &e) {
        // Any exception from the store, the reads or the writes ends here with an orange notice,
        // and no attempt is counted.
        const QString text = services::ErrorText::of(e);
        qDebug().noquote() << "Doğrulama hatası: " + text;
        if (self)
            emit self->notice(kCheckFailed + text, SignInTone::Orange);
    }
    if (self) {
        self->m_isLoading = false;
        emit self->changed();
    }
}

QCoro::Task<void> PasswordSignIn::resend()
{
    // The pending uid and address exist only after signIn reached the second step, and a running
    // countdown or request blocks a new mail.
    if (m_isLoading || m_resendCountdown > 0 || !m_pendingUid || !m_pendingEmail)
        co_return;
    QPointer<PasswordSignIn> self(this);
    const QString uid = *m_pendingUid;
    const QString email = *m_pendingEmail;
    m_isLoading = true;
    emit changed();
    try {
        const QString code = drawSignInCode();
        auto send = services::EmailOtpService::sendLoginOtp(code, email, uid);
        const bool sent = co_await send;
        if (self) {
            if (sent) {
                // The attempt count restarts only when the new mail went out; a failed send keeps
                // the count and any lock.
                self->m_failedAttempts = 0;
                self->startResendCooldown();
                emit self->notice(QStringLiteral("Yeni doğrulama kodu e-postanıza "
                                                 "gönderildi! 📩"),
                                  SignInTone::LightBlue);
            } else {
                emit self->notice(kCodeNotSent, SignInTone::Red);
            }
        }
    } catch (const std::exception &e) {
        if (self)
            emit self->notice(QStringLiteral("Kod gönderilirken hata oluştu: ")
                                  + services::ErrorText::of(e),
                              SignInTone::Red);
    }
    if (self) {
        self->m_isLoading = false;
        emit self->changed();
    }
}

void PasswordSignIn::startResendCooldown()
{
    // Any earlier timer is stopped first, so only one ticks; the countdown of 60 is shown before
    // the first tick.
    stopResendTimer();
    m_resendCountdown = kResendSeconds;
    emit changed();
    session::PeriodicTimer *timer = m_timers(this);
    timer->setObjectName(QStringLiteral("resendTimer"));
    m_resendTimer = timer;
    // Counting down from 60 takes 60 ticks to reach 0, and the next tick stops the timer. The
    // identity check keeps a tick from an older timer from stopping a newer one.
    connect(timer, &session::PeriodicTimer::timeout, this, [this, timer] {
        if (m_resendCountdown <= 0) {
            if (timer == m_resendTimer)
                stopResendTimer();
            return;
        }
        --m_resendCountdown;
        emit changed();
    });
    timer->start(1000);
}

void PasswordSignIn::stopResendTimer()
{
    if (!m_resendTimer)
        return;
    m_resendTimer->stop();
    // deleteLater is used because this method is also called from inside the timer's own timeout
    // lambda.
    m_resendTimer->deleteLater();
    m_resendTimer = nullptr;
}

// This method has no loading guard. The timer stops before the sign-out, so the countdown ends
// even when the sign-out fails.
QCoro::Task<void> PasswordSignIn::cancel()
{
    QPointer<PasswordSignIn> self(this);
    stopResendTimer();
    try {
        auto signOut = services::Backends::accounts().signOut();
        co_await signOut;
    } catch (const std::exception &e) {
        qDebug().noquote() << "Oturum kapatılamadı: " + services::ErrorText::of(e);
    }
    // The step state is cleared only when the object survived the sign-out; no await follows, so
    // the plain member access below stays valid.
    if (!self)
        co_return;
    m_is2FaStep = false;
    m_pendingUid.reset();
    m_pendingEmail.reset();
    m_pendingRole.reset();
    m_pendingDisplayName.reset();
    m_failedAttempts = 0;
    emit changed();
    emit secondStepEnded();
}

QCoro::Task<void> PasswordSignIn::abandonFirstSignIn()
{
    QPointer<PasswordSignIn> self(this);
    try {
        auto signOut = services::Backends::accounts().signOut();
        co_await signOut;
    } catch (const std::exception &e) {
        qDebug().noquote() << "Oturum kapatılamadı: " + services::ErrorText::of(e);
    }
    // The session flag is cleared whether or not the sign-out worked and whether or not the object
    // still exists.
    session::SessionState::isSession2faVerified().setValue(false);
    if (self) {
        self->m_is2FaStep = false;
        // The loading flag is cleared here as well, so the first step can start again at once.
        self->m_isLoading = false;
        emit self->changed();
    }
}

} // namespace veltora::signin
