/*
 * Sets up live count, summary and totals listeners for a Query. Each one validates the query's
 * definition and gets the backend through liveBackend, which raises cancelled once the database is
 * gone. It wraps both callbacks with guarded, so nothing is delivered after the context dies. It
 * then either uses the backend's own LiveCountSource or LiveSummarySource, found by dynamic_cast,
 * or falls back to a plain query listener whose snapshots are reduced on arrival. The returned
 * registration is tied to the context either way.
 */
#include "platform/firestore/live_count.h"

#include "platform/firestore/firestore.h"
#include "platform/firestore/query_evaluator.h"

#include <QPointer>

#include <memory>

namespace veltora::firestore {

int listenSummaryOfDeliveries(FirestoreBackend *backend, const QueryDefinition &query,
                              Summarise summarise, SummaryCallback onNext,
                              std::function<void(const FirestoreException &)> onError)
{
    return backend->listenQuery(
        query,
        [summarise = std::move(summarise), next = std::move(onNext)](
            const QuerySnapshot &snapshot) { next(summarise(snapshot.docs())); },
        std::move(onError));
}

int listenTotalsOfDeliveries(FirestoreBackend *backend, const QueryDefinition &query,
                             const TotalsRequest &request, TotalsCallback onNext,
                             std::function<void(const FirestoreException &)> onError)
{
    return backend->listenQuery(
        query,
        [request, next = std::move(onNext)](const QuerySnapshot &snapshot) {
            // The request is captured by copy, because the listener outlives this call.
            next(totalsOf(snapshot.docs(), request));
        },
        std::move(onError));
}

ListenerRegistration addCountListener(const Query &query, QObject *context, CountCallback onNext,
                                      std::function<void(const FirestoreException &)> onError)
{
    QueryDefinition counted = query.definition();
    // A limit of -1 drops the query's limit, so every match is counted; validation checks the
    // definition as changed.
    counted.limit = -1;
    QueryEvaluator::validate(counted);
    FirestoreBackend *backend = Firestore::liveBackend(QPointer<Firestore>(query.firestore()));
    CountCallback next = ListenerRegistration::guarded<qint64>(context, std::move(onNext));
    auto failed = ListenerRegistration::guarded(context, std::move(onError));
    int id = 0;
    // The cast succeeds only for a backend that also implements LiveCountSource.
    if (auto source = dynamic_cast<LiveCountSource *>(backend)) {
        id = source->listenCount(counted, std::move(next), std::move(failed));
    } else {
        // The snapshot is dropped as soon as it is counted.
        auto last = std::make_shared<qint64>(-1);
        id = backend->listenQuery(
            counted,
            [last, next = std::move(next)](const QuerySnapshot &snapshot) {
                const qint64 count = snapshot.size();
                if (count == *last)
                    return;
                *last = count;
                next(count);
            },
            std::move(failed));
    }
    // Ids from both paths are removed with the backend's removeListener, so one registration
    // serves either.
    return ListenerRegistration::tiedTo(backend, id, context);
}

ListenerRegistration addSummaryListener(const Query &query, const QStringList &fields,
                                        Summarise summarise, QObject *context,
                                        SummaryCallback onNext,
                                        std::function<void(const FirestoreException &)> onError)
{
    const QueryDefinition definition = query.definition();
    QueryEvaluator::validate(definition);
    FirestoreBackend *backend = Firestore::liveBackend(QPointer<Firestore>(query.firestore()));
    SummaryCallback next = ListenerRegistration::guarded<QVariant>(context, std::move(onNext));
    auto failed = ListenerRegistration::guarded(context, std::move(onError));
    int id = 0;
    if (auto source = dynamic_cast<LiveSummarySource *>(backend)) {
        // Only the backend's own summariser receives fields; the fallback summarises the documents
        // as they are delivered.
        id = source->listenSummary(definition, fields, std::move(summarise), std::move(next),
                                   std::move(failed));
    } else {
        id = listenSummaryOfDeliveries(backend, definition, std::move(summarise), std::move(next),
                                       std::move(failed));
    }
    return ListenerRegistration::tiedTo(backend, id, context);
}

ListenerRegistration addTotalsListener(const Query &query, const TotalsRequest &request,
                                       QObject *context, TotalsCallback onNext,
                                       std::function<void(const FirestoreException &)> onError)
{
    const QueryDefinition definition = query.definition();
    QueryEvaluator::validate(definition);
    FirestoreBackend *backend = Firestore::liveBackend(QPointer<Firestore>(query.firestore()));
    TotalsCallback next = ListenerRegistration::guarded<Totals>(context, std::move(onNext));
    auto failed = ListenerRegistration::guarded(context, std::move(onError));
    int id = 0;
    if (auto source = dynamic_cast<LiveSummarySource *>(backend)) {
        id = source->listenTotals(definition, request, std::move(next), std::move(failed));
    } else {
        id = listenTotalsOfDeliveries(backend, definition, request, std::move(next),
                                      std::move(failed));
    }
    return ListenerRegistration::tiedTo(backend, id, context);
}

} // namespace veltora::firestore
