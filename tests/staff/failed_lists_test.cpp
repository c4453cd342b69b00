// What the storefront and the promotion codes show when their live list cannot be read.
#include "app/staff/promo_codes/promo_code_management_view.h"
#include "app/staff/storefront/market_management_view.h"
#include "tests/stubs/embedded_store_test.h"
#include "tests/stubs/spoilt_document.h"
#include "tests/stubs/wait_for.h"

#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/theme.h"
#include "platform/firestore/firestore.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace veltora;
using firestore::Map;

namespace {

using veltora::test::waitFor;

// Plain embedded-store fixture. Each test builds its screens in the fixture's window.
class FailedListsTest : public test::EmbeddedStoreTest
{};

// Two screens whose live list breaks after one document has loaded. The storefront shows "Hata: "
// plus the model's error text in red in the list's place. The promotion codes show only the busy
// bar. Neither shows an empty-list text.
TEST_F(FailedListsTest, AFailedQueryShowsWhatEachScreenSays)
{
    const struct
    {
        const char *name;
        QString path;
        std::function<QWidget *(QWidget *)> make;
        std::function<ui::CardListView *(QWidget *)> list;
        bool redWordsInPlace; // else the progress indicator, with no words
    } cases[] = {
        {"storefront", QStringLiteral("store_items/frame1"),
         [](QWidget *parent) { return new staff::MarketManagementView(parent); },
         [](QWidget *w) { return static_cast<staff::MarketManagementView *>(w)->list(); }, true},
        {"promotion codes", QStringLiteral("promo_codes/YAZ2026"),
         [](QWidget *parent) { return new staff::PromoCodeManagementView(parent); },
         [](QWidget *w) { return static_cast<staff::PromoCodeManagementView *>(w)->list(); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One document is seeded per case, under the collection its screen lists.
        QCoro::waitFor(db->doc(c.path).set(
            Map{{QStringLiteral("name"), QStringLiteral("Altın Çerçeve")},
                {QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp()}}));
        auto layout = newWindow();
        QWidget *screen = c.make(window.get());
        layout->addWidget(screen);
        window->show();
        ui::CardListView *list = c.list(screen);
        // The list must first read the document, so that the later failure hits a running listener
        // rather than the first load.
        ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 1; }));

        // Corrupts that stored document in store.db, after which the model reports State::Error.
        test::spoilStoredDocument(dir.filePath(QStringLiteral("store.db")), c.path);
        ASSERT_TRUE(
            waitFor([&] { return list->model()->state() == ui::LiveListModel::State::Error; }));
        // Lays out the cards so that the visibility checks see the list's settled state.
        list->layoutCards();
        EXPECT_EQ(list->errorLine()->isVisible(), c.redWordsInPlace);
        EXPECT_EQ(list->busyBar()->isVisible(), !c.redWordsInPlace);
        EXPECT_EQ(list->shownEmptyText(), QString());
        if (c.redWordsInPlace) {
            EXPECT_EQ(list->errorLine()->text(),
                      QStringLiteral("Hata: ") + list->model()->errorText());
            EXPECT_EQ(list->errorLine()->palette().color(QPalette::WindowText), ui::Theme::red());
            // In the list's place: no card is left to see beside it.
            EXPECT_EQ(list->viewport()->height(), 0);
        }
        // Resetting the window destroys the screen, and removing the document returns the store to
        // its earlier state before the next case.
        window.reset();
        QCoro::waitFor(db->doc(c.path).remove());
    }
}

// A promotion code list that loads with no documents reaches Ready and shows no empty-list words.
TEST_F(FailedListsTest, AnEmptyCodeListShowsNoWords)
{
    auto layout = newWindow();
    auto screen = new staff::PromoCodeManagementView(window.get());
    layout->addWidget(screen);
    window->show();
    ASSERT_TRUE(
        waitFor([&] { return screen->model()->state() == ui::LiveListModel::State::Ready; }));
    screen->list()->layoutCards();
    EXPECT_FALSE(screen->list()->isEmptyShown());
    EXPECT_EQ(screen->list()->shownEmptyText(), QString());
}

} // namespace
