/*
 * Gives each live list test its own embedded store in a temporary directory, plus helpers that
 * write to it and wait until each write completes. Writes and one-time reads run QCoro tasks to
 * the end with QCoro::waitFor, and a thrown std::exception becomes a test failure carrying its
 * message. damage opens the same database file directly to spoil a stored document.
 */
#include "tests/live_list/live_store_fixture.h"
#include "tests/stubs/spoilt_document.h"

#include "platform/firestore/embedded_backend.h"

#include <QCoroTask>

#include <sqlite3.h>

namespace veltora::test {

using firestore::DocumentSnapshot;
using firestore::Map;

void LiveStoreFixture::SetUp()
{
    // Without the temporary directory there is no file for the store.
    ASSERT_TRUE(dir.isValid());
    db = std::make_unique<firestore::Firestore>(
        std::make_unique<firestore::EmbeddedBackend>(dir.filePath(QStringLiteral("store.db"))));
}

void LiveStoreFixture::TearDown()
{
    // Closes the store at the end of each test, before the temporary directory goes.
    db.reset();
}

firestore::CollectionReference LiveStoreFixture::items() const
{
    return db->collection(QStringLiteral("items"));
}

firestore::Query LiveStoreFixture::byRank() const
{
    return items().orderBy(QStringLiteral("rank"));
}

void LiveStoreFixture::await(QCoro::Task<void> task)
{
    QString error;
    // The wrapper coroutine catches whatever the task throws and keeps the message for the check
    // below.
    QCoro::waitFor([](QCoro::Task<void> t, QString &e) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception &ex) {
            e = QString::fromUtf8(ex.what());
        }
    }(std::move(task), error));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
}

void LiveStoreFixture::put(const QList<QPair<QString, Map>> &documents)
{
    firestore::WriteBatch batch = db->batch();
    for (const auto &[id, data] : documents)
        batch.set(items().doc(id), data);
    await(batch.commit());
}

void LiveStoreFixture::putMany(int count, const Map &extra)
{
    // Documents are written 500 per batch; for example, a count of 1200 gives batches 0–499,
    // 500–999 and 1000–1199.
    for (int first = 0; first < count; first += 500) {
        QList<QPair<QString, Map>> documents;
        for (int i = first; i < qMin(count, first + 500); ++i) {
            Map data = extra;
            // Inserting `rank` replaces any rank given in extra.
            data.insert(QStringLiteral("rank"), i);
            // Ids are padded to five digits, d00000, d00001 and so on, so id order matches rank
            // order.
            documents.append({QStringLiteral("d%1").arg(i, 5, 10, QLatin1Char('0')), data});
        }
        put(documents);
    }
}

void LiveStoreFixture::update(const QString &id, const Map &fields)
{
    await(items().doc(id).update(fields));
}

void LiveStoreFixture::remove(const QStringList &ids)
{
    firestore::WriteBatch batch = db->batch();
    for (const QString &id : ids)
        batch.remove(items().doc(id));
    await(batch.commit());
}

QList<DocumentSnapshot> LiveStoreFixture::fresh(const firestore::Query &query)
{
    QList<DocumentSnapshot> docs;
    QString error;
    QCoro::waitFor(
        [](firestore::Query q, QList<DocumentSnapshot> &out, QString &e) -> QCoro::Task<> {
            try {
                const firestore::QuerySnapshot snapshot = co_await q.get();
                out = snapshot.docs();
            } catch (const std::exception &ex) {
                e = QString::fromUtf8(ex.what());
            }
        }(query, docs, error));
    // A failed read is reported without stopping the test, and an empty list is returned.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return docs;
}

void LiveStoreFixture::damage(const QString &id)
{
    // Names the document as items/<id> inside the store's own file.
    spoilStoredDocument(dir.filePath(QStringLiteral("store.db")), QStringLiteral("items/") + id);
}

} // namespace veltora::test
