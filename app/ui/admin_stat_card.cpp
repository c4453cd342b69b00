/*
 * Builds a statistic card: an icon tile on the left and a value over a label on the right. The
 * card paints its own rounded border, and it paints the tile through its event filter, because the
 * tile is a plain QWidget. The card colour is chosen once in the constructor, with cyan when none
 * is given. It tints the border, the tile fill, the icon and the shadow. Both texts are stored
 * with setOutsideText and read back through WrappingLabel::withoutBreaks.
 */
#include "app/ui/admin_stat_card.h"

#include "app/ui/card_painter.h"
#include "app/ui/card_shadow.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/wrapping_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

// 20 + 2·12 = 44 px square.
constexpr int kStatTileSize = AdminStatCard::kIconSize + 2 * AdminStatCard::kTilePadding;

/// Figures and labels go on in a second line where the card is narrow (a seven-digit XP
/// beside another card), instead of widening the card beyond its column.
WrappingLabel *makeStatLabel(const QString &text, const QFont &font, const QColor &color,
                         QWidget *parent)
{
    auto label = new WrappingLabel(QString(), parent);
    label->setOutsideText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

AdminStatCard::AdminStatCard(const Params &params, QWidget *parent)
    : QWidget(parent)
    , m_color(params.color.isValid() ? params.color : Theme::cyan())
    , m_icon(params.icon)
{
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(16);

    auto tile = new QWidget(this);
    tile->setObjectName(QStringLiteral("statIconTile"));
    tile->setFixedSize(kStatTileSize, kStatTileSize);
    // The tile's events come to this card's eventFilter, which paints it.
    tile->installEventFilter(this);
    row->addWidget(tile, 0, Qt::AlignVCenter);

    auto texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_value = makeStatLabel(params.value, Theme::headingFont(22, QFont::Black), Theme::text(), this);
    m_value->setObjectName(QStringLiteral("statValue"));
    m_label = makeStatLabel(params.label, Theme::bodyFont(11, QFont::Bold), Theme::textTertiary(), this);
    m_label->setObjectName(QStringLiteral("statLabel"));
    texts->addWidget(m_value);
    texts->addWidget(m_label);
    // Stretch 1 gives the texts all the width left beside the tile.
    row->addLayout(texts, 1);

    // The shadow is tinted with the card colour at 6 % opacity.
    setGraphicsEffect(new CardShadow(Theme::withOpacity(m_color, 0.06), 20, QPointF(0, 8), this));
}

QString AdminStatCard::value() const
{
    return WrappingLabel::withoutBreaks(m_value->text());
}

QString AdminStatCard::label() const
{
    return WrappingLabel::withoutBreaks(m_label->text());
}

void AdminStatCard::setValue(const QString &value)
{
    // Only the value changes after construction; the label and icon stay as given.
    m_value->setOutsideText(value);
}

void AdminStatCard::paintEvent(QPaintEvent *)
{
    // The border is the card colour at 15 %, so each card is outlined in its own colour.
    CardPainter::paint(this, Theme::surface(), Theme::withOpacity(m_color, 0.15), kRadius);
}

bool AdminStatCard::eventFilter(QObject *watched, QEvent *event)
{
    // The tile is recognised by its object name, so that name must stay as set in the constructor;
    // all other events go to the base class.
    if (event->type() != QEvent::Paint || watched->objectName() != QLatin1String("statIconTile"))
        return QWidget::eventFilter(watched, event);
    auto tile = static_cast<QWidget *>(watched);
    QPainter painter(tile);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(tile->rect()), kTileRadius, kTileRadius);
    // A 12 % wash of the card colour behind the icon.
    painter.fillPath(path, Theme::withOpacity(m_color, 0.12));
    MaterialIcon::paint(&painter, tile->rect(), m_icon, m_color, kIconSize);
    // Returning true marks the tile's paint event as handled, so the tile does no painting of its
    // own.
    return true;
}

} // namespace veltora::ui
