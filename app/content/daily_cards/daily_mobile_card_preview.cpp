/*
 * Lays out and paints a mobile-style preview of one daily card. The constructor builds the whole
 * widget tree once, with empty labels and default colours. setCard then fills the texts and
 * restyles the icon tile, category chip and share chip in the card colour. It keeps the card, so
 * paintEvent can tint the rounded navy background's border with the same colour. The text getters
 * read the shown labels back through WrappingLabel::withoutBreaks.
 */
#include "app/content/daily_cards/daily_mobile_card_preview.h"

#include "app/ui/elided_label.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"
#include "app/ui/wrapping_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace veltora::content {

namespace {

// The tip box's background, border, icon and text all derive from this one colour, at different
// opacities.
const QColor kAmber = ui::Theme::amber();

/// An icon and a short label in one colour at 70 %.
QWidget *miniAction(const QString &icon, const QString &label, const QColor &color, QWidget *parent)
{
    // Icon and label share this faded colour, so each action reads as one muted unit.
    const QColor faded = ui::Theme::withOpacity(color, 0.7);
    auto box = new QWidget(parent);
    auto row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto glyph = new QLabel(box);
    // The icon is rendered and turned into a pixmap at the same 16 px, so the QLabel shows it
    // unscaled.
    glyph->setPixmap(ui::MaterialIcon::icon(icon, faded, 16).pixmap(16, 16));
    row->addWidget(glyph);
    row->addWidget(ui::QuestionFormStyle::label(label, faded, 12, QFont::Bold, box));
    return box;
}

} // namespace

DailyMobileCardPreview::DailyMobileCardPreview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mobileCardPreview"));
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 16);
    column->setSpacing(10);

    auto top = new QHBoxLayout;
    top->setSpacing(10);
    m_iconTile = new QLabel(this);
    m_iconTile->setFixedSize(40, 40);
    m_iconTile->setAlignment(Qt::AlignCenter);
    top->addWidget(m_iconTile);
    auto labels = new QVBoxLayout;
    labels->setSpacing(2);
    // Starts with no text and cyan; setCard replaces the text and sets the chip's colours from the
    // card.
    m_category = ui::QuestionFormStyle::label(QString(), ui::Theme::cyan(), 11, QFont::ExtraBold,
                                              this);
    m_tag = ui::QuestionFormStyle::outsideLabel(ui::Theme::textSecondary(), 12, QFont::Normal, this);
    labels->addWidget(m_category, 0, Qt::AlignLeft);
    labels->addWidget(m_tag);
    top->addLayout(labels, 1);
    column->addLayout(top);

    // What staff type shows here as they type it: wrapped, a long run without a space too,
    // never wider than the card.
    m_title = ui::QuestionFormStyle::wrappingLabel(QString(), ui::Theme::text(), 17,
                                                   QFont::ExtraBold, this);
    m_title->setObjectName(QStringLiteral("previewTitle"));
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    m_body = ui::QuestionFormStyle::wrappingLabel(QString(), ui::Theme::textSecondary(), 13,
                                                  QFont::Normal, this);
    m_body->setObjectName(QStringLiteral("previewBody"));
    m_body->setWordWrap(true);
    m_body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Limits the body to four lines. For example, a line spacing of 18 px gives 18 × 4 + 2 = 74
    // px. Longer text is cut off rather than growing the card, and top alignment keeps the opening
    // lines visible.
    m_body->setMaximumHeight(m_body->fontMetrics().lineSpacing() * 4 + 2);
    column->addWidget(m_body);

    m_tipBox = new QWidget(this);
    m_tipBox->setObjectName(QStringLiteral("tipBox"));
    // A plain QWidget paints its style-sheet background and border only with this attribute set.
    m_tipBox->setAttribute(Qt::WA_StyledBackground);
    // The `#tipBox` id selector limits the rounded border and fill to the box itself, so the
    // labels inside it don't each draw their own.
    m_tipBox->setStyleSheet(QStringLiteral("#tipBox { background: %1; border: 1px solid %2;"
                                           " border-radius: 12px; }")
                                .arg(ui::Theme::css(ui::Theme::withOpacity(kAmber, 0.10)),
                                     ui::Theme::css(ui::Theme::withOpacity(kAmber, 0.35))));
    auto tipRow = new QHBoxLayout(m_tipBox);
    tipRow->setContentsMargins(12, 10, 12, 10);
    tipRow->setSpacing(8);
    auto quiz = new QLabel(m_tipBox);
    quiz->setPixmap(ui::MaterialIcon::icon(QStringLiteral("quiz"), kAmber, 18).pixmap(18, 18));
    // Top alignment keeps the icon beside the tip's first line when the tip wraps over several
    // lines.
    tipRow->addWidget(quiz, 0, Qt::AlignTop);
    m_tip = ui::QuestionFormStyle::wrappingLabel(QString(), kAmber, 12, QFont::DemiBold, m_tipBox);
    m_tip->setObjectName(QStringLiteral("previewTip"));
    m_tip->setWordWrap(true);
    tipRow->addWidget(m_tip, 1);
    column->addWidget(m_tipBox);

    auto actions = new QHBoxLayout;
    actions->setSpacing(16);
    // These actions are fixed: the count is always "0", and setCard never changes them. Only the
    // share chip follows the card colour.
    actions->addWidget(
        miniAction(QStringLiteral("favorite"), QStringLiteral("0"), ui::Theme::red(), this));
    actions->addWidget(miniAction(QStringLiteral("bookmark"), QStringLiteral("İşaretle"),
                                  ui::Theme::grassGreen(), this));
    actions->addStretch(1);
    m_shareChip = new QLabel(QStringLiteral("Paylaş"), this);
    // Plain text, so "Paylaş" is never read as rich text.
    m_shareChip->setTextFormat(Qt::PlainText);
    actions->addWidget(m_shareChip);
    column->addLayout(actions);
}

