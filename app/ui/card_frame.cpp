#include "card_frame.h"

#include "dark_theme.h"

#include <QPainter>

namespace veltora::questions {

CardFrame::CardFrame(QWidget *parent)
    : QWidget(parent)
    , m_border(DarkTheme::hairline())
{
}

void CardFrame::setBorderColor(const QColor &color, qreal width)
{
    m_border = color;
    m_borderWidth = width;
    update();
}

void CardFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_border, m_borderWidth));
    painter.setBrush(DarkTheme::surface());
    const qreal inset = m_borderWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 16, 16);
}

} // namespace veltora::questions
