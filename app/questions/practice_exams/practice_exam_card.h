#pragma once

#include "app/ui/card_frame.h"

#include "platform/firestore/value.h"

#include <functional>

class QLabel;
class QToolButton;

namespace veltora::questions {

/// The card of one practice exam: the number of questions in a round badge, the title,
/// the target exam and release time, and the edit and delete buttons.
class PracticeExamCard : public ui::CardFrame
{
    Q_OBJECT

public:
    explicit PracticeExamCard(QWidget *parent = nullptr);

    void setExam(const firestore::Map &data, std::function<void()> onEdit,
                 std::function<void()> onDelete);

    QString countText() const;
    QString titleText() const;
    QString lineText() const;
    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }

private:
    std::function<void()> m_onEdit;
    std::function<void()> m_onDelete;
    QLabel *m_count = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_line = nullptr;
    QToolButton *m_edit = nullptr;
    QToolButton *m_delete = nullptr;
};

} // namespace veltora::questions
