/*
 * Collects the name, email, role and, for standard admins, the module permissions of a new staff
 * member, then creates the account. submit checks the email, locks the buttons with setCreating
 * and awaits StaffInvitation::invite. A rejected email goes to the window's message bar, and a
 * failure goes to setError. On success the dialog emits invited, closes and opens a
 * CredentialsDialog on the window. setRole keeps the stored role, the dropdown and the visibility
 * of the permission section in step.
 */
#include "app/staff/accounts/invitation_dialog.h"

#include "app/services/account_guard.h"
#include "app/staff/accounts/credentials_dialog.h"
#include "app/staff/accounts/permission_catalogue.h"
#include "app/staff/accounts/permission_checklist.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

namespace veltora::staff {

InvitationDialog::InvitationDialog(QWidget *anchor)
    : StaffDialog(anchor, {QStringLiteral("Yeni Yönetici / Admin Davet Et"),
                           {},
                           QStringLiteral("person_add"),
                           ui::Theme::blue(),
                           520,
                           false})
{
    setObjectName(QStringLiteral("InvitationDialog"));
    auto note = ui::QuestionFormStyle::label(
        QStringLiteral("Bu kişinin daha önce mobil uygulamaya veya sisteme kayıtlı olması şart "
                       "DEĞİLDİR. Sistem otomatik olarak tek kullanımlık geçici bir şifre "
                       "üretecek ve yetkilerini tanımlayacaktır."),
        ui::Theme::textSecondary(), 12, QFont::Normal, surface());
    note->setWordWrap(true);
    content()->addWidget(note);

    m_name = new ui::AdminTextField({QStringLiteral("AD - SOYAD"),
                                     QStringLiteral("Örn: Ahmet Yılmaz"), 1,
                                     QStringLiteral("badge")},
                                    surface());
    m_email = new ui::AdminTextField({QStringLiteral("E-POSTA ADRESİ"),
                                      QStringLiteral("ornek@veltora.com"), 1,
                                      QStringLiteral("email")},
                                     surface());
    m_name->setObjectName(QStringLiteral("inviteName"));
    m_email->setObjectName(QStringLiteral("inviteEmail"));
    content()->addWidget(m_name);
    content()->addWidget(m_email);

    // The dropdown starts at m_roleValue's current value, and each pick goes through setRole.
    m_role = new ui::AdminDropdown(
        {QStringLiteral("ROLÜ"),
         m_roleValue,
         {{QStringLiteral("admin"), QStringLiteral("🛡️ Standart Admin (Belirlenen Yetkiler)")},
          {QStringLiteral("yonetici"), QStringLiteral("👑 Tam Yetkili Yönetici (Süper Admin)")}},
         [this](const QString &value) {
             setRole(value);
         }},
        surface());
    m_role->setObjectName(QStringLiteral("inviteRole"));
    content()->addWidget(m_role);

    m_section = new QWidget(surface());
    auto section = new QVBoxLayout(m_section);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(8);
    auto heading = new QHBoxLayout;
    heading->addWidget(ui::QuestionFormStyle::label(QStringLiteral("MODÜL ERİŞİM YETKİLERİ"),
                                                    ui::Theme::textTertiary(), 11, QFont::ExtraBold,
                                                    m_section));
    heading->addStretch(1);
    m_toggleAll = new QPushButton(QStringLiteral("Tümünü Seç / Kaldır"), m_section);
    m_toggleAll->setObjectName(QStringLiteral("toggleAll"));
    m_toggleAll->setCursor(Qt::PointingHandCursor);
    m_toggleAll->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                              " border: none; font-weight: 700; }")
                                   .arg(ui::Theme::css(ui::Theme::blue())));
    heading->addWidget(m_toggleAll);
    section->addLayout(heading);
    // The checklist is created without a parent; QScrollArea::setWidget below takes ownership of
    // it.
    m_checklist = new PermissionChecklist(PermissionCatalogue::invitationDefaults(), true);
    auto scroll = new QScrollArea(m_section);
    scroll->setObjectName(QStringLiteral("permissionBox"));
    // The fixed height of 180 keeps the dialog's size steady, and a long permission list scrolls
    // inside the box.
    scroll->setFixedHeight(180);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_checklist);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea#permissionBox { background: %1;"
                       " border: 1px solid %2; border-radius: 12px; }"
                       " QScrollArea > QWidget > QWidget"
                       " { background: transparent; }")
            .arg(ui::Theme::css(ui::Theme::inputFill()), ui::Theme::css(ui::Theme::hairline())));
    m_checklist->setContentsMargins(12, 8, 12, 8);
    section->addWidget(scroll);
    content()->addWidget(m_section);

    m_cancel = addButton(QStringLiteral("İPTAL"));
    m_submit = addButton(kSubmit, ui::Theme::blue(), QStringLiteral("send"));
    m_submit->setObjectName(QStringLiteral("inviteSubmit"));
    connect(m_toggleAll, &QPushButton::clicked, this, [this] {
        // The new permission set is computed from the current one by
        // PermissionCatalogue::toggleAll and then written back to the checklist.
        m_checklist->setPermissions(PermissionCatalogue::toggleAll(m_checklist->permissions()));
    });
    connect(m_cancel, &QPushButton::clicked, this, &ui::ModalSheet::dismiss);
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    open();
}

