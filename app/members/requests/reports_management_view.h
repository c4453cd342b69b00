#pragma once

#include "app/members/requests/admin_request.h"
#include "app/members/requests/report_card.h"
#include "app/services/account_guard.h"
#include "platform/firestore/listener_registration.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QWidget>

#include <vector>

class QLabel;

namespace veltora::ui {
class CardListView;
class LiveCount;
class LiveListModel;
class PageScaffold;
} // namespace veltora::ui

namespace veltora::members {

class CollaborationCard;
class RequestCard;
class RequestTabButton;

/// The requests centre (module "Raporlar ve Şikayetler"): the members' reports and
/// requests of `admin_requests` in six tabs by type and the teacher applications in a
/// seventh, each live with a badge of its pending ones. From a request card staff resolve
/// or delete the request, sanction the member it is about (mute ladder, ban, a mute of
/// chosen minutes, lifting a mute), read the member's history, delete the reported chat
/// message, and decide exam changes; teacher applications are approved or rejected.
///
/// While one operation of a card runs, every button of that card is disabled.
class ReportsManagementView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCollaborationTab = 6;
    /// Requests read at a time by a tab's list; more follow as it is scrolled.
    static constexpr int kListPage = 40;
    static inline const QString kStaffRefusedText = services::AccountGuard::kStaffSanction;
    static inline const QString kNoProfileText = services::AccountGuard::kNoProfile;
    static inline const QString kStaffRoleRefusedText = services::AccountGuard::kStaffRole;
    static inline const QString kChangedText = QStringLiteral(
        "Bu talep bu arada karara bağlanmış; güncel durumu gösteriliyor.");
    static inline const QString kGoneText = QStringLiteral(
        "Bu talep artık bulunmuyor; liste güncellendi.");

    explicit ReportsManagementView(QWidget *parent = nullptr);
    ~ReportsManagementView() override;

    /// The tabs' labels and the request types each lists (none: every type).
    struct Tab
    {
        QString label;
        QStringList types;
    };
    static QList<Tab> tabs();

    ui::PageScaffold *scaffold() const { return m_scaffold; }
    RequestTabButton *tabButton(int index) const { return m_tabs.at(index); }
    int currentTab() const;
    void selectTab(int index);
    /// The live requests of a request tab (0 to 5); its list, like the tab's other
    /// widgets, is built when the tab first shows or is asked for.
    ui::LiveListModel *requests(int tab) const;
    ui::CardListView *requestList(int tab) const;
    /// The red "Hata: " line shown in place of a failed request list.
    QLabel *errorLabel(int tab) const;
    ui::LiveListModel *collaborations() const { return m_collabModel; }
    ui::CardListView *collaborationList() const { return m_collabList; }

    /// The card of a request in a tab, scrolled into view; none when not listed.
    RequestCard *cardOf(int tab, const QString &requestId) const;
    CollaborationCard *collaborationCardOf(const QString &uid) const;
    /// Whether an operation of the request (or application) `id` runs.
    bool isBusy(const QString &id) const { return m_busy.contains(id); }
    bool isCollaborationBusy(const QString &uid) const { return isBusy(collaborationKey(uid)); }

signals:
    /// When an operation of a card starts; its buttons are disabled by then.
    void operationStarted(const QString &id);
    /// After an operation of a card ended, whatever its outcome.
    void operationFinished(const QString &id);

private:
    static QString collaborationKey(const QString &uid)
    {
        return QStringLiteral("teacher_collaborations/") + uid;
    }
    void showTab(int index);
    /// A request tab's page and list parts.
    struct RequestTab
    {
        QWidget *holder = nullptr; ///< the page, holding the list once built
        ui::LiveListModel *model = nullptr;
        ui::CardListView *list = nullptr;
        QLabel *error = nullptr;
    };
    /// Request tab `i`, its list built in its page first if it is not yet.
    const RequestTab &requestTab(int i) const;
    /// Builds the list of request tab `i` in its page.
    void buildTab(int i);
    void listen(int index);
    /// Starts the badges' counts, once: when the shown tab's list has first drawn what it
    /// read (its cards, its empty text or its error), or failed.
    void startCounting();
    void onReportOperation(ReportCard::Operation operation, const AdminRequest &request, int step);
    void showHistory(const QString &uid, const QString &displayName);
    void showManualMute(const QString &requestId, const QString &uid);
    void setBusy(const QString &id, bool busy);

    QCoro::Task<void> applyMute(QString requestId, QString uid, QDateTime until,
                                QString durationText);
    QCoro::Task<void> quickBan(QString requestId, QString uid);
    QCoro::Task<void> clearMute(QString requestId, QString uid);
    QCoro::Task<void> resolveReport(QString requestId);
    QCoro::Task<void> deleteReport(QString requestId);
    QCoro::Task<void> deleteMessageFromChat(QString requestId, QString messageId);
    QCoro::Task<void> decideExamChange(AdminRequest request, bool approve);
    QCoro::Task<void> decideCollab(QString uid, bool approve, QString shownStatus);

    ui::PageScaffold *m_scaffold = nullptr;
    QList<RequestTabButton *> m_tabs;
    /// The request tabs; a tab's list parts are none until it is built.
    QList<RequestTab> m_requestTabs;
    ui::LiveListModel *m_collabModel = nullptr;
    ui::CardListView *m_collabList = nullptr;
    int m_listening = -1;
    /// The badges' live counts, one for each tab; counting once startCounting() ran.
    QList<ui::LiveCount *> m_counts;
    bool m_counting = false;
    QSet<QString> m_busy;
};

} // namespace veltora::members
