#pragma once

#include "platform/firestore/query.h"

#include <QCoroTask>
#include <QString>

namespace veltora::members {

/// The summary screen's four figures of the platform.
struct SummaryCounts
{
    qint64 totalUsers = 0;
    qint64 pendingAnnouncements = 0;
    qint64 pendingRequests = 0;
    qint64 pendingCollaborations = 0;
};

/// What the summary screen reads and writes: aggregate counts (no document is read),
/// the first pending member requests and marking one resolved. Every operation raises
/// the database's error.
class SummaryStore
{
public:
    static constexpr int kPendingShown = 5;

    /// The four counts, one query after the other.
    static QCoro::Task<SummaryCounts> fetchCounts();
    /// The first pending member requests, in the database's default order.
    static firestore::Query pendingRequests();
    /// Marks a request resolved by `resolvedBy`; nothing else of the member is changed.
    static QCoro::Task<void> resolveRequest(QString requestId, QString resolvedBy);
};

} // namespace veltora::members
