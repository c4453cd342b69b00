/*
 * Checks that a live list model follows an embedded store query through fine-grained row signals
 * rather than resets. Each test writes through the fixture and waits until the model's rows equal
 * a fresh one-time answer of the same query. It then compares them with a RowMirror that rebuilt
 * the rows from rowsInserted, rowsRemoved, rowsMoved and dataChanged alone. Per-step counts of
 * those signals pin down how each change reached a view. Further tests cover selection kept across
 * moves, client-side filtering and sorting, paging, a partial first page, an empty collection and
 * recovery from a failing read.
 */
#include "app/ui/live_list_model.h"
#include "tests/live_list/live_store_fixture.h"

#include <QItemSelectionModel>
#include <QTest>

#include <functional>

namespace veltora::test {
namespace {

using firestore::DocumentSnapshot;
using firestore::Map;
using firestore::Value;

// Upper bound for each wait on the event loop; expectMatches checks the rows again afterwards, so
// a timeout shows up as a failed comparison.
constexpr int kModelWaitMs = 5000;

/// A copy of the model's rows kept only from its row signals: when it equals a fresh
/// query, the signals told a view everything that changed.
class RowMirror
{
public:
    explicit RowMirror(ui::LiveListModel *model)
        : m_model(model)
    {
        // Each connection uses m_context as its context, so it is dropped when the mirror is
        // destroyed and no lambda runs on a destroyed mirror.
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_context,
                         [this](const QModelIndex &, int first, int last) {
                             // The model already holds the new rows when rowsInserted fires, so
                             // they can be read back by index.
                             for (int row = first; row <= last; ++row)
                                 rows.insert(row, read(row));
                             inserted += last - first + 1;
                         });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &m_context,
                         [this](const QModelIndex &, int first, int last) {
                             rows.remove(first, last - first + 1);
                             removed += last - first + 1;
                         });
        QObject::connect(model, &QAbstractItemModel::rowsMoved, &m_context,
                         [this](const QModelIndex &, int start, int end, const QModelIndex &,
                                int to) {
                             const auto moving = rows.mid(start, end - start + 1);
                             rows.remove(start, moving.size());
                             // `to` is the destination index before the move, as in Qt's
                             // rowsMoved; when moving down, the removal shifts it back by the
                             // block size. Example: rows A B C D with start 0, end 0, to 3:
                             // removing A leaves B C D, at = 3 - 1 = 2, giving B C A D.
                             const int at = to > start ? to - int(moving.size()) : to;
                             for (int i = 0; i < moving.size(); ++i)
                                 rows.insert(at + i, moving.at(i));
                             // Counts rows moved, not rowsMoved signals.
                             moved += int(moving.size());
                         });
        QObject::connect(model, &QAbstractItemModel::dataChanged, &m_context,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             // Rows in the changed range are re-read whole, so a change to any
                             // field reaches the mirror; changed counts rows, not signals.
                             for (int row = from.row(); row <= to.row(); ++row)
                                 rows[row] = read(row);
                             changed += to.row() - from.row() + 1;
                         });
        // A reset or layout change is only counted, not replayed, because the rows cannot be
        // rebuilt from it; expectMatches requires this count to stay zero.
        QObject::connect(model, &QAbstractItemModel::modelReset, &m_context, [this] { ++resets; });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, &m_context,
                         [this] { ++resets; });
    }

    // Called before each step so the counts cover only that step's deliveries; the mirrored rows
    // are kept.
    void clearCounts() { inserted = removed = moved = changed = resets = 0; }

    QList<QPair<QString, Map>> rows;
    int inserted = 0;
    int removed = 0;
    int moved = 0;
    int changed = 0;
    int resets = 0;

private:
    // The id and data of the snapshot the model exposes under SnapshotRole for that row, the path
    // a view reads.
    QPair<QString, Map> read(int row) const
    {
        const auto doc
            = m_model->index(row).data(ui::LiveListModel::SnapshotRole).value<DocumentSnapshot>();
        return {doc.id(), doc.data()};
    }

    ui::LiveListModel *m_model;
    QObject m_context;
};

