/*
 * Tests FilterChipRow, a row of checkable chips keyed by strings, with one current key. setCount
 * appends a count to a chip's caption, while clicks and setCurrent change the current key and emit
 * currentChanged. Trailing widgets sit at the right of the row. When the chips do not fit, the row
 * either wraps onto another line or, with Overflow::Scroll, scrolls inside a scroll area. Most
 * tests use the fixture's three-chip wrapping row, where "all" starts out current.
 */
#include "app/ui/filter_chip.h"
#include "app/ui/filter_chip_row.h"
#include "app/ui/theme.h"
#include "tests/ui/widget_fixture.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace veltora;
using veltora::test::blend;
using veltora::test::colorNear;

namespace {

class FilterChipRowTest : public veltora::test::WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // Each entry is a key and its caption, and the first key starts out current.
        row = new ui::FilterChipRow({{"all", "Tümü"},
                                     {"pending", "⏳ Onay Bekleyenler"},
                                     {"rejected", "⚠️ Revize İstendi"}});
        addToPage(row);
    }

    // Keys are collected in chip order, so comparing with a one-key list also shows that no other
    // chip is checked.
    QStringList checkedKeys() const
    {
        QStringList keys;
        for (ui::FilterChip *chip : row->chips()) {
            if (chip->isChecked())
                keys.append(chip->key());
        }
        return keys;
    }

    ui::FilterChipRow *row = nullptr;
};

} // namespace

TEST_F(FilterChipRowTest, ChipsShowTheirCountsOnceKnown)
{
    EXPECT_EQ(row->chip("all")->text(), "Tümü");
    row->setCount("all", 12);
    row->setCount("pending", 0);
    // An unknown key changes no chip.
    row->setCount("unknown", 3);
    EXPECT_EQ(row->chip("all")->text(), "Tümü (12)");
    EXPECT_EQ(row->chip("pending")->text(), "⏳ Onay Bekleyenler (0)");
    // A chip whose count was never set keeps its plain caption, while a count of zero is still
    // shown.
    EXPECT_EQ(row->chip("rejected")->text(), "⚠️ Revize İstendi");
    row->setCount("all", 11);
    EXPECT_EQ(row->chip("all")->text(), "Tümü (11)");
}

TEST_F(FilterChipRowTest, ExactlyOneChipIsChosenAndAClickOnItKeepsIt)
{
    QSignalSpy changed(row, &ui::FilterChipRow::currentChanged);
    EXPECT_EQ(row->current(), "all");
    EXPECT_EQ(checkedKeys(), QStringList{"all"});

    QTest::mouseClick(row->chip("pending"), Qt::LeftButton);
    EXPECT_EQ(row->current(), "pending");
    EXPECT_EQ(checkedKeys(), QStringList{"pending"});

    // A click on the chosen chip would uncheck a plain checkable button.
    QTest::mouseClick(row->chip("pending"), Qt::LeftButton);
    EXPECT_EQ(checkedKeys(), QStringList{"pending"});

    // An unknown key leaves the current chip unchanged and emits nothing.
    row->setCurrent("nothing");
    EXPECT_EQ(row->current(), "pending");
    row->setCurrent("rejected");
    EXPECT_EQ(checkedKeys(), QStringList{"rejected"});

    // Only the click on "pending" and setCurrent("rejected") are changes. The repeated click, the
    // unknown key and the initial "all" emit nothing.
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed.at(0).at(0).toString(), "pending");
    EXPECT_EQ(changed.at(1).at(0).toString(), "rejected");
}

TEST_F(FilterChipRowTest, TheChosenChipIsTintedBlue)
{
    row->setCurrent("pending");
    // The pixel is sampled 6 px in from the left at half height, inside the chip's fill and clear
    // of its caption.
    const QColor chosen = pixel(row->chip("pending"), {6, row->chip("pending")->height() / 2});
    const QColor other = pixel(row->chip("all"), {6, row->chip("all")->height() / 2});
    // The chosen chip must match blue (59, 130, 246) at alpha 38 blended over the background,
    // within a tolerance of 4.
    EXPECT_TRUE(colorNear(chosen, blend(ui::Theme::background(), QColor(59, 130, 246, 38)), 4));
    // A chip that is not chosen shows the plain surface colour.
    EXPECT_TRUE(colorNear(other, ui::Theme::surface(), 4));
}

TEST_F(FilterChipRowTest, TrailingWidgetsSitRightOfTheChips)
{
    auto action = new QPushButton("TÜMÜNÜ SİL");
    row->addTrailing(action);
    grabPage();
    EXPECT_EQ(action->parentWidget(), row);
    EXPECT_GT(action->x(), row->chip("rejected")->geometry().right());
    // The trailing widget's right edge is the row's last pixel column, width - 1.
    EXPECT_EQ(action->geometry().right(), row->width() - 1);
}

