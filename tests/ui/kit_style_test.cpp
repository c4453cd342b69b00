/*
 * Checks that the program's widget style draws check boxes, push buttons and scroll bars in the
 * theme's colours and shapes. Each test adds a widget to the fixture's page. It then either asks
 * the widget's style for sub-element or sub-control rectangles, or grabs the page and samples
 * pixels against theme colours blended over the background. The scroll bar tests build a
 * QStyleOptionSlider by hand from the bar's range and page step, so the geometry they expect
 * follows from those numbers alone.
 */
#include "tests/ui/widget_fixture.h"

#include "app/ui/theme.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>

namespace veltora::test {

namespace {

using KitStyleTest = WidgetFixture;

/// The colours drawn inside the check box's indicator.
QSet<QRgb> indicatorColours(QCheckBox *box, const QImage &page, const QPoint &origin)
{
    // The indicator rectangle is in the box's own coordinates, so origin, the box's position on
    // the page, shifts each point into the grabbed image. The result is a set, so it records which
    // colours appear, not how often.
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QSet<QRgb> colours;
    for (int y = indicator.top(); y <= indicator.bottom(); ++y) {
        for (int x = indicator.left(); x <= indicator.right(); ++x)
            colours.insert(page.pixel(origin + QPoint(x, y)));
    }
    return colours;
}

} // namespace

TEST_F(KitStyleTest, TickedCheckBoxesAreFilledAndEmptyOnesAreNot)
{
    auto ticked = new QCheckBox(QStringLiteral("Soru Bankası"));
    ticked->setChecked(true);
    auto empty = new QCheckBox(QStringLiteral("Görevlerim"));
    addToPage(ticked);
    addToPage(empty);
    const QImage image = grabPage();
    const QSet<QRgb> tickedColours = indicatorColours(ticked, image,
                                                      ticked->mapTo(page.get(), QPoint()));
    const QSet<QRgb> emptyColours = indicatorColours(empty, image,
                                                     empty->mapTo(page.get(), QPoint()));
    // The sets hold exact RGB values, so a colour counts only if some pixel matches it exactly.
    // The empty box must show neither the accent nor the tick colour anywhere in its indicator.
    const QRgb accent = ui::Theme::blue().rgb();
    EXPECT_TRUE(tickedColours.contains(accent)) << "the ticked box is filled with the accent";
    EXPECT_TRUE(tickedColours.contains(ui::Theme::text().rgb())) << "and shows a white tick";
    EXPECT_FALSE(emptyColours.contains(accent));
    EXPECT_FALSE(emptyColours.contains(ui::Theme::text().rgb()));
}

TEST_F(KitStyleTest, PushButtonsAreDrawnInTheThemesColours)
{
    auto button = new QPushButton(QStringLiteral("İptal"));
    button->setMinimumSize(160, 44);
    addToPage(button);
    // Left of the caption: the theme's text colour at 6 % over the page.
    EXPECT_TRUE(
        colorNear(pixel(button, QPoint(14, button->height() / 2)),
                  blend(ui::Theme::background(), ui::Theme::withOpacity(ui::Theme::text(), 0.06)),
                  2));
}

TEST_F(KitStyleTest, ScrollBarsAreThinWithoutArrows)
{
    auto bar = new QScrollBar(Qt::Vertical);
    bar->setRange(0, 300);
    bar->setPageStep(100);
    bar->setFixedHeight(200);
    addToPage(bar);
    EXPECT_LE(bar->sizeHint().width(), 10);
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.sliderPosition = 0;
    QStyle *style = bar->style();
    // An empty rectangle for both arrow sub-controls means the style gives the arrows no room at
    // all.
    EXPECT_TRUE(
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar)
            .isEmpty());
    EXPECT_TRUE(
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar)
            .isEmpty());
    // The handle starts at the very top, where an arrow would otherwise be: a quarter
    // of the bar for a page of a quarter of the range.
    const QRect handle = style->subControlRect(QStyle::CC_ScrollBar, &option,
                                               QStyle::SC_ScrollBarSlider, bar);
    EXPECT_EQ(handle.top(), 0);
    // The bar is 200 pixels high and shows a page of 100 out of 300 + 100 units, so the handle is
    // 200 × 100 / 400 = 50 pixels.
    EXPECT_EQ(handle.height(), 50);
    // Drawn in the text colour at 24 % on the page.
    EXPECT_TRUE(
        colorNear(pixel(bar, QPoint(bar->width() / 2, 25)),
                  blend(ui::Theme::background(), ui::Theme::withOpacity(ui::Theme::text(), 0.24)),
                  3));
}

// The handle travels the bar's length less its own: at the top at the least value, in
// proportion between, and ending with the bar at the largest.
TEST_F(KitStyleTest, TheScrollBarHandleStaysWithinTheBar)
{
    // start is the handle's expected offset. The handle travels 200 − 50 = 150 pixels over the 300
    // values, so position 150 gives 75, position 100 gives 50 and position 300 gives 150.
    const struct
    {
        Qt::Orientation orientation;
        int position;
        int start;
    } cases[] = {
        {Qt::Vertical, 0, 0},     {Qt::Vertical, 150, 75},    {Qt::Vertical, 300, 150},
        {Qt::Horizontal, 0, 0},   {Qt::Horizontal, 100, 50},  {Qt::Horizontal, 300, 150},
    };
    for (const auto &c : cases) {
        auto bar = new QScrollBar(c.orientation);
        bar->setRange(0, 300);
        bar->setPageStep(100);
        if (c.orientation == Qt::Vertical)
            bar->setFixedHeight(200);
        else
            bar->setFixedWidth(200);
        addToPage(bar);
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = c.orientation;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.pageStep = bar->pageStep();
        option.sliderPosition = c.position;
        const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                          QStyle::SC_ScrollBarSlider, bar);
        const bool vertical = c.orientation == Qt::Vertical;
        SCOPED_TRACE(testing::Message() << (vertical ? "vertical " : "horizontal ") << c.position);
        EXPECT_EQ(vertical ? handle.top() : handle.left(), c.start);
        EXPECT_EQ(vertical ? handle.height() : handle.width(), 50);
        // bottom() and right() are start + 50 − 1, so a handle starting at 150 ends at 199, the
        // bar's last pixel.
        EXPECT_LE(vertical ? handle.bottom() : handle.right(), 199);
    }
}

} // namespace veltora::test
