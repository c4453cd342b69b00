#include "app/dashboard/sidebar_entry_button.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace veltora::dashboard {

SidebarEntryButton::SidebarEntryButton(const QString &label, const QString &icon, bool selected,
                                       bool expanded, const ui::AdminPalette &palette,
                                       QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_selected(selected)
    , m_expanded(expanded)
    , m_palette(palette)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setToolTip(expanded ? QString() : label);
    setFont(ui::Theme::bodyFont(expanded ? 13 : 9, selected ? QFont::Bold : QFont::Medium));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarEntryButton::setSelectedEntry(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    setFont(ui::Theme::bodyFont(m_expanded ? 13 : 9, selected ? QFont::Bold : QFont::Medium));
    update();
}

QSize SidebarEntryButton::sizeHint() const
{
    return m_expanded ? QSize(200, 44) : QSize(72, 58);
}

void SidebarEntryButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarEntryButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SidebarEntryButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    const QColor accent = ui::Theme::indigo();
    if (m_selected || m_hovered) {
        QPainterPath path;
        path.addRoundedRect(box, 12, 12);
        p.fillPath(path, ui::Theme::withOpacity(accent, m_selected ? 0.16 : 0.07));
        if (m_selected) {
            p.setPen(QPen(ui::Theme::withOpacity(accent, 0.35), 1));
            p.drawPath(path);
        }
    }
    const QColor fg = m_selected ? (m_palette.isDark ? ui::Theme::lavender() : accent)
                                 : m_palette.textTertiary;
    p.setFont(font());
    p.setPen(m_selected ? m_palette.textPrimary : m_palette.textSecondary);
    if (m_expanded) {
        const QRectF iconRect(box.left() + 12, box.top(), 22, box.height());
        ui::MaterialIcon::paint(&p, iconRect, m_icon, fg, 20);
        const QRectF textRect = box.adjusted(46, 0, -8, 0);
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(text(), Qt::ElideRight, int(textRect.width())));
    } else {
        const QRectF iconRect(box.left(), box.top() + 6, box.width(), 24);
        ui::MaterialIcon::paint(&p, iconRect, m_icon, fg, 22);
        const QRectF textRect(box.left() + 2, box.top() + 32, box.width() - 4, 18);
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop,
                   p.fontMetrics().elidedText(text(), Qt::ElideRight, int(textRect.width())));
    }
}

} // namespace veltora::dashboard
