#include "app/ui/card_shadow.h"

#include <QHashFunctions>
#include <QPainter>
#include <QPainterPath>
#include <QList>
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

void CardShadow::setCornerRadius(qreal radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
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

QImage CardShadow::blurredOutline(const QPixmap &picture, size_t outline, const QRectF &card)
{
    // Cards of one size and shape (a grid's cards, a row of statistics) have one outline:
    // it is blurred once for all of them and only tinted for each.
    struct Key
    {
        QSize size;
        qreal ratio;
        size_t outline;
        qreal blurRadius;
        QPointF offset;
        bool operator==(const Key &other) const
        {
            return size == other.size && ratio == other.ratio && outline == other.outline
                   && blurRadius == other.blurRadius && offset == other.offset;
        }
    };
    struct Blurred
    {
        Key key;
        QImage image;
    };
    // The outlines blurred last, the newest first, up to a few megabytes: a screen's cards
    // have a handful of shapes.
    static QList<Blurred> blurred;
    constexpr qsizetype kKeptBytes = 8 * 1024 * 1024;
    const Key key{picture.size(), picture.devicePixelRatio(), outline, m_blurRadius, m_offset};
    for (qsizetype i = 0; i < blurred.size(); ++i) {
        if (blurred.at(i).key == key) {
            blurred.move(i, 0);
            return blurred.first().image;
        }
    }

    // The card's outline moved by the offset, blurred.
    QImage moved(picture.size(), QImage::Format_ARGB32_Premultiplied);
    moved.setDevicePixelRatio(picture.devicePixelRatio());
    moved.fill(0);
    QPainter painter(&moved);
    if (m_cornerRadius < 0) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(m_offset, picture);
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(card.translated(m_offset), m_cornerRadius, m_cornerRadius);
        painter.fillPath(shape, Qt::black);
    }
    painter.end();

    QImage image(moved.size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(picture.devicePixelRatio());
    image.fill(0);
    painter.begin(&image);
    qt_blurImage(&painter, moved, m_blurRadius, false, true, 0);
    painter.end();
    ++m_blurCount;
    blurred.prepend({key, image});
    qsizetype kept = 0;
    for (qsizetype i = 0; i < blurred.size(); ++i) {
        kept += blurred.at(i).image.sizeInBytes();
        if (i > 0 && kept > kKeptBytes) {
            blurred.resize(i);
            break;
        }
    }
    return image;
}

void CardShadow::tint(const QImage &outline)
{
    // The blurred outline tinted where it covers.
    m_shadow = outline.copy();
    QPainter painter(&m_shadow);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(m_shadow.rect(), m_color);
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
    // The card in the picture, for a shadow that follows its rounded rectangle.
    const QRectF card = sourceBoundingRect(Qt::DeviceCoordinates).translated(-at);
    const size_t outline = m_cornerRadius < 0
                               ? outlineChecksum(picture.toImage())
                               : qHashMulti(0x5ade, m_cornerRadius, card.x(), card.y(),
                                            card.width(), card.height());
    if (m_shadow.isNull() || picture.size() != m_shadowSize || outline != m_shadowOutline) {
        tint(blurredOutline(picture, outline, card));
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
