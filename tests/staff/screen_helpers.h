#pragma once

#include "app/ui/transient_message_bar.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace veltora::test {

/// The colour drawn at `point` of `widget`.
inline QColor pixelOf(QWidget *widget, QPoint point)
{
    return widget->grab().toImage().pixelColor(point);
}

inline bool near(const QColor &a, const QColor &b, int tolerance = 12)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

/// Whether any pixel of `widget` is drawn in (nearly) `colour`.
inline bool drawsColour(QWidget *widget, const QColor &colour, int tolerance = 10)
{
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (near(image.pixelColor(x, y), colour, tolerance))
                return true;
        }
    }
    return false;
}

/// The message bar on the window of `widget` and the colour it paints, if one is shown.
inline QString barText(QWidget *widget)
{
    ui::TransientMessageBar *bar = ui::TransientMessageBar::current(widget);
    return bar && bar->isVisible() ? bar->text() : QString();
}

inline QColor barColor(QWidget *widget)
{
    ui::TransientMessageBar *bar = ui::TransientMessageBar::current(widget);
    return bar ? pixelOf(bar, {4, bar->height() / 2}) : QColor();
}

/// The colour a label's text is drawn in.
inline QColor textColor(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

inline void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

/// Clicks a check box on its indicator (the box spans the whole row); a box that is not
/// there fails the test instead of crashing it.
inline void tick(QAbstractButton *box)
{
    ASSERT_NE(box, nullptr) << "no such check box";
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

} // namespace veltora::test
