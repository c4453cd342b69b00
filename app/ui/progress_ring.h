#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace veltora::ui {

/// A full-page progress view: a spinning ring in `color` centred on `background`. The ring
/// turns while the view is shown and stands still while it is hidden.
class ProgressRing : public QWidget
{
    Q_OBJECT

public:
    ProgressRing(const QColor &background, const QColor &color, QWidget *parent = nullptr);
    /// Whether the ring turns now.
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_background;
    QColor m_color;
    qreal m_angle = 0;
    QVariantAnimation *m_spin = nullptr;
};

} // namespace veltora::ui
