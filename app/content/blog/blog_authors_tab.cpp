/*
 * Shows the authors tab: three figures above a live card list fed by the blog_authors query, plus
 * the flows started from the add dialog and from each card's menu. The query runs only while the
 * tab is visible, and each delivery recomputes the figures from the model's documents. Each card
 * reports a menu choice to onAction() through actionChosen. onAction() dispatches by key to
 * coroutines that ask for confirmation, call BlogAuthorAccounts or BlogAuthorStore, and report the
 * result on a transient message bar. Every coroutine holds a QPointer to the tab because the tab
 * can be destroyed while the coroutine is suspended. It touches the widget only while that pointer
 * is still set.
 */
#include "app/content/blog/blog_authors_tab.h"

#include "app/content/blog/blog_add_author_dialog.h"
#include "app/content/blog/blog_author_accounts.h"
#include "app/content/blog/blog_author_card.h"
#include "app/content/blog/blog_author_result_dialog.h"
#include "app/content/blog/blog_author_store.h"
#include "app/content/blog/blog_invitation.h"
#include "app/content/blog/blog_password.h"
#include "app/content/blog/blog_style.h"
#include "app/services/error_text.h"
#include "app/ui/admin_empty_state.h"
#include "app/ui/admin_stat_card.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_list_model.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "app/ui/turkish_text.h"

#include <QClipboard>
#include <QCoroSignal>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace veltora::content {

BlogAuthorsTab::BlogAuthorsTab(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BlogAuthorsTab"));
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto figures = new QHBoxLayout;
    figures->setSpacing(16);
    m_total = new ui::AdminStatCard({.label = QStringLiteral("TOPLAM BLOG YAZARI"),
                                     .value = QStringLiteral("0"),
                                     .icon = QStringLiteral("edit_note"),
                                     .color = BlogStyle::amber()},
                                    this);
    m_active = new ui::AdminStatCard({.label = QStringLiteral("AKTİF YAZARLAR"),
                                      .value = QStringLiteral("0"),
                                      .icon = QStringLiteral("verified_user"),
                                      .color = BlogStyle::green()},
                                     this);
    m_renewed = new ui::AdminStatCard({.label = QStringLiteral("ŞİFRESİNİ YENİLEYENLER"),
                                       .value = QStringLiteral("0 / 0"),
                                       .icon = QStringLiteral("lock_reset"),
                                       .color = BlogStyle::cyan()},
                                      this);
    // Each of the three cards gets stretch 1, so they share the row evenly.
    for (ui::AdminStatCard *card : {m_total, m_active, m_renewed})
        figures->addWidget(card, 1);
    column->addLayout(figures);

    m_model = new ui::LiveListModel(this);
    // The view calls create for each new card and connects that card's signal once there. bind
    // refills a card for whatever document it now shows, which is why BlogAuthorCard::show()
    // resets every field.
    m_list = new ui::CardListView(m_model,
                                  {.create = [this](QWidget *parent) -> QWidget * {
                                       auto card = new BlogAuthorCard(parent);
                                       connect(card, &BlogAuthorCard::actionChosen, this,
                                               &BlogAuthorsTab::onAction);
                                       return card;
                                   },
                                   .bind =
                                       [](QWidget *card, const firestore::DocumentSnapshot &doc) {
                                           static_cast<BlogAuthorCard *>(card)->show(doc);
                                       }},
                                  this);
    m_list->setSpacing(10);
    m_list->setFrameShape(QFrame::NoFrame);
    // In a low window the list scrolls in what the figures above it leave.
    m_list->setMinimumHeight(40);
    // A failing query shows the list as empty.
    m_list->setEmptyOnError(true);
    m_list->setEmptyWidget(new ui::AdminEmptyState(
        {.icon = QStringLiteral("history_edu"),
         .title = QStringLiteral("Henüz Tanımlı Blog Yazarı Yok"),
         .subtitle = QStringLiteral("Sağ üstteki 'Yeni Yazar Tanımla' butonuna basarak yazarın "
                                    "e-postasını girin. Sistem otomatik geçici şifre "
                                    "üretecektir.")}));
    column->addWidget(m_list, 1);

    // delivered fires on every snapshot, so the figures follow each change to the list.
    connect(m_model, &ui::LiveListModel::delivered, this, &BlogAuthorsTab::updateFigures);
}

BlogAuthorsTab::~BlogAuthorsTab() = default;

void BlogAuthorsTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Setting the query on each show starts listening again after hideEvent() stopped it, so a
    // hidden tab keeps no listener open.
    m_model->setQuery(BlogAuthorStore::authors());
}

void BlogAuthorsTab::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Stopping the model ends the live query while the tab is hidden; the next show sets it again.
    m_model->stop();
}

