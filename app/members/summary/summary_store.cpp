/*
 * Reads and writes the summary screen's Firestore data. pendingOf builds a query filtered to
 * status "pending" on a named collection. fetchCounts uses that query for three of its four
 * aggregate counts, and pendingRequests caps it for the live list. resolveRequest updates a single
 * admin_requests document.
 */
#include "app/members/summary/summary_store.h"

#include "app/services/backends.h"
#include "platform/firestore/collection_reference.h"
#include "platform/firestore/document_reference.h"
#include "platform/firestore/firestore.h"

namespace veltora::members {

namespace {

const QString kPending = QStringLiteral("pending");

firestore::Firestore *summaryDatabase()
{
    return &services::Backends::database();
}

// Builds a query on the named collection that keeps only documents whose status field equals
// kPending.
firestore::Query pendingOf(const QString &collection)
{
    return summaryDatabase()
        ->collection(collection)
        .where(QStringLiteral("status"), QStringLiteral("=="), kPending);
}

} // namespace

QCoro::Task<SummaryCounts> SummaryStore::fetchCounts()
{
    SummaryCounts counts;
    const firestore::Query users = summaryDatabase()->collection(QStringLiteral("users"));
    // Each count starts only after the previous one has finished. An error from any of them ends
    // the coroutine, so the caller never gets partial counts.
    counts.totalUsers = co_await users.count();
    const firestore::Query announcements = pendingOf(QStringLiteral("announcements"));
    counts.pendingAnnouncements = co_await announcements.count();
    const firestore::Query requests = pendingOf(QStringLiteral("admin_requests"));
    counts.pendingRequests = co_await requests.count();
    const firestore::Query collaborations = pendingOf(QStringLiteral("teacher_collaborations"));
    counts.pendingCollaborations = co_await collaborations.count();
    co_return counts;
}

firestore::Query SummaryStore::pendingRequests()
{
    return pendingOf(QStringLiteral("admin_requests")).limit(kPendingShown);
}

QCoro::Task<void> SummaryStore::resolveRequest(QString requestId, QString resolvedBy)
{
    // serverTimestamp makes the database fill in resolvedAt at write time.
    const firestore::Map fields{{QStringLiteral("status"), QStringLiteral("resolved")},
                                {QStringLiteral("resolvedAt"),
                                 firestore::FieldValue::serverTimestamp()},
                                {QStringLiteral("resolvedBy"), resolvedBy}};
    const firestore::DocumentReference request
        = summaryDatabase()->collection(QStringLiteral("admin_requests")).doc(requestId);
    co_await request.update(fields);
}

} // namespace veltora::members
