#pragma once

#include "platform/firestore/query.h"
#include "platform/firestore/value.h"

#include <QCoroTask>

namespace veltora::content {

/// The daily information cards in `daily_contents`. Cards are added whole and only
/// ever deleted afterwards. Every operation raises the database's error.
class DailyContentStore
{
public:
    static inline const QString kCollection = QStringLiteral("daily_contents");
    static constexpr int kShareListSize = 20;

    /// Every card, in no particular order (for the figures).
    static firestore::Query all();
    /// Every card, newest first (by `createdAt`).
    static firestore::Query newestFirst();
    /// The cards published on `day` ("yyyy-MM-dd", as the card's `date` holds it).
    static firestore::Query publishedOn(const QString &day);
    /// The newest cards of the share list.
    static firestore::Query latest();
    static QCoro::Task<void> add(firestore::Map card);
    static QCoro::Task<void> remove(QString id);
};

} // namespace veltora::content
