/*
 * Implements the dialog that creates a task for one staff member. showFor is the entry point: it
 * refuses a signed-out sender, builds the dialog and hooks a success message to the base dialog's
 * succeeded signal. The base dialog runs send on submit. send checks the title, writes the task
 * through StaffTaskStore, then starts the assignee's notification without waiting for it.
 */
#include "app/staff/tasks/assign_task_dialog.h"

#include "app/services/admin_notification_service.h"
#include "app/staff/tasks/staff_task_store.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/transient_message_bar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace veltora::staff {

// The submit action reaches the base dialog as a lambda that starts send, and send reads m_title
// and m_detail, which are created in this constructor's body.
AssignTaskDialog::AssignTaskDialog(QWidget *anchor, const dashboard::StaffContext &sender,
                                   const QString &targetUid, const QString &targetName)
    : ui::EditDialog(anchor,
                     {.title = targetName + QStringLiteral(" İçin Görev Oluştur"),
                      .submitLabel = QStringLiteral("GÖREVİ GÖNDER"),
                      .busyLabel = QStringLiteral("GÖNDERİLİYOR..."),
                      .cancelLabel = QStringLiteral("İPTAL")},
                     [this]() -> QCoro::Task<void> { return send(); })
    , m_sender(sender)
    , m_targetUid(targetUid)
{
    m_title = new ui::AdminTextField({.label = QStringLiteral("Görev Başlığı"),
                                      .upperCaseLabel = false},
                                     this);
    m_detail = new ui::AdminTextField({.label = QStringLiteral("Görev Detayı / Mesaj"),
                                       .maxLines = 3,
                                       .upperCaseLabel = false},
                                      this);
    content()->addWidget(m_title);
    content()->addWidget(m_detail);
    // Room above the labels for the marks of capitals such as Ğ and İ.
    for (QLabel *label : findChildren<QLabel *>(QStringLiteral("fieldLabel")))
        label->setContentsMargins(0, 3, 0, 0);
}

AssignTaskDialog *AssignTaskDialog::showFor(QWidget *anchor, const dashboard::StaffContext &sender,
                                            const QString &targetUid, const QString &targetName)
{
    // A sender without a uid gets a four-second error bar over the anchor and no dialog, so
    // callers must handle the null result.
    if (sender.uid.isEmpty()) {
        ui::TransientMessageBar::show(anchor, kSignedOut, ui::TransientMessageBar::Kind::Error,
                                      4000);
        return nullptr;
    }
    auto dialog = new AssignTaskDialog(anchor, sender, targetUid, targetName);
    QPointer<QWidget> where(anchor);
    // The anchor is the connection context and the QPointer is checked again, so the success
    // message appears only while the anchor still exists.
    connect(dialog, &ui::EditDialog::succeeded, anchor, [where, targetName] {
        if (where)
            ui::TransientMessageBar::show(where,
                                          targetName
                                              + QStringLiteral(" için görev başarıyla iletildi! 🚀"),
                                          ui::TransientMessageBar::Kind::Success);
    });
    dialog->open();
    return dialog;
}

// Throwing InputError ends send before anything is written.
QCoro::Task<void> AssignTaskDialog::send()
{
    // The title as typed decides: only an empty field sends nothing.
    if (m_title->text().isEmpty())
        throw InputError(QString());
    // The assigner's own account name, not the profile's: the mobile application shows it.
    const QString senderName = m_sender.accountName.trimmed().isEmpty() ? kUnnamedSender
                                                                        : m_sender.accountName;
    // Kept in a local so the notification after the co_await reads no member of the dialog.
    const QString targetUid = m_targetUid;
    QCoro::Task<QString> adding = StaffTaskStore::add({.targetUid = targetUid,
                                                       .senderUid = m_sender.uid,
                                                       .senderName = senderName,
                                                       .title = m_title->text(),
                                                       .description = m_detail->text()});
    // The store answers the trimmed title it saved, so the notification names the task as stored.
    const QString title = co_await adding;
    // Told after the write and not waited for: the service logs its own failures.
    QCoro::connect(services::AdminNotificationService::notifyTaskAssigned(senderName, targetUid,
                                                                          title),
                   qApp, [] {});
}

} // namespace veltora::staff
