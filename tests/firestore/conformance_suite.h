#pragma once

#include "platform/firestore/firestore.h"
#include "tests/firestore/await_task.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace veltora::firestore::conformance {

/// Things a backend may not offer; the cases that need them are skipped for it.
enum class Capability {
    FieldDelete,       ///< FieldValue::deleteField in update and merge
    CollectionGroups,  ///< collection-group queries and counts
    SeveralTransforms, ///< more than one transform in one write
    /// A server timestamp holds the commit's own time. Without it (the cloud database) it
    /// holds the time the request came, in milliseconds: not after the commit, and
    /// growing from one write to the next.
    CommitTimeStamps,
    /// Timestamps keep their nanoseconds. Without it (the cloud database) they are kept
    /// in microseconds, the rest cut off.
    NanosecondTimes,
};

/// One backend under test: a name for the test titles and a way to make a fresh one.
struct ConformanceBackend
{
    std::string name;
    std::function<std::unique_ptr<FirestoreBackend>()> create;
    QSet<Capability> lacks;
    /// Why the backend cannot run on this machine (its peer is not installed), or empty;
    /// the text is the message of each skipped case.
    std::function<QString()> unavailable = [] { return QString(); };
};

inline void PrintTo(const ConformanceBackend &backend, std::ostream *out)
{
    *out << backend.name;
}

/// The semantics every backend of the document database shares. Instantiate it with
/// VELTORA_FIRESTORE_CONFORMANCE in a test program that has a QCoreApplication.
class FirestoreConformance : public ::testing::TestWithParam<ConformanceBackend>
{
protected:
    void SetUp() override;
    void TearDown() override;

    bool lacks(Capability capability) const { return GetParam().lacks.contains(capability); }
    Firestore &db() { return *m_db; }
    /// A collection id of this test: backends that share data between tests stay apart.
    QString coll(const QString &name) const { return name + m_suffix; }

    template<typename T>
    static T await(QCoro::Task<T> task)
    {
        return awaitTask(std::move(task));
    }
    /// The error code `body` raises, or "none".
    static QString errorCode(const std::function<void()> &body);
    /// Checks a server timestamp against the time of the commit that wrote it.
    void expectServerTime(const Timestamp &stamped, const Timestamp &commit) const;
    static QStringList ids(const QuerySnapshot &snapshot);
    QStringList idsOf(const Query &query) { return ids(await(query.get())); }
    /// Writes documents (id -> fields) into a collection in one batch.
    void seed(const QString &collectionPath, const QList<QPair<QString, Map>> &docs);
    /// Long enough for a loaded machine and a remote peer: a condition that holds ends it.
    static bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 30000);
    /// The sentinel of "nothing more arrives": writes a marker document, once a listener
    /// of its own has its first state, and waits until that listener has it. Listeners deliver in commit order, so by then every
    /// earlier commit has reached every listener.
    bool markerArrives();

private:
    std::unique_ptr<Firestore> m_db;
    QString m_suffix;
};

} // namespace veltora::firestore::conformance

/// Runs the conformance suite for each ConformanceBackend given. Use it inside
/// namespace veltora::firestore::conformance.
#define VELTORA_FIRESTORE_CONFORMANCE(prefix, ...) \
    INSTANTIATE_TEST_SUITE_P(prefix, FirestoreConformance, ::testing::Values(__VA_ARGS__), \
                             [](const auto &info) { return info.param.name; })

/// Skips the current case when the backend lacks a capability.
#define VELTORA_REQUIRE(capability) \
    if (lacks(::veltora::firestore::conformance::Capability::capability)) \
    GTEST_SKIP() << "backend lacks " #capability
