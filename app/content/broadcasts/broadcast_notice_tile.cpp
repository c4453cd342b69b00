/*
 * Shows one staff announcement as a clickable tile, painted as a tinted rounded box with a
 * vertical accent stripe. showAnnouncement() stores the full title and text and picks the accent.
 * setExpanded() switches the text between a two-line and a twenty-line cap through applyLines().
 * fitTexts() re-elides the stored strings whenever the content, the line cap or the size changes.
 * setWide() decides whether the tile holds its own fixed width, and only a wide tile animates that
 * width when it expands or collapses.
 */
#include "app/content/broadcasts/broadcast_notice_tile.h"

#include "app/ui/elided_label.h"

#include "app/ui/capital_mark_room.h"

#include "app/content/broadcasts/broadcast_entry_card.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace veltora::content {

BroadcastNoticeTile::BroadcastNoticeTile(QWidget *parent)
    : QWidget(parent)
    , m_accent(ui::Theme::amber())
{
    setObjectName(QStringLiteral("broadcastNoticeTile"));
    setCursor(Qt::PointingHandCursor);
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 16, 16);
    column->setSpacing(6);
    auto heading = new QHBoxLayout;
    m_title = ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 13, QFont::ExtraBold, this);
    // An ignored width lets the layout shrink the title; fitTexts elides it rather than letting
    // the label force the tile wider.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    heading->addWidget(m_title, 1);
    m_unfold = new QLabel(ui::MaterialIcon::glyph(QStringLiteral("unfold_more")), this);
    m_unfold->setFont(ui::MaterialIcon::font(18));
    heading->addWidget(m_unfold);
    column->addLayout(heading);
    m_text = ui::QuestionFormStyle::label(QString(), ui::Theme::textSecondary(), 13, QFont::Normal,
                                          this);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A Maximum vertical policy keeps the text no taller than its size hint, and the stretch below
    // takes any spare height.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    column->addWidget(m_text);
    column->addStretch(1);

    m_widthAnimation = new QVariantAnimation(this);
    m_widthAnimation->setDuration(kAnimationMs);
    m_widthAnimation->setEasingCurve(QEasingCurve::OutCubic);
    // Frames are ignored once the tile is no longer wide, so a late frame cannot pin a fixed width
    // onto a tile that follows its row.
    connect(m_widthAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        if (m_wide)
            setFixedWidth(v.toInt());
    });
    // The tile starts with the empty notice and, since m_expanded starts false, with the collapsed
    // two-line cap.
    showAnnouncement(std::nullopt);
    applyLines();
}

void BroadcastNoticeTile::showAnnouncement(
    const std::optional<firestore::DocumentSnapshot> &announcement)
{
    if (!announcement) {
        m_fullTitle = QStringLiteral("ADMİN PANELİ");
        m_fullText = QStringLiteral("Şu an için yeni bir ekip duyurusu bulunmuyor.");
        m_accent = ui::Theme::amber();
    } else {
        // The default heading is passed as the fallback for a title that cannot be read.
        m_fullTitle = announcement->get(QStringLiteral("title"))
                          .toString(QStringLiteral("EKİP DUYURUSU"));
        m_fullText = announcement->get(QStringLiteral("text")).toString();
        // Only the exact colour "red" picks the red accent; any other or missing colour gives
        // amber.
        m_accent = announcement->get(QStringLiteral("color")).toString() == QLatin1String("red")
                       ? ui::Theme::red()
                       : ui::Theme::amber();
    }
    m_unfold->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(m_accent)));
    m_title->setText(m_fullTitle);
    m_text->setText(m_fullText);
    // The labels first receive the full strings; fitTexts then shortens them only if the tile
    // already has a usable width.
    fitTexts();
    update();
}

void BroadcastNoticeTile::setExpanded(bool expanded)
{
    // Setting the current state again does nothing and emits no signal.
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    applyLines();
    if (m_wide) {
        // Restarting from the current width rather than from the old target lets a click in
        // mid-animation reverse smoothly.
        m_widthAnimation->stop();
        m_widthAnimation->setStartValue(width());
        m_widthAnimation->setEndValue(targetWidth());
        m_widthAnimation->start();
    }
    emit expandedChanged(expanded);
}

void BroadcastNoticeTile::setWide(bool wide)
{
    if (m_wide == wide)
        return;
    m_wide = wide;
    m_widthAnimation->stop();
    if (wide) {
        // Becoming wide jumps straight to the target width without animating; leaving wide mode
        // clears both bounds so the row's layout sizes the tile.
        setFixedWidth(targetWidth());
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

int BroadcastNoticeTile::targetWidth() const
{
    return m_expanded ? kExpandedWidth : kCollapsedWidth;
}

void BroadcastNoticeTile::applyLines()
{
    // Twenty lines expanded, two collapsed; with an 18-pixel line spacing the collapsed cap is 2 ×
    // 18 + 2 = 38 pixels.
    const int lines = m_expanded ? 20 : 2;
    ui::CapitalMarkRoom::setMaximumHeight(m_text, lines * m_text->fontMetrics().lineSpacing() + 2);
    // The unfold glyph shows only while collapsed, and fitTexts reserves 26 pixels for it beside
    // the title only in that state.
    m_unfold->setVisible(!m_expanded);
    fitTexts();
}

void BroadcastNoticeTile::fitTexts()
{
    // The layout's side margins are 20 and 16, so a 320-pixel tile leaves 284 pixels, and the
    // collapsed title gets 284 − 26 = 258.
    const QMargins margins = layout()->contentsMargins();
    const int textWidth = width() - margins.left() - margins.right();
    if (textWidth <= 0)
        return;
    const int unfoldWidth = m_expanded ? 0 : 26;
    m_title->setText(
        m_title->fontMetrics().elidedText(m_fullTitle, Qt::ElideRight, textWidth - unfoldWidth));
    m_text->setText(ui::ElidedLabel::elideToLines(m_fullText, m_text->fontMetrics(), textWidth,
                                                     m_expanded ? 20 : 2));
}

void BroadcastNoticeTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitTexts();
}

void BroadcastNoticeTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The tile toggles only when the left button is released inside it, so dragging off the tile
    // before releasing cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        setExpanded(!m_expanded);
}

void BroadcastNoticeTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(ui::Theme::withOpacity(m_accent, 0.5), 1));
    painter.setBrush(ui::Theme::withOpacity(m_accent, 0.08));
    painter.drawRoundedRect(box, 18, 18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_accent);
    // The solid stripe sits 6 pixels from the left edge, 5 pixels wide, with 14 pixels clear at
    // the top and bottom.
    painter.drawRoundedRect(QRectF(6, 14, 5, height() - 28), 2.5, 2.5);
}

} // namespace veltora::content
