#pragma once

#include "app/staff/accounts/staff_member.h"
#include "app/ui/elided_label.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace veltora::staff {

/// One staff account in the staff list: avatar, name and subtitle; expanded, the last
/// sign-in, the status and the four actions. The card only reports the actions.
class StaffCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCollapsedHeight = 78;
    static constexpr int kExpandedHeight = 196;

    explicit StaffCard(QWidget *parent = nullptr);

    void bind(const StaffMember &member, bool expanded);
    StaffMember member() const { return m_member; }
    bool isExpanded() const { return m_expanded; }

    QLabel *titleLabel() const { return m_name; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QLabel *lastActiveLabel() const { return m_lastActive; }
    QLabel *statusLabel() const { return m_status; }
    QPushButton *assignTaskButton() const { return m_assignTask; }
    QPushButton *resetPasswordButton() const { return m_resetPassword; }
    QPushButton *editPermissionsButton() const { return m_editPermissions; }
    QPushButton *demoteButton() const { return m_demote; }
    /// The avatar's circle colour as drawn: amber for a head manager, else blue.
    QColor avatarColor() const;

signals:
    void toggleRequested(const QString &uid);
    void assignTaskRequested(const veltora::staff::StaffMember &member);
    void resetPasswordRequested(const veltora::staff::StaffMember &member);
    void editPermissionsRequested(const veltora::staff::StaffMember &member);
    void demoteRequested(const veltora::staff::StaffMember &member);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    StaffMember m_member;
    bool m_expanded = false;
    QLabel *m_avatar = nullptr;
    ui::ElidedLabel *m_name = nullptr;
    ui::ElidedLabel *m_subtitle = nullptr;
    QLabel *m_chevron = nullptr;
    QWidget *m_details = nullptr;
    QLabel *m_lastActive = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_assignTask = nullptr;
    QPushButton *m_resetPassword = nullptr;
    QPushButton *m_editPermissions = nullptr;
    QPushButton *m_demote = nullptr;
};

} // namespace veltora::staff
