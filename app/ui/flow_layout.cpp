/*
 * Lays items out left to right and wraps to a new line when the next item would overflow the
 * width. Items flagged as trailing are pinned to the right end of their line. addItem and takeAt
 * keep m_items and m_trailing in step, index for index. place() is the single pass behind both
 * heightForWidth (measuring only) and setGeometry (applying), so the height reported for a width
 * matches what is then laid out.
 */
#include "app/ui/flow_layout.h"

#include <QWidget>

namespace veltora::ui {

FlowLayout::FlowLayout(QWidget *parent, int spacing)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt answers null once the list is empty, which ends the loop; each item is deleted here
    // because the layout owns it.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addTrailingWidget(QWidget *widget)
{
    addWidget(widget);
    // addWidget goes through addItem, which appended a false flag for this widget; this turns that
    // last flag on.
    m_trailing.last() = true;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    // m_trailing must stay as long as m_items, because place() reads m_trailing.at(i) for every
    // item index.
    m_trailing.append(false);
    invalidate();
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // QList::value answers nullptr for an index out of range, which is what a layout's itemAt must
    // give past the end.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    m_trailing.removeAt(index);
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // Measuring only: the answer includes the top and bottom margins.
    return place(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // Every item can end up alone on a line, so the minimum is the widest and tallest visible
    // item: items of 60x30 and 100x20 give 100x30.
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one line.
    int width = 0;
    int height = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // Spacing goes only between items: widths 40, 50 and 60 with spacing 8 give 40+8+50+8+60 =
        // 166.
        width += (width > 0 ? m_spacing : 0) + item->sizeHint().width();
        height = qMax(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowLayout::place(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Line
    {
        QList<int> items;
        int height = 0;
    };
    QList<Line> lines(1);
    int x = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        QLayoutItem *item = m_items.at(i);
        if (item->isEmpty())
            continue;
        // An item wider than the area is narrowed to it, so it fills one line instead of
        // overflowing.
        const QSize size = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        // The x > 0 test always lets the first item of a line land. With an area of 200, spacing 8
        // and items 90 wide, x reaches 188 after two items, and 188+8+90 > 200 starts a new line.
        if (x > 0 && x + m_spacing + size.width() > area.width()) {
            lines.append(Line());
            x = 0;
        }
        x += (x > 0 ? m_spacing : 0) + size.width();
        lines.last().items.append(i);
        lines.last().height = qMax(lines.last().height, size.height());
    }
    // No visible item at all: only the margins count.
    if (lines.first().items.isEmpty())
        return contentsMargins().top() + contentsMargins().bottom();
    int y = area.top();
    for (const Line &line : std::as_const(lines)) {
        if (line.items.isEmpty())
            continue;
        // The leading items from the left, the trailing ones against the right edge.
        int left = area.left();
        // QRect::right() is left + width - 1, so one is added to get the exclusive right edge.
        int right = area.right() + 1;
        // Walks back from the line's end and stops at the first non-trailing item, so only the
        // trailing run at the end of a line is pinned right.
        for (int k = int(line.items.size()) - 1; k >= 0; --k) {
            const int i = line.items.at(k);
            if (!m_trailing.at(i))
                break;
            const QSize size = m_items.at(i)->sizeHint().boundedTo(
                QSize(area.width(), QWIDGETSIZE_MAX));
            right -= size.width();
            if (apply)
                m_items.at(i)->setGeometry(QRect(QPoint(right, y), size));
            right -= m_spacing;
        }
        for (int i : line.items) {
            if (m_trailing.at(i))
                break;
            const QSize size = m_items.at(i)->sizeHint().boundedTo(
                QSize(area.width(), QWIDGETSIZE_MAX));
            if (apply)
                m_items.at(i)->setGeometry(QRect(QPoint(left, y), size));
            left += size.width() + m_spacing;
        }
        y += line.height + m_spacing;
    }
    // Drops the spacing added after the last line and adds the margins: lines of 30 and 20 with
    // spacing 8 and no margins give 58.
    return y - m_spacing - area.top() + contentsMargins().top() + contentsMargins().bottom();
}

} // namespace veltora::ui