void InvitationDialog::setRole(const QString &role)
{
    // An empty role falls back to "admin". Only "admin" shows the permission section; "yonetici",
    // for example, hides it. relayout runs after the visibility change.
    m_roleValue = role.isEmpty() ? QStringLiteral("admin") : role;
    m_role->setValue(m_roleValue);
    m_section->setVisible(m_roleValue == QLatin1String("admin"));
    relayout();
}

void InvitationDialog::setCreating(bool creating)
{
    // m_creating also makes submit return at once, so another click while the request is pending
    // does nothing.
    m_creating = creating;
    m_submit->setEnabled(!creating);
    m_cancel->setEnabled(!creating);
    m_submit->setText(creating ? kCreating : kSubmit);
    m_submit->setIcon(
        creating ? QIcon() : ui::MaterialIcon::icon(QStringLiteral("send"), ui::Theme::text(), 18));
}

QCoro::Task<void> InvitationDialog::submit()
{
    // Stops a second invitation from starting while one is still being created.
    if (m_creating)
        co_return;
    const QString email = m_email->text().trimmed();
    // checkEmail returns a refusal text when the address is not accepted, and no value otherwise.
    if (const std::optional<QString> refusal = StaffInvitation::checkEmail(email)) {
        // On the window's message bar under the open dialog, as every refused entry is told.
        setError(QString());
        ui::TransientMessageBar::show(window(), *refusal, ui::TransientMessageBar::Kind::Error);
        co_return;
    }
    setError(QString());
    setCreating(true);
    // Both pointers are guarded, so each step after the await can check whether the dialog or its
    // window still exists.
    QPointer<InvitationDialog> self(this);
    QPointer<QWidget> window(this->window());
    // The form is captured before the await, so later edits in the dialog do not change this
    // invitation. The email is the trimmed one that passed the check, while the name is taken as
    // typed.
    const StaffInvitation::Form form{m_name->text(), email, m_roleValue, m_checklist->permissions()};
    StaffCredentials credentials;
    try {
        QCoro::Task<StaffCredentials> inviting = StaffInvitation::invite(form);
        credentials = co_await inviting;
    } catch (const services::AccountGuard::Refusal &refusal) {
        if (!self)
            co_return;
        setCreating(false);
        setError(refusal.text());
        co_return;
    } catch (const std::exception &e) {
        const QString text = StaffInvitation::errorText(e);
        qDebug().noquote() << "❌ Yönetici davet hatası: " + text;
        if (!self)
            co_return;
        setCreating(false);
        setError(QStringLiteral("Hata oluştu: ") + text);
        co_return;
    }
    if (!self)
        co_return;
    // invited is emitted before dismiss, while the dialog is still whole.
    emit invited(credentials);
    dismiss();
    // The credentials exist only here now: they are shown even when the staff screen was
    // left meanwhile.
    if (window)
        new CredentialsDialog(window, credentials);
}

} // namespace veltora::staff
