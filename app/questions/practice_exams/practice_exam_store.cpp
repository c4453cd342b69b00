/*
 * Reads and writes practice exam documents in their collection, each operation wrapping one
 * document or collection call. The query builder looks up the database instance and returns
 * nothing when there is none. The awaited operations reach the database through the backends
 * instead.
 */
#include "app/questions/practice_exams/practice_exam_store.h"

#include "app/services/backends.h"

#include "app/questions/practice_exams/practice_exam.h"
#include "platform/firestore/firestore.h"

namespace veltora::questions {

using firestore::Firestore;
using firestore::Map;

namespace {

firestore::CollectionReference exams()
{
    return services::Backends::database().collection(PracticeExam::collection);
}

} // namespace

std::optional<firestore::Query> PracticeExamStore::latestReleaseFirst()
{
    Firestore *db = Firestore::instance();
    if (!db)
        return std::nullopt;
    // true requests descending order, putting the latest release first.
    return db->collection(PracticeExam::collection).orderBy(QStringLiteral("releaseDate"), true);
}

QCoro::Task<std::optional<Map>> PracticeExamStore::fetch(QString id)
{
    const firestore::DocumentReference ref = exams().doc(id);
    const firestore::DocumentSnapshot snapshot = co_await ref.get();
    // A missing document yields nullopt rather than an empty map, so callers can tell a deleted
    // exam from a blank one.
    if (!snapshot.exists())
        co_return std::nullopt;
    co_return snapshot.data();
}

QCoro::Task<QString> PracticeExamStore::add(Map data)
{
    const firestore::CollectionReference collection = exams();
    const firestore::DocumentReference added = co_await collection.add(data);
    co_return added.id();
}

QCoro::Task<void> PracticeExamStore::update(QString id, Map fields)
{
    const firestore::DocumentReference ref = exams().doc(id);
    co_await ref.update(fields);
}

QCoro::Task<void> PracticeExamStore::remove(QString id)
{
    const firestore::DocumentReference ref = exams().doc(id);
    co_await ref.remove();
}

} // namespace veltora::questions