void BlogAuthorsTab::updateFigures()
{
    // The figures are derived from the parsed records. For example, 5 records with 4 active and 2
    // whose mustChangePassword is stored as false read 5, 4 and '2 / 5'. A missing flag does not
    // count as renewed, because changedPassword holds only for an explicit false.
    const QList<firestore::DocumentSnapshot> &records = m_model->documents();
    int active = 0;
    int renewed = 0;
    for (const firestore::DocumentSnapshot &doc : records) {
        const BlogAuthor author = BlogAuthor::fromSnapshot(doc);
        active += author.isActive() ? 1 : 0;
        renewed += author.changedPassword ? 1 : 0;
    }
    m_total->setValue(QString::number(records.size()));
    m_active->setValue(QString::number(active));
    m_renewed->setValue(QString::number(renewed) + QStringLiteral(" / ")
                        + QString::number(records.size()));
}

BlogAddAuthorDialog *BlogAuthorsTab::showAddAuthorDialog()
{
    auto dialog = new BlogAddAuthorDialog(this);
    // createdAuthor() is read when succeeded fires, after the dialog has finished creating the
    // author, so its fields are filled.
    connect(dialog, &ui::EditDialog::succeeded, this, [this, dialog] {
        const BlogAuthorAccounts::Created &author = dialog->createdAuthor();
        onCreated(author.name, author.email, author.password, author.newAccount);
    });
    dialog->open();
    return dialog;
}

void BlogAuthorsTab::onCreated(const QString &name, const QString &email, const QString &password,
                               bool newAccount)
{
    // A new account gets the dialog with the temporary password and the copy offer. An existing
    // account gets the notice with the offer of a reset mail, since it keeps its own password.
    if (newAccount) {
        auto dialog = BlogAuthorResultDialog::created(this, name, email, password);
        // Name, e-mail and password are captured by value because the dialog outlives this call.
        connect(dialog, &BlogAuthorResultDialog::copyRequested, this,
                [this, name, email, password] { copyInviteText(name, email, password); });
    } else {
        auto dialog = BlogAuthorResultDialog::existing(this, email);
        connect(dialog, &BlogAuthorResultDialog::resetMailRequested, this,
                [this, email] { sendResetPasswordEmail(email); });
    }
}

void BlogAuthorsTab::onAction(const QString &key, const BlogAuthor &author)
{
    // Copying also requires a stored temporary password, matching when the card offers the entry.
    // A key that matches no branch does nothing.
    if (key == BlogAuthorCard::kCopyInvite && author.tempPassword)
        copyInviteText(author.displayName, author.email, *author.tempPassword);
    else if (key == BlogAuthorCard::kResetTempPass)
        resetAuthorTempPassword(author);
    else if (key == BlogAuthorCard::kSendResetEmail)
        sendResetPasswordEmail(author.email);
    else if (key == BlogAuthorCard::kToggleStatus)
        toggleAuthorStatus(author);
    else if (key == BlogAuthorCard::kDeleteAuthor)
        deleteAuthor(author);
}

void BlogAuthorsTab::copyInviteText(const QString &name, const QString &email,
                                    const QString &password)
{
    // The invitation text is built from the name, the address and the password, and replaces
    // whatever the clipboard held.
    QGuiApplication::clipboard()->setText(BlogInvitation::text(name, email, password));
    ui::TransientMessageBar::show(this, QStringLiteral("Yazar davet metni panoya kopyalandı! 📋"),
                                  ui::TransientMessageBar::Kind::Success);
}

