/*
 * Lays out a row of a self-painted icon tile, a title and subtitle column, and an optional
 * trailing widget. Under it sits a second row that exists only when a trailing widget is given. On
 * each resize placeTrailing moves the trailing widget between the two rows, depending on whether
 * the texts keep kMinimumTextWidth beside it. minimumSizeHint reports the width of the stacked
 * arrangement, so a layout may shrink the header into it. The tile is a plain child painted in
 * eventFilter.
 */
#include "app/ui/admin_header.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

// 26 + 2*14 = 54 pixels square.
constexpr int kTileSize = AdminHeader::kIconSize + 2 * AdminHeader::kTilePadding;

/// The width a layout gives `widget` when it has room, and the least it gives it.
int preferredWidth(const QWidget *widget)
{
    // Clamps the size hint into the widget's limits; hint 120 with minimum 0 and no maximum gives
    // 120.
    return qBound(widget->minimumWidth(), widget->sizeHint().width(), widget->maximumWidth());
}

int leastWidth(const QWidget *widget)
{
    // An explicit minimum width wins. Otherwise the minimum size hint is used, floored at 0
    // because an unset hint is negative.
    return widget->minimumWidth() > 0 ? widget->minimumWidth()
                                      : qMax(0, widget->minimumSizeHint().width());
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

AdminHeader::AdminHeader(const Params &params, QWidget *parent)
    : QWidget(parent)
    , m_accent(params.accentColor.isValid() ? params.accentColor : Theme::cyan())
    , m_icon(params.icon.isEmpty() ? QStringLiteral("dashboard_customize") : params.icon)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto row = new QHBoxLayout;
    row->setSpacing(kSpacing);
    column->addLayout(row);
    // Kept so placeTrailing can move the trailing widget into and out of this row.
    m_row = row;

    // The icon tile paints itself: gradient from the accent at 20 % to 5 %, a border of
    // the accent at 25 %, the glyph in the accent.
    auto tile = new QWidget(this);
    tile->setObjectName(QStringLiteral("headerIconTile"));
    tile->setFixedSize(kTileSize, kTileSize);
    tile->installEventFilter(this);
    row->addWidget(tile, 0, Qt::AlignTop);

    auto texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    m_title = new QLabel(params.title, this);
    m_title->setObjectName(QStringLiteral("headerTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(Theme::headingFont(26, QFont::Black, -0.5));
    setTextColor(m_title, Theme::text());
    texts->addWidget(m_title);

    m_subtitle = new QLabel(params.subtitle, this);
    m_subtitle->setObjectName(QStringLiteral("headerSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    const QFont subtitleFont = Theme::bodyFont(13);
    m_subtitle->setFont(subtitleFont);
    // Line height 1.4: spread the extra leading above and below the line.
    const int leading = qMax(0, int(13 * 1.4) - QFontMetrics(subtitleFont).height());
    m_subtitle->setContentsMargins(0, leading / 2, 0, leading - leading / 2);
    setTextColor(m_subtitle, Theme::textTertiary());
    texts->addWidget(m_subtitle);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    if (params.trailing) {
        m_trailing = params.trailing;
        // Reparenting makes the header own the trailing widget.
        m_trailing->setParent(this);
        row->addWidget(m_trailing, 0, Qt::AlignTop);
        // Under the texts, from their left edge.
        m_below = new QHBoxLayout;
        // The left margin lines the lower row up with the texts, past the tile and the spacing.
        m_below->setContentsMargins(kTileSize + kSpacing, 0, 0, 0);
        m_below->setSpacing(0);
        m_below->addStretch(1);
        column->addLayout(m_below);
    }
}

bool AdminHeader::trailingBeside() const
{
    // Where the trailing widget stands is read from the row's membership, not from a stored flag.
    return m_trailing && m_row->indexOf(m_trailing) >= 0;
}

QSize AdminHeader::minimumSizeHint() const
{
    // What the header needs with the trailing view under the texts: it moves there
    // rather than widening the header.
    QSize size = QWidget::minimumSizeHint();
    if (!m_trailing)
        return size;
    const int texts = qMax(m_title->minimumSizeHint().width(),
                           m_subtitle->minimumSizeHint().width());
    const int below = kTileSize + kSpacing + leastWidth(m_trailing);
    // Texts needing 150 and a trailing widget needing 200 give max(54 + 20 + 150, 54 + 20 + 200) =
    // 274.
    size.setWidth(qMax(kTileSize + kSpacing + texts, below));
    return size;
}

void AdminHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Runs after the base handler so the new width decides the placement.
    placeTrailing(width());
}

void AdminHeader::placeTrailing(int width)
{
    if (!m_trailing)
        return;
    // Width 600 with a trailing widget preferring 180 leaves 600 - 54 - 40 - 180 = 326, which
    // keeps it beside; width 500 leaves 226 and moves it under.
    const int textRoom = width - kTileSize - 2 * kSpacing - preferredWidth(m_trailing);
    const bool beside = textRoom >= kMinimumTextWidth;
    // Returns when it is already in place, so the widget is not removed and re-added on every
    // resize.
    if (beside == trailingBeside())
        return;
    if (beside) {
        m_below->removeWidget(m_trailing);
        m_row->addWidget(m_trailing, 0, Qt::AlignTop);
    } else {
        m_row->removeWidget(m_trailing);
        // Inserted before the stretch so it sits at the lower row's left.
        m_below->insertWidget(0, m_trailing);
    }
}

QString AdminHeader::title() const
{
    return m_title->text();
}

QString AdminHeader::subtitle() const
{
    return m_subtitle->text();
}

void AdminHeader::setTitle(const QString &title)
{
    m_title->setText(title);
}

void AdminHeader::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
}

bool AdminHeader::eventFilter(QObject *watched, QEvent *event)
{
    // Only the tile's paint events are handled here; everything else goes to the base filter.
    if (event->type() != QEvent::Paint || watched->objectName() != QLatin1String("headerIconTile"))
        return QWidget::eventFilter(watched, event);
    auto tile = static_cast<QWidget *>(watched);
    QPainter painter(tile);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(tile->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, kTileRadius, kTileRadius);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, Theme::withOpacity(m_accent, 0.20));
    gradient.setColorAt(1, Theme::withOpacity(m_accent, 0.05));
    painter.fillPath(path, gradient);
    painter.setPen(QPen(Theme::withOpacity(m_accent, 0.25), 1));
    painter.drawPath(path);
    MaterialIcon::paint(&painter, tile->rect(), m_icon, m_accent, kIconSize);
    // Consumes the paint event, so the plain tile widget paints nothing over the gradient.
    return true;
}

} // namespace veltora::ui
