#pragma once

#include "app/staff/accounts/audit_log_kind.h"
#include "app/ui/elided_label.h"
#include "platform/firestore/document_snapshot.h"

#include <QWidget>

class QLabel;

namespace veltora::staff {

/// One sign-in audit record in the audit-log viewer: the kind's icon in a tinted circle,
/// the name with the device badge, the description with the address, and the time ("Az
/// önce" while the server time is pending). The kind's colour also draws the border.
class AuditLogRow : public QWidget
{
    Q_OBJECT

public:
    explicit AuditLogRow(QWidget *parent = nullptr);

    void bind(const firestore::DocumentSnapshot &entry);
    AuditLogKind kind() const { return m_kind; }
    QString nameText() const;
    QString deviceText() const;
    QString descriptionText() const;
    QString timeText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AuditLogKind m_kind;
    QLabel *m_icon = nullptr;
    ui::ElidedLabel *m_name = nullptr;
    ui::ElidedLabel *m_device = nullptr;
    ui::ElidedLabel *m_description = nullptr;
    QLabel *m_time = nullptr;
};

} // namespace veltora::staff
