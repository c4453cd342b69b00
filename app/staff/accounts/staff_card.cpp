/*
 * Draws one staff account as a rounded card. A header row is always visible; a details part, shown
 * only when expanded, holds two facts and four action buttons. bind() fills every label from a
 * StaffMember and the expanded flag, and keeps a copy of the member so each button's signal can
 * carry it. A left press only reports the uid through toggleRequested; the card changes its state
 * only when bind() is called again. paintEvent() draws the background and an outline whose colour
 * follows the expanded flag.
 */
#include "app/staff/accounts/staff_card.h"

#include "app/staff/accounts/staff_time_format.h"
#include "app/ui/elided_label.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::staff {

namespace {

// The Ignored horizontal policy and zero minimum width let the four buttons share the row equally
// even when a caption is wider than its share. The background is the colour at 10 percent opacity
// and the border at 35 percent.
QPushButton *actionButton(const QString &text, const QString &icon, const QColor &color,
                          QWidget *parent)
{
    auto button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(ui::MaterialIcon::icon(icon, color, 16));
    button->setMinimumWidth(0);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    button->setFont(ui::Theme::bodyFont(11, QFont::ExtraBold));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2;"
                                         " border: 1px solid %3; border-radius: 10px;"
                                         " padding: 8px 6px; }")
                              .arg(ui::Theme::css(color),
                                   ui::Theme::css(ui::Theme::withOpacity(color, 0.1)),
                                   ui::Theme::css(ui::Theme::withOpacity(color, 0.35))));
    return button;
}

// A small faint caption over each fact in the details grid.
QLabel *staffCaption(const QString &text, QWidget *parent)
{
    return ui::QuestionFormStyle::label(text, ui::Theme::textTertiary(), 10, QFont::ExtraBold,
                                        parent);
}

} // namespace

StaffCard::StaffCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StaffCard"));
    // The whole card acts as the click target for expanding and collapsing.
    setCursor(Qt::PointingHandCursor);
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(14);

    auto head = new QHBoxLayout;
    head->setSpacing(14);
    m_avatar = new QLabel(this);
    // Plain text keeps an initial such as "<" from being read as markup.
    m_avatar->setTextFormat(Qt::PlainText);
    // 46 by 46 pixels; the 23px radius set in bind() turns it into a circle.
    m_avatar->setFixedSize(46, 46);
    m_avatar->setAlignment(Qt::AlignCenter);
    m_avatar->setFont(ui::Theme::headingFont(18, QFont::ExtraBold));
    head->addWidget(m_avatar);
    auto names = new QVBoxLayout;
    names->setSpacing(3);
    m_name = ui::QuestionFormStyle::outsideLabel(ui::Theme::text(), 15, QFont::Bold, this);
    m_subtitle = ui::QuestionFormStyle::outsideLabel(ui::Theme::textTertiary(), 12, QFont::Normal,
                                                     this);
    m_name->setMinimumWidth(0);
    m_subtitle->setMinimumWidth(0);
    // Ignored lets both labels become narrower than their text; bind() hands them the full text
    // through setFullText().
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(m_name);
    names->addWidget(m_subtitle);
    // Stretch 1 gives the names the spare width and pushes the chevron to the right edge.
    head->addLayout(names, 1);
    m_chevron = new QLabel(this);
    m_chevron->setFont(ui::MaterialIcon::font(24));
    head->addWidget(m_chevron);
    column->addLayout(head);

    // The facts and actions sit in one widget so bind() can hide or show them with a single call.
    m_details = new QWidget(this);
    auto details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(12);
    auto facts = new QGridLayout;
    facts->setHorizontalSpacing(24);
    facts->setVerticalSpacing(4);
    facts->addWidget(staffCaption(QStringLiteral("SON AKTİF"), m_details), 0, 0);
    facts->addWidget(staffCaption(QStringLiteral("DURUM"), m_details), 0, 1);
    m_lastActive = ui::QuestionFormStyle::label(QString(), ui::Theme::textSecondary(), 13,
                                                QFont::Bold, m_details);
    m_status = ui::QuestionFormStyle::label(QString(), ui::Theme::green(), 13, QFont::ExtraBold,
                                            m_details);
    facts->addWidget(m_lastActive, 1, 0);
    facts->addWidget(m_status, 1, 1);
    // The empty third column takes the spare width, keeping the two fact columns packed at the
    // left.
    facts->setColumnStretch(2, 1);
    details->addLayout(facts);
    auto actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_assignTask = actionButton(QStringLiteral("GÖREV ATA"), QStringLiteral("assignment"),
                                ui::Theme::cyan(), m_details);
    m_resetPassword = actionButton(QStringLiteral("ŞİFRE YENİLE"), QStringLiteral("lock_reset"),
                                   ui::Theme::amber(), m_details);
    m_editPermissions = actionButton(QStringLiteral("YETKİLERİ DÜZENLE"), QStringLiteral("tune"),
                                     ui::Theme::blue(), m_details);
    m_demote = actionButton(QStringLiteral("YETKİYİ GERİ AL"), QStringLiteral("remove_moderator"),
                            ui::Theme::red(), m_details);
    for (QPushButton *button : {m_assignTask, m_resetPassword, m_editPermissions, m_demote})
        actions->addWidget(button, 1);
    details->addLayout(actions);
    column->addWidget(m_details);
    column->addStretch(1);

    // The member is read when the button is clicked, so the signal carries the copy from the
    // latest bind().
    connect(m_assignTask, &QPushButton::clicked, this,
            [this] { emit assignTaskRequested(m_member); });
    connect(m_resetPassword, &QPushButton::clicked, this,
            [this] { emit resetPasswordRequested(m_member); });
    connect(m_editPermissions, &QPushButton::clicked, this,
            [this] { emit editPermissionsRequested(m_member); });
    connect(m_demote, &QPushButton::clicked, this, [this] { emit demoteRequested(m_member); });
}

