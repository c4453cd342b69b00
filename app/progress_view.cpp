#include "app/progress_view.h"

#include "app/ui/theme.h"

#include <QPainter>

#include <cmath>

namespace veltora::app {

namespace {
constexpr int kDiameter = 36;
constexpr qreal kStroke = 4.0;
constexpr int kFrameMs = 16;
constexpr qreal kTurnMs = 1333.0;  // one turn of the arc
constexpr qreal kPulseMs = 2666.0; // the arc grows and shrinks once

/// The square the indicator turns in, with room for its smoothed edge and square caps.
QRect indicatorArea(const QSize &size)
{
    constexpr int kSide = kDiameter + 4;
    return QRect(size.width() / 2 - kSide / 2, size.height() / 2 - kSide / 2, kSide, kSide);
}
} // namespace

ProgressView::ProgressView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProgressView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_animation.setInterval(kFrameMs);
    // Each turn redraws the indicator only: the page around it stays as it is.
    connect(&m_animation, &QTimer::timeout, this, [this] { update(indicatorArea(size())); });
    m_clock.start();
}

ProgressView::~ProgressView() = default;

void ProgressView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_animation.start();
}

void ProgressView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_animation.stop();
}

void ProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ui::Theme::background());
    painter.setRenderHint(QPainter::Antialiasing);

    const qreal t = qreal(m_clock.elapsed());
    const qreal rotation = std::fmod(t, kTurnMs) / kTurnMs * 360.0;
    // The arc's length swings between 20 and 270 degrees.
    const qreal pulse = (1.0 - std::cos(std::fmod(t, kPulseMs) / kPulseMs * 2.0 * M_PI)) / 2.0;
    const qreal span = 20.0 + 250.0 * pulse;

    QPen pen(ui::Theme::indigo(), kStroke);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    const qreal inset = kStroke / 2.0;
    const QRectF circle(QPointF(width() / 2.0 - kDiameter / 2.0 + inset,
                                height() / 2.0 - kDiameter / 2.0 + inset),
                        QSizeF(kDiameter - kStroke, kDiameter - kStroke));
    painter.drawArc(circle, int(-rotation * 16), int(-span * 16));
}

} // namespace veltora::app
