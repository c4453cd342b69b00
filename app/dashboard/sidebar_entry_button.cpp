/*
 * Draws one sidebar navigation button in two forms. Expanded, it shows the icon at the left with a
 * single elided label line beside it; collapsed, it shows the icon on top with the label wrapped
 * below. For the collapsed form, `labelFont` picks the largest pixel size whose word-wrapped lines
 * fit the label area. `labelLines` and `paintEvent` both use that font, so measuring and drawing
 * agree. Hover and selection only change flags and trigger a repaint.
 */
#include "app/dashboard/sidebar_entry_button.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace veltora::dashboard {

namespace {

// Collapsed labels start at 9 px and shrink no further than 7 px.
constexpr int kCollapsedLabelPx = 9;
constexpr int kSmallestLabelPx = 7;
constexpr int kCollapsedLabelLines = 2;
// Height reserved above the collapsed label for the icon.
constexpr int kIconBand = 32;

/// The words of `text` in lines no wider than `width`; a word wider than that stays
/// alone on its line.
QStringList wrapped(const QString &text, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    QString line;
    // Greedy wrap on single spaces, with repeated spaces dropped. For example, with a width of 64
    // px, "Kullanıcı Yönetimi" stays on one line only if the whole string measures 64 px or less.
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The first word of a line is always taken, even when it alone is too wide.
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
        } else {
            lines << line;
            line = word;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

bool fits(const QStringList &lines, const QFontMetrics &metrics, int width)
{
    // Rejected when more than two lines are needed or when any line is wider than the area.
    if (lines.size() > kCollapsedLabelLines)
        return false;
    for (const QString &line : lines) {
        if (metrics.horizontalAdvance(line) > width)
            return false;
    }
    return true;
}

} // namespace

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
    // Tooltip only in the collapsed form, where the label may be shrunk.
    setToolTip(expanded ? QString() : label);
    setFont(ui::Theme::bodyFont(expanded ? 13 : kCollapsedLabelPx,
                                selected ? QFont::Bold : QFont::Medium));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarEntryButton::setSelectedEntry(bool selected)
{
    // Skips the font reset and repaint when nothing changes.
    if (m_selected == selected)
        return;
    m_selected = selected;
    setFont(ui::Theme::bodyFont(m_expanded ? 13 : kCollapsedLabelPx,
                                selected ? QFont::Bold : QFont::Medium));
    update();
}

QSize SidebarEntryButton::sizeHint() const
{
    return m_expanded ? QSize(200, 44) : QSize(72, 64);
}

QRect SidebarEntryButton::labelRect() const
{
    // Example for the collapsed 72x64 size hint: the box is 68x60 at (2,2), and the label area is
    // 64 wide, starting at x=4, y=34, and 28 high.
    const QRect box = rect().adjusted(2, 2, -2, -2);
    if (m_expanded)
        return box.adjusted(46, 0, -8, 0);
    return QRect(box.left() + 2, box.top() + kIconBand, box.width() - 4, box.height() - kIconBand);
}

QFont SidebarEntryButton::labelFont() const
{
    if (m_expanded)
        return font();
    // The usual size while every word fits and two lines hold the label, else smaller.
    QFont small = font();
    const int width = labelRect().width();
    // Tries 9 px, then 8 px; 7 px is never tested and is used below as the fallback whatever the
    // fit.
    for (int px = kCollapsedLabelPx; px > kSmallestLabelPx; --px) {
        small.setPixelSize(px);
        const QFontMetrics metrics(small);
        if (fits(wrapped(text(), metrics, width), metrics, width))
            return small;
    }
    small.setPixelSize(kSmallestLabelPx);
    return small;
}

QStringList SidebarEntryButton::labelLines() const
{
    const QFontMetrics metrics(labelFont());
    const int width = labelRect().width();
    // Expanded labels are cut to one line with an ellipsis; collapsed ones are wrapped and not
    // elided.
    if (m_expanded)
        return {metrics.elidedText(text(), Qt::ElideRight, width)};
    return wrapped(text(), metrics, width);
}

void SidebarEntryButton::enterEvent(QEnterEvent *event)
{
    // Hover only flips the flag and repaints; the fill is chosen in paintEvent.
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
    // Selected draws a 16% indigo fill with a 35% outline; hover alone draws a fainter 7% fill.
    if (m_selected || m_hovered) {
        QPainterPath path;
        path.addRoundedRect(box, 12, 12);
        p.fillPath(path, ui::Theme::withOpacity(accent, m_selected ? 0.16 : 0.07));
        if (m_selected) {
            p.setPen(QPen(ui::Theme::withOpacity(accent, 0.35), 1));
            p.drawPath(path);
        }
    }
    // The icon colour is lavender on dark palettes and indigo on light ones when selected, and the
    // tertiary text colour otherwise.
    const QColor fg = m_selected ? (m_palette.isDark ? ui::Theme::lavender() : accent)
                                 : m_palette.textTertiary;
    p.setFont(labelFont());
    p.setPen(m_selected ? m_palette.textPrimary : m_palette.textSecondary);
    const QStringList lines = labelLines();
    if (m_expanded) {
        const QRectF iconRect(box.left() + 12, box.top(), 22, box.height());
        ui::MaterialIcon::paint(&p, iconRect, m_icon, fg, 20);
        p.drawText(labelRect(), Qt::AlignVCenter | Qt::AlignLeft, lines.value(0));
    } else {
        const QRectF iconRect(box.left(), box.top() + 6, box.width(), 24);
        ui::MaterialIcon::paint(&p, iconRect, m_icon, fg, 22);
        // Wrapped lines are joined with newlines and drawn top-aligned and centred in the label
        // area.
        p.drawText(labelRect(), Qt::AlignHCenter | Qt::AlignTop, lines.join(QLatin1Char('\n')));
    }
}

} // namespace veltora::dashboard
