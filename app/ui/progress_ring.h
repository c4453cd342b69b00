#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace veltora::ui {

/// A full-page progress view: a spinning ring in `color` centred on `background`.
class ProgressRing : public QWidget
{
    Q_OBJECT

public:
    ProgressRing(const QColor &background, const QColor &color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    QColor m_color;
    qreal m_angle = 0;
    QVariantAnimation *m_spin = nullptr;
};

} // namespace veltora::ui
