/*
 * Draws a rounded statistics chip by hand and turns a left press and release inside it into a call
 * of its optional tap action. setParams stores the whole Params and refreshes the cursor,
 * accessible name and painting. The enter, leave, press and release handlers keep m_hovered and
 * m_pressed, which paintEvent reads to choose the tint. paintEvent lays out the icon tile, two
 * text lines and the chevron from the current width, dropping the tile when the texts would not
 * fit beside it.
 */
#include "app/dashboard/stat_chip.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace veltora::dashboard {

StatChip::StatChip(const Params &params, QWidget *parent)
    : QWidget(parent)
{
    // Width follows the layout; the height stays at kHeight from sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setParams(params);
}

void StatChip::setParams(const Params &params)
{
    m_params = params;
    // The cursor and, in paintEvent, the chevron and tints all depend on whether onTap is set, so
    // they are refreshed together here.
    setCursor(hasAction() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAccessibleName(m_params.label);
    update();
}

void StatChip::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void StatChip::leaveEvent(QEvent *event)
{
    // Clearing m_pressed on leave means a press dragged out of the chip loses its tint, and a
    // release outside does not fire.
    m_hovered = false;
    m_pressed = false;
    update();
    QWidget::leaveEvent(event);
}

void StatChip::mousePressEvent(QMouseEvent *event)
{
    // Presses on a chip without an action are ignored, so it never shows a pressed tint.
    if (event->button() == Qt::LeftButton && hasAction()) {
        m_pressed = true;
        update();
    }
}

void StatChip::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    // The action fires only when the press began on this chip and the release lands inside rect();
    // a release without a matching press just repaints.
    if (wasPressed && rect().contains(event->position().toPoint()) && m_params.onTap) {
        // The action may rebuild the bar and delete this chip: call a copy.
        const std::function<void()> tap = m_params.onTap;
        tap();
    }
}

void StatChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ui::AdminPalette &palette = m_params.palette;
    // The half-pixel inset puts the 1 px antialiased border on pixel centres, so it is not blurred
    // or clipped at the widget edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 16, 16);
    p.fillPath(path, palette.cardBackground);
    if (hasAction() && (m_hovered || m_pressed))
        p.fillPath(path, ui::Theme::withOpacity(m_params.color, m_pressed ? 0.16 : 0.08));
    p.setPen(QPen(palette.border, 1));
    p.drawPath(path);

    // Where the chip is too narrow for its texts beside the icon (four chips beside an open
    // sidebar in the smallest window), the texts take the icon's room.
    const QRectF tile(14, (height() - 40) / 2.0, 40, 40);
    // With an action, 34 px on the right stay free for the chevron strip drawn at width() - 32;
    // without one only a 14 px margin remains.
    const qreal textRight = width() - (hasAction() ? 34 : 14);
    const int textsWidth = qMax(
        QFontMetrics(ui::Theme::headingFont(20, QFont::ExtraBold)).horizontalAdvance(m_params.value),
        QFontMetrics(ui::Theme::bodyFont(11, QFont::DemiBold)).horizontalAdvance(m_params.label));
    // Example: width 200 with an action gives textRight 166 and tile.right() 54, so the tile stays
    // only while the wider text measures at most 100 px; at 120 px the tile goes and the texts
    // start at 16 with 150 px.
    const bool withTile = tile.right() + 12 + textsWidth <= textRight;
    if (withTile) {
        QPainterPath tilePath;
        tilePath.addRoundedRect(tile, 12, 12);
        p.fillPath(tilePath, ui::Theme::withOpacity(m_params.color, 0.15));
        ui::MaterialIcon::paint(&p, tile, m_params.icon, m_params.color, 20);
    }
    const qreal textLeft = withTile ? tile.right() + 12 : tile.left() + 2;
    // Clamped at zero so a very narrow chip elides to nothing instead of passing a negative width.
    const int textWidth = int(qMax<qreal>(0, textRight - textLeft));
    p.setPen(palette.textPrimary);
    p.setFont(ui::Theme::headingFont(20, QFont::ExtraBold));
    p.drawText(QRectF(textLeft, 12, textWidth, 28), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_params.value, Qt::ElideRight, textWidth));
    p.setPen(palette.textTertiary);
    p.setFont(ui::Theme::bodyFont(11, QFont::DemiBold));
    // The value line sits at y 12 to 40 and the label at 40 to 60, both inside the 72 px height.
    p.drawText(QRectF(textLeft, 40, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_params.label, Qt::ElideRight, textWidth));
    if (hasAction()) {
        ui::MaterialIcon::paint(&p, QRectF(width() - 32, 0, 24, height()),
                                QStringLiteral("chevron_right"), m_params.color, 20);
    }
}

} // namespace veltora::dashboard
