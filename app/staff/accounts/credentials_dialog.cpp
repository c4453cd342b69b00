/*
 * Shows freshly created staff credentials in a dialog and offers three ways to pass them on. The
 * constructor lays out the intro, a box of label/value rows, a note and a grid of outlined
 * buttons, connects each button and opens the dialog. The copy and mail-program actions both build
 * their text from the stored credentials and StaffInvitation's download-page URL. The designed
 * mail is sent asynchronously by sendDesignedMail, which reports the outcome on a transient
 * message bar only while the dialog still exists.
 */
#include "app/staff/accounts/credentials_dialog.h"

#include "app/staff/accounts/staff_invitation.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "app/ui/wrapping_label.h"

#include <QClipboard>
#include <QDebug>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace veltora::staff {

namespace {

// Makes an action button in a single colour: the text, the 18 px icon and the border use that
// colour, with the background at 10% and the border at 40% opacity.
QPushButton *outlined(const QString &text, const QString &icon, const QColor &color, QWidget *parent)
{
    auto button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(ui::MaterialIcon::icon(icon, color, 18));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2;"
                                         " border: 1px solid %3; border-radius: 10px;"
                                         " padding: 9px 12px; font-weight: 700; }")
                              .arg(ui::Theme::css(color),
                                   ui::Theme::css(ui::Theme::withOpacity(color, 0.1)),
                                   ui::Theme::css(ui::Theme::withOpacity(color, 0.4))));
    return button;
}

} // namespace

