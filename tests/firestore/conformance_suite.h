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
};

/// One backend under test: a name for the test titles and a way to make a fresh one.
struct ConformanceBackend
{
    std::string name;
    std::function<std::unique_ptr<FirestoreBackend>()> create;
    QSet<Capability> lacks;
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
    static QStringList ids(const QuerySnapshot &snapshot);
    QStringList idsOf(const Query &query) { return ids(await(query.get())); }
    /// Writes documents (id -> fields) into a collection in one batch.
    void seed(const QString &collectionPath, const QList<QPair<QString, Map>> &docs);
    static bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);
    /// The sentinel of "nothing more arrives": writes a marker document and waits until
    /// a listener of its own has it. Listeners deliver in commit order, so by then every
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
