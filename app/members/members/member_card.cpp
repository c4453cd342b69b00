/*
 * One member-list row. The constructor lays out the avatar, two elided labels and an arrow once.
 * bind fills them from a Firestore document and can be called again to reuse the card for another
 * member. A left-button release inside the card emits activated with the bound document id, and
 * paintEvent draws the rounded background behind the children.
 */
#include "app/members/members/member_card.h"

#include "app/members/member_style.h"
#include "app/members/members/member_avatar.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace veltora::members {

using firestore::Value;

namespace {

QString textField(const firestore::DocumentSnapshot &doc, const char *key,
                  const QString &fallback = {})
{
    // A missing field or one of another type, such as a number, yields the fallback.
    const Value v = doc.get(QString::fromLatin1(key));
    return v.type() == Value::Type::String ? v.toString() : fallback;
}

} // namespace

MemberCard::MemberCard(QWidget *parent)
    : QWidget(parent)
{
    // Every row is kHeight (76px) tall.
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(14);
    m_avatar = new MemberAvatar(48, this);
    row->addWidget(m_avatar);
    auto column = new QVBoxLayout;
    column->setSpacing(4);
    m_name = ui::QuestionFormStyle::outsideLabel(ui::Theme::text(), 15, QFont::Bold, this);
    m_detail = ui::QuestionFormStyle::outsideLabel(ui::Theme::textTertiary(), 12, QFont::Normal,
                                                   this);
    for (ui::ElidedLabel *label : {m_name, m_detail}) {
        // An Ignored horizontal policy lets the labels get narrower than their text, so long text
        // is elided instead of widening the row.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(label);
    }
    row->addLayout(column, 1);
    auto arrow = new QLabel(ui::MaterialIcon::glyph(QStringLiteral("arrow_forward_ios")), this);
    arrow->setFont(ui::MaterialIcon::font(16));
    arrow->setStyleSheet(
        QStringLiteral("color: %1;").arg(ui::Theme::css(ui::Theme::textTertiary())));
    row->addWidget(arrow);
}

void MemberCard::bind(const firestore::DocumentSnapshot &doc)
{
    m_uid = doc.id();
    // Only the Boolean true counts as banned. A missing field, false or a string such as "true"
    // all give the normal look.
    const bool banned = doc.get(QStringLiteral("isBanned")) == Value(true);
    const QColor tint = banned ? ui::Theme::red() : ui::Theme::blue();
    // A banned member's placeholder and name turn red.
    m_avatar->setPhoto(textField(doc, "photoURL"), tint);
    m_name->setFullText(textField(doc, "displayName", QStringLiteral("İsimsiz")));
    MemberStyle::setTextColour(m_name, banned ? ui::Theme::red() : ui::Theme::text());
    m_detail->setFullText(textField(doc, "email") + QStringLiteral(" • ")
                      + ui::TurkishText::toUpper(textField(doc, "role", QStringLiteral("user"))));
}

QString MemberCard::nameText() const
{
    return m_name->fullText();
}

QString MemberCard::detailText() const
{
    return m_detail->fullText();
}

void MemberCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The event goes to the base class first. The signal fires only for the left button released
    // inside the card, so pressing and then dragging off the card opens nothing.
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit activated(m_uid);
}

void MemberCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset keeps the 1px hairline inside the widget so the stroke is not clipped
    // at the edges.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(path, ui::Theme::surface());
    painter.setPen(ui::Theme::hairline());
    painter.drawPath(path);
}

} // namespace veltora::members
