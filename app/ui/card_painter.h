#pragma once

#include <QtGlobal>

class QColor;
class QWidget;

namespace veltora::ui {

/// The rounded card that tiles draw behind their content.
class CardPainter
{
public:
    /// Fills the whole of `widget` as a card with corners of `radius` in `fill`, inside a
    /// 1-pixel line of `border`. For paint events of `widget` only, while no other painter
    /// is active on it.
    static void paint(QWidget *widget, const QColor &fill, const QColor &border, qreal radius = 16);
};

} // namespace veltora::ui
