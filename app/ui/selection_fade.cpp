#include "app/ui/selection_fade.h"

#include <QVariantAnimation>
#include <QWidget>

namespace veltora::ui {

SelectionFade::SelectionFade(int durationMs, QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(durationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        m_widget->update();
    });
}

void SelectionFade::restart()
{
    m_progress = 0.0;
    m_animation->stop();
    m_animation->start();
    m_widget->update();
}

} // namespace veltora::ui