QList<QPair<QString, Map>> contentOf(const QList<DocumentSnapshot> &docs)
{
    QList<QPair<QString, Map>> rows;
    for (const DocumentSnapshot &doc : docs)
        rows.append({doc.id(), doc.data()});
    return rows;
}

// Reads idAt and snapshotAt rather than role data, so the model's own accessors are checked apart
// from the mirror's SnapshotRole reads.
QList<QPair<QString, Map>> contentOf(const ui::LiveListModel &model)
{
    QList<QPair<QString, Map>> rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append({model.idAt(row), model.snapshotAt(row).data()});
    return rows;
}

QStringList idsOf(const ui::LiveListModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.idAt(row));
    return ids;
}

// Fields of a test document: `rank` orders byRank, and `state` is outside the order and drives the
// filter tests.
Map ranked(int rank, const QString &state = QStringLiteral("open"))
{
    return {{QStringLiteral("rank"), rank}, {QStringLiteral("state"), state}};
}

class LiveListModelTest : public LiveStoreFixture
{
protected:
    /// Waits until the model shows what a fresh `query` answers, then checks that the
    /// mirror built from its signals shows the same.
    void expectMatches(const ui::LiveListModel &model, const RowMirror &mirror,
                       const firestore::Query &query, const char *step)
    {
        // The expected rows are read once, before waiting. The wait's result is ignored because
        // the checks below report any mismatch together with the step name.
        const auto expected = contentOf(fresh(query));
        (void) QTest::qWaitFor([&] { return contentOf(model) == expected; }, kModelWaitMs);
        EXPECT_EQ(contentOf(model), expected) << step;
        EXPECT_EQ(mirror.rows, expected) << step;
        // A reset or layout change since the last clearCounts fails the step, since the row
        // signals alone must describe it.
        EXPECT_EQ(mirror.resets, 0) << step;
    }
};

