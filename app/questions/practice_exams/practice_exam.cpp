/*
 * Converts practice exam documents between Firestore values and the editor's question model, and
 * derives the card's title, count and detail line from a raw document map. Reading is lenient: a
 * missing or odd field falls back to empty text, to a default, or to a raw value kept as it is.
 * questionsProblem reports the shapes the editor cannot handle.
 */
#include "app/questions/practice_exams/practice_exam.h"

#include "app/questions/test_question.h"
#include "app/ui/turkish_text.h"

#include <QDateTime>

namespace veltora::questions {

using firestore::Array;
using firestore::Map;
using firestore::Value;

std::optional<int> PracticeExam::Question::shownCorrect() const
{
    // A stored value that is not an integer, such as the string "2", shows no correct option
    // rather than being parsed.
    if (correctOption.type() != Value::Type::Integer)
        return std::nullopt;
    const qint64 index = correctOption.toInt();
    // Bounds example: 4 is shown as the last option, while 5 or -1 show none.
    if (index < 0 || index >= kOptionCount)
        return std::nullopt;
    return int(index);
}

PracticeExam::Question PracticeExam::Question::fromMap(const Value &entry)
{
    const Map map = entry.toMap();
    Question question;
    question.question = TestQuestion::textForm(map.value(QStringLiteral("question")));
    const Array options = map.value(QStringLiteral("options")).toArray();
    // Stored options beyond kOptionCount are dropped and missing ones stay empty, so three stored
    // options leave the last two texts blank.
    for (int i = 0; i < kOptionCount && i < options.size(); ++i)
        question.options[i] = TestQuestion::textForm(options.at(i));
    const auto correct = map.constFind(QStringLiteral("correctOption"));
    // A missing key counts as the first option. A key that is present with a null or odd value is
    // kept as stored, so a save writes it back untouched.
    question.correctOption = correct != map.cend() ? correct.value() : Value(qint64(0));
    question.solution = TestQuestion::textForm(map.value(QStringLiteral("solution")));
    return question;
}

Map PracticeExam::Question::toMap() const
{
    Array texts;
    for (const QString &option : options)
        texts.append(option);
    return Map{{QStringLiteral("question"), question},
               {QStringLiteral("options"), texts},
               {QStringLiteral("correctOption"),
                correctOption.isNull() ? Value(qint64(0)) : correctOption},
               {QStringLiteral("solution"), solution}};
}

int PracticeExam::durationOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The trimmed text is parsed in base 10: " 45 " gives 45 and "-5" gives -5, while "45 dk" or
    // an empty field fails and gives kDefaultDuration.
    const int minutes = trimmed.toInt(&ok, 10);
    return ok ? minutes : kDefaultDuration;
}

QString PracticeExam::questionsProblem(const Map &data)
{
    const Value questions = data.value(QStringLiteral("questions"));
    // An absent questions field is reported as no problem.
    if (questions.isNull())
        return QString();
    if (questions.type() != Value::Type::Array)
        return QStringLiteral("Sınavın soru listesi okunamadı (beklenmeyen biçim)");
    const Array entries = questions.toArray();
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).type() != Value::Type::Map) {
            // Entries are numbered from one for the reader, so a non-map entry at index 2 is
            // reported as question 3.
            return QStringLiteral("Sınavın ") + QString::number(i + 1)
                   + QStringLiteral(". sorusu okunamadı (beklenmeyen biçim)");
        }
    }
    return QString();
}

QString PracticeExam::displayTitle(const Map &data)
{
    // A present title goes through textForm even when it is empty or not a string; only a missing
    // key gives the fallback title.
    return data.contains(QStringLiteral("title"))
               ? TestQuestion::textForm(data.value(QStringLiteral("title")))
               : QStringLiteral("Başlıksız Sınav");
}

QString PracticeExam::cardLine(const Map &data)
{
    QString line;
    const Value examType = data.value(QStringLiteral("examType"));
    if (!examType.isNull())
        line = QLatin1Char('[') + ui::TurkishText::toUpper(TestQuestion::textForm(examType))
               + QStringLiteral("] • ");
    const Value release = data.value(QStringLiteral("releaseDate"));
    QString when = QStringLiteral("Belirsiz");
    // A timestamp is formatted. Any other non-null value is shown as its text, so an unreadable
    // release is still visible on the card.
    if (release.type() == Value::Type::Timestamp)
        when = release.toTimestamp().toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    else if (!release.isNull())
        when = TestQuestion::textForm(release);
    return line + QStringLiteral("Yayın: ") + when;
}

int PracticeExam::questionCount(const Map &data)
{
    return int(data.value(QStringLiteral("questions")).toArray().size());
}

} // namespace veltora::questions
