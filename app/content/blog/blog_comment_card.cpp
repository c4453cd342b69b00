/*
 * Shows one comment document as a card: a round badge with the author's first letter, the author's
 * name, the creation time, the wrapped comment text and a delete button. show() refills every
 * label from a snapshot and records the document's path. The delete button emits that path, so the
 * owner can remove exactly the document the card shows at the moment of the click.
 */
#include "app/content/blog/blog_comment_card.h"

#include "app/content/blog/blog_style.h"
#include "app/ui/elided_label.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_date.h"
#include "app/ui/turkish_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::content {

BlogCommentCard::BlogCommentCard(QWidget *parent)
    : ui::CardFrame(parent)
{
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 10, 12);
    row->setSpacing(12);
    // The 38×38 size with a 19-pixel border radius makes the badge a circle. Its violet letter
    // sits on the same violet at 15% opacity.
    m_badge = ui::QuestionFormStyle::label(QString(), BlogStyle::violet(), 15, QFont::Black, this);
    m_badge->setFixedSize(38, 38);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 19px; }")
            .arg(ui::Theme::css(BlogStyle::violet()),
                 ui::Theme::css(ui::Theme::withOpacity(BlogStyle::violet(), 0.15))));
    // Top alignment keeps the badge level with the first line when the comment text wraps over
    // several lines.
    row->addWidget(m_badge, 0, Qt::AlignTop);
    auto column = new QVBoxLayout;
    column->setSpacing(4);
    auto head = new QHBoxLayout;
    head->setSpacing(10);
    m_author = ui::QuestionFormStyle::outsideLabel(ui::Theme::text(), 14, QFont::Bold, this);
    m_time = ui::QuestionFormStyle::label(QString(), ui::Theme::textTertiary(), 12, QFont::Normal,
                                          this);
    head->addWidget(m_author);
    head->addWidget(m_time);
    head->addStretch(1);
    column->addLayout(head);
    m_text = ui::QuestionFormStyle::label(QString(), ui::Theme::textSecondary(), 13, QFont::Normal,
                                          this);
    m_text->setWordWrap(true);
    column->addWidget(m_text);
    // Stretch 1 gives all spare width to the text column, which pushes the delete button to the
    // right edge.
    row->addLayout(column, 1);
    m_delete = BlogStyle::iconButton(QStringLiteral("delete"), BlogStyle::red(),
                                     QStringLiteral("Yorumu Sil"), this);
    row->addWidget(m_delete, 0, Qt::AlignTop);
    // m_path is read when the button is clicked, not when it is connected. A card rebound to
    // another document therefore requests deletion of the new one.
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deleteRequested(m_path); });
}

void BlogCommentCard::show(const firestore::DocumentSnapshot &doc)
{
    m_path = doc.path();
    // A missing author field falls back to "Okur". An empty stored name leaves the badge blank
    // instead of taking a first letter, and the letter is upper-cased with the Turkish text
    // helper.
    const QString author = doc.get(QStringLiteral("author")).toString(QStringLiteral("Okur"));
    m_badge->setText(author.isEmpty() ? QString() : ui::TurkishText::toUpper(author.left(1)));
    m_author->setFullText(author);
    const firestore::Value created = doc.get(QStringLiteral("createdAt"));
    // Only a Timestamp value is converted. Any other type, including a missing field, hands a null
    // QDateTime to the date formatter.
    m_time->setText(ui::TurkishDate::dateTime(created.type() == firestore::Value::Type::Timestamp
                                                  ? created.toTimestamp().toDateTime()
                                                  : QDateTime()));
    m_text->setText(doc.get(QStringLiteral("text")).toString());
}

} // namespace veltora::content
