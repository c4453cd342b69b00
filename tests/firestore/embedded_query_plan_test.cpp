#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/query_evaluator.h"
#include "tests/firestore/await_task.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veltora::firestore {
namespace {

using conformance::awaitTask;

std::string idsOf(const QList<DocumentSnapshot> &docs)
{
    QStringList out;
    for (const DocumentSnapshot &d : docs)
        out << d.id();
    return out.join(QLatin1Char(',')).toStdString();
}

/// The embedded store answers queries from its index on collections large enough for
/// every way it can plan them; the evaluator over all documents is the reference.
class EmbeddedQueryPlanTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_db = new Firestore(std::make_unique<EmbeddedBackend>(s_dir->filePath("plan.db")));
        QRandomGenerator random(7);
        const QString longPrefix(300, QLatin1Char('q'));
        int id = 0;
        for (int b = 0; b < 6; ++b) {
            WriteBatch batch = s_db->batch();
            for (int i = 0; i < 500; ++i, ++id) {
                Map doc;
                const int g = random.bounded(10);
                doc["team"] = g < 7 ? "a" : g < 9 ? "b" : "c"; // "a" is common, "c" rare
                if (random.bounded(20) != 0)
                    doc["score"] = random.bounded(3) ? Value(qint64(random.bounded(40)))
                                                     : Value(random.bounded(40) + 0.5);
                doc["name"] = random.bounded(10) == 0
                                  ? longPrefix + QString::number(random.bounded(30))
                                  : QStringLiteral("n%1").arg(random.bounded(200));
                Array tags;
                for (int t = random.bounded(4); t > 0; --t)
                    tags << qint64(random.bounded(10));
                doc["tags"] = tags;
                doc["m"] = Map{{"x", random.bounded(100) / 4.0}};
                batch.set(s_db->doc(QStringLiteral("items/d%1").arg(id, 5, 10, QLatin1Char('0'))),
                          doc);
            }
            awaitTask(batch.commit());
        }
        s_all = awaitTask(s_db->collection("items").get()).docs();
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        delete s_dir;
    }

    static QTemporaryDir *s_dir;
    static Firestore *s_db;
    static QList<DocumentSnapshot> s_all;
};

QTemporaryDir *EmbeddedQueryPlanTest::s_dir = nullptr;
Firestore *EmbeddedQueryPlanTest::s_db = nullptr;
QList<DocumentSnapshot> EmbeddedQueryPlanTest::s_all;

TEST_F(EmbeddedQueryPlanTest, AgreesWithTheEvaluator)
{
    ASSERT_EQ(s_all.size(), 3000);
    const CollectionReference items = s_db->collection("items");
    const QString longPrefix(300, QLatin1Char('q'));
    struct Case
    {
        const char *name;
        Query query;
    };
    const QList<Case> cases = {
        {"common equality, ordered, limit",
         items.where("team", "==", "a").orderBy("score", true).limit(7)},
        {"rare equality, ordered, limit", items.where("team", "==", "c").orderBy("score").limit(7)},
        {"two orderBy fields, limit in a tie",
         items.orderBy("score").orderBy("name", true).limit(25)},
        {"order desc, limit", items.orderBy("name", true).limit(40)},
        {"range, ordered, limit",
         items.where("score", ">", 10).where("score", "<=", 20.5).limit(30)},
        {"range on nested field", items.where("m.x", ">=", 12.5).orderBy("m.x").limit(15)},
        {"long values, prefix range",
         items.where("name", ">=", longPrefix + "1").where("name", "<", longPrefix + "2")},
        {"long value equality", items.where("name", "==", longPrefix + "7")},
        {"array-contains, ordered",
         items.where("tags", "array-contains", 3).orderBy("score").limit(20)},
        {"array-contains-any", items.where("tags", "array-contains-any", Array{1, 8}).limit(50)},
        {"in, ordered", items.where("team", "in", Array{"b", "c"}).orderBy("name").limit(33)},
        {"not-in", items.where("team", "not-in", Array{"a"}).limit(40)},
        {"!=", items.where("score", "!=", 5).limit(40)},
        {"or", items
                   .where(Filter::orOf(
                       {Filter::where("team", "==", "c"), Filter::where("score", "==", 3)}))
                   .limit(60)},
        {"equality and range", items.where("team", "==", "b").where("score", ">=", 30)},
        {"no order, limit", items.limit(17)},
        {"everything", items},
    };
    for (const Case &c : cases) {
        const QList<DocumentSnapshot> expected = QueryEvaluator::apply(c.query.definition(), s_all);
        EXPECT_EQ(idsOf(awaitTask(c.query.get()).docs()), idsOf(expected)) << c.name;
        EXPECT_EQ(awaitTask(c.query.count()), expected.size()) << c.name;
    }
}

TEST(EmbeddedQueryTies, TiesAtTheLimitComeInNameOrder)
{
    // Documents written against their name order: rows with equal keys follow the
    // documents' row ids, so a limit that falls in a tie has to put the tie in name order,
    // whether the tie is read whole, walked in the collection's name order or sorted.
    QTemporaryDir dir;
    Firestore db(std::make_unique<EmbeddedBackend>(dir.filePath("ties.db")));
    for (int b = 0; b < 6; ++b) {
        WriteBatch batch = db.batch();
        for (int n = 0; n < 500; ++n) {
            const int i = 2999 - (b * 500 + n);
            batch.set(db.doc(QStringLiteral("t/d%1").arg(i, 5, 10, QLatin1Char('0'))),
                      {{"bucket", i % 3 == 0 ? "b" : "a"}, {"odd", i % 2 == 1}});
        }
        awaitTask(batch.commit());
    }
    const QList<DocumentSnapshot> all = awaitTask(db.collection("t").get()).docs();
    ASSERT_EQ(all.size(), 3000);
    const CollectionReference t = db.collection("t");
    struct Case
    {
        const char *name;
        Query query;
    };
    const QList<Case> cases = {
        {"large dense tie", t.orderBy("bucket").limit(50)},
        {"tie read whole", t.orderBy("bucket", true).limit(50)},
        {"large tie, most of it", t.orderBy("bucket").limit(1500)},
        {"second tie, descending", t.orderBy("bucket", true).limit(1020)},
        {"tie with a condition", t.where("odd", "==", true).orderBy("bucket").limit(40)},
    };
    for (const Case &c : cases) {
        const QList<DocumentSnapshot> expected = QueryEvaluator::apply(c.query.definition(), all);
        EXPECT_EQ(idsOf(awaitTask(c.query.get()).docs()), idsOf(expected)) << c.name;
    }
}

} // namespace
} // namespace veltora::firestore
