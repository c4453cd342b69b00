/*
 * Keeps documents in a path-keyed map with a private clock and plays the backend for facade tests.
 * A commit applies its writes in order to a copy of the map, and swaps the copy in only when every
 * write has passed, so a failed precondition leaves the stored documents unchanged. All writes in
 * one commit share a single timestamp. Listeners get a snapshot as soon as they register and again
 * after every successful commit, whether or not their data changed.
 */
#pragma once

// A small in-memory backend for testing the facade: it applies writes with WriteApplier,
// checks update-time preconditions, answers queries with QueryEvaluator and calls
// listeners synchronously. It counts backend calls so tests can prove nothing was sent.

#include "platform/firestore/firestore_backend.h"
#include "platform/firestore/query_evaluator.h"
#include "platform/firestore/write_applier.h"

#include <QMap>

#include <functional>

namespace veltora::firestore::test {

class MemoryBackend : public FirestoreBackend
{
public:
    struct Stored
    {
        Map data;
        Timestamp createTime;
        Timestamp updateTime;
    };

    QMap<QString, Stored> docs;
    int commits = 0;
    // Only getDocument raises this; runQuery, runCount and listeners read the map without
    // counting.
    int reads = 0;
    QList<int> removedListeners;
    QList<Write> lastWrites;
    /// Runs at the start of every commit (e.g. to simulate another writer).
    std::function<void()> beforeCommit;

    DocumentSnapshot snapshot(const QString &path) const
    {
        auto it = docs.constFind(path);
        if (it == docs.cend())
            return DocumentSnapshot(path, false);
        return DocumentSnapshot(path, true, it->data, it->createTime, it->updateTime);
    }

    /// A write that bypasses the facade, as another client would make it.
    void writeDirectly(const QString &path, const Map &data)
    {
        // Unlike commit, this neither calls listeners nor touches the counters, so a test sees the
        // change only by reading again or after the next commit notifies.
        const Timestamp now = nextTime();
        Stored &s = docs[path];
        // docs[path] inserts a Stored with default timestamps for a new path, so a default
        // createTime marks a first write.
        if (s.createTime == Timestamp())
            s.createTime = now;
        s.data = data;
        s.updateTime = now;
    }

    QCoro::Task<DocumentSnapshot> getDocument(QString path) override
    {
        ++reads;
        co_return snapshot(path);
    }

    QCoro::Task<QuerySnapshot> runQuery(QueryDefinition query) override
    {
        co_return QuerySnapshot(evaluate(query));
    }

    QCoro::Task<qint64> runCount(QueryDefinition query) override
    {
        co_return qint64(evaluate(query).size());
    }

    QCoro::Task<void> commit(QList<Write> writes) override
    {
        if (beforeCommit)
            beforeCommit();
        // Counted and recorded before any precondition is checked, so a commit that throws still
        // raises commits and replaces lastWrites.
        ++commits;
        lastWrites = writes;
        const Timestamp now = nextTime();
        QMap<QString, Stored> next = docs;
        for (const Write &w : writes) {
            // The lookup uses next rather than docs, so a second write to the same path in one
            // batch sees the first write's result, and its precondition compares against this
            // commit's own time.
            auto it = next.constFind(w.path);
            const bool exists = it != next.cend();
            if (w.precondition == Write::Precondition::UpdateTime) {
                const Timestamp seen = exists ? it->updateTime : Timestamp();
                if (seen != w.updateTime)
                    throw FirestoreException("failed-precondition",
                                             "Document " + w.path + " changed.");
            }
            const std::optional<Map> result = WriteApplier::apply(exists
                                                                      ? std::optional<Map>(it->data)
                                                                      : std::nullopt,
                                                                  w, now);
            if (!result) {
                next.remove(w.path);
            } else {
                // A new document gets now as both create and update time; an existing one keeps
                // its createTime.
                Stored s = exists ? *it : Stored{{}, now, now};
                s.data = *result;
                s.updateTime = now;
                next.insert(w.path, s);
            }
        }
        docs = next;
        notify();
        co_return;
    }

    int listenDocument(const QString &path, DocumentCallback onNext, ErrorCallback) override
    {
        // One counter serves both kinds of listener, starting at 1, so removeListener can drop an
        // id from both maps.
        const int id = ++m_lastId;
        m_docListeners.insert(id, {path, onNext});
        // The first snapshot arrives synchronously, before the caller has the id; the error
        // callback is not kept.
        onNext(snapshot(path));
        return id;
    }

    int listenQuery(const QueryDefinition &query, QueryCallback onNext, ErrorCallback) override
    {
        const int id = ++m_lastId;
        m_queryListeners.insert(id, {query, onNext});
        onNext(QuerySnapshot(evaluate(query)));
        return id;
    }

    void removeListener(int id) override
    {
        // Recorded even for unknown or repeated ids, so tests see every removal the facade asked
        // for.
        removedListeners << id;
        m_docListeners.remove(id);
        m_queryListeners.remove(id);
    }

    int listenerCount() const { return int(m_docListeners.size() + m_queryListeners.size()); }

private:
    Timestamp nextTime()
    {
        // Each call moves the clock 1000 nanoseconds on, so every commit and direct write gets a
        // later time than the one before.
        m_clock.nanoseconds += 1000;
        return m_clock;
    }

    QList<DocumentSnapshot> evaluate(const QueryDefinition &query) const
    {
        QList<DocumentSnapshot> all;
        for (auto it = docs.cbegin(); it != docs.cend(); ++it)
            all << snapshot(it.key());
        return QueryEvaluator::apply(query, all);
    }

    void notify()
    {
        // Copies are iterated so a callback that adds or removes listeners cannot disturb the
        // loop; all document listeners run before any query listener.
        const auto docListeners = m_docListeners;
        for (const auto &l : docListeners)
            l.second(snapshot(l.first));
        const auto queryListeners = m_queryListeners;
        for (const auto &l : queryListeners)
            l.second(QuerySnapshot(evaluate(l.first)));
    }

    Timestamp m_clock{1700000000, 0};
    int m_lastId = 0;
    QMap<int, std::pair<QString, DocumentCallback>> m_docListeners;
    QMap<int, std::pair<QueryDefinition, QueryCallback>> m_queryListeners;
};

} // namespace veltora::firestore::test
