#pragma once

#include "platform/firestore/field_totals.h"
#include "platform/firestore/firestore_exception.h"
#include "platform/firestore/listener_registration.h"
#include "platform/firestore/query.h"
#include "platform/firestore/query_definition.h"

#include <QStringList>
#include <QVariant>

#include <functional>

class QObject;

namespace veltora::firestore {

using CountCallback = std::function<void(qint64)>;
/// Makes a summary (figures, a ranking) of a query's documents. It may run on another
/// thread than the listener's: it reads its argument and nothing else.
using Summarise = std::function<QVariant(const QList<DocumentSnapshot> &)>;
using SummaryCallback = std::function<void(const QVariant &)>;
using TotalsCallback = std::function<void(const Totals &)>;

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

/// A backend that keeps summaries of query results live without handing the documents
/// to the listener's thread.
class LiveSummarySource
{
public:
    virtual ~LiveSummarySource() = default;
    /// First the summary of the query's documents now, each holding only the top-level
    /// `fields`, then the summary again after each committed change to the collection
    /// (not when it equals the last one, for a summary whose type compares). The id is
    /// removed with the backend's removeListener.
    virtual int listenSummary(const QueryDefinition &query, const QStringList &fields,
                              Summarise summarise, SummaryCallback onNext,
                              std::function<void(const FirestoreException &)> onError)
        = 0;
    /// First the totals of the query's documents now, then again after each committed
    /// change to the collection that alters them. Removed as listenSummary's.
    virtual int listenTotals(const QueryDefinition &query, const TotalsRequest &request,
                             TotalsCallback onNext,
                             std::function<void(const FirestoreException &)> onError)
        = 0;
};

class FirestoreBackend;

/// A summary of a query's documents made from a plain query listener of `backend`, each
/// delivery summarised where it arrives: what a backend falls back to for summaries it
/// cannot make where it reads. Removed with the backend's removeListener.
int listenSummaryOfDeliveries(FirestoreBackend *backend, const QueryDefinition &query,
                              Summarise summarise, SummaryCallback onNext,
                              std::function<void(const FirestoreException &)> onError);
/// Totals made the same way from the deliveries of a plain query listener.
int listenTotalsOfDeliveries(FirestoreBackend *backend, const QueryDefinition &query,
                             const TotalsRequest &request, TotalsCallback onNext,
                             std::function<void(const FirestoreException &)> onError);

/// A live count of the documents `query` matches (its limit ignored): the count now, then
/// each new count after a commit changes it; no document reaches the caller. A backend
/// that is a LiveCountSource counts by itself; on any other the query's deliveries are
/// counted and dropped. Deliveries stop when `context` is destroyed or the registration
/// is released. Raises invalid-argument for a query the database refuses.
ListenerRegistration addCountListener(const Query &query, QObject *context, CountCallback onNext,
                                      std::function<void(const FirestoreException &)> onError
                                      = {});

/// A live summary of the documents `query` matches: `summarise` over them, each with only
/// the top-level `fields` read, now and after each commit that changes the collection.
/// A backend that is a LiveSummarySource reads and summarises them where it reads the
/// store (no document reaches the caller's thread); on any other the query's deliveries
/// are summarised as they arrive. Stops as addCountListener does.
ListenerRegistration addSummaryListener(const Query &query, const QStringList &fields,
                                        Summarise summarise, QObject *context,
                                        SummaryCallback onNext,
                                        std::function<void(const FirestoreException &)> onError
                                        = {});

/// Live totals of the documents `query` matches (see TotalsRequest): now and after each
/// commit that changes them. A backend that is a LiveSummarySource works them out where it
/// reads the store, from its index where it can (only the ranked documents are read); on
/// any other the query's deliveries are totalled as they arrive. Stops as addCountListener
/// does.
ListenerRegistration addTotalsListener(const Query &query, const TotalsRequest &request,
                                       QObject *context, TotalsCallback onNext,
                                       std::function<void(const FirestoreException &)> onError
                                       = {});

} // namespace veltora::firestore
