/*
 * Builds the Firestore queries over `admin_requests` and performs the writes that close, delete or
 * correct question reports. Each query is narrowed to the report types with an "in" filter.
 * `all()` is the base that `decided`, `resolved` and `shaken` each extend with one more filter.
 * `resolve` and `remove` address a report document by its id. `fixQuestion` hands a builder to
 * `PracticeTestStore::edit`, which checks the stored question before replacing it.
 */
#include "app/questions/reports/question_report_store.h"

#include "app/services/backends.h"

#include "app/questions/practice_test_store.h"
#include "app/questions/question_edit.h"
#include "app/questions/reports/question_report.h"
#include "app/questions/test_question.h"
#include "platform/firestore/firestore.h"

namespace veltora::questions {

using firestore::Array;
using firestore::FieldValue;
using firestore::Firestore;
using firestore::Map;
using firestore::Value;

namespace {

Firestore &reportDatabase()
{
    return services::Backends::database();
}

// Copies the report types into a Firestore array, the form that the "in" filter takes.
Array reportTypes()
{
    Array types;
    for (const QString &type : QuestionReport::types())
        types.append(type);
    return types;
}

// An empty address is written as null rather than as an empty string.
Value emailOrNull(const QString &email)
{
    return email.isEmpty() ? Value(nullptr) : Value(email);
}

} // namespace

// Unlike the other queries, this one returns nothing when there is no Firestore instance instead
// of failing. Ordering by `createdAt` leaves out documents that lack that field.
std::optional<firestore::Query> QuestionReportStore::newestFirst()
{
    Firestore *db = Firestore::instance();
    if (!db)
        return std::nullopt;
    return db->collection(QuestionReport::collection)
        .where(QStringLiteral("type"), QStringLiteral("in"), reportTypes())
        .orderBy(QStringLiteral("createdAt"), true);
}

firestore::Query QuestionReportStore::all()
{
    return reportDatabase()
        .collection(QuestionReport::collection)
        .where(QStringLiteral("type"), QStringLiteral("in"), reportTypes());
}

firestore::Query QuestionReportStore::decided()
{
    // `!=` leaves out reports without a status, which count as pending.
    return all().where(QStringLiteral("status"), QStringLiteral("!="), QuestionReport::pending);
}

firestore::Query QuestionReportStore::resolved()
{
    return all().where(QStringLiteral("status"), QStringLiteral("=="), QuestionReport::resolved);
}

firestore::Query QuestionReportStore::shaken()
{
    // A single OR filter matches each report once, even when more than one of the three shake
    // markers is set on it.
    return all().where(firestore::Filter::orOf(
        {firestore::Filter::where(QStringLiteral("isShakeReport"), QStringLiteral("=="), true),
         firestore::Filter::where(QStringLiteral("type"), QStringLiteral("=="),
                                  QStringLiteral("shake_report")),
         firestore::Filter::where(QStringLiteral("source"), QStringLiteral("=="),
                                  QStringLiteral("shake"))}));
}

QCoro::Task<void> QuestionReportStore::resolve(QString id, QString status, QString staffEmail,
                                               std::optional<QString> resolutionNote)
{
    // `resolvedAt` is filled in by the server at write time, not from the local clock.
    Map fields{{QStringLiteral("status"), status},
               {QStringLiteral("resolvedAt"), FieldValue::serverTimestamp()},
               {QStringLiteral("resolvedBy"), emailOrNull(staffEmail)}};
    // A resolution note is written only when one is given, so closing a report without a note
    // leaves any stored note as it is.
    if (resolutionNote)
        fields.insert(QStringLiteral("resolutionNote"), *resolutionNote);
    const firestore::DocumentReference ref
        = reportDatabase().collection(QuestionReport::collection).doc(id);
    co_await ref.update(fields);
}

QCoro::Task<void> QuestionReportStore::remove(QString id)
{
    const firestore::DocumentReference ref
        = reportDatabase().collection(QuestionReport::collection).doc(id);
    co_await ref.remove();
}

QCoro::Task<QuestionReportStore::FixResult> QuestionReportStore::fixQuestion(
    QString testId, int position, Value shown, Map edited, std::optional<QString> reportedText,
    QString staffEmail)
{
    const Map extra{{QStringLiteral("lastEditedBy"), emailOrNull(staffEmail)}};
    // A named builder: GCC 12 destroys temporaries of a co_await twice.
    const PracticeTestStore::EditBuilder build = [=](const Map &current) -> std::optional<Map> {
        // The builder runs on the test as currently stored. When a reported text is given and the
        // position is inside the questions array, the trimmed stored text must equal the trimmed
        // reported text. Otherwise `nullopt` means nothing is written. Whitespace differences
        // alone pass; a position outside the array skips this check and goes straight to
        // `replaceEntry`.
        const Array questions = current.value(QStringLiteral("questions")).toArray();
        if (reportedText && position >= 0 && position < questions.size()) {
            const QString stored = TestQuestion::textForm(
                questions.at(position).toMap().value(QStringLiteral("questionText")));
            if (stored.trimmed() != reportedText->trimmed())
                return std::nullopt;
        }
        return QuestionEdit::replaceEntry(current, position, shown, edited, extra);
    };
    const PracticeTestStore::Edit result = co_await PracticeTestStore::edit(testId, build);
    // With no current test the result is `TestMissing`. With a test but no write, the question has
    // changed and the result is `Changed`.
    if (!result.current)
        co_return FixResult::TestMissing;
    co_return result.written ? FixResult::Fixed : FixResult::Changed;
}

} // namespace veltora::questions