TEST_F(LiveListModelTest, ScriptedChangesArriveAsRowSignals)
{
    put({{"a", ranked(10)},
         {"b", ranked(20)},
         {"c", ranked(30)},
         {"d", ranked(40)},
         {"e", ranked(50)}});
    ui::LiveListModel model;
    // Before any query is set the model reports Loading, and the first delivery turns it Ready.
    EXPECT_EQ(model.state(), ui::LiveListModel::State::Loading);
    RowMirror mirror(&model);
    model.setQuery(byRank());
    expectMatches(model, mirror, byRank(), "first delivery");
    EXPECT_EQ(model.state(), ui::LiveListModel::State::Ready);

    // Each step: its writes, then how many rows must have been inserted, removed, moved
    // and changed (-1: any number, the mirror decides).
    struct Step
    {
        const char *name;
        std::function<void()> write;
        int inserted;
        int removed;
        int moved;
        int changed;
    };
    // Traced from a10 b20 c30 d40 e50: the first step adds top1, mid25 and end99, then a moves to
    // 100 and e to 0. Deleting b and mid leaves e0 top1 c30 d40 end99 a100, six rows that the
    // reverse step turns around.
    const QList<Step> steps{
        {"insert at the top, middle and end",
         [&] {
             put({{"top", ranked(1)}, {"mid", ranked(25)}, {"end", ranked(99)}});
         },
         3, 0, 0, 0},
        {"change a field that does not order",
         [&] {
             update("c", {{"state", "done"}});
         },
         0, 0, 0, 1},
        {"move one row to the end",
         [&] {
             // A rank change both moves the row and changes its data, hence one move and one
             // change.
             update("a", {{"rank", 100}});
         },
         0, 0, 1, 1},
        {"move one row to the top",
         [&] {
             update("e", {{"rank", 0}});
         },
         0, 0, 1, 1},
        {"delete two rows",
         [&] {
             remove({"b", "mid"});
         },
         0, 2, 0, 0},
        {"reverse the order",
         [&] {
             // Each of the six rows gets new data, hence six changes; how many moves a full
             // reorder takes is left to the model.
             put({{"e", ranked(9)},
                  {"top", ranked(8)},
                  {"c", ranked(7)},
                  {"d", ranked(6)},
                  {"end", ranked(5)},
                  {"a", ranked(4)}});
         },
         0, 0, -1, 6},
        {"insert, delete, change and move at once",
         [&] {
             // One commit, so the four edits can arrive in a single delivery: new is inserted, c
             // is removed, a moves from rank 4 to 50, and both d and a count as changed.
             firestore::WriteBatch batch = db->batch();
             batch.set(items().doc("new"), ranked(5, "fresh"));
             batch.remove(items().doc("c"));
             batch.update(items().doc("d"), {{"state", "done"}});
             batch.update(items().doc("a"), {{"rank", 50}});
             await(batch.commit());
         },
         1, 1, 1, 2},
        {"delete everything",
         [&] {
             remove({"a", "d", "e", "top", "end", "new"});
         },
         0, 6, 0, 0},
        {"insert into an empty list",
         [&] {
             put({{"x", ranked(1)}, {"y", ranked(2)}});
         },
         2, 0, 0, 0},
    };
    // Steps run in order on the same model, each starting from the rows the previous one left.
    for (const Step &step : steps) {
        mirror.clearCounts();
        step.write();
        expectMatches(model, mirror, byRank(), step.name);
        EXPECT_EQ(mirror.inserted, step.inserted) << step.name;
        EXPECT_EQ(mirror.removed, step.removed) << step.name;
        if (step.moved >= 0) {
            EXPECT_EQ(mirror.moved, step.moved) << step.name;
        }
        EXPECT_EQ(mirror.changed, step.changed) << step.name;
    }
}

TEST_F(LiveListModelTest, SelectionFollowsItsDocument)
{
    put({{"a", ranked(10)}, {"b", ranked(20)}, {"c", ranked(30)}});
    ui::LiveListModel model;
    RowMirror mirror(&model);
    model.setQuery(byRank());
    expectMatches(model, mirror, byRank(), "first delivery");
    // The selection model keeps persistent indexes, so it follows b only if the model reports the
    // insert and the move as row signals.
    QItemSelectionModel selection(&model);
    selection.setCurrentIndex(model.index(model.rowOf("b")), QItemSelectionModel::ClearAndSelect);

    // Rows become first, a, c, b, so b goes from row 1 to row 3.
    put({{"first", ranked(1)}});
    update("b", {{"rank", 40}});
    expectMatches(model, mirror, byRank(), "inserted above, moved down");
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(selection.selectedRows().first().data(ui::LiveListModel::IdRole).toString(), "b");
    EXPECT_EQ(selection.currentIndex().row(), model.rowOf("b"));
}

TEST_F(LiveListModelTest, FilterNarrowsRowsAndFollowsChanges)
{
    put({{"a", ranked(1)}, {"b", ranked(2, "done")}, {"c", ranked(3)}, {"d", ranked(4, "done")}});
    ui::LiveListModel model;
    RowMirror mirror(&model);
    // Returns a predicate that keeps documents whose state equals the given one.
    const auto stateIs = [](const QString &state) {
        return [state](const DocumentSnapshot &doc) {
            return doc.get(QStringLiteral("state")) == Value(state);
        };
    };
    // The filter is set before the query, so it already applies to the first delivery.
    model.setFilter(stateIs("open"));
    model.setQuery(byRank());
    const auto openOnes = byRank().where("state", "==", "open");
    const auto doneOnes = byRank().where("state", "==", "done");
    expectMatches(model, mirror, openOnes, "first delivery, open ones");
    // documents() holds every delivered document, four here, while the rows show only the two open
    // ones.
    EXPECT_EQ(model.documents().size(), 4);

    mirror.clearCounts();
    // Two separate writes: b joins the open rows and a leaves them, seen as one insert and one
    // remove rather than a change.
    update("b", {{"state", "open"}});
    update("a", {{"state", "done"}});
    expectMatches(model, mirror, openOnes, "one joins, one leaves");
    EXPECT_EQ(mirror.inserted, 1);
    EXPECT_EQ(mirror.removed, 1);

    mirror.clearCounts();
    // Replacing the filter works on the documents already held, giving the rows a and d.
    model.setFilter(stateIs("done"));
    expectMatches(model, mirror, doneOnes, "the other chip");
    // An empty predicate removes the filter and shows all four documents in query order.
    model.setFilter({});
    expectMatches(model, mirror, byRank(), "no filter");
}