// Safe to call again on the same card: every label, the colours and the visibility are set afresh
// each time.
void StaffCard::bind(const StaffMember &member, bool expanded)
{
    m_member = member;
    m_expanded = expanded;
    m_avatar->setText(member.initial());
    // Read after m_member is assigned, because avatarColor() looks at the stored member, not the
    // argument.
    const QColor avatar = avatarColor();
    // %1 takes the avatar colour as the background and %2 the theme text colour; the radius of 23
    // is half the 46px size.
    m_avatar->setStyleSheet(QStringLiteral("QLabel { color: %2; background: %1;"
                                           " border-radius: 23px; }")
                                .arg(ui::Theme::css(avatar), ui::Theme::css(ui::Theme::text())));
    m_name->setFullText(member.displayName);
    m_subtitle->setFullText(member.subtitle());
    m_chevron->setText(ui::MaterialIcon::glyph(expanded ? QStringLiteral("expand_less")
                                                        : QStringLiteral("expand_more")));
    QPalette palette = m_chevron->palette();
    palette.setColor(QPalette::WindowText, ui::Theme::textTertiary());
    m_chevron->setPalette(palette);
    m_lastActive->setText(
        StaffTimeFormat::format(member.lastSuccessfulLogin, QStringLiteral("Giriş Yapılmadı")));
    // A head manager gets amber text here and an amber avatar; any other account gets green text
    // and a blue avatar.
    m_status->setText(member.isHeadManager() ? QStringLiteral("BAŞ YÖNETİCİ")
                                             : QStringLiteral("YETKİLİ ADMİN"));
    palette = m_status->palette();
    palette.setColor(QPalette::WindowText,
                     member.isHeadManager() ? ui::Theme::amber() : ui::Theme::green());
    m_status->setPalette(palette);
    m_details->setVisible(expanded);
    // A repaint is needed because the outline colour depends on m_expanded.
    update();
}

QColor StaffCard::avatarColor() const
{
    return m_member.isHeadManager() ? ui::Theme::amber() : ui::Theme::blue();
}

void StaffCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The 0.5 inset keeps the 1px pen inside the widget, and the 4.5 top and bottom inset leaves a
    // gap between stacked cards; a 78px card gets a 69px high shape.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 4.5, -0.5, -4.5), 18, 18);
    painter.fillPath(path, ui::Theme::surface());
    // Expanded, the outline is the avatar colour at 40 percent; collapsed, it is the hairline
    // colour.
    painter.setPen(
        QPen(m_expanded ? ui::Theme::withOpacity(avatarColor(), 0.4) : ui::Theme::hairline(), 1));
    painter.drawPath(path);
}

void StaffCard::mousePressEvent(QMouseEvent *event)
{
    // Only the left button reports a toggle; the base handler still runs for every press.
    if (event->button() == Qt::LeftButton)
        emit toggleRequested(m_member.uid);
    QWidget::mousePressEvent(event);
}

} // namespace veltora::staff
