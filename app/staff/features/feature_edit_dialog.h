#pragma once

#include "app/dashboard/staff_context.h"
#include "app/staff/features/feature_item.h"
#include "app/ui/edit_dialog.h"

#include <QMap>

class QCheckBox;

namespace veltora::ui {
class AdminTextField;
} // namespace veltora::ui

namespace veltora::staff {

/// The switch of one feature: status, note (with ready templates), estimated time and
/// video support. Works on copies; only "Kaydet" writes the feature's entry.
class FeatureEditDialog : public ui::EditDialog
{
    Q_OBJECT

public:
    FeatureEditDialog(QWidget *anchor, const FeatureItem &item,
                      const dashboard::StaffContext &staff);

    const FeatureItem &item() const { return m_item; }
    /// The chosen status; may be one none of the buttons stands for.
    QString status() const { return m_status; }
    void setStatus(const QString &status);
    /// The status buttons by value.
    QPushButton *statusButton(const QString &status) const { return m_statusButtons.value(status); }
    QList<QPushButton *> templateChips() const { return m_templates; }
    ui::AdminTextField *noteField() const { return m_note; }
    ui::AdminTextField *timeField() const { return m_time; }
    QCheckBox *supportSwitch() const { return m_support; }

    /// The entry the dialog writes at `now`.
    firestore::Map entry(const QDateTime &now) const;

private:
    QCoro::Task<void> save();

    FeatureItem m_item;
    dashboard::StaffContext m_staff;
    QString m_status;
    QMap<QString, QPushButton *> m_statusButtons;
    QList<QPushButton *> m_templates;
    ui::AdminTextField *m_note = nullptr;
    ui::AdminTextField *m_time = nullptr;
    QCheckBox *m_support = nullptr;
};

} // namespace veltora::staff
