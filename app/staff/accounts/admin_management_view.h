#pragma once

#include "app/dashboard/staff_context.h"
#include "app/staff/accounts/staff_member.h"

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include "platform/firestore/listener_registration.h"

class QPushButton;

namespace veltora::ui {
class AdminStatCard;
class ScrollingPage;
class CardListView;
class LiveListModel;
} // namespace veltora::ui

namespace veltora::staff {

class StaffCard;

/// The staff screen of head managers: the staff count and the permission groups, the
/// deck-studio tile, the staff list with each account's actions (tasks, password reset,
/// permissions, demotion), the audit-log viewer and the invitation. Any other role sees
/// only a red notice.
class AdminManagementView : public QWidget
{
    Q_OBJECT

public:
    AdminManagementView(const QString &viewerRole, const dashboard::StaffContext &viewer,
                        QWidget *parent = nullptr);
    ~AdminManagementView() override;

    static inline const QString kOnlyHeadManagers = QStringLiteral(
        "Bu sayfaya sadece tam yetkili yöneticiler erişebilir.");
    static inline const QString kDemoted = QStringLiteral("Yönetici yetkisi başarıyla kaldırıldı.");

    /// Whether the content is shown (the viewer is a head manager).
    bool showsContent() const { return m_list != nullptr; }
    ui::AdminStatCard *staffCountCard() const { return m_staffCount; }
    ui::AdminStatCard *groupCountCard() const { return m_groupCount; }
    QPushButton *auditLogButton() const { return m_auditButton; }
    QPushButton *inviteButton() const { return m_inviteButton; }
    ui::CardListView *staffList() const { return m_list; }
    ui::LiveListModel *staffModel() const { return m_model; }
    /// The page that scrolls as a whole, for head managers.
    ui::ScrollingPage *page() const { return m_page; }
    /// The card of an account while it is in view.
    StaffCard *cardOf(const QString &uid) const;
    /// Expands or collapses an account's card.
    void toggleCard(const QString &uid);

    void showAddAdminDialog();
    void showAuditLogsDialog();
    void editPermissions(const StaffMember &member);
    QCoro::Task<void> demoteAdmin(StaffMember member);
    QCoro::Task<void> resetAdminPassword(StaffMember member);

signals:
    /// "GÖREV ATA" on a card: the task assignment of the staff tasks.
    void assignTaskRequested(const QString &uid, const QString &displayName);
    /// The deck-studio tile was clicked.
    void deckStudioRequested();

private:
    void buildContent();
    QWidget *buildStatsRow();
    QWidget *buildListHeading();
    void bindCard(QWidget *card, const firestore::DocumentSnapshot &doc);

    QString m_role;
    dashboard::StaffContext m_viewer;
    QSet<QString> m_expanded;
    ui::ScrollingPage *m_page = nullptr;
    ui::AdminStatCard *m_staffCount = nullptr;
    ui::AdminStatCard *m_groupCount = nullptr;
    QPushButton *m_auditButton = nullptr;
    QPushButton *m_inviteButton = nullptr;
    ui::LiveListModel *m_model = nullptr;
    ui::CardListView *m_list = nullptr;
};

} // namespace veltora::staff
