#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QPointF>
#include <QSize>

namespace veltora::ui {

/// The soft shadow under a card: the card's outline blurred and tinted, drawn below and
/// offset from it, the same pixels as QGraphicsDropShadowEffect draws. The toolkit's effect
/// blurs the card's picture again on every paint (a pass over the card and two more
/// pictures of its size each time, whenever a figure on the card changes); this one keeps
/// the blurred shadow and blurs again only when the card's outline (the coverage of its
/// picture) or size changes; cards of the same outline share one blur, tinted for each.
/// A card that is partly see-through (its text changing the coverage of its picture) can
/// give its shape instead: its shadow then follows that shape, whatever the card shows.
class CardShadow : public QGraphicsEffect
{
    Q_OBJECT

public:
    CardShadow(const QColor &color, qreal blurRadius, const QPointF &offset,
               QObject *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal blurRadius() const { return m_blurRadius; }
    QPointF offset() const { return m_offset; }
    /// The shadow follows the card's rectangle rounded by `radius` instead of the coverage
    /// of its picture, so that cards of one size share one blur whatever they show; a
    /// negative radius: the coverage again.
    void setCornerRadius(qreal radius);
    /// How many times this shadow blurred an outline (each blur is a full pass over the
    /// card); an outline another card's shadow blurred already is not blurred again.
    int blurCount() const { return m_blurCount; }

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    /// The outline of `picture` (the card padded to the shadow's reach, `outline` the
    /// checksum of its coverage) moved by the offset and blurred; kept for every card of
    /// the same outline.
    /// With a corner radius the outline is the rounded `card` (in the picture) instead.
    QImage blurredOutline(const QPixmap &picture, size_t outline, const QRectF &card);
    /// m_shadow: `outline` blurred, in the shadow's colour.
    void tint(const QImage &outline);

    QColor m_color;
    qreal m_blurRadius;
    QPointF m_offset;
    qreal m_cornerRadius = -1;
    QImage m_shadow;
    /// What m_shadow was blurred from: the size and the coverage checksum of the picture.
    QSize m_shadowSize;
    size_t m_shadowOutline = 0;
    int m_blurCount = 0;
};

} // namespace veltora::ui
