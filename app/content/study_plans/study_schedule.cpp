/*
 * Converts a study plan between three forms: the stored document, which is read leniently and
 * written in one map-per-day shape; compact JSON, used only to measure size; and the
 * one-line-per-day text the editor shows. The text form loses information: empty days and the
 * commas inside subjects do not survive a round trip.
 */
#include "app/content/study_plans/study_schedule.h"

#include <nlohmann/json.hpp>

namespace veltora::content {

using firestore::Array;
using firestore::Map;
using firestore::Value;

// The view takes the first entry as its preset programme, so the list must not be empty and the
// order is the chooser's order.
QList<StudySchedule::Programme> StudySchedule::programmes()
{
    return {
        {QStringLiteral("kpss_lisans"), QStringLiteral("KPSS Lisans")},
        {QStringLiteral("kpss_onlisans"), QStringLiteral("KPSS Önlisans")},
        {QStringLiteral("kpss_ortaogretim"), QStringLiteral("KPSS Ortaöğretim")},
        {QStringLiteral("yks_sayisal"), QStringLiteral("YKS Sayısal")},
        {QStringLiteral("yks_esit_agirlik"), QStringLiteral("YKS Eşit Ağırlık")},
        {QStringLiteral("yks_sozel"), QStringLiteral("YKS Sözel")},
        {QStringLiteral("yks_tyt"), QStringLiteral("YKS TYT")},
        {QStringLiteral("yks_tyt_ayt"), QStringLiteral("YKS TYT-AYT")},
    };
}

namespace {

// All or nothing: one non-string entry rejects the whole list, while an empty array gives a day
// with no subjects.
std::optional<QStringList> subjectsOf(const Array &array)
{
    QStringList subjects;
    for (const Value &subject : array) {
        if (subject.type() != Value::Type::String)
            return std::nullopt;
        subjects.append(subject.toString());
    }
    return subjects;
}

} // namespace

// Any bad day makes the whole result none, and a partial plan is never returned. For example,
// {days: [["Tarih"], {subjects: ["Fizik"]}, {}]} gives three days, the last one empty. The same
// input with 5 as a day entry gives none.
std::optional<StudySchedule::Days> StudySchedule::fromData(const Map &data)
{
    Days days;
    const Value stored = data.value(QStringLiteral("days"));
    // A document without `days` is treated as an empty plan, not as malformed.
    if (stored.isNull())
        return days;
    if (stored.type() != Value::Type::Array)
        return std::nullopt;
    for (const Value &day : stored.toArray()) {
        std::optional<QStringList> subjects;
        // Both a bare array of strings and a map with `subjects` are accepted; any other kind
        // leaves `subjects` unset and fails below.
        if (day.type() == Value::Type::Array) {
            subjects = subjectsOf(day.toArray());
        } else if (day.type() == Value::Type::Map) {
            const Value list = day.toMap().value(QStringLiteral("subjects"));
            // A day map without `subjects` is read as an empty day.
            if (list.isNull())
                subjects = QStringList();
            else if (list.type() == Value::Type::Array)
                subjects = subjectsOf(list.toArray());
        }
        if (!subjects)
            return std::nullopt;
        days.append(*subjects);
    }
    return days;
}

Array StudySchedule::toArray(const Days &days)
{
    Array array;
    for (const QStringList &day : days) {
        Array subjects;
        for (const QString &subject : day)
            subjects.append(subject);
        // Each day is always written in the map form, even when it was read as a bare array.
        array.append(Map{{QStringLiteral("subjects"), subjects}});
    }
    return array;
}

// Builds the same days/subjects shape that toArray writes, so its byte count stands in for the
// stored size that ScheduleStore compares with kMaxBytes.
QByteArray StudySchedule::toJson(const Days &days)
{
    nlohmann::json list = nlohmann::json::array();
    for (const QStringList &day : days) {
        nlohmann::json subjects = nlohmann::json::array();
        for (const QString &subject : day)
            subjects.push_back(subject.toStdString());
        list.push_back({{"subjects", subjects}});
    }
    const nlohmann::json plan = {{"days", list}};
    return QByteArray::fromStdString(plan.dump());
}

// Example: [["Tarih"], [], ["Matematik", "Fizik"]] becomes "Tarih\n\nMatematik, Fizik".
QString StudySchedule::toText(const Days &days)
{
    QStringList lines;
    for (const QStringList &day : days)
        lines.append(day.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

// Parsing the text from the example above gives back only two days, because the blank line is
// skipped. A subject such as "A, B" would come back as two subjects.
StudySchedule::Days StudySchedule::fromText(const QString &text)
{
    Days days;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Lines that are only whitespace are skipped, and lines made only of commas are dropped
        // after the split.
        if (line.trimmed().isEmpty())
            continue;
        QStringList subjects;
        for (const QString &part : line.split(QLatin1Char(','))) {
            const QString subject = part.trimmed();
            if (!subject.isEmpty())
                subjects.append(subject);
        }
        if (!subjects.isEmpty())
            days.append(subjects);
    }
    return days;
}

} // namespace veltora::content
