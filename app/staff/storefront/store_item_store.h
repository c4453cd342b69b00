#pragma once

#include "platform/firestore/query.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QString>

namespace veltora::staff {

/// The storefront's items in `store_items`, one document per item with a generated id.
/// Every operation raises the database's error.
class StoreItemStore
{
public:
    static inline const QString kCollection = QStringLiteral("store_items");

    /// Every item, newest first (by `createdAt`).
    static firestore::Query newestFirst();

    /// Adds an item with the given fields and answers its generated id.
    static QCoro::Task<QString> add(firestore::Map fields);
    /// Updates the stored item `id` with the given fields; raises not-found when the item
    /// is gone.
    static QCoro::Task<void> update(QString id, firestore::Map fields);
    static QCoro::Task<void> remove(QString id);
};

} // namespace veltora::staff
