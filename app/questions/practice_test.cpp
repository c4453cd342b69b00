/*
 * Turns a practice test document into a PracticeTest with the readers' defaults, derives its
 * status and labels, and builds the fields of a new test. fromData reads each field leniently: a
 * field of the wrong type falls back to its default instead of failing. The status helpers combine
 * the stored status text with the isApproved flag, and creationData writes both fields
 * consistently.
 */
#include "app/questions/practice_test.h"

#include "app/questions/test_status.h"
#include "app/session/user_role.h"

namespace veltora::questions {

using firestore::Array;
using firestore::FieldValue;
using firestore::Map;
using firestore::Value;

namespace {

// Only a stored string counts; a number, a null or a missing field all give nullopt.
std::optional<QString> optionalText(const Map &data, const QString &key)
{
    const Value value = data.value(key);
    if (value.type() != Value::Type::String)
        return std::nullopt;
    return value.toString();
}

} // namespace

PracticeTest PracticeTest::fromData(const QString &id, const Map &data)
{
    PracticeTest test;
    test.id = id;
    test.data = data;
    test.title = optionalText(data, QStringLiteral("title"));
    const Value examTypes = data.value(QStringLiteral("examTypes"));
    const Value examType = data.value(QStringLiteral("examType"));
    // The list wins over the single key. An empty examTypes list still sets hasExamTypes, so the
    // card shows no keys rather than "genel".
    if (examTypes.type() == Value::Type::Array) {
        test.hasExamTypes = true;
        for (const Value &key : examTypes.toArray())
            test.examTypes.append(TestQuestion::textForm(key));
    } else if (!examType.isNull()) {
        test.hasExamTypes = true;
        test.examTypes.append(TestQuestion::textForm(examType));
    }
    test.subject = optionalText(data, QStringLiteral("subject"));
    // A missing or non-string difficulty keeps the default "orta"; the same holds for createdBy
    // below.
    if (const auto difficulty = optionalText(data, QStringLiteral("difficulty")))
        test.difficulty = *difficulty;
    for (const Value &entry : data.value(QStringLiteral("questions")).toArray())
        test.questions.append(TestQuestion::fromValue(entry));
    if (const auto createdBy = optionalText(data, QStringLiteral("createdBy")))
        test.createdBy = *createdBy;
    test.authorUid = data.value(QStringLiteral("authorUid")).toString();
    test.status = optionalText(data, QStringLiteral("status"));
    test.isApproved = data.value(QStringLiteral("isApproved")).toBool(false);
    test.rejectionReason = optionalText(data, QStringLiteral("rejectionReason"));
    return test;
}

QString PracticeTest::derivedStatus() const
{
    if (status)
        return *status;
    return isApproved ? TestStatus::approved : TestStatus::pendingApproval;
}

bool PracticeTest::isPublished() const
{
    // Either source is enough: isApproved true publishes the test whatever status text is stored.
    return status == TestStatus::approved || isApproved;
}

QString PracticeTest::displayTitle() const
{
    return title.value_or(QStringLiteral("Başlıksız Test"));
}

QString PracticeTest::notificationTitle() const
{
    return title.value_or(QStringLiteral("Test"));
}

QStringList PracticeTest::cardExamKeys() const
{
    if (!hasExamTypes)
        return {QStringLiteral("genel")};
    return examTypes;
}

bool PracticeTest::isHeadManager(const QString &role)
{
    return session::UserRole::isHeadManager(role);
}

Map PracticeTest::creationData(const NewTest &test)
{
    Array examTypes;
    for (const QString &key : test.examTypes)
        examTypes.append(key);
    Array questions;
    for (const TestQuestion &question : test.questions)
        questions.append(question.toCreationMap());
    // examType repeats the first key for readers of the single field, and is an empty text when no
    // key is chosen. status and isApproved are set from the same flag, so derivedStatus and
    // isPublished agree on a new test.
    return Map{
        {QStringLiteral("title"), test.title},
        {QStringLiteral("examType"), test.examTypes.value(0)},
        {QStringLiteral("examTypes"), examTypes},
        {QStringLiteral("subject"), test.subject},
        {QStringLiteral("difficulty"), test.difficulty},
        {QStringLiteral("questions"), questions},
        {QStringLiteral("questionCount"), int(test.questions.size())},
        {QStringLiteral("createdAt"), FieldValue::serverTimestamp()},
        {QStringLiteral("createdBy"), test.createdBy},
        {QStringLiteral("authorUid"), test.authorUid ? Value(*test.authorUid) : Value(nullptr)},
        {QStringLiteral("status"),
         test.byHeadManager ? TestStatus::approved : TestStatus::pendingApproval},
        {QStringLiteral("isApproved"), test.byHeadManager},
    };
}

} // namespace veltora::questions
