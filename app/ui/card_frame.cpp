/*
 * Paints a rounded card whose border and fill sit inside a band of m_glowRoom pixels reserved on
 * every side as contents margins, so child layouts move in with the frame. When a visible glow
 * colour is set, each pixel of that band gets a one-pixel ring, fading outwards, before the border
 * and the surface fill are drawn over the frame. The setters store their values and ask for a
 * repaint.
 */
#include "app/ui/card_frame.h"

#include "app/ui/theme.h"

#include <QPainter>

namespace veltora::ui {

CardFrame::CardFrame(QWidget *parent)
    : QWidget(parent)
    , m_border(Theme::hairline())
{}

void CardFrame::setBorderColor(const QColor &color, qreal width)
{
    m_border = color;
    m_borderWidth = width;
    update();
}

void CardFrame::setGlow(const QColor &color, int room)
{
    m_glow = color;
    if (room != m_glowRoom) {
        // Negative room is clamped to 0; margins change only when the band does, so child layouts
        // are not disturbed on colour-only changes.
        m_glowRoom = qMax(0, room);
        setContentsMargins(m_glowRoom, m_glowRoom, m_glowRoom, m_glowRoom);
    }
    update();
}

void CardFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(m_glowRoom, m_glowRoom, -m_glowRoom, -m_glowRoom);
    if (m_glow.isValid() && m_glow.alpha() > 0) {
        // Rings fading outwards from the border.
        painter.setBrush(Qt::NoBrush);
        for (int ring = 1; ring <= m_glowRoom; ++ring) {
            // fade runs from 1 at the innermost ring down to 1/room at the outermost. With room 4
            // the rings get 1, 0.75, 0.5, 0.25, and their alpha is the glow's alpha times 0.45
            // times fade squared.
            const qreal fade = 1.0 - qreal(ring - 1) / m_glowRoom;
            QColor color = m_glow;
            color.setAlphaF(m_glow.alphaF() * 0.45 * fade * fade);
            painter.setPen(QPen(color, 1));
            // A 1-pixel pen centred half a pixel out fills exactly one pixel row. The corner
            // radius grows with the offset so that each ring stays parallel to the 16-pixel corner
            // of the card.
            const qreal out = ring - 0.5;
            painter.drawRoundedRect(frame.adjusted(-out, -out, out, out), 16 + out, 16 + out);
        }
    }
    painter.setPen(QPen(m_border, m_borderWidth));
    painter.setBrush(Theme::surface());
    // The stroke is centred on its path, so insetting by half the pen width keeps the whole border
    // inside the frame.
    const qreal inset = m_borderWidth / 2;
    painter.drawRoundedRect(frame.adjusted(inset, inset, -inset, -inset), 16, 16);
}

} // namespace veltora::ui
