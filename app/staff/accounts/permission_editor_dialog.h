#pragma once

#include "app/staff/accounts/staff_dialog.h"

#include <QCoroTask>
#include <QMap>

class QPushButton;

namespace veltora::staff {

class PermissionChecklist;

/// The permission editor of one staff account: the catalogue's boxes over a working copy
/// of the stored map. "KAYDET" writes the whole copy (keys outside the catalogue kept);
/// on success the dialog closes and the window shows the success message, on failure it
/// stays open with the ticks and shows the error in red.
class PermissionEditorDialog : public StaffDialog
{
    Q_OBJECT

public:
    PermissionEditorDialog(QWidget *anchor, const QString &uid, const QString &displayName,
                           const QMap<QString, bool> &workingCopy);

    PermissionChecklist *checklist() const { return m_checklist; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

    static inline const QString kSaved = QStringLiteral("Yetkiler başarıyla güncellendi! ✅");

private:
    QCoro::Task<void> save();

    QString m_uid;
    PermissionChecklist *m_checklist = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace veltora::staff
