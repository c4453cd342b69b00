#pragma once

#include <QColor>
#include <QWidget>

namespace veltora::ui {

/// A rounded card of the surface colour with a thin border, for the question bank's
/// question and test cards. A card may glow: a soft halo of a colour around its border.
class CardFrame : public QWidget
{
    Q_OBJECT

public:
    explicit CardFrame(QWidget *parent = nullptr);

    QColor borderColor() const { return m_border; }
    void setBorderColor(const QColor &color, qreal width = 1);
    /// The halo drawn in a band of `room` pixels around the border, inside the widget:
    /// the border and the content move in by the band. An invalid colour keeps the band
    /// without a halo, so that cards with and without one line up.
    void setGlow(const QColor &color, int room);
    QColor glowColor() const { return m_glow; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_border;
    qreal m_borderWidth = 1;
    QColor m_glow;
    int m_glowRoom = 0;
};

} // namespace veltora::ui
