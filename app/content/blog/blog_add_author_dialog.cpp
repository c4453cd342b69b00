/*
 * A dialog built on ui::EditDialog that collects a new blog author's address, name and title along
 * with a generated temporary password. It hands create() to the base as its submit action. create
 * trims and checks the inputs, calls BlogAuthorAccounts::create, and turns every refusal or
 * failure into an InputError thrown back to the base. On success it stores the result in
 * m_created, which createdAuthor() answers. The regenerate and copy buttons act only on the
 * password field, and regenerating is disabled while the base reports it is busy.
 */
#include "app/content/blog/blog_add_author_dialog.h"

#include "app/content/blog/blog_password.h"
#include "app/content/blog/blog_style.h"
#include "app/services/error_text.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace veltora::content {

BlogAddAuthorDialog::BlogAddAuthorDialog(QWidget *anchor)
    : ui::EditDialog(anchor,
                     {.title = QStringLiteral("Yeni Blog Yazarı Tanımla"),
                      // "&&": a single "&" would mark a shortcut letter.
                      .submitLabel = QStringLiteral("YAZARI OLUŞTUR && ŞİFRE ATA"),
                      .busyLabel = QString(), // a progress sign while busy
                      .cancelLabel = QStringLiteral("İPTAL"),
                      .submitColor = BlogStyle::amber(),
                      .width = 560},
                     [this] { return create(); })
{
    setObjectName(QStringLiteral("BlogAddAuthorDialog"));
    setDismissible(false);
    QWidget *host = surface();

    auto intro = ui::QuestionFormStyle::label(
        QStringLiteral("Yazarın e-posta adresini girin. Otomatik belirlenen geçici şifre ile yazar "
                       "ilk girişinde kendi kalıcı şifresini belirlemek zorunda olacaktır."),
        ui::Theme::textSecondary(), 13, QFont::Normal, host);
    intro->setWordWrap(true);
    content()->addWidget(intro);

    m_email = new ui::AdminTextField({.label = QStringLiteral("Yazar E-Posta Adresi *"),
                                      .hint = QStringLiteral("ornek@veltora.com"),
                                      .icon = QStringLiteral("alternate_email")},
                                     host);
    m_name = new ui::AdminTextField({.label = QStringLiteral("Yazar Adı Soyadı"),
                                     .hint = QStringLiteral("Ayşe Yılmaz"),
                                     .icon = QStringLiteral("person")},
                                    host);
    m_title = new ui::AdminTextField({.label = QStringLiteral("Yazar Unvanı"),
                                      .hint = QStringLiteral(
                                          "Örn: Matematik Eğitmeni / PDR Uzmanı"),
                                      .icon = QStringLiteral("badge")},
                                     host);
    // The title is prefilled with kDefaultTitle. The cursor is then moved to 0 so the field shows
    // the start of the text rather than its end, where setText leaves the cursor.
    m_title->setText(kDefaultTitle);
    m_title->lineEdit()->setCursorPosition(0);
    content()->addWidget(m_email);
    auto nameRow = new QHBoxLayout;
    nameRow->setSpacing(12);
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_title, 1);
    content()->addLayout(nameRow);

    auto passwordRow = new QHBoxLayout;
    passwordRow->setSpacing(8);
    m_password = new ui::AdminTextField({.label = QStringLiteral("OTOMATİK GEÇİCİ ŞİFRE"),
                                         .icon = QStringLiteral("key")},
                                        host);
    // A fresh password is generated for each dialog. The field stays editable, so create sends
    // whatever text it holds at submit time.
    m_password->setText(BlogPassword::generate());
    m_regenerate = BlogStyle::outlinedButton(QStringLiteral("Yeniden Üret"),
                                             QStringLiteral("autorenew"), BlogStyle::amber(), host);
    m_copy = BlogStyle::iconButton(QStringLiteral("content_copy"), BlogStyle::amber(),
                                   QStringLiteral("Şifreyi Kopyala"), host);
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(m_regenerate, 0, Qt::AlignBottom);
    passwordRow->addWidget(m_copy, 0, Qt::AlignBottom);
    content()->addLayout(passwordRow);

    auto notice = ui::QuestionFormStyle::label(
        QStringLiteral("Yazar blog sitesine bu şifreyle ilk kez girdiğinde ekranda zorunlu şifre "
                       "değiştirme penceresi açılacak ve yeni şifresini belirlemeden devam "
                       "edemeyecektir."),
        ui::Theme::textTertiary(), 12, QFont::Normal, host);
    notice->setWordWrap(true);
    content()->addWidget(notice);

    // Replaces the field's text, including any password typed by hand.
    connect(m_regenerate, &QPushButton::clicked, this,
            [this] { m_password->setText(BlogPassword::generate()); });
    // Copies the password exactly as it is shown, before any trimming that create applies.
    connect(m_copy, &QToolButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(m_password->text());
        ui::TransientMessageBar::show(this, QStringLiteral("Şifre panoya kopyalandı! 📋"),
                                      ui::TransientMessageBar::Kind::Neutral);
    });
    // Disables regenerating while a submit runs, so the password being sent cannot be replaced
    // mid-creation. The copy button stays enabled.
    connect(this, &ui::EditDialog::busyChanged, this,
            [this](bool busy) { m_regenerate->setEnabled(!busy); });
    relayout();
}

// The inputs are trimmed first, and a refusal from check throws before any account call is made.
// The creation task is held in a local while it is awaited.
QCoro::Task<void> BlogAddAuthorDialog::create()
{
    const BlogAuthorAccounts::Form form = BlogAuthorAccounts::trimmed(
        {m_email->text(), m_name->text(), m_title->text(), m_password->text()});
    if (const std::optional<QString> refusal = BlogAuthorAccounts::check(form))
        throw InputError(*refusal);
    QPointer<BlogAddAuthorDialog> self(this);
    BlogAuthorAccounts::Created created;
    try {
        auto creation = BlogAuthorAccounts::create(form);
        created = co_await creation;
    } catch (const BlogAuthorAccounts::Refusal &refusal) {
        throw InputError(refusal.text());
    } catch (const std::exception &error) {
        throw InputError(QStringLiteral("Yazar oluşturulurken hata: ")
                         + services::ErrorText::of(error));
    }
    // The result is kept only if the dialog survived the await; createdAuthor() then answers it.
    if (self)
        m_created = created;
}

} // namespace veltora::content
