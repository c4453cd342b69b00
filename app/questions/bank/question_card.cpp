/*
 * Builds one card of the pending-question list: a numbered header with a remove button, the
 * question text, the answer line in green and, when there is one, the solution. After construction
 * the card keeps no question data. Removal is passed to the owner's onRemove callback, which
 * decides what happens to the list.
 */
#include "app/questions/bank/question_card.h"

#include "app/questions/question_type.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::questions {

QuestionCard::QuestionCard(const TestQuestion &question, int index, std::function<void()> onRemove,
                           QWidget *parent)
    : ui::CardFrame(parent)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 12, 14);
    column->setSpacing(6);

    auto header = new QHBoxLayout;
    // index is zero-based, so index 0 shows "Soru 1".
    const QString number = QStringLiteral("Soru ") + QString::number(index + 1);
    header->addWidget(
        ui::QuestionFormStyle::label(number, ui::Theme::cyan(), 13, QFont::ExtraBold, this));
    header->addStretch(1);
    m_remove = new QToolButton(this);
    m_remove->setObjectName(QStringLiteral("removeQuestion"));
    m_remove->setIcon(
        ui::MaterialIcon::icon(QStringLiteral("delete_outline"), ui::Theme::red(), 20));
    m_remove->setAutoRaise(true);
    m_remove->setCursor(Qt::PointingHandCursor);
    // The callback is copied into the lambda; an empty one makes the button do nothing.
    connect(m_remove, &QToolButton::clicked, this, [onRemove] {
        if (onRemove)
            onRemove();
    });
    header->addWidget(m_remove);
    column->addLayout(header);

    auto text = ui::QuestionFormStyle::label(question.questionText, ui::Theme::text(), 14,
                                             QFont::Normal, this);
    text->setWordWrap(true);
    column->addWidget(text);

    auto answer = ui::QuestionFormStyle::label(answerLine(question), ui::Theme::green(), 13,
                                               QFont::Bold, this);
    answer->setObjectName(QStringLiteral("answerLine"));
    answer->setWordWrap(true);
    column->addWidget(answer);

    if (!question.solutionText.isEmpty()) {
        auto solution = ui::QuestionFormStyle::label(QStringLiteral("Çözüm: ")
                                                         + question.solutionText,
                                                     ui::Theme::textTertiary(), 12, QFont::Normal,
                                                     this);
        solution->setWordWrap(true);
        column->addWidget(solution);
    }
}

QString QuestionCard::answerLine(const TestQuestion &question)
{
    // A numeric question shows the typed answer as it is. Any other type shows the option letter,
    // ") " and that option's text.
    if (question.type == QuestionType::numeric)
        return QStringLiteral("Doğru Cevap: ") + question.correctAnswer;
    const int index = question.correctOptionIndex;
    // QList::value gives an empty string for an index outside the options instead of failing, so
    // only the letter and ") " would show.
    return QStringLiteral("Doğru Cevap: ") + TestQuestion::optionLetter(index)
           + QStringLiteral(") ") + question.options.value(index);
}

} // namespace veltora::questions
