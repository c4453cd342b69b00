#include "app/ui/wrapping_label.h"

#include <QEvent>

namespace veltora::ui {

WrappingLabel::WrappingLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setWordWrap(true);
}

int WrappingLabel::heightForWidth(int width) const
{
    if (Basis now = basis(); now != m_basis) {
        forget();
        m_basis = std::move(now);
    }
    for (const Height &known : m_heights) {
        if (known.width == width)
            return known.height;
    }
    const int height = QLabel::heightForWidth(width);
    m_heights[m_next] = {width, height};
    m_next = (m_next + 1) % m_heights.size();
    return height;
}

bool WrappingLabel::event(QEvent *event)
{
    // A new font, style sheet or margins send one of these.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
    case QEvent::LayoutDirectionChange:
        forget();
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

WrappingLabel::Basis WrappingLabel::basis() const
{
    return {text(), textFormat(), alignment(), wordWrap(), margin(), indent()};
}

void WrappingLabel::forget() const
{
    m_heights.fill({});
    m_next = 0;
}

} // namespace veltora::ui
