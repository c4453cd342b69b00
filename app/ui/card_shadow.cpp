#include "app/ui/card_shadow.h"

#include <QPainter>
#include <QPixmap>

// The toolkit's own blur, the one its drop shadow uses (exported by Qt Widgets).
void qt_blurImage(QPainter *painter, QImage &blurImage, qreal radius, bool quality, bool alphaOnly,
                  int transposed);

namespace veltora::ui {

namespace {

/// A checksum of the alpha channel of `image` (premultiplied ARGB32): what the shadow is
/// blurred from.
size_t outlineChecksum(const QImage &image)
{
    size_t sum = size_t(image.width()) * 31 + size_t(image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            sum = (sum ^ size_t(qAlpha(line[x]))) * 1099511628211ULL;
    }
    return sum;
}

} // namespace

CardShadow::CardShadow(const QColor &color, qreal blurRadius, const QPointF &offset, QObject *parent)
    : QGraphicsEffect(parent)
    , m_color(color)
    , m_blurRadius(blurRadius)
    , m_offset(offset)
{}

void CardShadow::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_shadow = QImage();
    update();
}

QRectF CardShadow::boundingRectFor(const QRectF &rect) const
{
    return rect.united(rect.translated(m_offset).adjusted(-m_blurRadius, -m_blurRadius,
                                                          m_blurRadius, m_blurRadius));
}

void CardShadow::sourceChanged(ChangeFlags flags)
{
    if (flags & (SourceAttached | SourceDetached | SourceBoundingRectChanged))
        m_shadow = QImage();
}

void CardShadow::blur(const QPixmap &picture)
{
    // The card's outline moved by the offset, blurred, then tinted where it covers.
    QImage outline(picture.size(), QImage::Format_ARGB32_Premultiplied);
    outline.setDevicePixelRatio(picture.devicePixelRatio());
    outline.fill(0);
    QPainter painter(&outline);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(m_offset, picture);
    painter.end();

    m_shadow = QImage(outline.size(), QImage::Format_ARGB32_Premultiplied);
    m_shadow.setDevicePixelRatio(picture.devicePixelRatio());
    m_shadow.fill(0);
    painter.begin(&m_shadow);
    qt_blurImage(&painter, outline, m_blurRadius, false, true, 0);
    painter.end();
    painter.begin(&m_shadow);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(m_shadow.rect(), m_color);
    painter.end();
    ++m_blurCount;
}

void CardShadow::draw(QPainter *painter)
{
    if (m_blurRadius <= 0 && m_offset.isNull()) {
        drawSource(painter);
        return;
    }
    // The card's picture, padded to the shadow's reach, in device pixels so that neither
    // it nor the shadow is scaled; drawn as it is, above the shadow.
    QPoint at;
    const QPixmap picture = sourcePixmap(Qt::DeviceCoordinates, &at, PadToEffectiveBoundingRect);
    if (picture.isNull())
        return;
    const size_t outline = outlineChecksum(picture.toImage());
    if (m_shadow.isNull() || picture.size() != m_shadowSize || outline != m_shadowOutline) {
        blur(picture);
        m_shadowSize = picture.size();
        m_shadowOutline = outline;
    }
    const QTransform world = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawImage(at, m_shadow);
    painter->drawPixmap(at, picture);
    painter->setWorldTransform(world);
}

} // namespace veltora::ui
