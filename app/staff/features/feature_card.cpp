/*
 * Draws one feature as a card: a bold title, a status badge, a note limited to two lines, a
 * supporter count and an edit button. `show` copies the item and fills every label from it,
 * eliding texts to the current label widths. For that reason `resizeEvent` calls `show` again with
 * the stored item. The edit button reports the stored item's key through `editRequested`, so it
 * always refers to the feature shown last.
 */
#include "app/staff/features/feature_card.h"

#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace veltora::staff {

namespace {

// Plain text format keeps titles and notes from being read as rich text.
QLabel *plainLabel(QWidget *parent)
{
    auto label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setTextColor(QLabel *label, const QColor &color)
{
    label->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(color)));
}

} // namespace

FeatureCard::FeatureCard(QWidget *parent)
    : ui::CardFrame(parent)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto top = new QHBoxLayout;
    m_title = plainLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPixelSize(15);
    m_title->setFont(bold);
    m_title->setMinimumWidth(40);
    // An ignored horizontal policy lets the title shrink below its text width, so a long title is
    // elided instead of widening the card.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_badge = plainLabel(this);
    QFont small = m_badge->font();
    small.setPixelSize(12);
    small.setBold(true);
    m_badge->setFont(small);
    top->addWidget(m_title, 1);
    top->addWidget(m_badge, 0);
    column->addLayout(top);

    m_note = plainLabel(this);
    m_note->setWordWrap(true);
    const int lineHeight = m_note->fontMetrics().lineSpacing();
    // The fixed height holds exactly two lines, so cards in a grid row line up whatever their
    // notes say.
    m_note->setFixedHeight(lineHeight * 2 + 2);
    m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColor(m_note, ui::Theme::slate());
    column->addWidget(m_note);

    auto bottom = new QHBoxLayout;
    m_support = plainLabel(this);
    setTextColor(m_support, ui::Theme::amber());
    m_edit = new QPushButton(QStringLiteral("Düzenle"), this);
    bottom->addWidget(m_support, 1);
    bottom->addWidget(m_edit, 0);
    column->addLayout(bottom);
    // Reads `m_item` when clicked, not when connected, so the key follows later calls to `show`.
    connect(m_edit, &QPushButton::clicked, this, [this] { emit editRequested(m_item.key); });
}

void FeatureCard::show(const FeatureItem &item)
{
    m_item = item;
    const QColor color = FeatureItem::statusColor(item.status);
    const QFontMetrics metrics(m_title->font());
    // Before the first layout the label may still be narrow, so at least 40 pixels are kept for
    // the elided title. The full title stays reachable in the tooltip.
    m_title->setText(metrics.elidedText(item.title, Qt::ElideRight, qMax(40, m_title->width())));
    m_title->setToolTip(item.title);
    m_badge->setText(FeatureItem::badgeText(item.status));
    setTextColor(m_badge, color);
    // With no custom note, the card shows the feature's code and category instead.
    const QString note = item.customNote.isEmpty() ? QStringLiteral("Kod: ") + item.key
                                                         + QStringLiteral(" • ") + item.category
                                                   : item.customNote;
    const QFontMetrics noteMetrics(m_note->font());
    // At most two lines: longer notes are cut with an ellipsis.
    const int width = qMax(80, m_note->width());
    // Collapses whitespace to one line and elides it to about two label widths minus 40 pixels.
    // For example, a 300 pixel label allows 560 pixels of text, which leaves room for word
    // wrapping to spill into the second line.
    m_note->setText(noteMetrics.elidedText(note.simplified(), Qt::ElideRight, width * 2 - 40));
    // A count of zero or less clears the line rather than showing "0".
    m_support->setText(item.supportCount > 0
                           ? QStringLiteral("🔥 ") + QString::number(item.supportCount)
                                 + QStringLiteral(" kişi destek oldu")
                           : QString());
    setBorderColor(color, 1.5);
}

void FeatureCard::resizeEvent(QResizeEvent *event)
{
    ui::CardFrame::resizeEvent(event);
    show(m_item); // the cut texts follow the width
}

} // namespace veltora::staff
