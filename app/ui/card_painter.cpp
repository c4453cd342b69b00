/*
 * Paints a widget's whole rectangle as an antialiased rounded card with a one-pixel border.
 */
#include "app/ui/card_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace veltora::ui {

void CardPainter::paint(QWidget *widget, const QColor &fill, const QColor &border, qreal radius)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset keeps the centred 1-pixel pen inside the widget instead of clipped at
    // its edges.
    path.addRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(path, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}

} // namespace veltora::ui
