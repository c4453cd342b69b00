#pragma once

#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/firestore_exception.h"
#include "platform/firestore/listener_registration.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>

class QObject;

namespace veltora::staff {

/// The feature switches in the one document `system_config/features`: one entry map per
/// feature key and `_lastUpdated`. Operations raise the database's error.
class FeatureStore
{
public:
    static inline const QString kDocument = QStringLiteral("system_config/features");

    /// Watches the document; `onNext` gets its fields (empty when it is missing).
    static firestore::ListenerRegistration watch(
        QObject *context, std::function<void(const firestore::Map &)> onNext,
        std::function<void(const firestore::FirestoreException &)> onError);

    /// Merges `entry` into the feature's entry map and stamps `_lastUpdated`; other fields of
    /// the entry and other features stay as stored. Creates the document when missing.
    static QCoro::Task<void> save(QString key, firestore::Map entry);

    /// Local time as ISO-8601 without a zone: date, "T", time with milliseconds.
    static QString localIsoText(const QDateTime &time);
};

} // namespace veltora::staff
