// The embedded backend's live counts, totals and summaries: counted whole beside the worker,
// on a thread with a connection of its own (without reading documents where the index rows
// decide), or summarised there from the fields they read; a count is then kept up from this
// program's commits on the worker, the others made whole again after each commit into the
// collection.
#include "platform/firestore/embedded_backend.h"

#include "platform/firestore/test_hook.h"
#include "platform/store_file/store_damage.h"

#include <QPointer>

#include <algorithm>

namespace veltora::firestore {

namespace {

// The hook set by setBeforeWholeCount. It is shared by every instance, and counted() runs it
// inside each whole count's read of the file.
TestHook s_beforeWholeCount;

/// Whether the document at `path` belongs to the collection (or collection group) that
/// `query` reads.
bool touches(const QueryDefinition &query, const QString &path)
{
    // A document's collection is its path up to the last slash, and a path without a slash belongs
    // to none. For example, "shops/a/orders/o1" is in "shops/a/orders": a group query with
    // collectionId "orders" takes it when its parentPath is empty or "shops/a", but not when it is
    // "shops/b".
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
    // A count drops the limit so that it covers every matching document; summaries and totals keep
    // the query as given.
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
    // Totals travel through the summary path as a QVariant; this turns them back into Totals for
    // the caller, and does nothing when no callback was given.
    SummaryCallback unwrap = [onNext = std::move(onNext)](const QVariant &totals) {
        if (onNext)
            onNext(totals.value<Totals>());
    };
    return startCount({{}, std::move(unwrap), std::move(onError), query.collectionPath()},
                      std::move(watch));
}

int EmbeddedBackend::startCount(CountCallbacks callbacks, CountWatch watch)
{
    // Ids only grow, so sorting by id in postCounts gives the order in which counts were asked
    // for.
    const int id = ++m_nextListenerId;
    m_countListeners.insert(id, std::move(callbacks));
    // Counted whole after every commit handed to the worker before it (see settle).
    m_worker.start([this, id, watch = std::move(watch)] {
        m_countWatches.insert(id, watch);
        countWhole({id});
    });
    // With a listener now registered, this may start looking for other programs' commits.
    followOthers();
    return id;
}

void EmbeddedBackend::countWhole(const QList<int> &ids)
{
    // Once stopping, nothing is counted; watches already marked as counting stay that way.
    if (m_stopping.load())
        return;
    QList<WholeCount> counts;
    for (int id : ids) {
        const auto it = m_countWatches.find(id);
        if (it == m_countWatches.end())
            continue;
        // From here on, since collects this object's commits that the count may miss; settle later
        // keeps only those past the count's sequence. The counting thread gets a copy of the watch
        // and never reads m_countWatches.
        it->counting = true;
        it->since.clear();
        counts.append({id, it.value()});
    }
    if (counts.isEmpty())
        return;
    // A known damage of the file is told by the worker, as every read's.
    if (storefile::StoreDamage::isReported(m_path)) {
        // The count runs on the worker with its own store and is settled at once, with no second
        // thread.
        settle(counted(*m_store, counts));
        return;
    }
    beside([this, counts](EmbeddedStore *store) {
        if (!store)
            return; // going away: no one waits for the answers
        const WholeCounted answers = counted(*store, counts);
        // Answers go back to the worker because settle changes m_countWatches, which belongs to it
        // alone.
        m_worker.start([this, answers] { settle(answers); });
    });
}

EmbeddedBackend::WholeCounted EmbeddedBackend::counted(EmbeddedStore &store,
                                                       const QList<WholeCount> &counts)
{
    // There is one answer per count, in the same order, made before reading so that a failure of
    // the whole read can mark each of them.
    WholeCounted out;
    for (const WholeCount &c : counts) {
        CountDelivery answer;
        answer.id = c.id;
        out.answers.append(answer);
    }
    // A FirestoreException is kept as it is; any other exception becomes an "internal" one
    // carrying its message.
    const auto failed = [](CountDelivery &answer, const std::exception &e) {
        const auto *known = dynamic_cast<const FirestoreException *>(&e);
        answer.error = known ? *known
                             : FirestoreException(QStringLiteral("internal"),
                                                  QString::fromUtf8(e.what()));
    };
    try {
        out.sequence = store.readAtOnce([&] {
            s_beforeWholeCount.run();
            for (qsizetype i = 0; i < counts.size(); ++i) {
                const CountWatch &watch = counts.at(i).watch;
                CountDelivery &answer = out.answers[i];
                // A failure here spoils only this count's answer; a failure of readAtOnce itself
                // reaches the outer catch and fails every answer.
                try {
                    if (watch.totals)
                        answer.summary = QVariant::fromValue(store.runTotals(watch.query,
                                                                             *watch.totals));
                    else if (watch.summarise)
                        answer.summary = watch.summarise(store.runProjected(watch.query,
                                                                            watch.fields));
                    else
                        answer.count = store.runCount(watch.query);
                } catch (const std::exception &e) {
                    failed(answer, e);
                }
            }
        });
    } catch (const std::exception &e) {
        for (CountDelivery &answer : out.answers)
            failed(answer, e);
    }
    return out;
}

void EmbeddedBackend::settle(const WholeCounted &counted)
{
    QList<CountDelivery> deliveries;
    QList<int> again;
    // The answer is taken by value so its count can be adjusted for commits the count did not see.
    for (CountDelivery answer : counted.answers) {
        const auto it = m_countWatches.find(answer.id);
        if (it == m_countWatches.end())
            continue; // removed meanwhile
        CountWatch &watch = it.value();
        watch.counting = false;
        const auto since = std::exchange(watch.since, {});
        // A failed count drops its watch, and its error is always handed on; deliverCounts then
        // removes the listener.
        if (answer.error) {
            m_countWatches.erase(it);
            deliveries.append(answer);
            continue;
        }
        // Other programs' commits it may have missed, or this object's that it did not
        // see and that cannot be added: counted again once this answer is handed on.
        bool stale = watch.wanted > counted.sequence;
        // Worked case: the count read sequence 10 and found 5, and since holds (9,+1), (11,+1) and
        // (12,none). Entry 9 is skipped, 11 makes the count 6, and 12 marks it stale. through ends
        // at 12, 6 is delivered if new, and the count is made again.
        watch.through = counted.sequence;
        // Entries for totals and summaries carry no change, so any later commit of this object
        // makes them stale.
        for (const auto &[sequence, change] : since) {
            if (sequence <= counted.sequence)
                continue; // seen by the count
            watch.through = std::max(watch.through, sequence);
            if (change)
                answer.count += *change;
            else
                stale = true;
        }
        if (stale)
            again.append(answer.id);
        // Only answers that differ from the last one delivered are handed on. A watch's first
        // answer always counts as new, since last starts at -1 and lastSummary and lastTotals
        // start empty.
        bool news = true;
        if (watch.totals) {
            Totals totals = answer.summary.value<Totals>();
            news = !watch.lastTotals || !(*watch.lastTotals == totals);
            watch.lastTotals = std::move(totals);
        } else if (watch.summarise) {
            news = !watch.lastSummary.isValid() || !(answer.summary == watch.lastSummary);
            watch.lastSummary = answer.summary;
        } else {
            news = answer.count != watch.last;
            watch.last = answer.count;
        }
        if (news)
            deliveries.append(answer);
    }
    // The value found is posted before the stale watches are counted again, so listeners see it in
    // the meantime; an empty again list makes countWhole return at once.
    postCounts(deliveries);
    countWhole(again);
}

std::optional<qint64> EmbeddedBackend::countChange(
    const QueryDefinition &query, const QList<EmbeddedStore::CommittedDocument> &changed)
{
    // Each touching document adds 1 if its new content is counted and takes 1 away if its old
    // content was. A deleted document has no fields and counts as 0. So a document edited out of
    // the query gives 0 - 1 = -1, and one unknown earlier content voids the whole change.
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
                              qint64 sequence)
{
    // Ids are sorted so that whole counts are asked for in listener order.
    QList<int> ids = m_countWatches.keys();
    std::sort(ids.begin(), ids.end());
    QList<CountDelivery> deliveries;
    QList<int> whole;
    for (int id : std::as_const(ids)) {
        CountWatch &watch = m_countWatches[id];
        // Every watch is marked, whether touched or not. wanted keeps the highest sequence, so
        // that a count already under way that read before it is made again in settle.
        if (!changed) {
            // Another program's commits: not told apart, the count is made whole again.
            watch.wanted = std::max(watch.wanted, sequence);
            if (!watch.counting)
                whole.append(id);
            continue;
        }
        bool touched = false;
        // Watches whose collection the commit did not touch keep their value and their through.
        for (qsizetype i = 0; !touched && i < changed->size(); ++i)
            touched = touches(watch.query, changed->at(i).path);
        if (!touched)
            continue;
        // Only a plain count can be adjusted by a difference; totals and summaries are always made
        // whole again.
        const std::optional<qint64> change = watch.plainCount()
                                                 ? countChange(watch.query, *changed)
                                                 : std::nullopt;
        if (watch.counting) {
            // Whether the count on its way saw the commit is known when it comes back.
            watch.since.append({sequence, change});
            continue;
        }
        if (sequence <= watch.through)
            continue; // counted whole since the commit: it holds its documents
        if (!change) {
            whole.append(id);
            continue;
        }
        // through moves even when the change is 0, so a later whole count of an earlier moment is
        // not taken for newer. Example: last 5 and change +2 deliver 7.
        watch.through = sequence;
        if (*change == 0)
            continue;
        watch.last += *change;
        CountDelivery delivery;
        delivery.id = id;
        delivery.count = watch.last;
        deliveries.append(delivery);
    }
    postCounts(deliveries);
    countWhole(whole);
}

void EmbeddedBackend::postCounts(QList<CountDelivery> deliveries)
{
    if (deliveries.isEmpty())
        return;
    // In the order the counts were asked for, as the other listeners are.
    std::sort(deliveries.begin(), deliveries.end(),
              [](const CountDelivery &a, const CountDelivery &b) { return a.id < b.id; });
    // This is queued to this object's thread because it is called from the worker.
    QMetaObject::invokeMethod(
        this, [this, deliveries] { deliverCounts(deliveries); }, Qt::QueuedConnection);
}

void EmbeddedBackend::setBeforeWholeCount(std::function<void()> hook)
{
    s_beforeWholeCount.set(std::move(hook));
}

void EmbeddedBackend::deliverCounts(const QList<CountDelivery> &deliveries)
{
    // A callback may destroy this object, so the pointer is checked after each delivery and the
    // loop stops if it is gone.
    QPointer<EmbeddedBackend> self(this);
    for (const CountDelivery &d : deliveries) {
        const auto it = m_countListeners.constFind(d.id);
        if (it == m_countListeners.cend())
            continue; // removed meanwhile
        // The callbacks are copied because removeListener erases the entry before onError is
        // called.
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
    // This compares the collection path stored when the count, summary or totals listener was
    // started.
    for (const CountCallbacks &callbacks : m_countListeners)
        n += callbacks.collection == collectionPath ? 1 : 0;
    return n;
}

} // namespace veltora::firestore
