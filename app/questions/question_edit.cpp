/*
 * Converts one stored question entry to and from the dialog's edit, and builds the transaction
 * fields that put an edited entry into a test's question list. fromEntry reads an entry into a
 * QuestionEdit, and applyTo writes the edit over a copy of that entry. replaceEntry refuses the
 * write unless the list still holds the entry the editor was shown.
 */
#include "app/questions/question_edit.h"


namespace veltora::questions {

using firestore::Array;
using firestore::FieldValue;
using firestore::Map;
using firestore::Value;

QuestionEdit QuestionEdit::fromEntry(const Map &entry)
{
    QuestionEdit edit;
    edit.questionText = TestQuestion::textForm(entry.value(QStringLiteral("questionText")));
    edit.solutionText = TestQuestion::textForm(entry.value(QStringLiteral("solutionText")));
    const Array options = entry.value(QStringLiteral("options")).toArray();
    // Stops at the shorter of the stored list and the manual option count, so slots past a short
    // list stay blank.
    for (int i = 0; i < TestQuestion::kManualOptionCount && i < options.size(); ++i)
        edit.options[i] = TestQuestion::textForm(options.at(i));
    edit.correctOptionIndex = int(entry.value(QStringLiteral("correctOptionIndex")).toInt(0));
    edit.correctAnswer = TestQuestion::textForm(entry.value(QStringLiteral("correctAnswer")));
    edit.numeric = !TestQuestion::isMultipleChoiceType(entry.value(QStringLiteral("type")));
    return edit;
}

Map QuestionEdit::applyTo(const Map &entry) const
{
    Map edited = entry;
    edited.insert(QStringLiteral("questionText"), questionText.trimmed());
    edited.insert(QStringLiteral("solutionText"), solutionText.trimmed());
    if (numeric) {
        edited.insert(QStringLiteral("correctAnswer"), correctAnswer.trimmed());
    } else {
        Array texts;
        for (const QString &option : options)
            texts.append(option.trimmed());
        edited.insert(QStringLiteral("options"), texts);
        edited.insert(QStringLiteral("correctOptionIndex"), correctOptionIndex);
    }
    return edited;
}

std::optional<Map> QuestionEdit::replaceEntry(const Map &current, int position, const Value &shown,
                                              const Map &edited, const Map &extra)
{
    const Value questions = current.value(QStringLiteral("questions"));
    if (questions.type() != Value::Type::Array)
        return std::nullopt;
    Array list = questions.toArray();
    // The stored entry must still equal the one the editor showed. For a list of 3, position 3 or
    // -1 answers none, and so does an entry that someone changed meanwhile.
    if (position < 0 || position >= list.size() || list.at(position) != shown)
        return std::nullopt;
    list[position] = edited;
    // Starts from extra, so the questions and lastEditedAt values set after it win over any keys
    // of the same name that extra carries.
    Map fields = extra;
    fields.insert(QStringLiteral("questions"), list);
    fields.insert(QStringLiteral("lastEditedAt"), FieldValue::serverTimestamp());
    return fields;
}

} // namespace veltora::questions
