/*
 * Checks ProgressView through its pixels and its repaint regions. The first test grabs the view
 * and counts indigo pixels inside and outside a square around the centre. The second records paint
 * events to show that the animation repaints only a small square around the centre.
 */
#include "app/progress_view.h"

#include "app/ui/theme.h"

#include <QImage>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace veltora::app;

TEST(ProgressViewTest, DarkPageWithAnIndigoIndicatorAtItsCentre)
{
    ProgressView view;
    view.resize(400, 300);
    view.show();
    // The wait lets the arc grow enough to cover more than 20 pixels.
    QTest::qWait(300); // the arc grows over time
    const QImage image = view.grab().toImage();

    const QColor background = veltora::ui::Theme::background();
    const QColor indigo = veltora::ui::Theme::indigo();
    for (const QPoint corner : {QPoint(0, 0), QPoint(399, 0), QPoint(0, 299), QPoint(399, 299)})
        EXPECT_EQ(image.pixelColor(corner), background);

    int indicator = 0;
    int elsewhere = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != indigo)
                continue;
            // For a 400x300 view the centre is (200,150). The 36 px square around it is where the
            // arc may lie, and any indigo pixel outside it counts as elsewhere.
            if (QRect(200 - 18, 150 - 18, 36, 36).contains(x, y))
                ++indicator;
            else
                ++elsewhere;
        }
    }
    EXPECT_GT(indicator, 20) << "a visible arc in the centre";
    EXPECT_EQ(elsewhere, 0);
}

TEST(ProgressViewTest, TurningRedrawsTheIndicatorOnly)
{
    /// The regions of the paint events after the first.
    class Repaints : public QObject
    {
    public:
        QList<QRect> rects;
        int paints = 0;

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The first paint draws the whole view, so it is counted but not recorded; only the
            // later paints driven by the animation are kept.
            if (event->type() == QEvent::Paint && ++paints > 1)
                rects.append(static_cast<QPaintEvent *>(event)->rect());
            return false;
        }
    };
    ProgressView view;
    Repaints repaints;
    view.installEventFilter(&repaints);
    view.resize(1280, 720);
    view.show();
    // Three later repaints are collected, so each turn's region is checked more than once.
    ASSERT_TRUE(QTest::qWaitFor([&repaints] { return repaints.rects.size() >= 3; }, 3000));
    // The arc (36 px across, smoothed) lies within the redrawn square, and nothing far
    // from it is redrawn.
    const QRect arc(640 - 19, 360 - 19, 38, 38);
    // Each region must cover the 38 px square at (640,360) and fit inside the 48 px one, so its
    // sides are between 38 and 48 px.
    const QRect centre(640 - 24, 360 - 24, 48, 48);
    for (const QRect &rect : std::as_const(repaints.rects)) {
        EXPECT_TRUE(rect.contains(arc) && centre.contains(rect))
            << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
    }
}
