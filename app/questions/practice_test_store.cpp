/*
 * Reads and writes practice test documents: a newest-first query, adds, single and bulk removals,
 * a pending-approval query, a document listener and two transactional updates. decide and edit
 * each run a transaction whose body reads the test, checks it and writes only when the check
 * passes. What the body found is reported in a result object.
 */
#include "app/questions/practice_test_store.h"

#include "app/services/backends.h"

#include "app/questions/practice_test.h"
#include "app/questions/test_status.h"
#include "platform/firestore/firestore.h"

namespace veltora::questions {

using firestore::Firestore;
using firestore::FirestoreException;
using firestore::Map;

namespace {

// Looked up on every use, never kept across an await: the database may close meanwhile.
Firestore &database()
{
    return services::Backends::database();
}

} // namespace

std::optional<firestore::Query> PracticeTestStore::newestFirst()
{
    Firestore *db = Firestore::instance();
    if (!db)
        return std::nullopt;
    // Returns nothing when no database exists; true orders by creation time descending.
    return db->collection(PracticeTest::collection).orderBy(QStringLiteral("createdAt"), true);
}

QCoro::Task<QString> PracticeTestStore::add(Map data)
{
    const firestore::CollectionReference tests = database().collection(PracticeTest::collection);
    const firestore::DocumentReference added = co_await tests.add(data);
    co_return added.id();
}

QCoro::Task<PracticeTestStore::Decision> PracticeTestStore::decide(QString id,
                                                                   QString expectedStatus,
                                                                   Map fields)
{
    const firestore::DocumentReference ref = database().collection(PracticeTest::collection).doc(id);
    Decision decision;
    // The body runs again when the test changed between its read and the commit, so each
    // run starts from a clean outcome.
    const std::function<QCoro::Task<void>(firestore::Transaction &)> body =
        [&](firestore::Transaction &tx) -> QCoro::Task<void> {
        decision = Decision();
        const firestore::DocumentSnapshot snapshot = co_await tx.get(ref);
        // A deleted test leaves written false and current empty, which tells the caller the test
        // is gone.
        if (!snapshot.exists())
            co_return;
        // The check uses derivedStatus, so a test with no status field is judged by its approved
        // flag. On a mismatch, such as expecting pending approval while the stored status is
        // already approved, the fresh fields are returned and nothing is written.
        if (PracticeTest::fromData(id, snapshot.data()).derivedStatus() != expectedStatus) {
            decision.current = snapshot.data();
            co_return;
        }
        tx.update(ref, fields);
        decision.written = true;
    };
    // A named body: GCC 12 destroys temporaries of a co_await twice.
    co_await database().runTransaction(body);
    co_return decision;
}

QCoro::Task<void> PracticeTestStore::remove(QString id)
{
    const firestore::DocumentReference ref = database().collection(PracticeTest::collection).doc(id);
    co_await ref.remove();
}

QCoro::Task<std::optional<Map>> PracticeTestStore::fetch(QString id)
{
    const firestore::DocumentReference ref = database().collection(PracticeTest::collection).doc(id);
    const firestore::DocumentSnapshot snapshot = co_await ref.get();
    if (!snapshot.exists())
        co_return std::nullopt;
    co_return snapshot.data();
}

QCoro::Task<PracticeTestStore::Edit> PracticeTestStore::edit(QString id, EditBuilder build)
{
    const firestore::DocumentReference ref = database().collection(PracticeTest::collection).doc(id);
    Edit edit;
    const std::function<QCoro::Task<void>(firestore::Transaction &)> body =
        [&](firestore::Transaction &tx) -> QCoro::Task<void> {
        edit = Edit();
        const firestore::DocumentSnapshot snapshot = co_await tx.get(ref);
        // As in decide, a missing test yields an empty Edit.
        if (!snapshot.exists())
            co_return;
        edit.current = snapshot.data();
        // The builder sees the fields read inside the transaction and returns nullopt to skip the
        // write; current is reported either way. The builder runs again whenever the body reruns.
        const std::optional<Map> fields = build(snapshot.data());
        if (!fields)
            co_return;
        tx.update(ref, *fields);
        edit.written = true;
    };
    // A named body: GCC 12 destroys temporaries of a co_await twice.
    co_await database().runTransaction(body);
    co_return edit;
}

QCoro::Task<int> PracticeTestStore::removeAll()
{
    const firestore::CollectionReference tests = database().collection(PracticeTest::collection);
    // The whole collection is read once, so tests added after this read are not removed.
    const firestore::QuerySnapshot all = co_await tests.get();
    int removed = 0;
    while (removed < all.size()) {
        firestore::WriteBatch batch = database().batch();
        // Each batch takes at most kBatchLimit deletions and the last takes the remainder. An
        // empty collection commits no batch and returns 0.
        const int end = qMin(removed + kBatchLimit, all.size());
        for (int i = removed; i < end; ++i)
            batch.remove(tests.doc(all.docs().at(i).id()));
        // Batches commit one after another; a failing commit throws out of the loop, after the
        // earlier batches are already applied.
        co_await batch.commit();
        removed = end;
    }
    co_return removed;
}

firestore::Query PracticeTestStore::pendingApproval()
{
    // Matches only the stored status text, so a test with no status field is not listed here.
    return database()
        .collection(PracticeTest::collection)
        .where(QStringLiteral("status"), QStringLiteral("=="), TestStatus::pendingApproval);
}

firestore::ListenerRegistration PracticeTestStore::watchTest(
    QObject *context, const QString &id,
    std::function<void(const firestore::DocumentSnapshot &)> onNext)
{
    // Each snapshot of the one document is delivered to onNext with context as the receiver; the
    // caller keeps the returned registration.
    return database()
        .collection(PracticeTest::collection)
        .doc(id)
        .addSnapshotListener(context, std::move(onNext));
}

} // namespace veltora::questions
