#pragma once

#include "app/questions/test_question.h"
#include "platform/firestore/value.h"

#include <QString>

#include <array>
#include <optional>

namespace veltora::questions {

/// The edit of one stored question as a dialog holds it: the texts, five options with
/// the correct one, or the numeric answer. Writing it back starts from a copy of the
/// stored entry, so keys it does not edit (the type, a picture) stay as they are.
struct QuestionEdit
{
    QString questionText;
    QString solutionText;
    std::array<QString, TestQuestion::kManualOptionCount> options;
    int correctOptionIndex = 0;
    QString correctAnswer;
    bool numeric = false;

    /// The edit of a stored entry: missing texts are empty, options beyond the fifth are
    /// left out and missing ones are empty, a missing correct option is A.
    static QuestionEdit fromEntry(const firestore::Map &entry);

    /// The stored entry with this edit: trimmed texts; five options with the correct
    /// one, or the numeric answer as text with the options untouched.
    firestore::Map applyTo(const firestore::Map &entry) const;

    /// The fields that put `edited` at `position` of the test's questions as stored in
    /// `current`, provided the entry there is still `shown`; none when the questions are
    /// no list, the position is gone or the entry there changed. `extra` joins the fields.
    static std::optional<firestore::Map> replaceEntry(const firestore::Map &current, int position,
                                                      const firestore::Value &shown,
                                                      const firestore::Map &edited,
                                                      const firestore::Map &extra = {});
};

} // namespace veltora::questions
