/*
 * Runs a QVariantAnimation from 0 to 1 and repaints the parent widget at each value. restart()
 * resets the progress to 0 and repaints at once, before the first animation step.
 */
#include "app/ui/selection_fade.h"

#include <QVariantAnimation>
#include <QWidget>

namespace veltora::ui {

SelectionFade::SelectionFade(int durationMs, QWidget *widget)
    : QObject(widget)
{
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(durationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        this->widget()->update();
    });
}

QWidget *SelectionFade::widget() const
{
    // The cast holds because the constructor only accepts a QWidget as parent.
    return static_cast<QWidget *>(parent());
}

void SelectionFade::restart()
{
    m_progress = 0.0;
    m_animation->stop();
    m_animation->start();
    widget()->update();
}

} // namespace veltora::ui
