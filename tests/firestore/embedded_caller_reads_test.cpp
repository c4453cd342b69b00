/*
 * Checks that the embedded backend answers some reads on the caller's thread, and that those
 * answers match what the worker would give. Store keeps a raw pointer to its backend so each check
 * can compare answeredHere() before and after a single read: a rise of 1 means the caller answered
 * it, no rise means the worker did. The expected results come from QueryEvaluator::apply over full
 * snapshots read earlier. The second test checks that reads follow writes still in flight and that
 * a commit from another connection to the same file is seen.
 */
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/embedded_store.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/query_evaluator.h"
#include "platform/store_file/store_damage.h"
#include "tests/firestore/await_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veltora::firestore {
namespace {

using conformance::awaitTask;

// The paths are joined in order into one string, so EXPECT_EQ shows a readable diff and also
// catches a wrong order.
std::string pathsOf(const QList<DocumentSnapshot> &docs)
{
    QStringList out;
    for (const DocumentSnapshot &d : docs)
        out << d.path();
    return out.join(QLatin1Char(',')).toStdString();
}

/// A store whose backend the test can ask which reads it answered on its own thread.
struct Store
{
    // The pointer is taken before ownership moves into the Firestore, and it stays valid only
    // while db holds the backend.
    explicit Store(const QString &file)
    {
        auto made = std::make_unique<EmbeddedBackend>(file);
        backend = made.get();
        db = std::make_unique<Firestore>(std::move(made));
    }
    EmbeddedBackend *backend = nullptr;
    std::unique_ptr<Firestore> db;
};

// Every field is derived from i. For example, i=3 gives team "rare" (3%20==3), level 3, tags [0,3]
// and group 0, while i=23 gives team "rare", level 2, tags [2,3] and group 1.
Map member(int i)
{
    return {{"email", QStringLiteral("m%1@example.org").arg(i)},
            {"team", i % 20 == 3 ? "rare" : "common"},
            {"level", qint64(i % 7)},
            {"name", QStringLiteral("Üye %1").arg(i % 11)},
            {"tags", Array{qint64(i % 3), qint64(i % 5)}},
            {"group", qint64(i / 16)}};
}

TEST(EmbeddedCallerReads, LookupsAnswerOnTheCallersThreadAsTheWorkerWould)
{
    // Small members, a large one (decoded on the worker alone), and members in
    // sub-collections for a collection group.
    QTemporaryDir dir;
    Store store(dir.filePath("reads.db"));
    Firestore &db = *store.db;
    WriteBatch batch = db.batch();
    // Ids are padded to three digits (u000 to u079), which is why "members/u007" exists below.
    for (int i = 0; i < 80; ++i)
        batch.set(db.doc(QStringLiteral("members/u%1").arg(i, 3, 10, QLatin1Char('0'))), member(i));
    Map large = member(500);
    large["bio"] = QString(4000, QLatin1Char('x'));
    batch.set(db.doc("members/large"), large);
    for (int i = 0; i < 6; ++i)
        batch.set(db.doc(QStringLiteral("teams/t%1/members/s%1").arg(i)), member(i));
    // Groups 0 to 4 have 16 members each (as many as are read here); group 4 one more.
    batch.set(db.doc("members/v999"), member(79));
    awaitTask(batch.commit());
    const QList<DocumentSnapshot> members = awaitTask(db.collection("members").get()).docs();
    const QList<DocumentSnapshot> group = awaitTask(db.collectionGroup("members").get()).docs();
    // 82 members are the 80 numbered ones plus large and v999; the group adds the 6 sub-collection
    // members, giving 88.
    ASSERT_EQ(members.size(), 82);
    ASSERT_EQ(group.size(), 88);

    const CollectionReference c = db.collection("members");
    struct Case
    {
        const char *name;
        Query query;
        bool here;
    };
    // The here flag is the expected split: equality lookups with up to 16 small results are
    // answered on the caller's thread, while the cases the names mark as the worker's must leave
    // the counter unchanged. "a few and another filter" matches nothing, because the only rare
    // member with level at least 3 is u003, whose tags are [0,3].
    const QList<Case> cases = {
        {"one member by email", c.where("email", "==", "m42@example.org"), true},
        {"no member by email", c.where("email", "==", "nobody@example.org"), true},
        {"a field no document has", c.where("nickname", "==", "m42"), true},
        {"one member, not the sub-collection's", c.where("email", "==", "m3@example.org"), true},
        {"as many as are read here", c.where("group", "==", 3).orderBy("email"), true},
        {"one more than are read here: the worker's", c.where("group", "==", 4), false},
        {"a few, ordered and cut", c.where("team", "==", "rare").orderBy("name", true).limit(2),
         true},
        {"a few and another filter",
         c.where("team", "==", "rare").where("level", ">=", 3).where("tags", "array-contains", 1),
         true},
        {"the group by email", db.collectionGroup("members").where("email", "==", "m3@example.org"),
         true},
        {"many: the worker's", c.where("team", "==", "common"), false},
        {"a large document: the worker's", c.where("email", "==", "m500@example.org"), false},
        {"no equality: the worker's", c.where("level", ">", 5).limit(3), false},
        {"array-contains: the worker's", c.where("tags", "array-contains", 4), false},
    };
    for (const Case &k : cases) {
        // A collection-group query is evaluated against the group snapshots. Any other query uses
        // the members collection, so m3 matches once here and twice in the group case.
        const bool isGroup = k.query.definition().allDescendants;
        const QList<DocumentSnapshot> expected
            = QueryEvaluator::apply(k.query.definition(), isGroup ? group : members);
        const qint64 before = store.backend->answeredHere();
        const QList<DocumentSnapshot> found = awaitTask(k.query.get()).docs();
        EXPECT_EQ(pathsOf(found), pathsOf(expected)) << k.name;
        EXPECT_EQ(store.backend->answeredHere() - before, k.here ? 1 : 0) << k.name;
        // Only the common prefix is compared, so a size mismatch, already reported by the paths
        // check, cannot index past either list.
        for (qsizetype i = 0; i < std::min(found.size(), expected.size()); ++i)
            EXPECT_EQ(found.at(i).data(), expected.at(i).data()) << k.name;
    }

    // Documents by path: a small one and a missing one here, a large one on the worker.
    const struct
    {
        const char *path;
        bool exists;
        bool here;
    } gets[] = {{"members/u007", true, true}, {"members/none", false, true},
                {"members/large", true, false}};
    for (const auto &g : gets) {
        const qint64 before = store.backend->answeredHere();
        const DocumentSnapshot doc = awaitTask(db.doc(g.path).get());
        EXPECT_EQ(doc.exists(), g.exists) << g.path;
        EXPECT_EQ(store.backend->answeredHere() - before, g.here ? 1 : 0) << g.path;
        if (g.exists) {
            // The stored snapshot from the earlier collection read is the reference for both data
            // and updateTime.
            const auto stored = std::find_if(members.cbegin(), members.cend(),
                                             [&](const DocumentSnapshot &d) {
                                                 return d.path() == QLatin1String(g.path);
                                             });
            ASSERT_NE(stored, members.cend());
            EXPECT_EQ(doc.data(), stored->data()) << g.path;
            EXPECT_EQ(doc.updateTime(), stored->updateTime()) << g.path;
        }
    }

    // Once damage of the file is known, every read is the worker's (which tells it).
    storefile::StoreDamage::report(dir.filePath("reads.db"));
    const qint64 before = store.backend->answeredHere();
    EXPECT_EQ(awaitTask(c.where("email", "==", "m42@example.org").get()).size(), 1);
    EXPECT_TRUE(awaitTask(db.doc("members/u007").get()).exists());
    EXPECT_EQ(store.backend->answeredHere(), before);
}

TEST(EmbeddedCallerReads, AReadSeesEveryWriteMadeBeforeIt)
{
    QTemporaryDir dir;
    Store store(dir.filePath("yours.db"));
    Firestore &db = *store.db;
    const CollectionReference c = db.collection("members");
    awaitTask(c.doc("a").set(member(1)));
    for (int round = 0; round < 25; ++round) {
        const QString email = QStringLiteral("new%1@example.org").arg(round);
        // Written and read at once, the write not awaited yet: the read comes after it.
        QCoro::Task<void> write = c.doc("a").update({{"email", email}, {"round", round}});
        const QList<DocumentSnapshot> found = awaitTask(c.where("email", "==", email).get()).docs();
        ASSERT_EQ(found.size(), 1) << round;
        EXPECT_EQ(found.first().get("round"), Value(round)) << round;
        // This set is likewise not awaited before the get below, so the get must already see the
        // document.
        QCoro::Task<void> remove = c.doc(QStringLiteral("gone%1").arg(round)).set({{"n", 1}});
        EXPECT_TRUE(awaitTask(c.doc(QStringLiteral("gone%1").arg(round)).get()).exists()) << round;
        awaitTask(std::move(write));
        awaitTask(std::move(remove));
        // Once written, read here: the old value is gone, the new one there.
        const qint64 before = store.backend->answeredHere();
        EXPECT_TRUE(awaitTask(c.where("email", "==", "m1@example.org").get()).empty());
        EXPECT_EQ(awaitTask(c.where("email", "==", email).get()).size(), 1);
        EXPECT_EQ(store.backend->answeredHere() - before, 2);
    }

    // A write of another connection to the file is seen as soon as it is committed.
    Store other(dir.filePath("yours.db"));
    awaitTask(other.db->doc("members/gone3").remove());
    const qint64 before = store.backend->answeredHere();
    // The first store answers this on the caller's thread (a rise of 1) and still sees the other
    // connection's delete.
    EXPECT_FALSE(awaitTask(c.doc("gone3").get()).exists());
    EXPECT_EQ(store.backend->answeredHere() - before, 1);
}

} // namespace
} // namespace veltora::firestore
