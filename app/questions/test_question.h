#pragma once

#include "platform/firestore/value.h"

#include <QString>
#include <QStringList>

namespace veltora::questions {

/// One entry of a test's `questions`.
struct TestQuestion
{
    static constexpr int kManualOptionCount = 5;
    /// The most characters of a question's or a solution's text in the forms: a reading
    /// passage with its question fits many times over.
    static constexpr int kMaxTextLength = 10000;

    QString questionText;
    QString solutionText;
    QString type; ///< a QuestionType text as stored
    bool typeMissing = false; ///< the stored entry has no `type` (or a null one)
    QStringList options;
    int correctOptionIndex = 0;
    QString correctAnswer;
    QString imageUrl;

    /// Multiple choice when `type` is "multiple_choice" or missing.
    bool isMultipleChoice() const;
    /// The rule every dialog reads a stored entry's `type` by: multiple choice when it is
    /// "multiple_choice" or missing (null), numeric for any other value, "" included.
    static bool isMultipleChoiceType(const firestore::Value &type);

    /// Reads a stored entry: missing texts are empty, a missing correct option is A,
    /// options and the numeric answer are read in their text form.
    static TestQuestion fromValue(const firestore::Value &value);
    /// The entry as a new test stores it: the question, solution and type; the picture
    /// address when there is one; then the options with the correct one, or the
    /// numeric answer.
    firestore::Map toCreationMap() const;

    /// What is wrong with a stored entry, as short notes to show beside it: not a map, no
    /// question text, options that are no list, a correct option outside the options, a
    /// numeric question without an answer. Empty for a sound entry.
    static QStringList problems(const firestore::Value &entry);

    /// "A" for 0 up to "E" for 4; further letters continue the alphabet.
    static QString optionLetter(int index);
    /// The text form of a stored value: texts as they are, numbers as written, null
    /// as the empty text.
    static QString textForm(const firestore::Value &value);
};

} // namespace veltora::questions
