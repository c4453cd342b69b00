#pragma once

#include "app/dashboard/staff_context.h"
#include "app/dashboard/viewer_aware_screen.h"

#include <QCoroTask>
#include <QWidget>

class QLabel;
class QStackedLayout;

namespace veltora::ui {
class AdminHeader;
class CardListView;
class LiveListModel;
class MissingIndexView;
} // namespace veltora::ui

namespace veltora::staff {

/// The task list: for a head manager ("Görev Takibi") every open task of the staff, for
/// any other staff member ("Görevlerim") the tasks assigned to them, newest first and live.
/// Completing a task tells the assigner; a completed task can be deleted.
class AdminTasksView : public QWidget, public dashboard::ViewerAwareScreen
{
    Q_OBJECT

public:
    static inline const QString kEmpty = QStringLiteral(
        "Henüz atanmış bir göreviniz bulunmuyor. ✅");
    static inline const QString kSignedOut = QStringLiteral("Oturum açılmamış.");

    AdminTasksView(const QString &viewerRole, const dashboard::StaffContext &viewer,
                   QWidget *parent = nullptr);
    ~AdminTasksView() override;

    ui::AdminHeader *header() const { return m_header; }
    ui::CardListView *taskList() const { return m_list; }
    ui::LiveListModel *tasks() const { return m_model; }
    ui::MissingIndexView *missingIndexView() const { return m_missingIndex; }
    /// Whether the index view stands in place of the list (the query failed).
    bool showsMissingIndex() const;
    /// The signed-out notice; null while someone is signed in.
    QLabel *signedOutLabel() const { return m_signedOut; }

    /// A head manager's list turns into every open task, an admin's into their own; the
    /// header follows.
    void viewerChanged(const QString &role, const QMap<QString, bool> &permissions) override;

    /// Marks the task completed and tells its assigner; completes when both are done.
    QCoro::Task<void> completeTask(QString taskId);
    QCoro::Task<void> deleteTask(QString taskId);

signals:
    /// After a completion or deletion ran to its end, failed or not.
    void taskActionFinished();

private:
    void showState();
    void showRole();

    QString m_role;
    dashboard::StaffContext m_viewer;
    ui::AdminHeader *m_header = nullptr;
    QStackedLayout *m_stack = nullptr;
    ui::LiveListModel *m_model = nullptr;
    ui::CardListView *m_list = nullptr;
    ui::MissingIndexView *m_missingIndex = nullptr;
    QLabel *m_signedOut = nullptr;
};

} // namespace veltora::staff
