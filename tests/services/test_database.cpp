/*
 * Backs TestDatabase with an embedded store file in its temporary folder and makes it the
 * process-wide Firestore instance while the object lives. Each helper blocks on one operation
 * through catching or catchingVoid. These turn a FirestoreException into a test failure plus a
 * default result, so a failed step is reported where it happened and the caller still gets a value
 * to work with.
 */
#include "tests/services/test_database.h"

#include "platform/firestore/embedded_backend.h"

#include <gtest/gtest.h>

namespace veltora::test {

namespace {

/// Runs one database step to its end; a raised error fails the test instead of
/// leaving the wait without an end.
template<typename T>
QCoro::Task<T> catching(QCoro::Task<T> step)
{
    try {
        T value = co_await step;
        co_return value;
    } catch (const firestore::FirestoreException &e) {
        ADD_FAILURE() << "database step failed: " << e.text().toStdString();
        co_return T();
    }
}

QCoro::Task<bool> catchingVoid(QCoro::Task<void> step)
{
    try {
        co_await step;
        co_return true;
    } catch (const firestore::FirestoreException &e) {
        ADD_FAILURE() << "database step failed: " << e.text().toStdString();
        co_return false;
    }
}

} // namespace

// m_dir is declared before m_db, so the folder exists before the backend opens store.db inside it.
TestDatabase::TestDatabase()
    : m_db(std::make_unique<firestore::Firestore>(
        std::make_unique<firestore::EmbeddedBackend>(m_dir.filePath(QStringLiteral("store.db")))))
{
    firestore::Firestore::setInstance(m_db.get());
}

TestDatabase::~TestDatabase()
{
    // The global instance is cleared here, before m_db frees the database after this body runs, so
    // the global does not keep pointing at it.
    firestore::Firestore::setInstance(nullptr);
}

firestore::DocumentSnapshot TestDatabase::get(const QString &path) const
{
    return QCoro::waitFor(catching(m_db->doc(path).get()));
}

void TestDatabase::set(const QString &path, const firestore::Map &fields) const
{
    QCoro::waitFor(catchingVoid(m_db->doc(path).set(fields)));
}

void TestDatabase::remove(const QString &path) const
{
    QCoro::waitFor(catchingVoid(m_db->doc(path).remove()));
}

QList<firestore::DocumentSnapshot> TestDatabase::all(const QString &collection) const
{
    return QCoro::waitFor(catching(m_db->collection(collection).get())).docs();
}

} // namespace veltora::test
