#pragma once

#include "app/members/requests/admin_request.h"

#include <QList>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace veltora::members {

class MemberStateLines;
class QuickActionButton;
class ViolationCounter;

/// The body of a request card for every type but the exam change: the title, the member
/// the request is about with the member's live state and the operations area (sanctions,
/// history, deleting the reported message), the status and the request's text, and at
/// the right the resolve and delete buttons.
class ReportCard : public QWidget
{
    Q_OBJECT

public:
    enum class Operation {
        Resolve,
        Delete,
        ClearMute,
        History,
        DeleteMessage,
        Mute, ///< with the ladder step's index
        ManualMute,
    };

    explicit ReportCard(QWidget *parent = nullptr);

    /// Shows `request`; while `busy` every button is disabled.
    void bind(const AdminRequest &request, bool busy);
    void setBusy(bool busy);
    const AdminRequest &request() const { return m_request; }

    QLabel *titleLabel() const { return m_title; }
    QLabel *suspectLabel() const { return m_suspect; }
    QLabel *reporterLabel() const { return m_reporter; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *detailLabel() const { return m_detail; }
    QLabel *iconLabel() const { return m_icon; }
    /// The operations area and its parts: none until the card first shows a request about
    /// a member, the only requests they act on.
    QWidget *operationsArea() const { return m_operations; }
    MemberStateLines *stateLines() const { return m_state; }
    ViolationCounter *violationCounter() const { return m_counter; }
    QuickActionButton *clearMuteButton() const { return m_clearMute; }
    QuickActionButton *historyButton() const { return m_history; }
    QuickActionButton *deleteMessageButton() const { return m_deleteMessage; }
    QuickActionButton *manualMuteButton() const { return m_manualMute; }
    /// The six ladder buttons, in order.
    QList<QuickActionButton *> ladderButtons() const { return m_ladder; }
    QToolButton *resolveButton() const { return m_resolve; }
    QToolButton *deleteButton() const { return m_delete; }

signals:
    void operationRequested(veltora::members::ReportCard::Operation operation,
                            const veltora::members::AdminRequest &request, int step);

private:
    void request(Operation operation, int step = -1);
    /// The operations area, built on the first call.
    QWidget *operations();

    AdminRequest m_request;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_suspect = nullptr;
    MemberStateLines *m_state = nullptr;
    QLabel *m_reporter = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_operations = nullptr;
    QuickActionButton *m_clearMute = nullptr;
    QuickActionButton *m_history = nullptr;
    ViolationCounter *m_counter = nullptr;
    QuickActionButton *m_deleteMessage = nullptr;
    QList<QuickActionButton *> m_ladder;
    QuickActionButton *m_manualMute = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_detail = nullptr;
    QToolButton *m_resolve = nullptr;
    QToolButton *m_delete = nullptr;
};

} // namespace veltora::members
