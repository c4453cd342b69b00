#pragma once

#include "app/staff/accounts/staff_member.h"
#include "app/ui/elided_label.h"

#include <QWidget>

class QLabel;

namespace veltora::staff {

/// One staff account in the audit-log viewer's fallback list: a shield (head manager) or
/// person icon, name and address, and the last completed sign-in in green or "Kayıt yok".
class StaffLoginRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 60;

    explicit StaffLoginRow(QWidget *parent = nullptr);

    void bind(const StaffMember &member, const QString &storedEmail);
    QString lastLoginText() const;

private:
    QLabel *m_icon = nullptr;
    ui::ElidedLabel *m_name = nullptr;
    ui::ElidedLabel *m_email = nullptr;
    QLabel *m_lastLogin = nullptr;
};

} // namespace veltora::staff
