/*
 * Builds the role-change dialog. A dropdown of roles keeps its choice in the dialog, and on submit
 * that choice is written through the member store. Head managers also get the admin and head
 * manager roles. A refusal from the account guard during the write is rethrown as the dialog's
 * input error, so its text is shown as it is; other failures pass through unchanged.
 */
#include "app/members/members/role_dialog.h"

#include "app/members/members/member_store.h"
#include "app/services/account_guard.h"
#include "app/session/user_role.h"
#include "app/ui/admin_dropdown.h"

namespace veltora::members {

namespace {

/// The store's write; a refused change is shown as it is, not as a failed write.
QCoro::Task<void> changeRole(QString uid, QString role)
{
    try {
        // The write is awaited inside the try so that a refusal thrown while it runs reaches the
        // catch below.
        QCoro::Task<void> writing = MemberStore::changeRole(uid, role);
        co_await writing;
    } catch (const services::AccountGuard::Refusal &refusal) {
        throw ui::EditDialog::InputError(refusal.text());
    }
}

} // namespace

// The submit callback reads m_uid and m_role only when it runs, so it writes the role chosen last
// rather than the one passed in here.
RoleDialog::RoleDialog(QWidget *anchor, bool headManager, const QString &uid,
                       const QString &currentRole)
    : ui::EditDialog(anchor,
                     {.title = QStringLiteral("Rol Değiştir"),
                      .submitLabel = QStringLiteral("Uygula"),
                      .busyLabel = QStringLiteral("Kaydediliyor..."),
                      .cancelLabel = QStringLiteral("İptal"),
                      .width = 440},
                     [this]() -> QCoro::Task<void> { return changeRole(m_uid, m_role); })
    , m_uid(uid)
    , m_role(currentRole)
{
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
                                               // The choice is stored first and then set back on
                                               // the dropdown, so the box shows the picked value.
                                               m_role = value;
                                               m_roleBox->setValue(value);
                                           },
                                       .upperCaseLabel = false},
                                      surface());
    content()->addWidget(m_roleBox);
    relayout();
}

} // namespace veltora::members