CredentialsDialog::CredentialsDialog(QWidget *anchor, const StaffCredentials &credentials)
    : StaffDialog(anchor, {QStringLiteral("Yönetici Hesabı Oluşturuldu! 🎉"),
                           {},
                           QStringLiteral("mark_email_read"),
                           ui::Theme::green(),
                           480,
                           true})
    , m_credentials(credentials)
{
    setObjectName(QStringLiteral("CredentialsDialog"));
    auto intro = ui::QuestionFormStyle::label(
        QStringLiteral("Hesap başarıyla sisteme tanımlandı. Kişiye iletmeniz gereken tek "
                       "kullanımlık giriş bilgileri:"),
        ui::Theme::textSecondary(), 13, QFont::Normal, surface());
    intro->setWordWrap(true);
    content()->addWidget(intro);

    auto box = new QWidget(surface());
    box->setObjectName(QStringLiteral("credentialsBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(
        QStringLiteral("#credentialsBox { background: %1; border: 1px solid %2;"
                       " border-radius: 14px; }")
            .arg(ui::Theme::css(ui::Theme::inputFill()), ui::Theme::css(ui::Theme::hairline())));
    auto rows = new QVBoxLayout(box);
    rows->setContentsMargins(16, 12, 16, 12);
    rows->setSpacing(8);
    rows->addWidget(row(QStringLiteral("Yetkili Adı:"), credentials.name, false));
    rows->addWidget(row(QStringLiteral("E-Posta:"), credentials.email, false));
    // The password and the download code are the two code rows, shown in amber at 15 pt.
    rows->addWidget(row(QStringLiteral("Geçici Şifre:"), credentials.password, true));
    rows->addWidget(row(QStringLiteral("İndirme Yetki Kodu:"), credentials.downloadCode, true));
    rows->addWidget(
        row(QStringLiteral("Rol:"), StaffCredentials::roleLabel(credentials.role), false));
    content()->addWidget(box);

    auto note = ui::QuestionFormStyle::label(
        QStringLiteral("💡 Kişi sitemizdeki indirme butonuna bastığında bu e-posta ve 6 haneli "
                       "indirme yetki kodunu girerek kurulum dosyasını güvenle indirecektir."),
        ui::Theme::textTertiary(), 12, QFont::Normal, surface());
    note->setWordWrap(true);
    content()->addWidget(note);

    auto actions = new QGridLayout;
    actions->setSpacing(8);
    m_copy = outlined(QStringLiteral("Metni Kopyala"), QStringLiteral("content_copy"),
                      ui::Theme::blue(), surface());
    m_mailProgram = outlined(QStringLiteral("E-posta Gönder"), QStringLiteral("email"),
                             ui::Theme::cyan(), surface());
    m_designedMail = outlined(QStringLiteral("Özel Tasarım E-Postayı Gönder"),
                              QStringLiteral("send"), ui::Theme::green(), surface());
    m_copy->setObjectName(QStringLiteral("copyInvitation"));
    m_mailProgram->setObjectName(QStringLiteral("openMailProgram"));
    m_designedMail->setObjectName(QStringLiteral("sendDesignedMail"));
    actions->addWidget(m_copy, 0, 0);
    actions->addWidget(m_mailProgram, 0, 1);
    // The designed-mail button spans both columns of the second grid row, under the other two
    // actions.
    actions->addWidget(m_designedMail, 1, 0, 1, 2);
    content()->addLayout(actions);

    m_ok = addButton(QStringLiteral("TAMAM"), ui::Theme::blue());
    m_ok->setObjectName(QStringLiteral("credentialsOk"));

    connect(m_copy, &QPushButton::clicked, this, [this] {
        // The clipboard gets the same text that invitationText returns. The confirmation then
        // appears on this dialog's message bar.
        QGuiApplication::clipboard()->setText(invitationText());
        ui::TransientMessageBar::show(this, kCopied, ui::TransientMessageBar::Kind::Info);
    });
    connect(m_mailProgram, &QPushButton::clicked, this, [this] {
        // Opens the system's mail handler with a mailto URL built from the credentials and the
        // download-page address.
        QDesktopServices::openUrl(m_credentials.mailtoUrl(StaffInvitation::downloadPageUrl()));
    });
    // The task returned by sendDesignedMail is not awaited here; it runs on its own and checks for
    // itself whether the dialog still exists.
    connect(m_designedMail, &QPushButton::clicked, this, [this] { sendDesignedMail(); });
    connect(m_ok, &QPushButton::clicked, this, &ui::ModalSheet::dismiss);
    open();
}

QString CredentialsDialog::invitationText() const
{
    return m_credentials.invitationText(StaffInvitation::downloadPageUrl());
}

// Builds one label/value line without a parent; the box layout's addWidget call in the constructor
// reparents it into the box.
QWidget *CredentialsDialog::row(const QString &label, const QString &value, bool isCode)
{
    auto line = new QWidget;
    auto layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto caption = ui::QuestionFormStyle::label(label, ui::Theme::textTertiary(), 13, QFont::Normal,
                                                line);
    // The caption is aligned to the top, so it stays on the first line when the value wraps to
    // several.
    layout->addWidget(caption, 0, Qt::AlignTop);
    // What the invitation typed is shown whole, however long: the value takes the rest of
    // the row and wraps, a long run without a space included.
    auto shown = ui::QuestionFormStyle::wrappingLabel(QString(),
                                                      isCode ? ui::Theme::amber()
                                                             : ui::Theme::text(),
                                                      isCode ? 15 : 13, QFont::Bold, line);
    shown->setOutsideText(value);
    if (isCode) {
        // The fixed-width font replaces the font the wrapping label was created with, keeping the
        // amber colour and the bold weight.
        shown->setFont(ui::Theme::monoFont(15, QFont::Bold));
    }
    shown->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Values can be selected with the mouse, so they can be copied by hand as well as with the
    // copy button.
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown->setObjectName(isCode ? QStringLiteral("codeValue") : QStringLiteral("rowValue"));
    layout->addWidget(shown, 1);
    return line;
}

QCoro::Task<void> CredentialsDialog::sendDesignedMail()
{
    // The guarded pointer and the local copy of the credentials let the coroutine carry on if the
    // dialog is destroyed while the mail is being sent: self turns null, and the success text can
    // still name the email address.
    QPointer<CredentialsDialog> self(this);
    const StaffCredentials credentials = m_credentials;
    bool sent = false;
    try {
        QCoro::Task<bool> sending = StaffInvitation::resendMail(credentials);
        // A true result gives the success message that names the address, and false gives the
        // warning about the connection. An exception gives the error message built with
        // StaffInvitation::errorText.
        sent = co_await sending;
    } catch (const std::exception &e) {
        if (self)
            ui::TransientMessageBar::show(this,
                                          QStringLiteral("E-posta gönderim hatası: ")
                                              + StaffInvitation::errorText(e),
                                          ui::TransientMessageBar::Kind::Error);
        co_return;
    }
    // After the await the dialog may be gone; in that case nothing is shown.
    if (!self)
        co_return;
    if (sent) {
        ui::TransientMessageBar::show(this,
                                      QStringLiteral("✨ Özel tasarımlı davet ve indirme kodu "
                                                     "e-postası (")
                                          + credentials.email
                                          + QStringLiteral(
                                              ") adresine başarıyla iletildi! ✉️"),
                                      ui::TransientMessageBar::Kind::Success);
    } else {
        ui::TransientMessageBar::show(this,
                                      QStringLiteral("E-posta gönderim kuyruğuna alınamadı, "
                                                     "lütfen internet bağlantınızı kontrol "
                                                     "edin. ⚠️"),
                                      ui::TransientMessageBar::Kind::Warning);
    }
}

} // namespace veltora::staff
