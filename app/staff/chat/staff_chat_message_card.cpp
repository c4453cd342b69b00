/*
 * Builds and fills one row of the staff chat. The constructor lays out a horizontal row of left
 * avatar, stretch, bubble, stretch and right avatar, with the bubble holding the name row, the
 * quote box, the text and the footer actions. show() fills these from a snapshot, keeps its id and
 * data for the reply and delete signals, and picks the side by whether the message's uid is the
 * viewer's. fitBubble sizes the bubble and the text's minimum width from the card's width, and
 * runs after show, on each resize and on each heightForWidth query.
 */
#include "app/staff/chat/staff_chat_message_card.h"

#include "app/staff/chat/staff_chat_avatar.h"
#include "app/ui/elided_label.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::staff {

namespace {

QLabel *plainLabel(QWidget *parent, int pixelSize, int weight)
{
    auto label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::Theme::bodyFont(pixelSize, weight));
    return label;
}

// The colour goes into both the palette and a style sheet; the style sheet also makes the label's
// background transparent.
void setColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }")
                             .arg(ui::Theme::css(colour)));
}

QToolButton *footerButton(const QString &icon, const QString &text, const QColor &colour,
                          QWidget *parent)
{
    auto button = new QToolButton(parent);
    button->setIcon(ui::MaterialIcon::icon(icon, colour, 14));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(ui::Theme::bodyFont(11, QFont::Bold));
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: 0 2px; }")
                              .arg(ui::Theme::css(colour)));
    return button;
}

bool isHeadManager(const firestore::Map &message)
{
    // Only the exact role "yonetici" counts; a missing or any other role is treated as a plain
    // admin.
    return message.value(QStringLiteral("role")).toString() == QLatin1String("yonetici");
}

} // namespace

StaffChatMessageCard::StaffChatMessageCard(const QString &viewerUid, const QString &viewerRole,
                                           QWidget *parent)
    : QWidget(parent)
    , m_viewerUid(viewerUid)
    , m_viewerIsHeadManager(viewerRole == QLatin1String("yonetici"))
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(8, 4, 8, 4);
    m_row->setSpacing(10);
    m_leftAvatar = new StaffChatAvatar(this);
    m_rightAvatar = new StaffChatAvatar(this);

    m_bubble = new QFrame(this);
    m_bubble->setObjectName(QStringLiteral("chatBubble"));
    m_bubble->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto column = new QVBoxLayout(m_bubble);
    column->setContentsMargins(14, 10, 14, 8);
    column->setSpacing(6);

    auto nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    m_name = new ui::ElidedLabel(QString(), 40, m_bubble);
    m_name->setFont(ui::Theme::bodyFont(13, QFont::Bold));
    m_badgeIcon = new QLabel(m_bubble);
    m_badgeIcon->setFont(ui::MaterialIcon::font(12));
    m_badge = plainLabel(m_bubble, 9, QFont::ExtraBold);
    nameRow->addWidget(m_name);
    nameRow->addWidget(m_badgeIcon);
    nameRow->addWidget(m_badge);
    nameRow->addStretch(1);
    column->addLayout(nameRow);

    m_quote = new QFrame(m_bubble);
    m_quote->setObjectName(QStringLiteral("chatQuote"));
    m_quote->setStyleSheet(
        QStringLiteral("#chatQuote { background: %1; border: none;"
                       " border-left: 3px solid %2; border-radius: 6px; }")
            .arg(ui::Theme::css(ui::Theme::inputFill()), ui::Theme::css(ui::Theme::blue())));
    auto quoteColumn = new QVBoxLayout(m_quote);
    quoteColumn->setContentsMargins(10, 6, 10, 6);
    quoteColumn->setSpacing(2);
    m_quoteName = plainLabel(m_quote, 11, QFont::Bold);
    setColour(m_quoteName, ui::Theme::blue().lighter(130));
    m_quoteText = new ui::ElidedLabel(QString(), 0, m_quote);
    m_quoteText->setFont(ui::Theme::bodyFont(12));
    setColour(m_quoteText, ui::Theme::textSecondary());
    quoteColumn->addWidget(m_quoteName);
    quoteColumn->addWidget(m_quoteText);
    column->addWidget(m_quote);

    m_text = plainLabel(m_bubble, 14, QFont::Normal);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setColour(m_text, ui::Theme::text());
    column->addWidget(m_text);

    auto footer = new QHBoxLayout;
    footer->setSpacing(8);
    m_time = plainLabel(m_bubble, 10, QFont::Medium);
    setColour(m_time, ui::Theme::textTertiary());
    m_reply = footerButton(QStringLiteral("reply"), QStringLiteral("Yanıtla"),
                           ui::Theme::textSecondary(), m_bubble);
    m_delete = footerButton(QStringLiteral("delete"), QStringLiteral("Sil"), ui::Theme::red(),
                            m_bubble);
    footer->addWidget(m_time);
    footer->addStretch(1);
    footer->addWidget(m_reply);
    footer->addWidget(m_delete);
    column->addLayout(footer);

    // The row's items sit at indices 0 to 4 (avatar, stretch, bubble, stretch, avatar); show()
    // sets the stretch factors at indices 1 and 3, so this order must stay.
    m_row->addWidget(m_leftAvatar, 0, Qt::AlignBottom);
    m_row->addStretch(0);
    m_row->addWidget(m_bubble, 0);
    m_row->addStretch(1);
    m_row->addWidget(m_rightAvatar, 0, Qt::AlignBottom);

    // The lambdas read m_data and m_id when clicked, so they always carry the message of the
    // latest show(); before any show they emit an empty map or id.
    connect(m_reply, &QToolButton::clicked, this, [this] { emit replyRequested(m_data); });
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deleteRequested(m_id); });
}

