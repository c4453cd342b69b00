#include "app/ui/progress_ring.h"

#include <QPainter>
#include <QVariantAnimation>

namespace veltora::ui {

ProgressRing::ProgressRing(const QColor &background, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_background(background)
    , m_color(color)
{
    setObjectName(QStringLiteral("ProgressRing"));
    m_spin = new QVariantAnimation(this);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(1000);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_angle = v.toReal();
        update();
    });
}

bool ProgressRing::isSpinning() const
{
    return m_spin->state() == QAbstractAnimation::Running;
}

void ProgressRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Turns only while it can be seen: a ring left in a stack behind the page it waited
    // for would wake the window's thread at every frame.
    m_spin->start();
}

void ProgressRing::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_spin->stop();
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_background);
    p.setRenderHint(QPainter::Antialiasing);
    // 36 pixels across, or as much as a smaller widget (a button's) has room for.
    const qreal pen = qMin(width(), height()) >= 40 ? 4 : 2.5;
    const qreal size = qMin<qreal>(36, qMin(width(), height()) - pen);
    const QRectF ring(width() / 2.0 - size / 2, height() / 2.0 - size / 2, size, size);
    p.setPen(QPen(m_color, pen, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(ring, int(-m_angle * 16), 270 * 16);
}

} // namespace veltora::ui