TEST_F(LiveListModelTest, SortOrderReordersRowsWithMovesAndKeepsTheFilter)
{
    put({{"a", ranked(1)}, {"b", ranked(2, "done")}, {"c", ranked(3)}, {"d", ranked(4)}});
    ui::LiveListModel model;
    RowMirror mirror(&model);
    model.setFilter([](const DocumentSnapshot &doc) {
        return doc.get(QStringLiteral("state")) == Value(QStringLiteral("open"));
    });
    model.setQuery(byRank());
    const auto openOnes = byRank().where("state", "==", "open");
    expectMatches(model, mirror, openOnes, "query order");

    // Highest rank first, on the client; the rows move, they are not reset.
    mirror.clearCounts();
    // Open rows a1 c3 d4 become d c a, and because resets are not allowed the moved count must be
    // positive.
    model.setSortOrder([](const DocumentSnapshot &x, const DocumentSnapshot &y) {
        return x.get(QStringLiteral("rank")).toInt() > y.get(QStringLiteral("rank")).toInt();
    });
    // The same open rows in descending rank order, computed by the store, to compare the client
    // sort against.
    const auto newest = items().where("state", "==", "open").orderBy("rank", true);
    expectMatches(model, mirror, newest, "sorted");
    EXPECT_GT(mirror.moved, 0);

    // A later delivery is sorted too.
    update("a", {{"rank", 9}});
    update("b", {{"state", "open"}});
    expectMatches(model, mirror, newest, "a change moves its row");
    // An empty comparator returns to the query's own order, with the filter still applied.
    model.setSortOrder({});
    expectMatches(model, mirror, byRank().where("state", "==", "open"), "query order again");
}

TEST_F(LiveListModelTest, LoadMoreKeepsTheRowsShown)
{
    // Seven documents with ranks 0 to 6.
    putMany(7);
    ui::LiveListModel model;
    RowMirror mirror(&model);
    // Pages of three give 3, then 6, then all 7, since the last page holds only one document.
    model.setPageSize(3);
    model.setQuery(byRank());
    expectMatches(model, mirror, byRank().limit(3), "first page");
    EXPECT_TRUE(model.canLoadMore());

    mirror.clearCounts();
    model.loadMore();
    expectMatches(model, mirror, byRank().limit(6), "second page");
    // Loading more appends the next page and does not remove and reinsert the rows already shown.
    EXPECT_EQ(mirror.removed, 0);
    EXPECT_EQ(mirror.inserted, 3);
    EXPECT_TRUE(model.canLoadMore());

    model.loadMore();
    expectMatches(model, mirror, byRank(), "last page");
    EXPECT_FALSE(model.canLoadMore());
}

