#pragma once

#include "app/dashboard/staff_context.h"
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
    /// Marks `test` as written by `staff`: the author's name ("Bilinmeyen Admin" when the
    /// account has neither a name nor an e-mail) and, when known, the uid.
    static void stamp(PracticeTest::NewTest &test, const dashboard::StaffContext &staff);

    /// Stores `data`, the creation data of `test`, and answers the new test's id. A test
    /// not by the head manager is then announced to the managers in the name of `staff`.
    static QCoro::Task<QString> store(firestore::Map data, PracticeTest::NewTest test,
                                      dashboard::StaffContext staff);

private:
    /// The author's name: the account's name, else the e-mail, else `unnamed`.
    static QString authorName(const dashboard::StaffContext &staff, const QString &unnamed);
};

} // namespace veltora::questions
