/*
 * Paints an outlined, rounded button with a copy icon and the label "Kopyala" in the theme's cyan.
 * Each click puts copyText on the system clipboard and shows message through TransientMessageBar.
 * The height is fixed at kHeight, and sizeHint fits padding, icon, gap and the measured label.
 */
#include "app/ui/admin_copy_button.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace veltora::ui {

namespace {

constexpr int kSidePadding = 16;
constexpr int kIconGap = 8;

QFont labelFont()
{
    return Theme::bodyFont(14, QFont::Medium);
}

} // namespace

AdminCopyButton::AdminCopyButton(const Params &params, QWidget *parent)
    : QAbstractButton(parent)
    , m_copyText(params.copyText)
    , m_message(params.message)
{
    setText(QStringLiteral("Kopyala"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Copying hangs on clicked, so keyboard activation of the focused button copies too, not only
    // a mouse click.
    connect(this, &QAbstractButton::clicked, this, &AdminCopyButton::copy);
}

void AdminCopyButton::copy()
{
    QGuiApplication::clipboard()->setText(m_copyText, QClipboard::Clipboard);
    TransientMessageBar::show(this, m_message, TransientMessageBar::Kind::Neutral);
}

QSize AdminCopyButton::sizeHint() const
{
    // Measured with the same labelFont that paintEvent draws with, so the label fits: 16 + 16 + 18
    // + 8 + the text width.
    const int labelWidth = QFontMetrics(labelFont()).horizontalAdvance(text());
    return QSize(2 * kSidePadding + kIconSize + kIconGap + labelWidth, kHeight);
}

void AdminCopyButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor cyan = Theme::cyan();
    QPainterPath path;
    // The half-pixel inset puts the 1-pixel outline on whole pixels and keeps it inside the
    // widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    // Pressed fills at 12 %, hovered at 6 %; otherwise only the outline is drawn.
    if (isDown() || underMouse())
        painter.fillPath(path, Theme::withOpacity(cyan, isDown() ? 0.12 : 0.06));
    painter.setPen(QPen(Theme::withOpacity(cyan, 0.30), 1));
    painter.drawPath(path);

    const QRectF iconBox(kSidePadding, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    MaterialIcon::paint(&painter, iconBox, QStringLiteral("content_copy"), cyan, kIconSize);
    painter.setFont(labelFont());
    painter.setPen(cyan);
    painter.drawText(QRectF(iconBox.right() + kIconGap, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace veltora::ui
