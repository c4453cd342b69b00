#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

namespace veltora::test {

/// Whether `widget`, drawn on its own, has a pixel of at least half opacity within
/// `tolerance` of `color` in each channel inside `area` (all of it when empty). A label
/// that draws no background covers only its letters, whose pixels keep the colour of the
/// text with less opacity at their edges: this tells the colour the text is drawn in.
inline bool drawsColour(QWidget *widget, const QColor &color, QRect area = {}, int tolerance = 8)
{
    const QImage image = widget->grab().toImage();
    if (area.isEmpty())
        area = image.rect();
    area &= image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.alpha() >= 128 && qAbs(p.red() - color.red()) <= tolerance
                && qAbs(p.green() - color.green()) <= tolerance
                && qAbs(p.blue() - color.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

} // namespace veltora::test
