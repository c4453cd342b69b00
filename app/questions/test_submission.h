#pragma once

#include "app/questions/practice_test.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QString>

namespace veltora::questions {

/// How the test forms store a new test: the head manager's is published at once, anyone
/// else's waits for approval and the managers are told who sent it.
class TestSubmission
{
public:
    /// The author's name: the display name, else the e-mail, else `unnamed`.
    static QString authorName(const QString &displayName, const QString &email,
                              const QString &unnamed);

    /// Stores `data`, the creation data of `test`, and answers the new test's id. A test
    /// not by the head manager is then announced to the managers in the name of
    /// `displayName` (or `email`).
    static QCoro::Task<QString> store(firestore::Map data, PracticeTest::NewTest test,
                                      QString displayName, QString email);
};

} // namespace veltora::questions
