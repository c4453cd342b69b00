/*
 * Shows one broadcast document as a card: an accent-coloured icon beside a column holding the
 * title and expiry time on one line, the text capped at two lines, and a row of actions. The
 * constructor builds this fixed layout. show() stores the document id and the full title and text.
 * resizeEvent() re-elides those stored strings to the current width, so shortened label text is
 * never elided a second time. The extend and delete buttons emit the id set by the last show(), so
 * they only carry a real id after show() has run.
 */
#include "app/content/broadcasts/broadcast_entry_card.h"

#include "app/ui/elided_label.h"

#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::content {

BroadcastEntryCard::BroadcastEntryCard(const QString &icon, const QColor &accent, bool extendable,
                                       QWidget *parent)
    : QWidget(parent)
    , m_accent(accent)
{
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 10, 12);
    row->setSpacing(12);
    auto glyph = new QLabel(ui::MaterialIcon::glyph(icon), this);
    glyph->setFont(ui::MaterialIcon::font(22));
    glyph->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(accent)));
    row->addWidget(glyph, 0, Qt::AlignTop);

    auto column = new QVBoxLayout;
    column->setSpacing(4);
    auto heading = new QHBoxLayout;
    m_title = ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 14, QFont::Bold, this);
    // An ignored horizontal policy lets the layout squeeze the title below its text width;
    // resizeEvent then elides it instead of letting the label widen the card.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_time = ui::QuestionFormStyle::label(QString(), ui::Theme::textTertiary(), 12, QFont::Bold,
                                          this);
    heading->addWidget(m_title, 1);
    heading->addWidget(m_time);
    column->addLayout(heading);
    m_text = ui::QuestionFormStyle::label(QString(), ui::Theme::textSecondary(), 13, QFont::Normal,
                                          this);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Two line spacings plus 2 pixels, matching the two lines that elideToLines leaves in
    // resizeEvent.
    m_text->setMaximumHeight(2 * m_text->fontMetrics().lineSpacing() + 2);
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(m_text);

    auto actions = new QHBoxLayout;
    actions->addStretch(1);
    // Only extendable cards get the button, so m_extend stays null otherwise and callers of
    // extendButton() must check for that.
    if (extendable) {
        m_extend = new QPushButton(QStringLiteral("+24s Uzat"), this);
        m_extend->setCursor(Qt::PointingHandCursor);
        m_extend->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                           " border-radius: 8px; padding: 4px 10px; font-weight: 700; }")
                .arg(ui::Theme::css(accent), ui::Theme::css(ui::Theme::withOpacity(accent, 0.12))));
        actions->addWidget(m_extend);
        // The lambda reads m_id when the button is clicked, not when it is connected, so it
        // reports whichever document is shown at that moment.
        connect(m_extend, &QPushButton::clicked, this, [this] { emit extendRequested(m_id); });
    }
    m_delete = new QToolButton(this);
    m_delete->setIcon(
        ui::MaterialIcon::icon(QStringLiteral("delete_outline"), ui::Theme::red(), 18));
    m_delete->setAutoRaise(true);
    m_delete->setToolTip(QStringLiteral("Yayını Kaldır"));
    m_delete->setCursor(Qt::PointingHandCursor);
    actions->addWidget(m_delete);
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deleteRequested(m_id); });
    column->addLayout(actions);
    row->addLayout(column, 1);
}

void BroadcastEntryCard::show(const firestore::DocumentSnapshot &broadcast)
{
    m_id = broadcast.id();
    const firestore::Value title = broadcast.get(QStringLiteral("title"));
    // contains() decides the fallback, so a present title that reads as an empty string stays
    // empty rather than becoming the placeholder.
    m_fullTitle = broadcast.contains(QStringLiteral("title")) ? title.toString()
                                                              : QStringLiteral("BAŞLIKSIZ");
    const firestore::Value expiry = broadcast.get(QStringLiteral("expiresAt"));
    // Only a timestamp expiry gets a clock time; any other type or a missing field leaves the
    // label blank, which also drops its reserved width in resizeEvent.
    m_time->setText(expiry.type() == firestore::Value::Type::Timestamp
                        ? expiry.toTimestamp().toDateTime().toString(QStringLiteral("HH:mm"))
                        : QString());
    m_fullText = broadcast.get(QStringLiteral("text")).toString();
    m_title->setToolTip(m_fullTitle);
    // The tooltip keeps only the first 500 characters of the text, while the label gets the whole
    // string before elision.
    m_text->setToolTip(m_fullText.left(500));
    m_title->setText(m_fullTitle);
    m_text->setText(m_fullText);
    // A card that already has a width is re-elided at once by calling the handler with no event;
    // at width 0 the full strings wait for the first real resize.
    if (width() > 0)
        resizeEvent(nullptr);
}

void BroadcastEntryCard::resizeEvent(QResizeEvent *event)
{
    // A null event comes from show() and must not reach the base handler.
    if (event)
        QWidget::resizeEvent(event);
    // Without a laid-out width yet, the texts stay whole until the first resize.
    const int textWidth = width() - 14 - 10 - 22 - 12;
    // The subtracted numbers are the row's left and right margins (14, 10), 22 for the glyph's
    // point size and the 12 spacing; a 300-pixel card leaves 242 pixels for text.
    if (textWidth <= 0)
        return;
    // The time shares the heading row, so the title gives up the time's advance plus 12; if
    // "09:30" measures 36 pixels, a 300-pixel card elides the title to 242 − 48 = 194.
    const int timeWidth = m_time->text().isEmpty()
                              ? 0
                              : m_time->fontMetrics().horizontalAdvance(m_time->text()) + 12;
    m_title->setText(
        m_title->fontMetrics().elidedText(m_fullTitle, Qt::ElideRight, textWidth - timeWidth));
    m_text->setText(ui::ElidedLabel::elideToLines(m_fullText, m_text->fontMetrics(), textWidth, 2));
}

void BroadcastEntryCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ui::Theme::withOpacity(m_accent, 0.35), 1));
    painter.setBrush(ui::Theme::withOpacity(m_accent, 0.06));
    // The half-pixel inset keeps the 1-pixel antialiased border inside the widget instead of half
    // of it being clipped at the edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

} // namespace veltora::content
