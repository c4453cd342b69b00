#pragma once

#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/value.h"

#include <QColor>
#include <QString>

#include <optional>

namespace veltora::members {

/// The summary screen's derived texts: the quick-look figures, the fixed analysis
/// sentences, how a pending request reads by its type, and ages.
class SummaryRules
{
public:
    static inline const QString kInitialInsight = QStringLiteral(
        "Sistem verileri analiz ediliyor...");

    /// "%" and the smaller of 3 × pending + 3 and 99.
    static QString loadText(qint64 pendingRequests);
    /// members × 0.8 / 1024 with two decimals, then " GB / 10 GB".
    static QString storageText(qint64 members);
    /// The analysis box's sentence before the first analysis has ended.
    static QString fixedInsight(qint64 pendingRequests);
    /// The box turns orange from 6 pending requests on.
    static bool insightWarns(qint64 pendingRequests) { return pendingRequests > 5; }
    /// The text sent for one analysis.
    static QString analysisPrompt(qint64 pendingRequests, qint64 members);

    /// A pending request's row: its title, line and accent by `type`.
    struct RequestRow
    {
        QString title;
        QString line;
        QColor accent;
    };
    static RequestRow requestRow(const firestore::DocumentSnapshot &request);
    /// The detail dialog's title and colour by `type`.
    static RequestRow detailTitle(const firestore::DocumentSnapshot &request);
    /// Who asked: `reporterName`, `senderEmail`, `displayName`, else "Bilinmeyen Kullanıcı".
    static QString requester(const firestore::DocumentSnapshot &request);
    /// `targetEmail`, else `targetUserName`; empty when neither.
    static QString target(const firestore::DocumentSnapshot &request);
    /// `reason`, `message`, `content`, else "Detay belirtilmemiş.".
    static QString description(const firestore::DocumentSnapshot &request);

    /// "N dk önce", "N sa önce" or "N gün önce", whole units.
    static QString formatTimeAgo(const firestore::Timestamp &time, const firestore::Timestamp &now);
    /// The age of `createdAt`, or nothing when it is not a time.
    static std::optional<QString> ageOf(const firestore::DocumentSnapshot &request,
                                        const firestore::Timestamp &now);
};

} // namespace veltora::members