void DailyMobileCardPreview::setCard(const Card &card)
{
    // Kept for card() and for paintEvent's border colour.
    m_card = card;
    m_iconTile->setPixmap(ui::MaterialIcon::icon(card.icon, card.color, 22).pixmap(22, 22));
    m_iconTile->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;")
                                  .arg(ui::Theme::css(ui::Theme::withOpacity(card.color, 0.15))));
    m_category->setText(ui::TurkishText::toUpper(card.category));
    m_category->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 6px;"
                                             " padding: 2px 8px;")
                                  .arg(ui::Theme::css(card.color),
                                       ui::Theme::css(ui::Theme::withOpacity(card.color, 0.15))));
    m_tag->setFullText(card.tag);
    m_title->setOutsideText(card.title);
    m_body->setOutsideText(card.text);
    m_tip->setOutsideText(card.tip);
    m_shareChip->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px;"
                                              " padding: 4px 12px; font-weight: 700;")
                                   .arg(ui::Theme::css(card.color),
                                        ui::Theme::css(ui::Theme::withOpacity(card.color, 0.15))));
    // Label updates repaint only the labels, but the border drawn in paintEvent depends on the new
    // colour, so the widget itself must repaint.
    update();
}

QString DailyMobileCardPreview::titleText() const
{
    return ui::WrappingLabel::withoutBreaks(m_title->text());
}

QString DailyMobileCardPreview::bodyText() const
{
    return ui::WrappingLabel::withoutBreaks(m_body->text());
}

QString DailyMobileCardPreview::tipText() const
{
    return ui::WrappingLabel::withoutBreaks(m_tip->text());
}

void DailyMobileCardPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The 1 px inset keeps the 1.5 px border stroke from being clipped at the widget's edges.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 20, 20);
    painter.fillPath(path, ui::Theme::navy());
    painter.setPen(
        QPen(ui::Theme::withOpacity(m_card.color.isValid() ? m_card.color : ui::Theme::cyan(), 0.45),
             1.5));
    painter.drawPath(path);
}

} // namespace veltora::content
