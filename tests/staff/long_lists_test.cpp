// The storefront and the promotion codes over collections longer than a page.
#include "app/staff/promo_codes/promo_code_management_view.h"
#include "app/staff/storefront/market_management_view.h"
#include "tests/stubs/embedded_store_test.h"
#include "tests/stubs/wait_for.h"

#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "platform/firestore/firestore.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace veltora;
using firestore::Map;

namespace {

using veltora::test::waitFor;

// Uses the embedded store fixture as is. The `db`, `window` and `newWindow` it inherits are all
// this test needs.
class LongStaffStoreListsTest : public test::EmbeddedStoreTest
{};

TEST_F(LongStaffStoreListsTest, ListsAreReadAPageAheadOfTheScrollingNewestFirst)
{
    // 75 documents is more than the lists read at first, which the `EXPECT_LT` below requires.
    const int count = 75;
    // Each case gives a collection, the fields of document i, a factory for the screen and a way
    // to reach that screen's card list.
    const struct
    {
        const char *name;
        QString collection;
        std::function<Map(int)> fields;
        std::function<QWidget *(QWidget *)> make;
        std::function<ui::CardListView *(QWidget *)> list;
    } cases[] = {
        {"storefront", QStringLiteral("store_items"),
         [](int i) {
             // createdAt rises by one second per index, so doc74 is the newest. Newest-first
             // therefore puts doc74 at row 0 and doc0 at row 74.
             return Map{{"name", QStringLiteral("Ürün %1").arg(i)}, {"type", "frame"},
                        {"price", 100}, {"icon", "🦉"}, {"isPremium", false},
                        {"createdAt", firestore::Timestamp{1700000000 + i, 0}}};
         },
         [](QWidget *parent) { return new staff::MarketManagementView(parent); },
         [](QWidget *w) { return static_cast<staff::MarketManagementView *>(w)->list(); }},
        {"promotion codes", QStringLiteral("promo_codes"),
         [](int i) {
             return Map{{"type", "points"}, {"value", 50}, {"maxUses", 100},
                        {"currentUses", 0}, {"status", "active"},
                        {"createdAt", firestore::Timestamp{1700000000 + i, 0}}};
         },
         [](QWidget *parent) { return new staff::PromoCodeManagementView(parent); },
         [](QWidget *w) { return static_cast<staff::PromoCodeManagementView *>(w)->list(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        firestore::WriteBatch batch = db->batch();
        for (int i = 0; i < count; ++i)
            batch.set(db->doc(c.collection + QStringLiteral("/doc%1").arg(i)), c.fields(i));
        // The batch commit blocks until all 75 documents are stored, before any view exists to
        // read them.
        QCoro::waitFor(batch.commit());
        auto layout = newWindow();
        QWidget *view = c.make(window.get());
        layout->addWidget(view);
        window->show();
        ui::CardListView *list = c.list(view);
        ui::LiveListModel *model = list->model();
        // The first cards appearing means the first page has arrived, so the size checks below see
        // a partial list and not an empty one.
        ASSERT_TRUE(waitFor([&] { return !list->cards().isEmpty(); }));
        // The first cards come from the first page, not from the whole collection.
        EXPECT_LT(model->documents().size(), count);
        EXPECT_TRUE(model->canLoadMore());
        // Scrolling reads on until every document is listed, newest first.
        ASSERT_TRUE(waitFor([&] {
            // Each poll scrolls to the current last row, which lets the list read its next page.
            // The wait ends only once all 75 rows are in and no further page remains.
            list->scrollToRow(model->rowCount() - 1);
            return model->rowCount() == count && !model->canLoadMore();
        }));
        for (int row = 0; row < count; ++row)
            EXPECT_EQ(model->idAt(row), QStringLiteral("doc%1").arg(count - 1 - row));
        // Destroys the window and the view parented to it before the next case builds its own
        // screen on the other collection.
        window.reset();
    }
}

} // namespace
