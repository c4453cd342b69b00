#pragma once

#include "app/services/recovery_code.h"

#include "app/ui/modal_sheet.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

class QCloseEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veltora::ui {
class AdminPrimaryButton;
} // namespace veltora::ui

namespace veltora::signin {

/// The two dialogs in which a staff member with a temporary password chooses a permanent
/// one: the first-sign-in dialog over the sign-in screen and the forced-change dialog over
/// the dashboard. Both test the six password rules live and change the password first
/// through the authentication client, then with service-account rights. They are drawn
/// inside the window they open over and close only through their own buttons.
class PasswordSetupDialog : public ui::ModalSheet
{
    Q_OBJECT
public:
    enum class Kind {
        FirstSignIn,  ///< ends in the recovery-codes window
        ForcedChange, ///< ends with a success message over the dashboard
    };

    static constexpr int kReauthenticateLimitMs = 4000;
    static constexpr int kClientChangeLimitMs = 5000;
    static inline const QString kNotChangedMessage = QStringLiteral(
        "Şifre güncellenemedi, lütfen tekrar giriş yapmayı deneyiniz.");

    /// `signInPassword` is the password typed on the sign-in form (first sign-in only),
    /// used to re-authenticate before the change. The dialog opens over `anchor`'s window
    /// and closes when `anchor` goes.
    PasswordSetupDialog(Kind kind, const QString &uid, const QString &signInPassword,
                        QWidget *anchor);

    /// Opens a dialog over `parent` and returns at once; it deletes itself when closed.
    static PasswordSetupDialog *open(Kind kind, const QString &uid, QWidget *parent,
                                     const QString &signInPassword = {});

    /// The dashboard's start check: opens the forced-change dialog over `dashboard` when
    /// the signed-in account's profile has `mustChangePassword` or `isFirstLogin` true.
    /// `signOut` is connected to the dialog's "ÇIKIŞ YAP". Never raises.
    static QCoro::Task<void> checkMustChangePassword(QWidget *dashboard,
                                                     std::function<void()> signOut);

    Kind kind() const { return m_kind; }
    QString uid() const { return m_uid; }
    bool isSaving() const { return m_saving; }
    QString errorText() const { return m_error; }

    QLineEdit *passwordField() const { return m_password; }
    QLineEdit *repetitionField() const { return m_repetition; }
    ui::AdminPrimaryButton *saveButton() const { return m_save; }
    QPushButton *leaveButton() const { return m_leave; }

signals:
    /// The leave button was pressed; the dialog has closed. The owner signs out.
    void leaveRequested();
    /// First sign-in: the password is set and the new recovery codes are stored; the
    /// dialog has closed.
    void passwordSet(const QList<veltora::services::RecoveryCode> &codes);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLineEdit *makeField(const QString &leadingIcon);
    void refresh();
    void setError(const QString &text);
    void leave();
    void closeThroughButton();
    QCoro::Task<void> save();

    Kind m_kind;
    QString m_uid;
    QString m_signInPassword;
    QPointer<QWidget> m_anchor;
    bool m_saving = false;
    bool m_closing = false;
    QString m_error;

    QFrame *m_errorBox = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_repetition = nullptr;
    QFrame *m_rulesBox = nullptr;
    QLabel *m_rulesMark = nullptr;
    QLabel *m_rulesHeading = nullptr;
    QList<QLabel *> m_ruleMarks;
    QList<QLabel *> m_ruleTexts;
    ui::AdminPrimaryButton *m_save = nullptr;
    QPushButton *m_leave = nullptr;
};

} // namespace veltora::signin
