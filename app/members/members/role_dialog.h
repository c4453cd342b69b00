#pragma once

#include "app/ui/edit_dialog.h"

namespace veltora::ui {
class AdminDropdown;
} // namespace veltora::ui

namespace veltora::members {

/// "Rol Değiştir": a new role for the member. The staff roles are offered to head
/// managers only, and the store refuses them when the signed-in account is no longer one
/// (and any role of a staff account): its refusal is shown as it is.
class RoleDialog : public ui::EditDialog
{
    Q_OBJECT

public:
    RoleDialog(QWidget *anchor, bool headManager, const QString &uid, const QString &currentRole);

    ui::AdminDropdown *roleSelector() const { return m_roleBox; }
    QString selectedRole() const { return m_role; }

private:
    QString m_uid;
    QString m_role;
    ui::AdminDropdown *m_roleBox = nullptr;
};

} // namespace veltora::members
