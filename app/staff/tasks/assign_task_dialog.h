#pragma once

#include "app/dashboard/staff_context.h"
#include "app/ui/edit_dialog.h"

namespace veltora::ui {
class AdminTextField;
} // namespace veltora::ui

namespace veltora::staff {

/// "<name> İçin Görev Oluştur": a title and a detail; "GÖREVİ GÖNDER" stores the task for
/// the staff member and tells them about it. An empty title sends nothing.
class AssignTaskDialog : public ui::EditDialog
{
    Q_OBJECT

public:
    static inline const QString kSignedOut = QStringLiteral(
        "Görev atamak için oturum açmış olmalısınız. Lütfen tekrar giriş yapın.");
    /// The sender name of an assigner without a name.
    static inline const QString kUnnamedSender = QStringLiteral("Sistem Yöneticisi");

    AssignTaskDialog(QWidget *anchor, const dashboard::StaffContext &sender,
                     const QString &targetUid, const QString &targetName);

    /// Opens the dialog over `anchor`'s window and, after a stored task, shows the success
    /// message there. Without a signed-in sender it shows why and opens nothing.
    static AssignTaskDialog *showFor(QWidget *anchor, const dashboard::StaffContext &sender,
                                     const QString &targetUid, const QString &targetName);

    ui::AdminTextField *titleField() const { return m_title; }
    ui::AdminTextField *detailField() const { return m_detail; }

private:
    QCoro::Task<void> send();

    dashboard::StaffContext m_sender;
    QString m_targetUid;
    ui::AdminTextField *m_title = nullptr;
    ui::AdminTextField *m_detail = nullptr;
};

} // namespace veltora::staff
