/*
 * Edits one account's permissions on a checklist over a working copy and writes the whole map
 * through StaffStore::updatePermissions when "KAYDET" is pressed. save() disables both buttons and
 * clears the error before the write. Because the dialog may be destroyed while the write is
 * awaited, it checks QPointer guards before touching itself or the window again.
 */
#include "app/staff/accounts/permission_editor_dialog.h"

#include "app/staff/accounts/permission_checklist.h"
#include "app/staff/accounts/staff_invitation.h"
#include "app/staff/accounts/staff_store.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QDebug>
#include <QPointer>
#include <QPushButton>

namespace veltora::staff {

PermissionEditorDialog::PermissionEditorDialog(QWidget *anchor, const QString &uid,
                                               const QString &displayName,
                                               const QMap<QString, bool> &workingCopy)
    : StaffDialog(anchor, {displayName + QStringLiteral(" Yetkileri"),
                           {},
                           QStringLiteral("admin_panel_settings"),
                           ui::Theme::blue(),
                           400,
                           true})
    , m_uid(uid)
{
    setObjectName(QStringLiteral("PermissionEditorDialog"));
    // The dialog's content scrolls where the window is too small for every box.
    m_checklist = new PermissionChecklist(workingCopy, false);
    content()->addWidget(m_checklist);

    m_cancel = addButton(QStringLiteral("İPTAL"));
    m_save = addButton(QStringLiteral("KAYDET"), ui::Theme::blue());
    connect(m_cancel, &QPushButton::clicked, this, &ui::ModalSheet::dismiss);
    // The returned task is not kept; the coroutine runs on after the lambda returns.
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    open();
}

QCoro::Task<void> PermissionEditorDialog::save()
{
    // The guard becomes null if the dialog is deleted during the await, so every later member
    // access checks it first.
    QPointer<PermissionEditorDialog> self(this);
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    setError(QString());
    QWidget *window = this->window();
    // The window is captured before the await so the success message can still be shown on it
    // after dismiss(), and it is guarded separately.
    QPointer<QWidget> shownOn(window);
    try {
        QCoro::Task<void> writing = StaffStore::updatePermissions(m_uid, m_checklist->permissions());
        co_await writing;
    } catch (const std::exception &e) {
        // The failure is logged even when the dialog is already gone.
        qDebug().noquote() << "❌ Yetki güncelleme hatası: " + StaffInvitation::errorText(e);
        if (!self)
            co_return;
        m_save->setEnabled(true);
        m_cancel->setEnabled(true);
        setError(QStringLiteral("Yetkiler güncellenemedi: ") + StaffInvitation::errorText(e));
        co_return;
    }
    if (!self)
        co_return;
    // On success the buttons stay disabled; the sheet closes first and the message appears on the
    // window afterwards.
    dismiss();
    if (shownOn)
        ui::TransientMessageBar::show(shownOn, kSaved, ui::TransientMessageBar::Kind::Success);
}

} // namespace veltora::staff
