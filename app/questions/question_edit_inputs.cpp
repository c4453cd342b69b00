/*
 * Copies a QuestionEdit into the dialog's inputs and reads it back. The options row and the answer
 * field are each optional, and a missing one is skipped in both directions.
 */
#include "app/questions/question_edit_inputs.h"

#include "app/questions/option_choice_rows.h"
#include "app/ui/labeled_field.h"

namespace veltora::questions {

void QuestionEditInputs::show(const QuestionEdit &edit) const
{
    question->setText(edit.questionText);
    solution->setText(edit.solutionText);
    if (answer)
        answer->setText(edit.correctAnswer);
    if (options) {
        for (int i = 0; i < TestQuestion::kManualOptionCount; ++i)
            options->setOptionText(i, edit.options.at(i));
        options->setCorrectIndex(edit.correctOptionIndex);
    }
}

QuestionEdit QuestionEditInputs::edit() const
{
    QuestionEdit edit;
    // The kind comes from the flag, not from which inputs exist. With no options row, the edit
    // keeps blank options and index 0.
    edit.numeric = numeric;
    edit.questionText = question->text();
    edit.solutionText = solution->text();
    if (answer)
        edit.correctAnswer = answer->text();
    if (options) {
        edit.options = options->options();
        edit.correctOptionIndex = options->correctIndex();
    }
    return edit;
}

} // namespace veltora::questions
