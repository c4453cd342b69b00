#pragma once

#include "app/dashboard/staff_context.h"
#include "app/ui/edit_dialog.h"

namespace veltora {
class AdminTextField;
}

namespace veltora::staff {

/// "<name> İçin Görev Oluştur": a title and a detail; "GÖREVİ GÖNDER" stores the task for
/// the staff member and tells them about it. An empty title sends nothing.
class AssignTaskDialog : public EditDialog
{
    Q_OBJECT

public:
    static inline const QString kSignedOut = QStringLiteral(
        "Görev atamak için oturum açmış olmalısınız. Lütfen tekrar giriş yapın.");
    /// The sender name of an assigner without a name.
    static inline const QString kUnnamedSender = QStringLiteral("Sistem Yöneticisi");

    AssignTaskDialog(QWidget *anchor, const StaffContext &sender, const QString &targetUid,
                     const QString &targetName);

    /// Opens the dialog over `anchor`'s window and, after a stored task, shows the success
    /// message there. Without a signed-in sender it shows why and opens nothing.
    static AssignTaskDialog *showFor(QWidget *anchor, const StaffContext &sender,
                                     const QString &targetUid, const QString &targetName);

    AdminTextField *titleField() const { return m_title; }
    AdminTextField *detailField() const { return m_detail; }

private:
    QCoro::Task<void> send();

    StaffContext m_sender;
    QString m_targetUid;
    AdminTextField *m_title = nullptr;
    AdminTextField *m_detail = nullptr;
};

} // namespace veltora::staff
