#pragma once

#include "platform/firestore/firestore_exception.h"
#include "platform/firestore/listener_registration.h"
#include "platform/firestore/query.h"
#include "platform/firestore/query_definition.h"

#include <functional>

class QObject;

namespace veltora::firestore {

using CountCallback = std::function<void(qint64)>;

/// A backend that keeps counts live without handing documents to the listener's thread.
class LiveCountSource
{
public:
    virtual ~LiveCountSource() = default;
    /// First the query's count now, then the new count after each committed change that
    /// alters it (never the same count twice). The id is removed with the backend's
    /// removeListener.
    virtual int listenCount(const QueryDefinition &query, CountCallback onNext,
                            std::function<void(const FirestoreException &)> onError)
        = 0;
};

/// A live count of the documents `query` matches (its limit ignored): the count now, then
/// each new count after a commit changes it; no document reaches the caller. A backend
/// that is a LiveCountSource counts by itself; on any other the query's deliveries are
/// counted and dropped. Deliveries stop when `context` is destroyed or the registration
/// is released. Raises invalid-argument for a query the database refuses.
ListenerRegistration addCountListener(const Query &query, QObject *context, CountCallback onNext,
                                      std::function<void(const FirestoreException &)> onError
                                      = {});

} // namespace veltora::firestore
