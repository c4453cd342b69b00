// The embedded backend's live counts and summaries: counted by the store on its worker
// (without reading documents), or summarised there from the fields they read, again after
// each commit that writes into the collection.
#include "platform/firestore/embedded_backend.h"

#include <QPointer>

#include <algorithm>

namespace veltora::firestore {

namespace {

/// Whether the document at `path` belongs to the collection (or collection group) that
/// `query` reads.
bool touches(const QueryDefinition &query, const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    const QString collection = path.left(slash);
    if (!query.allDescendants)
        return collection == query.collectionPath();
    if (collection.section(QLatin1Char('/'), -1) != query.collectionId)
        return false;
    return query.parentPath.isEmpty() || collection.startsWith(query.parentPath + QLatin1Char('/'));
}

} // namespace

int EmbeddedBackend::listenCount(const QueryDefinition &query, CountCallback onNext,
                                 ErrorCallback onError)
{
    QueryDefinition counted = query;
    counted.limit = -1;
    CountWatch watch;
    watch.query = counted;
    return startCount({std::move(onNext), {}, std::move(onError), query.collectionPath()},
                      std::move(watch));
}

int EmbeddedBackend::listenSummary(const QueryDefinition &query, const QStringList &fields,
                                   Summarise summarise, SummaryCallback onNext,
                                   ErrorCallback onError)
{
    CountWatch watch;
    watch.query = query;
    watch.fields = fields;
    watch.summarise = std::move(summarise);
    return startCount({{}, std::move(onNext), std::move(onError), query.collectionPath()},
                      std::move(watch));
}

int EmbeddedBackend::listenTotals(const QueryDefinition &query, const TotalsRequest &request,
                                  TotalsCallback onNext, ErrorCallback onError)
{
    CountWatch watch;
    watch.query = query;
    watch.totals = request;
    SummaryCallback unwrap = [onNext = std::move(onNext)](const QVariant &totals) {
        if (onNext)
            onNext(totals.value<Totals>());
    };
    return startCount({{}, std::move(unwrap), std::move(onError), query.collectionPath()},
                      std::move(watch));
}

int EmbeddedBackend::startCount(CountCallbacks callbacks, CountWatch watch)
{
    const int id = ++m_nextListenerId;
    m_countListeners.insert(id, std::move(callbacks));
    m_worker.start([this, id, watch = std::move(watch)] {
        m_countWatches.insert(id, watch);
        CountDelivery first;
        first.id = id;
        update(m_countWatches[id], first); // the first is always news
        if (first.error)
            m_countWatches.remove(id);
        QMetaObject::invokeMethod(
            this, [this, first] { deliverCounts({first}); }, Qt::QueuedConnection);
    });
    followOthers();
    return id;
}

bool EmbeddedBackend::update(CountWatch &watch, CountDelivery &delivery)
{
    try {
        if (watch.totals) {
            Totals totals = m_store->runTotals(watch.query, *watch.totals);
            if (watch.lastTotals && *watch.lastTotals == totals)
                return false;
            delivery.summary = QVariant::fromValue(totals);
            watch.lastTotals = std::move(totals);
        } else if (watch.summarise) {
            const QVariant summary = watch.summarise(m_store->runProjected(watch.query,
                                                                           watch.fields));
            if (watch.lastSummary.isValid() && summary == watch.lastSummary)
                return false;
            watch.lastSummary = summary;
            delivery.summary = summary;
        } else {
            watch.countedAt = m_commits;
            const qint64 count = m_store->runCount(watch.query);
            if (count == watch.last)
                return false;
            watch.last = count;
            delivery.count = count;
        }
    } catch (const FirestoreException &e) {
        delivery.error = e;
    } catch (const std::exception &e) {
        delivery.error = FirestoreException(QStringLiteral("internal"),
                                            QString::fromUtf8(e.what()));
    }
    return true;
}

std::optional<qint64> EmbeddedBackend::countChange(
    const QueryDefinition &query, const QList<EmbeddedStore::CommittedDocument> &changed)
{
    qint64 change = 0;
    for (const EmbeddedStore::CommittedDocument &doc : changed) {
        if (!touches(query, doc.path))
            continue;
        if (!doc.beforeKnown)
            return std::nullopt;
        const auto counted = [&](const std::optional<Map> &fields) {
            return fields
                   && EmbeddedStore::countsDocument(query, DocumentSnapshot(doc.path, true,
                                                                            *fields, {}, {}));
        };
        change += qint64(counted(doc.after)) - qint64(counted(doc.before));
    }
    return change;
}

void EmbeddedBackend::recount(const QList<EmbeddedStore::CommittedDocument> *changed,
                              qint64 commit)
{
    QList<CountDelivery> deliveries;
    for (auto it = m_countWatches.begin(); it != m_countWatches.end();) {
        CountWatch &watch = it.value();
        bool touched = changed == nullptr;
        for (qsizetype i = 0; !touched && i < changed->size(); ++i)
            touched = touches(watch.query, changed->at(i).path);
        CountDelivery delivery;
        delivery.id = it.key();
        // A count made whole since the commit already holds its documents.
        if (!touched || (changed && watch.countedAt >= commit)) {
            ++it;
            continue;
        }
        const bool plainCount = !watch.totals && !watch.summarise && watch.last >= 0;
        if (const std::optional<qint64> change
            = plainCount && changed ? countChange(watch.query, *changed) : std::nullopt) {
            if (*change == 0) {
                ++it;
                continue;
            }
            watch.last += *change;
            delivery.count = watch.last;
        } else if (!update(watch, delivery)) {
            ++it;
            continue;
        }
        it = delivery.error ? m_countWatches.erase(it) : std::next(it);
        deliveries.append(delivery);
    }
    if (deliveries.isEmpty())
        return;
    // In the order the counts were asked for, as the other listeners are.
    std::sort(deliveries.begin(), deliveries.end(),
              [](const CountDelivery &a, const CountDelivery &b) { return a.id < b.id; });
    QMetaObject::invokeMethod(
        this, [this, deliveries] { deliverCounts(deliveries); }, Qt::QueuedConnection);
}

void EmbeddedBackend::deliverCounts(const QList<CountDelivery> &deliveries)
{
    QPointer<EmbeddedBackend> self(this);
    for (const CountDelivery &d : deliveries) {
        const auto it = m_countListeners.constFind(d.id);
        if (it == m_countListeners.cend())
            continue; // removed meanwhile
        const CountCallbacks callbacks = it.value();
        if (d.error) {
            removeListener(d.id);
            if (callbacks.onError)
                callbacks.onError(*d.error);
        } else if (callbacks.onSummary) {
            callbacks.onSummary(d.summary);
        } else if (callbacks.onCount) {
            callbacks.onCount(d.count);
        }
        if (!self)
            return;
    }
}

int EmbeddedBackend::queryListenersOn(const QString &collectionPath) const
{
    int n = 0;
    for (const Callbacks &callbacks : m_listeners)
        n += callbacks.onQuery && callbacks.collection == collectionPath ? 1 : 0;
    return n;
}

int EmbeddedBackend::countListenersOn(const QString &collectionPath) const
{
    int n = 0;
    for (const CountCallbacks &callbacks : m_countListeners)
        n += callbacks.collection == collectionPath ? 1 : 0;
    return n;
}

} // namespace veltora::firestore
