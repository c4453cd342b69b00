/*
 * Builds the modal shown after an author is created, in one of two forms. created() lists the
 * sign-in address, the e-mail and the highlighted temporary password, and its accepting button
 * leads to copyRequested. existing() says the address already belonged to a registered account and
 * shows no password; its accepting button leads to resetMailRequested. Both factories add rows
 * with addInfoRow(), keep the accepting button in m_action and call relayout() once every row and
 * button is in place. The caller connects to the signal it needs.
 */
#include "app/content/blog/blog_author_result_dialog.h"

#include "app/content/blog/blog_invitation.h"
#include "app/content/blog/blog_style.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::content {

BlogAuthorResultDialog::BlogAuthorResultDialog(QWidget *anchor, const QString &title)
    : ui::ModalDialog(anchor, {.title = title, .dismissible = true, .width = 520})
{
    // The object name lets the dialog be found by name among the anchor's children.
    setObjectName(QStringLiteral("BlogAuthorResultDialog"));
}

void BlogAuthorResultDialog::addInfoRow(const QString &label, const QString &value, bool isHighlight)
{
    auto row = new QHBoxLayout;
    row->setSpacing(10);
    auto name = ui::QuestionFormStyle::label(label, ui::Theme::textTertiary(), 13, QFont::Bold,
                                             surface());
    // A 150-pixel minimum keeps the values of all rows in one column when the labels differ in
    // length.
    name->setMinimumWidth(150);
    auto shown = ui::QuestionFormStyle::label(value,
                                              isHighlight ? BlogStyle::amber() : ui::Theme::text(),
                                              isHighlight ? 15 : 13,
                                              isHighlight ? QFont::Black : QFont::Normal,
                                              surface());
    // Wrapping keeps a long address inside the 520-pixel dialog, and mouse selection lets the
    // admin copy a single value by hand.
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(name, 0, Qt::AlignTop);
    row->addWidget(shown, 1);
    content()->addLayout(row);
}

BlogAuthorResultDialog *BlogAuthorResultDialog::created(QWidget *anchor, const QString &name,
                                                        const QString &email,
                                                        const QString &password)
{
    Q_UNUSED(name);
    auto dialog = new BlogAuthorResultDialog(anchor,
                                             QStringLiteral("Yazar Başarıyla Tanımlandı! 🎉"));
    dialog->addText(QStringLiteral("Aşağıdaki giriş bilgilerini yazara iletebilirsiniz. Yazar "
                                   "siteye ilk girdiğinde güvenliği için kendi şifresini "
                                   "belirleyecektir."),
                    ui::Theme::textSecondary());
    dialog->addInfoRow(QStringLiteral("Giriş Adresi:"), BlogInvitation::blogUrl());
    dialog->addInfoRow(QStringLiteral("E-Posta:"), email);
    // Only the password row is highlighted: amber, 15-point and black weight, against 13-point
    // normal text for the other values.
    dialog->addInfoRow(QStringLiteral("Geçici Şifre:"), password, true);
    dialog->addInfoRow(QStringLiteral("İlk Giriş Şifre Değişimi:"),
                       QStringLiteral("Zorunlu (Aktif) 🛡️"));
    // The false button closes only. The true one is the accepting button kept in m_action, and it
    // alone leads to the copy request.
    dialog->addButton(QStringLiteral("KAPAT"), false);
    dialog->m_action = dialog->addButton(QStringLiteral("DAVET METNİNİ KOPYALA"), true,
                                         BlogStyle::amber());
    // The dialog's accepted signal is passed on as copyRequested, so the dialog does not copy
    // anything itself.
    connect(dialog, &ui::ModalDialog::accepted, dialog, &BlogAuthorResultDialog::copyRequested);
    dialog->relayout();
    return dialog;
}

BlogAuthorResultDialog *BlogAuthorResultDialog::existing(QWidget *anchor, const QString &email)
{
    auto dialog = new BlogAuthorResultDialog(anchor,
                                             QStringLiteral("Mevcut Kullanıcı Yazar Yapıldı! ✅"));
    dialog->addText(QStringLiteral("'") + email
                        + QStringLiteral("' e-posta adresi sistemde zaten kayıtlı bir kullanıcıya "
                                         "aittir. Bu hesap blog yazarlığı kadrosuna dahil "
                                         "edildi."),
                    ui::Theme::textSecondary());
    dialog->addInfoRow(QStringLiteral("Giriş Adresi:"), BlogInvitation::blogUrl());
    dialog->addInfoRow(QStringLiteral("E-Posta:"), email);
    // An existing account's password is left as it was, so this row states that the user's current
    // password still applies instead of showing one.
    dialog->addInfoRow(QStringLiteral("Şifre Durumu:"),
                       QStringLiteral("Mevcut Kullanıcı Şifresi Geçerli"));
    // The amber note explains why no password is shown and points to the reset mail offered by the
    // accepting button.
    dialog->addText(QStringLiteral("💡 Not: Bu kullanıcı daha önceden var olduğu için şifresi "
                                   "değiştirilmemiştir. Veltora uygulamasında kullandığı kendi "
                                   "şifresiyle bloga giriş yapabilir. Şifresini unuttuysa "
                                   "'Şifre Sıfırlama E-Postası Gönder' seçeneğini "
                                   "kullanabilirsiniz."),
                    BlogStyle::amber());
    dialog->addButton(QStringLiteral("ANLADIM"), false);
    dialog->m_action = dialog->addButton(QStringLiteral("ŞİFRE SIFIRLAMA E-POSTASI GÖNDER"), true,
                                         BlogStyle::blue());
    // Here accepted is passed on as resetMailRequested, and the caller then sends the mail to this
    // address.
    connect(dialog, &ui::ModalDialog::accepted, dialog, &BlogAuthorResultDialog::resetMailRequested);
    dialog->relayout();
    return dialog;
}

} // namespace veltora::content
