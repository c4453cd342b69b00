/*
 * Tests PageScaffold, which stacks a header, an optional tab row and a stack of pages. The helper
 * builds a scaffold with a fixed title, three label pages and the given tab names, and adds it to
 * the fixture's page. The tests click tab cells and call setCurrentPage with valid and
 * out-of-range indexes. They also compare the vertical positions of header, tab row and pages
 * after a grab, and replace the default tab bar with a widget of the screen's own.
 */
#include "app/ui/admin_header.h"
#include "app/ui/admin_tab_bar.h"
#include "app/ui/page_scaffold.h"
#include "tests/ui/widget_fixture.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace veltora;

namespace {

class PageScaffoldTest : public veltora::test::WidgetFixture
{
protected:
    ui::PageScaffold *makeScaffold(const QStringList &tabs)
    {
        auto scaffold = new ui::PageScaffold(
            {.title = "Üyeler", .subtitle = "Tüm kayıtlı üyeler", .icon = "group", .tabs = tabs});
        // There are three pages whatever the number of tabs, so index 2 exists even with two tabs
        // and index 3 is one past the end.
        for (int i = 0; i < 3; ++i)
            scaffold->addPage(new QLabel(QStringLiteral("Sayfa %1").arg(i)));
        addToPage(scaffold);
        return scaffold;
    }
};

} // namespace

TEST_F(PageScaffoldTest, ATapOnATabShowsItsPage)
{
    ui::PageScaffold *scaffold = makeScaffold({"Liste", "Ekle", "Ayarlar"});
    QSignalSpy changed(scaffold, &ui::PageScaffold::currentPageChanged);
    ASSERT_NE(scaffold->tabBar(), nullptr);
    EXPECT_EQ(scaffold->header()->title(), "Üyeler");
    EXPECT_EQ(scaffold->header()->subtitle(), "Tüm kayıtlı üyeler");
    EXPECT_EQ(scaffold->currentPage(), 0);

    ui::AdminTabBar *bar = scaffold->tabBar();
    // cellRect(2) is in the bar's own coordinates, which is what mouseClick expects for a point on
    // bar.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->cellRect(2).center());
    EXPECT_EQ(scaffold->currentPage(), 2);
    EXPECT_EQ(bar->selectedIndex(), 2);
    EXPECT_TRUE(scaffold->pages()->widget(2)->isVisible());
    EXPECT_FALSE(scaffold->pages()->widget(0)->isVisible());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);

    // The code may choose a page too; the tab row follows it.
    scaffold->setCurrentPage(1);
    EXPECT_EQ(bar->selectedIndex(), 1);
    // Indexes 3 and -1 are out of range for three pages and are both ignored. The page stays 1,
    // and the spy holds only the click's signal and the one from setCurrentPage(1).
    scaffold->setCurrentPage(3);
    scaffold->setCurrentPage(-1);
    EXPECT_EQ(scaffold->currentPage(), 1);
    EXPECT_EQ(changed.size(), 2);
}

TEST_F(PageScaffoldTest, HeaderTabRowAndPagesAreStackedInThatOrder)
{
    struct Row
    {
        QStringList tabs;
        bool ownRow;
    };
    // The rows are: a default bar built from tab names, no names but a row of the screen's own,
    // and neither, where no tab row exists and the pages follow the header directly.
    const Row rows[] = {{{"Liste", "Ekle"}, false}, {{}, true}, {{}, false}};
    for (const Row &row : rows) {
        ui::PageScaffold *scaffold = makeScaffold(row.tabs);
        if (row.ownRow)
            scaffold->setTabRow(new QLabel("kendi sekmeleri"));
        grabPage();
        const int headerBottom = scaffold->header()->geometry().bottom();
        const int pagesTop = scaffold->pages()->geometry().top();
        QWidget *tabRow = scaffold->tabRow();
        if (row.tabs.isEmpty() && !row.ownRow) {
            EXPECT_EQ(tabRow, nullptr);
            EXPECT_GT(pagesTop, headerBottom);
        } else {
            ASSERT_NE(tabRow, nullptr);
            EXPECT_EQ(scaffold->tabBar() != nullptr, !row.ownRow);
            EXPECT_TRUE(tabRow->isVisible());
            EXPECT_GT(tabRow->geometry().top(), headerBottom);
            EXPECT_GT(pagesTop, tabRow->geometry().bottom());
        }
        // The scaffold is taken out of the fixture's column before deletion, so each row's
        // scaffold is laid out alone.
        column->removeWidget(scaffold);
        delete scaffold;
    }
}

TEST_F(PageScaffoldTest, AnOwnTabRowReplacesTheDefaultOne)
{
    ui::PageScaffold *scaffold = makeScaffold({"Liste", "Ekle"});
    QPointer<ui::AdminTabBar> defaultBar = scaffold->tabBar();
    auto own = new QLabel("kendi sekmeleri");
    scaffold->setTabRow(own);
    grabPage();
    EXPECT_EQ(scaffold->tabBar(), nullptr);
    EXPECT_EQ(scaffold->tabRow(), own);
    // The default bar may be deleted or only hidden, and either way it must not be shown.
    EXPECT_TRUE(defaultBar.isNull() || !defaultBar->isVisible());
    // Pages still change; the screen's own row follows currentPageChanged.
    scaffold->setCurrentPage(1);
    EXPECT_EQ(scaffold->currentPage(), 1);
}
