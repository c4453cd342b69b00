#pragma once

#include "app/questions/test_question.h"
#include "app/ui/card_frame.h"

#include <functional>

class QToolButton;

namespace veltora::questions {

/// A question added to the manual form and not yet saved: its number, text, correct
/// answer and solution, with a button that removes it.
class QuestionCard : public ui::CardFrame
{
    Q_OBJECT

public:
    QuestionCard(const TestQuestion &question, int index, std::function<void()> onRemove,
                 QWidget *parent = nullptr);

    /// "Doğru Cevap: " with the option letter and text, or with the numeric answer.
    static QString answerLine(const TestQuestion &question);

    QToolButton *removeButton() const { return m_remove; }

private:
    QToolButton *m_remove = nullptr;
};

} // namespace veltora::questions