StaffChatAvatar *StaffChatMessageCard::avatar() const
{
    // Returns whichever avatar show() left visible for this message's side.
    return m_own ? m_rightAvatar : m_leftAvatar;
}

QString StaffChatMessageCard::nameOf(const firestore::Map &message)
{
    const QString name = message.value(QStringLiteral("displayName")).toString();
    if (!name.isEmpty())
        return name;
    // A missing or empty displayName falls back to the role's generic name.
    return isHeadManager(message) ? QStringLiteral("Yönetici") : QStringLiteral("Admin");
}

QString StaffChatMessageCard::timeOf(const firestore::Value &createdAt)
{
    if (createdAt.type() != firestore::Value::Type::Timestamp)
        return QString();
    return createdAt.toTimestamp().toDateTime().toString(QStringLiteral("HH:mm"));
}

void StaffChatMessageCard::setViewerRole(const QString &viewerRole)
{
    m_viewerIsHeadManager = viewerRole == QLatin1String("yonetici");
    // Before the first show() the id is empty and the delete button is left alone; show() sets its
    // visibility then.
    if (!m_id.isEmpty())
        m_delete->setVisible(m_own || m_viewerIsHeadManager);
}

void StaffChatMessageCard::show(const firestore::DocumentSnapshot &message)
{
    m_id = message.id();
    m_data = message.data();
    // With an empty viewer uid no message counts as own, not even one whose uid is also empty.
    m_own = !m_viewerUid.isEmpty() && m_data.value(QStringLiteral("uid")).toString() == m_viewerUid;
    const bool manager = isHeadManager(m_data);
    const QColor roleColour = manager ? ui::Theme::amber() : ui::Theme::sky();

    m_name->setFullText(nameOf(m_data));
    setColour(m_name, roleColour);
    m_badge->setText(manager ? QStringLiteral("YÖNETİCİ") : QStringLiteral("ADMİN"));
    setColour(m_badge, roleColour);
    m_badgeIcon->setText(ui::MaterialIcon::glyph(manager ? QStringLiteral("verified_user")
                                                         : QStringLiteral("shield")));
    m_badgeIcon->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(roleColour)));

    const firestore::Value reply = m_data.value(QStringLiteral("replyTo"));
    // Only a map-typed replyTo shows the quote; any other type, including a missing field, hides
    // the box and leaves its labels as they were.
    const bool quotes = reply.type() == firestore::Value::Type::Map;
    m_quote->setVisible(quotes);
    if (quotes) {
        const firestore::Map quoted = reply.toMap();
        // Only a missing displayName key shows "Anonim"; a key that is present shows its text even
        // when empty, unlike nameOf.
        m_quoteName->setText(quoted.contains(QStringLiteral("displayName"))
                                 ? quoted.value(QStringLiteral("displayName")).toString()
                                 : QStringLiteral("Anonim"));
        m_quoteText->setFullText(quoted.value(QStringLiteral("text")).toString());
    }
    // As sent, without inserted breaks: staff select and copy messages (addresses among
    // them), and a copy must be the message itself.
    m_text->setText(m_data.value(QStringLiteral("text")).toString());
    m_time->setText(timeOf(m_data.value(QStringLiteral("createdAt"))));
    m_delete->setVisible(m_own || m_viewerIsHeadManager);

    // The avatars take the raw displayName, not nameOf: an empty name makes initialOf give "Y" or
    // "A" by role.
    const QString name = m_data.value(QStringLiteral("displayName")).toString();
    // Both avatars are filled, so a card reused for a message on the other side only swaps their
    // visibility.
    m_leftAvatar->setSender(name, manager);
    m_rightAvatar->setSender(name, manager);
    m_leftAvatar->setVisible(!m_own);
    m_rightAvatar->setVisible(m_own);
    // Own messages stand on the right: the free room goes to the left of the bubble.
    m_row->setStretch(1, m_own ? 1 : 0);
    m_row->setStretch(3, m_own ? 0 : 1);
    // The squared corner sits on the avatar's side: bottom-right for own messages, bottom-left for
    // others.
    m_bubble->setStyleSheet(
        m_own ? QStringLiteral("#chatBubble { background: %2; border: 1px solid %1;"
                               " border-radius: 14px; border-bottom-right-radius: 2px; }")
                    .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::blue(), 0.6)),
                         ui::Theme::css(ui::Theme::steel()))
              : QStringLiteral("#chatBubble { background: %2; border: 1px solid %1;"
                               " border-radius: 14px; border-bottom-left-radius: 2px; }")
                    .arg(ui::Theme::css(ui::Theme::hairline()),
                         ui::Theme::css(ui::Theme::surface())));
    // Runs after the text is set, since the text's minimum width is measured from it.
    fitBubble();
}

void StaffChatMessageCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitBubble();
}

int StaffChatMessageCard::heightForWidth(int width) const
{
    // The bubble's room follows the card's width: a list asks for the height at the width
    // it is about to give, before the card has it, and the text wraps in that room.
    const_cast<StaffChatMessageCard *>(this)->fitBubble(width);
    return QWidget::heightForWidth(width);
}

void StaffChatMessageCard::fitBubble(int width)
{
    // The width comes from the argument, else the card's own width, else its parent's, else 640
    // when none is known yet.
    const int available = width > 0 ? width
                                    : (this->width() > 0
                                           ? this->width()
                                           : (parentWidget() ? parentWidget()->width() : 640));
    // The bubble gets 72% of the width but never less than 220: 500 gives 360, while 250 gives 180
    // and is raised to 220.
    const int bubbleWidth = qMax(220, available * 72 / 100);
    m_bubble->setMaximumWidth(bubbleWidth);
    // A wrapped label asks for little width: the text takes what its longest line needs,
    // up to the bubble's room, so short messages stay on one line.
    const QMargins margins = m_bubble->layout()->contentsMargins();
    // The text's room is the bubble width minus the column's left and right margins and 2 more;
    // with the 14-pixel margins, 360 gives 330.
    const int room = bubbleWidth - margins.left() - margins.right() - 2;
    int natural = 0;
    // Each line is measured on its own and the widest, plus 2, wins: a widest line of 100 pixels
    // sets a minimum of 102 and stays unwrapped, while one of 900 is capped at the room of 330 and
    // wraps.
    for (const QString &line : m_text->text().split(QLatin1Char('\n')))
        natural = qMax(natural, m_text->fontMetrics().horizontalAdvance(line) + 2);
    m_text->setMinimumWidth(qMin(natural, room));
}

} // namespace veltora::staff
