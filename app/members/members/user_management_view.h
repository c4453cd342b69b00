#pragma once

#include "app/dashboard/staff_context.h"
#include "app/dashboard/viewer_aware_screen.h"
#include "app/members/members/member_dialog.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace veltora::ui {
class AdminTextField;
class CardListView;
class LiveListModel;
class ModalSheet;
} // namespace veltora::ui

namespace veltora::members {

/// The member-management module ("Kullanıcı Yönetimi"): a live member list searched by
/// e-mail address or display-name prefix, the member dialog and, from it, the reward and
/// role dialogs. Only members (`role` "user") are listed. A role change while it is open
/// keeps the search and applies to the next dialog.
class UserManagementView : public QWidget, public dashboard::ViewerAwareScreen
{
    Q_OBJECT

public:
    /// `viewerRole` as the dashboard hands it; `staff` is the signed-in staff member.
    UserManagementView(const QString &viewerRole, const dashboard::StaffContext &staff,
                       QWidget *parent = nullptr);
    ~UserManagementView() override;

    QString viewerRole() const { return m_viewerRole; }
    void viewerChanged(const QString &role, const QMap<QString, bool> &permissions) override;
    bool isHeadManager() const;
    /// The trimmed search text the list follows.
    QString searchText() const { return m_searchText; }
    ui::AdminTextField *searchField() const { return m_search; }
    ui::LiveListModel *model() const { return m_model; }
    ui::CardListView *list() const { return m_list; }

    /// Reads the member and shows the member dialog (after a progress sheet).
    QCoro::Task<void> showUserManageDialog(QString uid);
    /// The reward and role dialogs, with the member dialog's snapshot.
    void showAction(MemberDialog::Action action, const MemberSnapshot &member);

private:
    void onSearchChanged(const QString &text);

    QString m_viewerRole;
    dashboard::StaffContext m_staff;
    QString m_searchText;
    ui::AdminTextField *m_search = nullptr;
    ui::LiveListModel *m_model = nullptr;
    ui::CardListView *m_list = nullptr;
    QPointer<ui::ModalSheet> m_progress;
};

} // namespace veltora::members
