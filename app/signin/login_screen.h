#pragma once

#include "app/services/recovery_code.h"
#include "app/session/periodic_timer.h"
#include "app/signin/password_sign_in.h"
#include "app/signin/qr_sign_in.h"
#include "app/signin/sign_in_tone.h"
#include "app/signin/update_check.h"

#include "platform/firestore/listener_registration.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <optional>

#include <optional>

class QBoxLayout;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace veltora::ui {
class AdminPrimaryButton;
} // namespace veltora::ui
namespace veltora::signin {

class QrCodeView;
struct AuditLogEntry;

/// The panel's entrance. On the left the e-mail address and password of a staff account,
/// followed by a second step with the mailed six-digit code or a single-use recovery code;
/// on the right the QR sign-in that a signed-in staff member approves from the mobile
/// application. Both roads end by setting the process-wide sign-in flag. The screen also
/// runs the update check when it opens and, for accounts with a temporary password, the
/// first-sign-in password dialog.
class LoginScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWideLayoutMinWidth = 820;
    static constexpr int kCardMaxWidth = 880;
    static constexpr int kResendSeconds = PasswordSignIn::kResendSeconds;
    static constexpr int kQrSessionSeconds = QrSignIn::kSessionSeconds;
    static constexpr int kQrWarningSeconds = 9;
    static constexpr int kCodeLifetimeSeconds = PasswordSignIn::kCodeLifetimeSeconds;
    static constexpr int kMessageDurationMs = 3000;
    /// Wrong entries of the second step after which the mailed code is withdrawn and nothing
    /// more is checked until a new code has been mailed.
    static constexpr int kMaxCodeAttempts = PasswordSignIn::kMaxCodeAttempts;

    static inline const QString kRememberKey = QStringLiteral("remember_admin_email");
    static inline const QString kSavedEmailKey = QStringLiteral("saved_admin_email");

    /// The colours of the message bar.
    using Tone = SignInTone;

    /// `timers` makes the one-second tick sources of the resend countdown and of the QR
    /// session; without it they tick every real second.
    explicit LoginScreen(const session::PeriodicTimerFactory &timers = {},
                         QWidget *parent = nullptr);
    ~LoginScreen() override;

    /// The line that says the cloud database is out of reach or its project missing.
    QLabel *databaseLine() const { return m_databaseLine; }

    /// Draws the icons of the screen's first frame on a worker (ui::MaterialIcon::prepare),
    /// to be ready when the screen is built.
    static void prepareIcons();

    /// The message for an authentication error of the password road.
    static QString authErrorMessage(const QString &code, const QString &message);
    /// A new sign-in code: 100000 to 999999 from the secure random source, six digits.
    static QString drawSignInCode();
    /// A version 4 UUID from the secure random source, 36 lower-case characters.
    static QString drawQrSessionId();
    /// Whether a trimmed entry of the second step is worth checking: six characters, or
    /// exactly eight ASCII letters and digits once everything else is removed.
    static bool isCheckableEntry(const QString &trimmed);
    /// Whether `typed` is the code of the stored request and the request is at most five
    /// minutes old at `now`. A request whose `createdAt` is missing or unreadable counts
    /// as expired.
    static bool mailedCodeMatches(const firestore::Map &request, const QString &typed,
                                  const QDateTime &now);
    static QColor toneColor(Tone tone);

    bool isLoading() const { return m_password->isLoading(); }
    bool is2FaStep() const { return m_password->is2FaStep(); }
    bool rememberMe() const { return m_rememberMe; }
    bool isWideLayout() const { return m_wide; }
    int resendCountdown() const { return m_password->resendCountdown(); }
    std::optional<QString> qrSessionId() const { return m_qr->sessionId(); }
    int qrSecondsLeft() const { return m_qr->secondsLeft(); }
    /// Whether the QR session's live query runs.
    bool isWatchingQr() const { return m_qr->isWatching(); }
    std::optional<QString> pendingUid() const { return m_password->pendingUid(); }
    std::optional<QString> pendingEmail() const { return m_password->pendingEmail(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Building
    void buildLoginForm(QStackedWidget *stack);
    QWidget *build2FaForm();
    void buildQrPanel(QStackedWidget *stack);
    QWidget *build2FaRightSideGuide();
    QWidget *build2FaGuideItem(const QString &title, const QString &text, const QString &icon,
                               QWidget *parent);
    /// Makes the second step's pages (the code form and its guide) if they are not there.
    void ensureSecondStep();
    /// Makes the page shown in place of an ended code, once.
    void ensureExpiredQrPage();
    void applyLayout(bool wide);
    void rebuild();
    void rebuildSecondStep();
    /// The QR countdown's text and, when its urgency changes, its style.
    void setQrChip(int secondsLeft);

    // Opening and the remembered address
    QCoro::Task<void> initLoginState();
    void loadRememberedEmail();
    void saveRememberedEmail();

    // The password road and the second step
    void signInWithPassword();
    void showFirstLoginPasswordSetupDialog(const QString &uid);
    void showRecoveryCodesModal(const QList<services::RecoveryCode> &codes);

    // The update check
    QCoro::Task<void> checkVersionOnLogin();
    void showUpdateDialogOnLogin(const UpdateCheck::Offer &offer);

    void showSnackBar(const QString &text, Tone tone);
    /// The line over the card: the database out of reach, or its project missing.
    void showDatabaseState();
    static void recordAuditLog(const AuditLogEntry &entry);

    session::PeriodicTimerFactory m_timers;

    // State
    bool m_obscurePassword = true;
    bool m_rememberMe = true;
    PasswordSignIn *m_password = nullptr;

    QrSignIn *m_qr = nullptr;
    /// What the countdown's style and the eye's icon show now; nothing before the first.
    std::optional<bool> m_qrChipUrgent;
    std::optional<bool> m_eyeShowsObscured;

    bool m_wide = true;

    // Widgets
    QFrame *m_card = nullptr;
    QBoxLayout *m_cardLayout = nullptr;
    QFrame *m_rule = nullptr;
    QStackedWidget *m_leftStack = nullptr;
    QStackedWidget *m_rightStack = nullptr;

    QLineEdit *m_emailField = nullptr;
    QLineEdit *m_passwordField = nullptr;
    QAction *m_eyeAction = nullptr;
    QCheckBox *m_rememberBox = nullptr;
    ui::AdminPrimaryButton *m_loginButton = nullptr;

    QLabel *m_pendingEmailLabel = nullptr;
    QLineEdit *m_codeField = nullptr;
    ui::AdminPrimaryButton *m_verifyButton = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_resendButton = nullptr;

    QStackedWidget *m_qrStack = nullptr;
    QrCodeView *m_qrView = nullptr;
    QLabel *m_qrChip = nullptr;
    QPushButton *m_qrRefreshButton = nullptr;
    QLabel *m_databaseLine = nullptr;
};

} // namespace veltora::signin
