/*
 * Draws a storefront item as a dark circle with the item's square inside it. The square shows a
 * picked local picture, a picture fetched from imageUrl, a broken-image mark when that fetch
 * failed, or else a drawing chosen by type. setItem keeps the map and points a hidden NetworkImage
 * at the address. That helper only fetches; its stateChanged repaints, so paintEvent picks again.
 * drawnText, showsPicture and showsBrokenPicture test in the same order as paintEvent, so they
 * report what is drawn.
 */
#include "app/staff/storefront/store_item_visual.h"

#include "app/ui/material_icon.h"
#include "app/ui/network_image.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QPainter>
#include <QPainterPath>

namespace veltora::staff {

namespace {

// Drawn for an item of any other type whose icon field is empty.
const QString kItemDefaultIcon = QStringLiteral("📦");

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// Only string values count: a missing field or one of another type gives empty text, so it falls
// back like an empty string.
QString itemTextOf(const firestore::Map &item, const QString &field)
{
    const firestore::Value value = item.value(field);
    return value.type() == firestore::Value::Type::String ? value.toString() : QString();
}

} // namespace

StoreItemVisual::StoreItemVisual(int side, int box, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
    , m_box(qMax(side, box))
{
    setFixedSize(m_box, m_box);
    m_network = new ui::NetworkImage({.size = QSize(side, side), .radius = side / 2}, this);
    // Only fetches: the picture is drawn here, clipped by the item's type.
    m_network->hide();
    connect(m_network, &ui::NetworkImage::stateChanged, this, [this] { update(); });
}

void StoreItemVisual::setItem(const firestore::Map &item, const QImage &localPicture)
{
    m_item = item;
    const bool preview = item.value(QStringLiteral("isLocalPreview")).toBool();
    // The local picture is used only when the map has isLocalPreview set; otherwise a passed
    // picture is dropped and the address is drawn.
    m_local = preview ? localPicture : QImage();
    // With a local picture the address is blanked, so the network image gets an empty URL.
    const QString address = m_local.isNull() ? itemTextOf(item, QStringLiteral("imageUrl")) : QString();
    const QUrl url(address);
    // Only a changed address is passed on, so repeated setItem calls with the same imageUrl leave
    // the network image as it is.
    if (url != m_network->url())
        m_network->setUrl(url);
    update();
}

QString StoreItemVisual::key() const
{
    const QString id = itemTextOf(m_item, QStringLiteral("id"));
    // The colour tables are looked up with this key. "default" is in neither table, so an item
    // without a string id gets the fallback colours.
    return id.isEmpty() ? QStringLiteral("default") : id;
}

QString StoreItemVisual::type() const
{
    return itemTextOf(m_item, QStringLiteral("type"));
}

bool StoreItemVisual::showsPicture() const
{
    return !m_local.isNull() || m_network->state() == ui::NetworkImage::State::Ready;
}

bool StoreItemVisual::showsBrokenPicture() const
{
    return m_local.isNull() && m_network->state() == ui::NetworkImage::State::Failed;
}

QString StoreItemVisual::drawnText() const
{
    // Same order as paintEvent: a picture or a broken mark hides any text. A frame returns empty
    // even though paintByType draws its fixed person glyph.
    if (showsPicture() || showsBrokenPicture() || type() == QLatin1String("frame"))
        return {};
    if (type() == QLatin1String("color"))
        return QStringLiteral("İSİM");
    if (type() == QLatin1String("title"))
        return badgeText(itemTextOf(m_item, QStringLiteral("name")));
    const QString icon = itemTextOf(m_item, QStringLiteral("icon"));
    return icon.isEmpty() ? kItemDefaultIcon : icon;
}

QColor StoreItemVisual::nameColor(const QString &key)
{
    static const QHash<QString, QColor> colors{
        {QStringLiteral("color_red"), ui::Theme::coral()},
        {QStringLiteral("color_gold"), ui::Theme::gold()},
        {QStringLiteral("color_blue"), ui::Theme::brightBlue()},
        {QStringLiteral("color_green"), ui::Theme::mint()},
        {QStringLiteral("color_purple"), ui::Theme::orchid()},
        {QStringLiteral("color_pink"), ui::Theme::hotPink()},
        {QStringLiteral("color_cyan"), ui::Theme::aqua()},
    };
    // Any key not in the table, "default" included, draws in the theme's text colour.
    return colors.value(key, ui::Theme::text());
}

QColor StoreItemVisual::frameColor(const QString &key)
{
    static const QHash<QString, QColor> colors{
        {QStringLiteral("frame_gold"), ui::Theme::gold()},
        {QStringLiteral("frame_neon"), ui::Theme::turquoise()},
        {QStringLiteral("frame_fire"), ui::Theme::coral()},
        {QStringLiteral("frame_rainbow"), ui::Theme::orchid()},
        {QStringLiteral("frame_gold_pulse"), ui::Theme::tangerine()},
        {QStringLiteral("frame_cyber"), ui::Theme::ultraviolet()},
    };
    return colors.value(key, ui::Theme::azure());
}

QString StoreItemVisual::badgeText(const QString &name)
{
    // A name shorter than three characters is used whole.
    return ui::TurkishText::toUpper(name.left(3));
}

QSize StoreItemVisual::sizeHint() const
{
    return QSize(m_box, m_box);
}

void StoreItemVisual::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::Theme::tileBackground());
    painter.drawEllipse(QRectF(0, 0, m_box, m_box));
    // Side 60 in box 80 gives an inset of 10; side 30 in box 40 gives 5.
    const qreal inset = (m_box - m_side) / 2.0;
    painter.translate(inset, inset);
    // The local picture wins over the network state, so a picked file shows even while an old
    // address is loaded or failed.
    if (!m_local.isNull()) {
        paintPicture(painter, m_local);
    } else if (m_network->state() == ui::NetworkImage::State::Ready) {
        paintPicture(painter, m_network->image());
    } else if (m_network->state() == ui::NetworkImage::State::Failed) {
        // The mark is 60 % of the side: 36 pixels at side 60.
        ui::MaterialIcon::paint(&painter, QRectF(0, 0, m_side, m_side),
                                QStringLiteral("broken_image"), ui::Theme::scarlet(),
                                qRound(0.6 * m_side));
    } else {
        paintByType(painter);
    }
}

