#pragma once

#include "platform/firestore/document_snapshot.h"

#include <QString>

namespace veltora::content {

/// A student's error report on a quick-info card, from `hap_bilgi_reports`.
struct HapReport
{
    QString id;
    QString deckId;
    QString cardId;
    QString question;
    QString answer;
    QString reportType; ///< "Diğer" when missing
    QString explanation;

    static HapReport fromFirestore(const firestore::DocumentSnapshot &snapshot);
    /// The type as the queue's heading shows it: "_" as spaces, upper case.
    QString shownType() const;
};

} // namespace veltora::content
