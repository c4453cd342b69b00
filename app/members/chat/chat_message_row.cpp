/*
 * One chat message row. The constructor builds the name label, the wrapping text and the delete
 * button once; show() binds the row to a document and can be called again with another one, so a
 * row can be reused. The delete button reports whichever message id was bound last.
 */
#include "app/members/chat/chat_message_row.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace veltora::members {

ChatMessageRow::ChatMessageRow(QWidget *parent)
    : QWidget(parent)
{
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 8, 4);
    row->setSpacing(6);
    // A long name ends in an ellipsis and leaves the message its room.
    m_name = new ui::ElidedLabel(QString(), kNameWidth, this);
    m_name->setMaximumWidth(kNameWidth);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text = new QLabel(this);
    // Plain text, so markup in a member's message is shown as typed and never rendered as rich
    // text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_delete = new QToolButton(this);
    m_delete->setIcon(ui::MaterialIcon::icon(QStringLiteral("delete"), ui::Theme::red(), 16));
    m_delete->setAutoRaise(true);
    m_delete->setToolTip(QStringLiteral("Sil"));
    m_delete->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_name, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    row->addWidget(m_delete, 0, Qt::AlignTop);
    // m_id is read when the button is clicked, not when the connection is made, so after a rebind
    // the click reports the current message.
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deleteRequested(m_id); });
}

void ChatMessageRow::show(const firestore::DocumentSnapshot &message)
{
    m_id = message.id();
    // A message without a displayName shows as "[Anonim]: ".
    const QString name = message.get(QStringLiteral("displayName"))
                             .toString(QStringLiteral("Anonim"));
    const QString role = message.get(QStringLiteral("role")).toString();
    // Only these two role spellings count as staff; any other or missing role gets the member
    // colour. Messages from addStaffMessage carry "admin".
    const bool staff = role == QLatin1String("admin") || role == QLatin1String("yonetici");
    m_name->setFullText(QStringLiteral("[") + name + QStringLiteral("]: "));
    // A style sheet colour: the panel's theme sheet overrides a palette colour.
    m_name->setStyleSheet(
        QStringLiteral("color: %1;").arg((staff ? staffColor() : memberColor()).name()));
    m_text->setText(message.get(QStringLiteral("text")).toString());
}

} // namespace veltora::members
