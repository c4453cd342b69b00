#pragma once

#include "app/questions/question_edit.h"

namespace veltora::ui {
class LabeledField;
} // namespace veltora::ui

namespace veltora::questions {

class OptionChoiceRows;

/// The inputs a dialog edits one stored question with: the question text, the five
/// options with the correct one or the numeric answer, and the solution. The dialog makes
/// and places them; this shows an edit in them and reads the edit back.
struct QuestionEditInputs
{
    bool numeric = false;
    ui::LabeledField *question = nullptr;
    /// Only for a multiple-choice question.
    OptionChoiceRows *options = nullptr;
    /// Only for a numeric question.
    ui::LabeledField *answer = nullptr;
    ui::LabeledField *solution = nullptr;

    void show(const QuestionEdit &edit) const;
    QuestionEdit edit() const;
};

} // namespace veltora::questions
