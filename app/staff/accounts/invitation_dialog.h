#pragma once

#include "app/staff/accounts/staff_dialog.h"
#include "app/staff/accounts/staff_invitation.h"

#include <QCoroTask>

class QPushButton;

namespace veltora::ui {
class AdminDropdown;
class AdminTextField;
} // namespace veltora::ui

namespace veltora::staff {

class PermissionChecklist;

/// The invitation of a new admin or head manager: name, address, role and, for an admin,
/// the module permissions. A click beside it does not close it. Submitting makes the
/// account and the profiles and mails the invitation; on success the dialog closes and
/// the credentials dialog opens, on failure the dialog stays with its entries and shows
/// the error in red. While it works neither button responds.
class InvitationDialog : public StaffDialog
{
    Q_OBJECT

public:
    explicit InvitationDialog(QWidget *anchor);

    ui::AdminTextField *nameField() const { return m_name; }
    ui::AdminTextField *emailField() const { return m_email; }
    ui::AdminDropdown *roleField() const { return m_role; }
    /// The permission section, shown only for the role `admin`.
    QWidget *permissionSection() const { return m_section; }
    PermissionChecklist *checklist() const { return m_checklist; }
    QPushButton *toggleAllButton() const { return m_toggleAll; }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *cancelButton() const { return m_cancel; }
    bool isCreating() const { return m_creating; }
    QString role() const { return m_roleValue; }

    static inline const QString kSubmit = QStringLiteral("OLUŞTUR VE DAVET ET");
    static inline const QString kCreating = QStringLiteral("OLUŞTURULUYOR...");

signals:
    /// After a successful invitation, just before the credentials dialog opens.
    void invited(const veltora::staff::StaffCredentials &credentials);

private:
    void setRole(const QString &role);
    void setCreating(bool creating);
    QCoro::Task<void> submit();

    QString m_roleValue = QStringLiteral("admin");
    bool m_creating = false;
    ui::AdminTextField *m_name = nullptr;
    ui::AdminTextField *m_email = nullptr;
    ui::AdminDropdown *m_role = nullptr;
    QWidget *m_section = nullptr;
    PermissionChecklist *m_checklist = nullptr;
    QPushButton *m_toggleAll = nullptr;
    QPushButton *m_submit = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace veltora::staff