QCoro::Task<void> BlogAuthorsTab::resetAuthorTempPassword(BlogAuthor author)
{
    // The tab may be destroyed during either wait below, and self then becomes null so no message
    // is shown on a deleted widget.
    QPointer<BlogAuthorsTab> self(this);
    // The password is generated before the sheet opens, so the admin sees exactly the one that
    // will be set.
    const QString password = BlogPassword::generate();
    auto sheet = new ui::ConfirmSheet(this, QStringLiteral("Yeni Geçici Şifre Belirle"),
                                      author.displayName + QStringLiteral(" (") + author.email
                                          + QStringLiteral(
                                              ") için yeni bir geçici şifre atanacak:"),
                                      QStringLiteral("İPTAL"),
                                      QStringLiteral("ŞİFREYİ ATA VE BİLDİR"), BlogStyle::amber());
    sheet->setObjectName(QStringLiteral("BlogResetPasswordSheet"));
    auto shown = ui::QuestionFormStyle::label(password, BlogStyle::amber(), 18, QFont::Black,
                                              sheet->surface());
    shown->setObjectName(QStringLiteral("newTempPassword"));
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto note = ui::QuestionFormStyle::label(QStringLiteral("Yazarın bir sonraki girişinde tekrar "
                                                            "şifresini değiştirmesi istenecektir."),
                                             ui::Theme::textTertiary(), 12, QFont::Normal,
                                             sheet->surface());
    note->setWordWrap(true);
    // Positions 2 and 3 place the password and the note right after the sheet body's first two
    // widgets.
    sheet->body()->insertWidget(2, shown);
    sheet->body()->insertWidget(3, note);
    sheet->relayout();
    sheet->open();
    // The answered signal carries the choice; awaiting it suspends the coroutine until the sheet
    // is answered.
    auto answer = qCoro(sheet, &ui::ConfirmSheet::answered);
    const bool confirmed = co_await answer;
    if (!confirmed)
        co_return;
    // A refusal shows the guard's own text. Any other error is logged and shown as a failed write.
    // In both cases the invitation is not copied.
    try {
        auto reset = BlogAuthorAccounts::resetTempPassword(author.id, password);
        co_await reset;
    } catch (const BlogAuthorAccounts::Refusal &refusal) {
        if (self)
            ui::TransientMessageBar::show(self, refusal.text(),
                                          ui::TransientMessageBar::Kind::Error);
        co_return;
    } catch (const std::exception &error) {
        qDebug().noquote() << "❌ Yazar şifresi yenilenemedi: " + services::ErrorText::of(error);
        if (self)
            ui::TransientMessageBar::showWriteFailed(self, error);
        co_return;
    }
    // Only after a successful reset is the invitation copied, carrying the password that was just
    // set.
    if (self)
        copyInviteText(author.displayName, author.email, password);
}

QCoro::Task<void> BlogAuthorsTab::sendResetPasswordEmail(QString email)
{
    // Sending needs nothing from the tab, so self is checked only before each message.
    QPointer<BlogAuthorsTab> self(this);
    try {
        auto send = BlogAuthorAccounts::sendResetMail(email);
        co_await send;
    } catch (const std::exception &error) {
        // A failed send shows the error text after a fixed prefix; success names the address the
        // link went to.
        if (self) {
            ui::TransientMessageBar::show(self,
                                          QStringLiteral("E-posta gönderilemedi: ")
                                              + services::ErrorText::of(error),
                                          ui::TransientMessageBar::Kind::Error);
        }
        co_return;
    }
    if (self) {
        ui::TransientMessageBar::show(self,
                                      email
                                          + QStringLiteral(" adresine şifre sıfırlama bağlantısı "
                                                           "iletildi! ✉️"),
                                      ui::TransientMessageBar::Kind::Success);
    }
}

QCoro::Task<void> BlogAuthorsTab::toggleAuthorStatus(BlogAuthor author)
{
    QPointer<BlogAuthorsTab> self(this);
    // toggledStatus() gives the status to write. The success message shows it upper-cased through
    // TurkishText.
    const QString status = author.toggledStatus();
    try {
        auto write = BlogAuthorStore::setStatus(author.id, status);
        co_await write;
    } catch (const std::exception &error) {
        qDebug().noquote() << "Yazar durumu güncellenemedi: " + services::ErrorText::of(error);
        co_return;
    }
    if (self) {
        ui::TransientMessageBar::show(self,
                                      QStringLiteral("Yazar durumu '")
                                          + ui::TurkishText::toUpper(status)
                                          + QStringLiteral("' olarak güncellendi."),
                                      ui::TransientMessageBar::Kind::Success);
    }
}

QCoro::Task<void> BlogAuthorsTab::deleteAuthor(BlogAuthor author)
{
    QPointer<BlogAuthorsTab> self(this);
    auto question = ui::ConfirmSheet::ask(this, QStringLiteral("Yazarlıktan Çıkar"),
                                          author.displayName
                                              + QStringLiteral(
                                                  " adlı kullanıcının blog yazarlığı "
                                                  "yetkisi kaldırılacak. Emin misiniz?"),
                                          QStringLiteral("İPTAL"), QStringLiteral("EVET, ÇIKAR"),
                                          BlogStyle::red());
    // Waiting on the sheet suspends until it is answered; a declined sheet leaves everything
    // unchanged.
    const bool confirmed = co_await question;
    // Leaving also when the tab has gone away means no removal starts after the tab is destroyed.
    if (!confirmed || !self)
        co_return;
    try {
        // The store removes the record and clears the author fields in one guarded transaction.
        auto removal = BlogAuthorStore::remove(author.id);
        co_await removal;
    } catch (const std::exception &error) {
        // A failed removal is only logged, and no message is shown for it.
        qDebug().noquote() << "Yazar kaldırılamadı: " + services::ErrorText::of(error);
        co_return;
    }
    if (self) {
        ui::TransientMessageBar::show(self,
                                      QStringLiteral("Kullanıcı yazarlık kadrosundan çıkarıldı."),
                                      ui::TransientMessageBar::Kind::Success);
    }
}

} // namespace veltora::content
