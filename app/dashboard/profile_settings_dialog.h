#pragma once

#include "app/ui/modal_sheet.h"

#include "platform/firestore/value.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace veltora::dashboard {

class AdminDashboard;

/// "PROFİL VE GÜVENLİK AYARLARI": the account's e-mail address and role, the display
/// name and the emergency recovery codes. Always drawn in the dark colours.
class ProfileSettingsDialog : public ui::ModalSheet
{
    Q_OBJECT

public:
    /// Reads the profile once, then opens the dialog over the dashboard while it is
    /// shown. Nothing opens without a signed-in account.
    static void open(AdminDashboard *dashboard);

    /// The initial name: the stored `displayName` when not blank, else the account's
    /// display name, else the e-mail address before "@", else "Yönetici".
    static QString initialName(const firestore::Map &profile, const QString &accountName,
                               const QString &email);
    /// The role badge: the stored role (or "admin"), upper-cased character by character.
    static QString roleBadge(const firestore::Map &profile);
    /// The text "TÜM KODLARI KOPYALA" puts on the clipboard.
    static QString copyAllText(const firestore::Array &codes);
    static int remainingCodes(const firestore::Array &codes);

    QLineEdit *nameInput() const { return m_name; }
    firestore::Array codes() const { return m_codes; }
    QLabel *counter() const { return m_counter; }

    void save();
    /// Creates a new set of codes; `ask` first asks whether the old set may go.
    void createCodes(bool ask);
    void copyAll();

private:
    ProfileSettingsDialog(AdminDashboard *dashboard, const QString &uid, const QString &email,
                          const QString &name, const QString &role, const firestore::Array &codes);
    void showCodes();
    void message(const QString &text, int durationMs);

    QPointer<AdminDashboard> m_dashboard;
    QString m_uid;
    firestore::Array m_codes;
    QLineEdit *m_name = nullptr;
    QLabel *m_counter = nullptr;
    QWidget *m_codeSection = nullptr;
};

} // namespace veltora::dashboard
