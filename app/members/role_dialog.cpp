/*
 * A role-change dialog. An AdminDropdown of assignable roles keeps its choice in m_role, and the
 * submit action calls MemberStore::changeRole with the viewer, the target uid and that role.
 */
#include "app/members/role_dialog.h"

#include "app/members/member_store.h"
#include "app/session/user_role.h"
#include "app/ui/admin_dropdown.h"

namespace veltora::members {

RoleDialog::RoleDialog(QWidget *anchor, const QString &viewerUid, bool headManager,
                       const QString &uid, const QString &currentRole)
    : ui::EditDialog(anchor,
                     {.title = QStringLiteral("Rol Değiştir"),
                      .submitLabel = QStringLiteral("Uygula"),
                      .busyLabel = QStringLiteral("Kaydediliyor..."),
                      .cancelLabel = QStringLiteral("İptal"),
                      .width = 440},
                     [this]() -> QCoro::Task<void> {
                         // The members are read when the dialog submits, not when it is built, so
                         // the last dropdown choice is sent. If nothing was changed, the current
                         // role is sent again.
                         return MemberStore::changeRole(m_viewerUid, m_uid, m_role);
                     })
    , m_viewerUid(viewerUid)
    , m_uid(uid)
    , m_role(currentRole)
{
    // Every viewer may pick user or teacher. Admin and head manager are offered only when
    // headManager is true.
    QList<ui::AdminDropdown::Item> roles = {{session::UserRole::user, QStringLiteral("Kullanıcı")},
                                            {session::UserRole::teacher,
                                             QStringLiteral("Öğretmen")}};
    if (headManager) {
        roles.append({session::UserRole::admin, QStringLiteral("Admin")});
        roles.append({session::UserRole::headManager, QStringLiteral("Yönetici")});
    }
    m_roleBox = new ui::AdminDropdown({.label = QStringLiteral("Yeni Rol"),
                                       .value = currentRole,
                                       .items = roles,
                                       .onChanged =
                                           [this](const QString &value) {
                                               // The choice is stored first, then written back to
                                               // the dropdown so that it shows the picked value.
                                               m_role = value;
                                               m_roleBox->setValue(value);
                                           }},
                                      surface());
    content()->addWidget(m_roleBox);
    relayout();
}

} // namespace veltora::members