// Too narrow for one line, the row goes on in a second one: the chips keep their whole
// captions with the counts, the trailing widget sits at the right of the line it lands on,
// and nothing is placed outside the row.
TEST_F(FilterChipRowTest, NarrowRowGoesOnInASecondLine)
{
    auto action = new QPushButton("VERİTABANINI SIFIRLA (TÜMÜNÜ SİL)");
    row->addTrailing(action);
    row->setCount("all", 1200);
    row->setCount("pending", 30);
    // The row is laid out wide first to measure its one-line height.
    page->resize(1600, page->height());
    grabPage();
    const int oneLine = row->heightForWidth(row->width());
    // The page is narrowed to just past the last chip plus 60 px, too little for the long trailing
    // button, so the row must wrap.
    page->resize(row->chip("rejected")->geometry().right() + 60, page->height());
    grabPage();
    EXPECT_GT(row->heightForWidth(row->width()), oneLine);
    // The trailing button lands on a lower line than the first chip.
    EXPECT_GT(action->y(), row->chip("all")->y());
    EXPECT_EQ(action->geometry().right(), row->width() - 1);
    QList<QWidget *> parts{action};
    for (ui::FilterChip *chip : row->chips())
        parts.append(chip);
    for (QWidget *part : parts) {
        SCOPED_TRACE(part->metaObject()->className());
        // No part may be squeezed below its size hint, so every caption stays whole.
        EXPECT_GE(part->width(), part->sizeHint().width());
        EXPECT_TRUE(row->rect().contains(part->geometry()));
    }
}

// With sideways overflow the chips stay on one line: without room the line scrolls and
// its end can be brought into view, the trailing widget stays whole at the right; with
// room every chip shows and there is nothing to scroll.
TEST_F(FilterChipRowTest, ScrollingRowKeepsTheChipsOnOneLine)
{
    // A scrolling row, built without a parent and then placed on the page.
    auto scrolling = new ui::FilterChipRow({{"pending", "⏳ Bekleyenler"},
                                            {"shake", "📳 Salla-Bildir"},
                                            {"resolved", "✅ Çözülenler"},
                                            {"all", "Tümü"},
                                            {"ignored", "Yoksayılanlar"}},
                                           nullptr, ui::FilterChipRow::Overflow::Scroll);
    auto search = new QPushButton("Raporlarda ara...");
    search->setMinimumWidth(170);
    scrolling->addTrailing(search);
    scrolling->setCount("pending", 1200);
    addToPage(scrolling);
    QScrollArea *area = scrolling->scrollArea();
    ASSERT_NE(area, nullptr);
    // The wrapping row has no scroll area.
    EXPECT_EQ(row->scrollArea(), nullptr);
    ui::FilterChip *last = scrolling->chip("ignored");
    // The chip positions at the initial page width give the width all the chips need: last chip's
    // right edge + 1.
    const int chipsWidth = last->geometry().right() + 1;

    struct Case
    {
        const char *name;
        int width;
        bool scrolls;
    };
    // "narrow" leaves room for half the chips plus the 170 px search button, so the chips must
    // scroll. "wide" leaves 400 px to spare.
    for (const Case &c :
         {Case{"narrow", chipsWidth / 2 + 170, true}, Case{"wide", chipsWidth + 400, false}}) {
        SCOPED_TRACE(c.name);
        page->resize(c.width, page->height());
        grabPage();
        for (ui::FilterChip *chip : scrolling->chips()) {
            EXPECT_EQ(chip->y(), scrolling->chip("pending")->y());
            EXPECT_GE(chip->width(), chip->sizeHint().width());
        }
        QScrollBar *bar = area->horizontalScrollBar();
        // The scroll bar has a range and is visible exactly when the chips overflow.
        EXPECT_EQ(bar->maximum() > 0, c.scrolls);
        EXPECT_EQ(bar->isVisible(), c.scrolls);
        EXPECT_TRUE(scrolling->rect().contains(search->geometry()));
        EXPECT_GE(search->width(), 170);
        // The search button sits right of the scroll area, outside the scrolled content.
        EXPECT_GT(search->x(), area->geometry().right());
        EXPECT_EQ(search->geometry().right(), scrolling->width() - 1);
        // Scrolls to the end, which does nothing in the wide case where the maximum is 0. Either
        // way, the last chip must then be wholly in the viewport.
        bar->setValue(bar->maximum());
        const QRect lastShown(last->mapTo(area->viewport(), QPoint(0, 0)), last->size());
        EXPECT_TRUE(area->viewport()->rect().contains(lastShown));
    }
}
