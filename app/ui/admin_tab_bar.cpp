/*
 * A painted segmented control whose tabs share the inner width, reporting clicks through a
 * callback without changing its own selection. setSelectedIndex records the old and new index and
 * restarts a SelectionFade. paintEvent uses that fade's progress to blend each cell between the
 * plain and the selected look. cellRect is the one source of geometry for both painting and hit
 * testing through indexAt.
 */
#include "app/ui/admin_tab_bar.h"

#include "app/ui/card_painter.h"
#include "app/ui/selection_fade.h"
#include "app/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace veltora::ui {

namespace {

// Linear blend of every channel, alpha included: t 0 gives from, t 1 gives to, and 0.5 gives the
// midpoint.
QColor mix(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

QFont tabLabelFont()
{
    return Theme::headingFont(12, QFont::ExtraBold);
}

} // namespace

AdminTabBar::AdminTabBar(const Params &params, QWidget *parent)
    : QWidget(parent)
    , m_tabs(params.tabs)
    , m_onChanged(params.onChanged)
{
    // An initial index outside the list selects no tab (-1).
    m_selected = (params.selectedIndex >= 0 && params.selectedIndex < m_tabs.size())
                     ? params.selectedIndex
                     : -1;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);

    m_fade = new SelectionFade(kAnimationMs, this);
}

void AdminTabBar::setSelectedIndex(int index)
{
    // Every invalid index becomes -1, so asking twice for "none" does not restart the fade.
    if (index < 0 || index >= m_tabs.size())
        index = -1;
    if (index == m_selected)
        return;
    // The old index is kept so its highlight can fade out while the new one fades in.
    m_previous = m_selected;
    m_selected = index;
    m_fade->restart();
}

QRect AdminTabBar::cellRect(int index) const
{
    if (index < 0 || index >= m_tabs.size())
        return {};
    const int inner = width() - 2 * kPadding;
    // Edges come from cumulative integer division, so the cells abut and the last one ends exactly
    // at the right padding. Example: inner 292 with 3 tabs gives edges 4, 101, 198, 296, so the
    // widths are 97, 97 and 98.
    const int left = kPadding + inner * index / m_tabs.size();
    const int right = kPadding + inner * (index + 1) / m_tabs.size();
    return QRect(left, kPadding, right - left, height() - 2 * kPadding);
}

int AdminTabBar::indexAt(const QPoint &point) const
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (cellRect(i).contains(point))
            return i;
    }
    return -1;
}

QSize AdminTabBar::sizeHint() const
{
    const QFontMetrics metrics(tabLabelFont());
    int widest = 0;
    for (const QString &tab : m_tabs)
        widest = qMax(widest, metrics.horizontalAdvance(tab));
    // Each cell gets the widest label plus 32 px, so every label fits in its cell.
    const int cells = int(m_tabs.size()) * (widest + 32);
    return QSize(cells + 2 * kPadding, kCellHeight + 2 * kPadding);
}

QSize AdminTabBar::minimumSizeHint() const
{
    // Allows cells of no width; labels are then elided.
    return QSize(2 * kPadding, kCellHeight + 2 * kPadding);
}

void AdminTabBar::paintEvent(QPaintEvent *)
{
    CardPainter::paint(this, Theme::surface(), Theme::hairline(), kRadius);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QColor blue = Theme::blue();
    painter.setFont(tabLabelFont());
    for (int i = 0; i < m_tabs.size(); ++i) {
        // How selected the cell looks: 1 for the selected tab, fading over the animation.
        qreal weight = 0;
        // A cell that is neither selected nor previous keeps weight 0, the plain look.
        if (i == m_selected)
            weight = m_fade->progress();
        else if (i == m_previous)
            weight = 1 - m_fade->progress();
        // The half-pixel inset puts the 1 px border on whole pixels.
        const QRectF cell = QRectF(cellRect(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        if (weight > 0) {
            QPainterPath path;
            path.addRoundedRect(cell, kCellRadius, kCellRadius);
            painter.fillPath(path, Theme::withOpacity(blue, 0.15 * weight));
            painter.setPen(QPen(Theme::withOpacity(blue, 0.30 * weight), 1));
            painter.drawPath(path);
        }
        // The label colour moves from tertiary text to blue as the weight rises.
        painter.setPen(mix(Theme::textTertiary(), blue, weight));
        painter.drawText(cell, Qt::AlignCenter,
                         painter.fontMetrics().elidedText(m_tabs.at(i), Qt::ElideRight,
                                                          int(cell.width()) - 8));
    }
}

void AdminTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The tab is chosen at the release point; a release outside every cell gives -1 and reports
    // nothing.
    const int index = indexAt(event->position().toPoint());
    // A copy: the callback may destroy this bar, and the callback with it.
    if (const auto onChanged = m_onChanged; index >= 0 && onChanged)
        onChanged(index);
}

} // namespace veltora::ui
