/*
 * A reusable card widget that shows one live broadcast document. The constructor lays out an
 * accent-coloured icon, a title line with a time at its right, a body cut to two lines and an
 * action row. show() fills those labels from a snapshot and keeps the document id. The buttons
 * only emit signals with that id, so the owner decides what extend and delete do. show() rewrites
 * every label, so one card can be bound to another document, and paintEvent draws the tinted
 * rounded background behind the children.
 */
#include "broadcast_entry_card.h"

#include "dark_theme.h"
#include "material_icon.h"
#include "question_form_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::content {

using questions::QuestionFormStyle;

// When extendable is false no extend button is made, so the card can only emit deleteRequested.
BroadcastEntryCard::BroadcastEntryCard(const QString &icon, const QColor &accent, bool extendable,
                                       QWidget *parent)
    : QWidget(parent)
    , m_accent(accent)
{
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 10, 12);
    row->setSpacing(12);
    auto glyph = new QLabel(MaterialIcon::glyph(icon), this);
    glyph->setFont(MaterialIcon::font(22));
    glyph->setStyleSheet(QStringLiteral("color: %1;").arg(QuestionFormStyle::rgba(accent)));
    row->addWidget(glyph, 0, Qt::AlignTop);

    auto column = new QVBoxLayout;
    column->setSpacing(4);
    auto heading = new QHBoxLayout;
    m_title = QuestionFormStyle::label(QString(), DarkTheme::text(), 14, QFont::Bold, this);
    // The Ignored horizontal policy lets a long title shrink to the space left beside the time,
    // instead of widening the card.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_time = QuestionFormStyle::label(QString(), DarkTheme::textTertiary(), 12, QFont::Bold, this);
    heading->addWidget(m_title, 1);
    heading->addWidget(m_time);
    column->addLayout(heading);
    m_text = QuestionFormStyle::label(QString(), DarkTheme::textSecondary(), 13, QFont::Normal,
                                      this);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // This caps the body at two lines plus 2 px. With a line spacing of 17 the limit is 36 px, and
    // longer text is clipped instead of making the card taller.
    m_text->setMaximumHeight(2 * m_text->fontMetrics().lineSpacing() + 2);
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(m_text);

    auto actions = new QHBoxLayout;
    actions->addStretch(1);
    if (extendable) {
        m_extend = new QPushButton(QStringLiteral("+24s Uzat"), this);
        m_extend->setCursor(Qt::PointingHandCursor);
        m_extend->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                           " border-radius: 8px; padding: 4px 10px; font-weight: 700; }")
                .arg(QuestionFormStyle::rgba(accent),
                     QuestionFormStyle::rgba(DarkTheme::withOpacity(accent, 0.12))));
        actions->addWidget(m_extend);
        // The lambda reads m_id when it is clicked, so it sends the id from the latest show().
        // Before any show() that id is empty.
        connect(m_extend, &QPushButton::clicked, this, [this] { emit extendRequested(m_id); });
    }
    m_delete = new QToolButton(this);
    m_delete->setIcon(MaterialIcon::icon(QStringLiteral("delete_outline"), DarkTheme::red(), 18));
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
    // contains() tells a missing title, which gets the placeholder, from a title that is present
    // but empty, which stays empty.
    m_title->setText(broadcast.contains(QStringLiteral("title")) ? title.toString()
                                                                 : QStringLiteral("BAŞLIKSIZ"));
    const firestore::Value expiry = broadcast.get(QStringLiteral("expiresAt"));
    // Only a Timestamp value is formatted as hours and minutes. A missing field or any other type
    // clears the label, so a reused card does not keep the previous document's time.
    m_time->setText(expiry.type() == firestore::Value::Type::Timestamp
                        ? expiry.toTimestamp().toDateTime().toString(QStringLiteral("HH:mm"))
                        : QString());
    m_text->setText(broadcast.get(QStringLiteral("text")).toString());
}

void BroadcastEntryCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(DarkTheme::withOpacity(m_accent, 0.35), 1));
    painter.setBrush(DarkTheme::withOpacity(m_accent, 0.06));
    // The half-pixel inset keeps the 1 px antialiased border inside the widget rect, so its edges
    // are not clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

} // namespace veltora::content
