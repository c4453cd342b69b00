#pragma once

#include "app/questions/practice_test.h"
#include "app/ui/card_frame.h"

#include <QList>

#include <functional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QPushButton;
class QToolButton;

namespace veltora::questions {

/// The card of one test in the test list: status badge, subject, difficulty and exam
/// chips, title, uploader and size, a head manager's note on a test sent back, and the
/// actions. Approve and send back are offered to a head manager on a waiting test only.
class TestApprovalCard : public ui::CardFrame
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onReview;
        std::function<void()> onEdit;
        std::function<void()> onApprove;
        std::function<void()> onReject;
        std::function<void()> onDelete;
    };

    TestApprovalCard(const PracticeTest &test, bool headManager, const Actions &actions,
                     QWidget *parent = nullptr);
    /// A card that shows nothing until `setTest`, for a list that fills it at once.
    explicit TestApprovalCard(QWidget *parent);

    /// Shows another test (or the same one changed) on this card.
    void setTest(const PracticeTest &test, bool headManager, const Actions &actions);
    const PracticeTest &test() const { return m_test; }
    /// The status badge's text.
    static QString badgeText(const PracticeTest &test);
    QString badge() const { return badgeText(m_test); }
    /// Greys out the decisions while one runs.
    void setDeciding(bool deciding);

    QPushButton *reviewButton() const { return m_review; }
    QPushButton *editButton() const { return m_edit; }
    /// The decisions, or none where the card does not offer them.
    QPushButton *approveButton() const { return m_offersDecision ? m_approveButton : nullptr; }
    QPushButton *rejectButton() const { return m_offersDecision ? m_rejectButton : nullptr; }
    QToolButton *deleteButton() const { return m_delete; }
    /// Every text the card shows, for tests.
    QStringList texts() const;

private:
    std::function<void()> calling(std::function<void()> Actions::*action);
    /// The note of a test sent back, made when first asked for.
    QLabel *note();
    /// Makes the decisions' buttons, once.
    void makeDecisions();

    struct ExamChip
    {
        QLabel *label;
        QColor color;
    };

    PracticeTest m_test;
    Actions m_actions;
    QColor m_plainBorder;
    QVBoxLayout *m_column = nullptr;
    QHBoxLayout *m_chips = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QLabel *m_status = nullptr;
    QColor m_statusColor;
    QLabel *m_subject = nullptr;
    QLabel *m_difficulty = nullptr;
    QList<ExamChip> m_examChips;
    QLabel *m_title = nullptr;
    QLabel *m_uploader = nullptr;
    QLabel *m_size = nullptr;
    QLabel *m_note = nullptr;
    QPushButton *m_review = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_approveButton = nullptr;
    QPushButton *m_rejectButton = nullptr;
    bool m_offersDecision = false;
    QToolButton *m_delete = nullptr;
};

} // namespace veltora::questions
