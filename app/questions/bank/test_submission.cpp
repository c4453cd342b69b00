/*
 * Fills in the author of a new test and stores it, then announces it to the managers unless the
 * head manager created it. store reads the author uid that stamp sets, so stamp comes first.
 */
#include "app/questions/bank/test_submission.h"

#include "app/questions/practice_test_store.h"
#include "app/services/admin_notification_service.h"

namespace veltora::questions {

QString TestSubmission::authorName(const dashboard::StaffContext &staff, const QString &unnamed)
{
    return !staff.accountName.isEmpty() ? staff.accountName
           : !staff.email.isEmpty()     ? staff.email
                                        : unnamed;
}

void TestSubmission::stamp(PracticeTest::NewTest &test, const dashboard::StaffContext &staff)
{
    // This fallback name differs from the "Admin" that store uses in the notice.
    test.createdBy = authorName(staff, QStringLiteral("Bilinmeyen Admin"));
    if (!staff.uid.isEmpty())
        test.authorUid = staff.uid;
}

// The parameters are taken by value, so the coroutine keeps its own copies across each co_await.
QCoro::Task<QString> TestSubmission::store(firestore::Map data, PracticeTest::NewTest test,
                                           dashboard::StaffContext staff)
{
    // The test is added before any notice, so the notice can carry the new id. A head manager's
    // test gets no notice, and its id is returned straight away.
    const QString testId = co_await PracticeTestStore::add(data);
    if (!test.byHeadManager) {
        const QString author = authorName(staff, QStringLiteral("Admin"));
        // Named arguments only: GCC 12 destroys temporaries of a co_await twice.
        const QString authorUid = test.authorUid.value_or(QString());
        const QString examTypes = test.examTypes.join(QStringLiteral(", "));
        const QString title = test.title;
        co_await services::AdminNotificationService::notifyTestSubmittedForApproval(author,
                                                                                    authorUid,
                                                                                    examTypes,
                                                                                    testId, title);
    }
    co_return testId;
}

} // namespace veltora::questions
