#pragma once

#include "app/questions/reports/question_report.h"
#include "app/ui/card_frame.h"

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

namespace veltora::questions {

/// The card of one question report: badges (shake report, complaint, status, time),
/// the test and question number, the question, the student's note, the reporter and
/// the actions. A shake report has a violet frame and glow, a resolved one a green frame.
class QuestionReportCard : public ui::CardFrame
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> onReview;
        std::function<void()> onResolve;
        std::function<void()> onIgnore;
        std::function<void()> onDelete;
    };

    /// The band around every card in which a shake report's glow is drawn.
    static constexpr int kGlowRoom = 8;

    explicit QuestionReportCard(QWidget *parent = nullptr);

    void setReport(const QuestionReport &report, const Actions &actions);
    const QuestionReport &report() const { return m_report; }

    /// "✅ Çözüldü", "❌ Yoksayıldı" or "⏳ İnceleniyor".
    static QString statusBadge(const QString &status);
    /// Every text the card shows, for tests.
    QStringList texts() const;

    QPushButton *reviewButton() const { return m_review; }
    QToolButton *resolveButton() const { return m_resolve; }
    QToolButton *ignoreButton() const { return m_ignore; }
    QToolButton *deleteButton() const { return m_delete; }

private:
    QuestionReport m_report;
    Actions m_actions;
    QLabel *m_shake = nullptr;
    QLabel *m_reason = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_index = nullptr;
    QLabel *m_question = nullptr;
    QLabel *m_comment = nullptr;
    QLabel *m_reporter = nullptr;
    QPushButton *m_review = nullptr;
    QToolButton *m_resolve = nullptr;
    QToolButton *m_ignore = nullptr;
    QToolButton *m_delete = nullptr;
};

} // namespace veltora::questions
