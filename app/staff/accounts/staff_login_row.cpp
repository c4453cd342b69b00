/*
 * A row widget built once and refilled by bind() for each staff account. The constructor lays out
 * an icon label, a stretching column with name and address, and a right-aligned column with a
 * fixed caption over the last sign-in text. bind() chooses the icon and its colour from the
 * head-manager role, and colours the sign-in text green only when a timestamp is stored.
 */
#include "app/staff/accounts/staff_login_row.h"

#include "app/staff/accounts/staff_time_format.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veltora::staff {

StaffLoginRow::StaffLoginRow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StaffLoginRow"));
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    m_icon = new QLabel(this);
    m_icon->setFont(ui::MaterialIcon::font(22));
    row->addWidget(m_icon);
    auto names = new QVBoxLayout;
    names->setSpacing(2);
    // Name and address are elided labels in the stretching column; bind() fills them through
    // setFullText.
    m_name = ui::QuestionFormStyle::outsideLabel(ui::Theme::text(), 13, QFont::Bold, this);
    m_email = ui::QuestionFormStyle::outsideLabel(ui::Theme::textTertiary(), 11, QFont::Normal,
                                                  this);
    names->addWidget(m_name);
    names->addWidget(m_email);
    row->addLayout(names, 1);
    auto last = new QVBoxLayout;
    last->setSpacing(2);
    auto caption = ui::QuestionFormStyle::label(QStringLiteral("Son Başarılı Giriş"),
                                                ui::Theme::textTertiary(), 10, QFont::Normal, this);
    caption->setAlignment(Qt::AlignRight);
    last->addWidget(caption);
    m_lastLogin = ui::QuestionFormStyle::label(QString(), ui::Theme::green(), 12, QFont::Bold, this);
    m_lastLogin->setAlignment(Qt::AlignRight);
    last->addWidget(m_lastLogin);
    row->addLayout(last);
}

void StaffLoginRow::bind(const StaffMember &member, const QString &storedEmail)
{
    const QColor color = member.isHeadManager() ? ui::Theme::amber() : ui::Theme::blue();
    m_icon->setText(ui::MaterialIcon::glyph(member.isHeadManager() ? QStringLiteral("shield")
                                                                   : QStringLiteral("person")));
    // Colour is set through the palette's WindowText role rather than a style sheet. The same
    // variable is reused below, after being reloaded from the sign-in label's own palette.
    QPalette palette = m_icon->palette();
    palette.setColor(QPalette::WindowText, color);
    m_icon->setPalette(palette);
    m_name->setFullText(member.displayName);
    // The address shown is the caller's storedEmail, not member.email.
    m_email->setFullText(storedEmail);
    m_lastLogin->setText(
        StaffTimeFormat::format(member.lastSuccessfulLogin, QStringLiteral("Kayıt yok")));
    palette = m_lastLogin->palette();
    // This test matches the one in StaffTimeFormat: any non-timestamp value, missing or of another
    // type, shows "Kayıt yok" in the tertiary colour.
    palette.setColor(QPalette::WindowText,
                     member.lastSuccessfulLogin.type() == firestore::Value::Type::Timestamp
                         ? ui::Theme::green()
                         : ui::Theme::textTertiary());
    m_lastLogin->setPalette(palette);
}

// Reads back the text that bind() last set.
QString StaffLoginRow::lastLoginText() const
{
    return m_lastLogin->text();
}

} // namespace veltora::staff