void StoreItemVisual::paintPicture(QPainter &painter, const QImage &image)
{
    const QRectF square(0, 0, m_side, m_side);
    // A frame gets a faint person icon under its picture, which shows through transparent parts of
    // the picture.
    if (type() == QLatin1String("frame")) {
        ui::MaterialIcon::paint(&painter, square, QStringLiteral("person"),
                                withAlpha(ui::Theme::text(), 0.1), qRound(0.6 * m_side));
    }
    QPainterPath circle;
    circle.addEllipse(square);
    // save and restore keep the circular clip to this picture only.
    painter.save();
    painter.setClipPath(circle);
    // Expanding fills the whole square. A 200×100 image at side 60 becomes 120×60 and sits at x
    // −30, so its middle shows and the clip cuts the sides.
    const QSize scaled = image.size().scaled(m_side, m_side, Qt::KeepAspectRatioByExpanding);
    const QRectF target((m_side - scaled.width()) / 2.0, (m_side - scaled.height()) / 2.0,
                        scaled.width(), scaled.height());
    painter.drawImage(target, image);
    painter.restore();
}

void StoreItemVisual::paintByType(QPainter &painter)
{
    const QRectF square(0, 0, m_side, m_side);
    const QString kind = type();
    if (kind == QLatin1String("frame")) {
        const QColor ring = frameColor(key());
        // The glow: soft rings of the colour at 30 % fading outwards.
        for (int i = 3; i >= 1; --i) {
            painter.setPen(QPen(withAlpha(ring, 0.3 / i), 3 + 2 * i));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(square.adjusted(2.5, 2.5, -2.5, -2.5));
        }
        painter.setPen(QPen(ring, 3));
        painter.drawEllipse(square.adjusted(1.5, 1.5, -1.5, -1.5));
        QFont font = painter.font();
        font.setPixelSize(24);
        painter.setFont(font);
        painter.setPen(ui::Theme::text());
        painter.drawText(square, Qt::AlignCenter, QStringLiteral("👤"));
        return;
    }
    QFont font = painter.font();
    if (kind == QLatin1String("color")) {
        font.setWeight(QFont::Black);
        // qMax keeps the pixel size at least 1. At side 30 the text is 9 pixels; at side 60 it is
        // 18.
        font.setPixelSize(qMax(1, qRound(0.3 * m_side)));
        painter.setFont(font);
        painter.setPen(nameColor(key()));
        painter.drawText(square, Qt::AlignCenter, drawnText());
        return;
    }
    if (kind == QLatin1String("title")) {
        font.setWeight(QFont::Black);
        font.setPixelSize(qMax(1, qRound(0.2 * m_side)));
        painter.setFont(font);
        const QString text = drawnText();
        const QFontMetricsF metrics(font);
        // The badge pads the text by 16 pixels in width and 8 in height, then is centred in the
        // square.
        QRectF badge(0, 0, metrics.horizontalAdvance(text) + 16, metrics.height() + 8);
        badge.moveCenter(square.center());
        painter.setPen(QPen(withAlpha(ui::Theme::gold(), 0.3), 1));
        painter.setBrush(withAlpha(ui::Theme::gold(), 0.1));
        painter.drawRoundedRect(badge, 8, 8);
        painter.setPen(ui::Theme::gold());
        painter.drawText(badge, Qt::AlignCenter, text);
        return;
    }
    // An avatar's icon fills 70 % of the side: 21 pixels at side 30, 42 at side 60.
    font.setPixelSize(qMax(1, qRound(0.7 * m_side)));
    painter.setFont(font);
    painter.setPen(ui::Theme::text());
    painter.drawText(square, Qt::AlignCenter, drawnText());
}

} // namespace veltora::staff
