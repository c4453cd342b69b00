#pragma once

#include "app/session/periodic_timer.h"
#include "app/signin/sign_in_tone.h"

#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <optional>

namespace veltora::signin {

/// The password road of the sign-in, without widgets: the e-mail address and password of a
/// staff account, then the second step, in which the entry is checked as the mailed
/// six-digit code or else as a single-use recovery code. Passing it sets the process-wide
/// sign-in flag, or asks for a new password first. A view draws the state on `changed`,
/// shows every `notice` and answers the step signals.
class PasswordSignIn : public QObject
{
    Q_OBJECT
public:
    static constexpr int kResendSeconds = 60;
    static constexpr int kCodeLifetimeSeconds = 300;
    /// Wrong entries of the second step after which the mailed code is withdrawn and nothing
    /// more is checked until a new code has been mailed.
    static constexpr int kMaxCodeAttempts = 5;

    /// `timers` makes the one-second tick source of the resend countdown ("resendTimer").
    explicit PasswordSignIn(const session::PeriodicTimerFactory &timers, QObject *parent = nullptr);
    ~PasswordSignIn() override;

    /// The message for an authentication error of the password road.
    static QString authErrorMessage(const QString &code, const QString &message);
    /// A new sign-in code: 100000 to 999999 from the secure random source, six digits.
    static QString drawSignInCode();
    /// Whether a trimmed entry of the second step is worth checking: six characters, or
    /// exactly eight ASCII letters and digits once everything else is removed.
    static bool isCheckableEntry(const QString &trimmed);
    /// Whether `typed` is the code of the stored request and the request is at most five
    /// minutes old at `now`. A request whose `createdAt` is missing or unreadable counts
    /// as expired.
    static bool mailedCodeMatches(const firestore::Map &request, const QString &typed,
                                  const QDateTime &now);

    bool isLoading() const { return m_isLoading; }
    bool is2FaStep() const { return m_is2FaStep; }
    int resendCountdown() const { return m_resendCountdown; }
    std::optional<QString> pendingUid() const { return m_pendingUid; }
    std::optional<QString> pendingEmail() const { return m_pendingEmail; }

    /// Checks the password and mails the code of the second step.
    QCoro::Task<void> signIn(QString typedEmail, QString typedPassword);
    /// Checks an entry of the second step: the mailed code, else a recovery code.
    QCoro::Task<void> verify(QString entered);
    /// Mails a new code once the countdown has run out.
    QCoro::Task<void> resend();
    /// Leaves the second step: the account is signed out and the road starts over.
    QCoro::Task<void> cancel();
    /// Signs out an account that left the first-sign-in password dialog.
    QCoro::Task<void> abandonFirstSignIn();
    void stopResendTimer();

signals:
    void changed();
    void notice(const QString &text, SignInTone tone);
    /// The address and password are about to be tried (the view remembers the address).
    void credentialsTaken(const QString &email);
    /// The code was mailed: the second step is shown.
    void secondStepStarted();
    /// An entry of the second step was refused: the view clears it.
    void entryRejected();
    /// The second step passed; the sign-in goes on (other roads stop).
    void secondStepPassed();
    /// The account still has its temporary password: the view asks for a new one.
    void passwordSetupNeeded(const QString &uid);
    /// The second step was left: the view shows the first step again.
    void secondStepEnded();

private:
    /// Signs the account out, a failure written to the debug log only.
    static QCoro::Task<void> signOutQuietly();
    void startResendCooldown();

    session::PeriodicTimerFactory m_timers;
    bool m_isLoading = false;
    bool m_is2FaStep = false;
    std::optional<QString> m_pendingUid;
    std::optional<QString> m_pendingEmail;
    std::optional<QString> m_pendingRole;
    std::optional<QString> m_pendingDisplayName;
    int m_resendCountdown = 0;
    int m_failedAttempts = 0;
    QPointer<session::PeriodicTimer> m_resendTimer;
};

} // namespace veltora::signin
