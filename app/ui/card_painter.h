#pragma once

class QColor;
class QWidget;

namespace veltora::ui {

/// The rounded card that tiles draw behind their content.
class CardPainter
{
public:
    /// Fills the whole of `widget` as a card with corners of 16 in `fill`, inside a
    /// 1-pixel line of `border`. For paint events of `widget` only.
    static void paint(QWidget *widget, const QColor &fill, const QColor &border);
};

} // namespace veltora::ui