TEST_F(LiveListModelTest, FirstPageIsShownBeforeTheWholeQueryIsRead)
{
    // Each case gives how many documents exist, the first page size, and the rows and partial flag
    // expected on the first delivery.
    const struct
    {
        const char *name;
        int documents;
        int firstPage;
        int firstRows; ///< rows of the first delivery
        bool firstPartial;
    } cases[] = {
        {"more documents than the first page", 7, 3, 3, true},
        {"the first page is the whole", 2, 3, 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList stored;
        // Each case starts from an empty collection, so documents from an earlier case do not
        // count.
        for (const DocumentSnapshot &doc : fresh(items()))
            stored.append(doc.id());
        remove(stored);
        putMany(c.documents);
        ui::LiveListModel model;
        RowMirror mirror(&model);
        QList<QPair<int, bool>> deliveries; // rows and partial, at each delivery
        // Records each delivery. canLoadMore must stay false throughout, because here the first
        // page is followed by the whole query rather than by paging.
        QObject::connect(&model, &ui::LiveListModel::delivered, &model, [&] {
            deliveries.append({model.rowCount(), model.isPartial()});
            EXPECT_FALSE(model.canLoadMore());
        });
        model.setFirstPage(c.firstPage);
        model.setQuery(byRank());
        expectMatches(model, mirror, byRank(), "the whole query");
        ASSERT_FALSE(deliveries.isEmpty());
        // With 7 documents and a first page of 3, the first delivery shows 3 rows and is partial;
        // with 2 documents it already holds them all and is not partial.
        EXPECT_EQ(deliveries.first(), qMakePair(c.firstRows, c.firstPartial));
        EXPECT_FALSE(model.isPartial());
        // The whole query extends the first page's rows instead of replacing them.
        EXPECT_EQ(mirror.removed, 0);

        // The whole query stays listened to: a document beyond the first page shows.
        put({{"late", ranked(1000)}});
        // Rank 1000 places late after every other document, outside the first page.
        expectMatches(model, mirror, byRank(), "a document added later");
        EXPECT_FALSE(model.isPartial());
    }
}

TEST_F(LiveListModelTest, EmptyCollectionIsReadyWithoutRows)
{
    ui::LiveListModel model;
    model.setQuery(byRank());
    // An empty answer must still end loading, with nothing more to load.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model.state() == ui::LiveListModel::State::Ready; }, kModelWaitMs));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.canLoadMore());
}

TEST_F(LiveListModelTest, FailedQueryKeepsRowsAndRecovers)
{
    put({{"a", ranked(1)}, {"b", ranked(2)}, {"c", ranked(3)}});
    ui::LiveListModel model;
    RowMirror mirror(&model);
    // A short retry delay lets the repeated failures below happen within the wait.
    model.setRetryDelay(50);
    model.setQuery(byRank());
    expectMatches(model, mirror, byRank(), "first delivery");
    const QStringList shown = idsOf(model);

    int failures = 0;
    // Counts each report of the Error state.
    QObject context;
    QObject::connect(&model, &ui::LiveListModel::stateChanged, &context,
                     [&](ui::LiveListModel::State state) {
                         if (state == ui::LiveListModel::State::Error)
                             ++failures;
                     });
    // Spoils b's stored data behind the store's back; the update of c then makes the listener read
    // the query again and reach b.
    damage("b");
    update("c", {{"state", "touched"}}); // the listener reads again
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures == 1; }, kModelWaitMs));
    EXPECT_EQ(model.state(), ui::LiveListModel::State::Error);
    EXPECT_FALSE(model.errorText().isEmpty());
    // On failure the model keeps the rows it last showed.
    EXPECT_EQ(idsOf(model), shown);
    // Listening again fails while the document stays spoilt; the rows stay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures == 3; }, kModelWaitMs));
    EXPECT_EQ(idsOf(model), shown);

    // Rewriting b repairs it, so a retry succeeds and the new d shows too.
    put({{"b", ranked(2, "mended")}, {"d", ranked(4)}});
    expectMatches(model, mirror, byRank(), "after the repair");
    EXPECT_EQ(model.state(), ui::LiveListModel::State::Ready);
    EXPECT_TRUE(model.errorText().isEmpty());
}

} // namespace
} // namespace veltora::test
