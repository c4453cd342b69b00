#include "app/progress_view.h"

#include "app/ui/theme.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace veltora::app;

TEST(ProgressViewTest, DarkPageWithAnIndigoIndicatorAtItsCentre)
{
    ProgressView view;
    view.resize(400, 300);
    view.show();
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
            if (QRect(200 - 18, 150 - 18, 36, 36).contains(x, y))
                ++indicator;
            else
                ++elsewhere;
        }
    }
    EXPECT_GT(indicator, 20) << "a visible arc in the centre";
    EXPECT_EQ(elsewhere, 0);
}
