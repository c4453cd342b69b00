/*
 * Converts test question entries between stored values and the struct, and checks stored entries
 * for faults. fromValue() reads leniently through textForm(), so a number in a text field still
 * shows as text. isMultipleChoice() applies the shared type rule with the help of typeMissing.
 * problems() inspects the raw map for what fromValue() smooths over. toCreationMap() writes back
 * only the fields that the exact type text uses.
 */
#include "app/questions/test_question.h"

#include "app/questions/question_type.h"

namespace veltora::questions {

using firestore::Map;
using firestore::Value;

bool TestQuestion::isMultipleChoiceType(const Value &type)
{
    // A null type counts as multiple choice; any other value, a non-text one or an empty text
    // included, reads as numeric.
    return type.isNull()
           || (type.type() == Value::Type::String && type.toString() == QuestionType::multipleChoice);
}

bool TestQuestion::isMultipleChoice() const
{
    // typeMissing stands in for the null that fromValue() saw, since an empty `type` on its own
    // would read as numeric.
    return isMultipleChoiceType(typeMissing ? Value() : Value(type));
}

QString TestQuestion::textForm(const Value &value)
{
    switch (value.type()) {
    case Value::Type::String:
        return value.toString();
    case Value::Type::Integer:
        return QString::number(value.toInt());
    case Value::Type::Double:
        // Gives up to 15 significant digits in the shortest form: 2.5 gives "2.5" and 1e20 gives
        // "1e+20".
        return QString::number(value.toDouble(), 'g', 15);
    case Value::Type::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Type::Null:
        return QString();
    default:
        // Maps, arrays and other kinds fall back to the value's debug text instead of being
        // dropped.
        return value.debugString();
    }
}

TestQuestion TestQuestion::fromValue(const Value &value)
{
    const Map map = value.toMap();
    TestQuestion question;
    question.questionText = textForm(map.value(QStringLiteral("questionText")));
    question.solutionText = textForm(map.value(QStringLiteral("solutionText")));
    const Value type = map.value(QStringLiteral("type"));
    question.type = type.toString();
    // Keeps both the text and the null flag, because a null type can only be told apart from an
    // empty one through typeMissing.
    question.typeMissing = type.isNull();
    // Each option goes through textForm(), so a stored number 3 becomes the option "3".
    for (const Value &option : map.value(QStringLiteral("options")).toArray())
        question.options.append(textForm(option));
    // The default 0 reads a missing index as option A.
    question.correctOptionIndex = int(map.value(QStringLiteral("correctOptionIndex")).toInt(0));
    question.correctAnswer = textForm(map.value(QStringLiteral("correctAnswer")));
    question.imageUrl = map.value(QStringLiteral("imageUrl")).toString();
    return question;
}

Map TestQuestion::toCreationMap() const
{
    Map map{
        {QStringLiteral("questionText"), questionText},
        {QStringLiteral("solutionText"), solutionText},
        {QStringLiteral("type"), type},
    };
    if (!imageUrl.isEmpty())
        map.insert(QStringLiteral("imageUrl"), imageUrl);
    // The exact type text decides the extra fields. Unlike isMultipleChoice(), a missing type is
    // not treated as multiple choice here, and any other type stores neither options nor an
    // answer.
    if (type == QuestionType::multipleChoice) {
        firestore::Array texts;
        for (const QString &option : options)
            texts.append(option);
        map.insert(QStringLiteral("options"), texts);
        map.insert(QStringLiteral("correctOptionIndex"), correctOptionIndex);
    } else if (type == QuestionType::numeric) {
        map.insert(QStringLiteral("correctAnswer"), correctAnswer);
    }
    return map;
}

QStringList TestQuestion::problems(const Value &entry)
{
    // A non-map entry gets this single note, and no other check runs on it.
    if (entry.type() != Value::Type::Map)
        return {QStringLiteral("⚠ Bu soru okunamadı (beklenmeyen biçim)")};
    const Map map = entry.toMap();
    QStringList notes;
    if (map.value(QStringLiteral("questionText")).type() != Value::Type::String)
        notes.append(QStringLiteral("⚠ Soru metni yok"));
    // The entry is parsed only to apply the shared type rule, which counts a missing type as
    // multiple choice.
    const TestQuestion question = fromValue(entry);
    if (question.isMultipleChoice()) {
        const Value options = map.value(QStringLiteral("options"));
        const Value correct = map.value(QStringLiteral("correctOptionIndex"));
        if (options.type() != Value::Type::Array) {
            notes.append(options.isNull() ? QStringLiteral("⚠ Şık yok")
                                          : QStringLiteral("⚠ Şıklar okunamadı (liste değil)"));
        } else if (!correct.isNull()
                   && (correct.type() != Value::Type::Integer || correct.toInt() < 0
                       || correct.toInt() >= options.toArray().size())) {
            notes.append(QStringLiteral("⚠ Kayıtlı doğru şık geçersiz: ") + textForm(correct));
        }
    } else if (map.value(QStringLiteral("correctAnswer")).isNull()) {
        notes.append(QStringLiteral("⚠ Sayısal cevap yok"));
    }
    return notes;
}

QString TestQuestion::optionLetter(int index)
{
    // Offsets from 'A': 2 gives "C" and 25 gives "Z".
    return QString(QChar(u'A' + index));
}

} // namespace veltora::questions
