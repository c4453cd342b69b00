#include "app/ui/scrolling_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace veltora;

namespace {

QLabel *block(const QString &text, int height)
{
    auto label = new QLabel(text);
    label->setFixedHeight(height);
    return label;
}

} // namespace

TEST(ScrollingPageTest, BlocksStandUnderTheHeaderAtTheTopAndATallPageScrolls)
{
    QWidget screen;
    QLabel *header = block(QStringLiteral("Başlık"), 60);
    ui::ScrollingPage *page = ui::ScrollingPage::fill(&screen, header);
    QLabel *first = block(QStringLiteral("Birinci"), 100);
    auto row = new QHBoxLayout;
    QLabel *second = block(QStringLiteral("İkinci"), 100);
    row->addWidget(second);
    page->addBlock(first);
    page->addBlock(row);
    screen.resize(600, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    // Edge to edge in the screen; the blocks in the order added, 20 apart, from the
    // top, with the free space under them.
    EXPECT_EQ(page->geometry(), screen.rect());
    EXPECT_EQ(header->y(), 24);
    EXPECT_EQ(header->x(), 24);
    EXPECT_EQ(header->width(), page->viewport()->width() - 48);
    EXPECT_EQ(first->y(), header->geometry().bottom() + 1 + 20);
    EXPECT_EQ(second->y(), first->geometry().bottom() + 1 + 20);
    EXPECT_EQ(page->verticalScrollBar()->maximum(), 0);

    // Lower than its blocks: it scrolls up and down, never sideways.
    page->addBlock(block(QStringLiteral("Uzun"), 900));
    screen.resize(300, 400);
    QCoreApplication::processEvents();
    EXPECT_GT(page->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(page->horizontalScrollBar()->isVisible());
    EXPECT_EQ(first->y(), header->geometry().bottom() + 1 + 20);
}
