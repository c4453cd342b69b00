/*
 * Renders one blog_authors snapshot as a card with an operations menu. show() parses the snapshot
 * into a BlogAuthor, fills every label and chip, picks the border and rebuilds the menu. Because
 * of this a card reused for another document keeps nothing from the previous one. The menu's
 * entries come from menuEntries(), and each action calls choose(). choose() emits actionChosen
 * with the key and the author as parsed at the last show().
 */
#include "app/content/blog/blog_author_card.h"

#include "app/content/blog/blog_style.h"
#include "app/ui/elided_label.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/tinted_menu.h"
#include "app/ui/turkish_date.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::content {

BlogAuthorCard::BlogAuthorCard(QWidget *parent)
    : ui::CardFrame(parent)
{
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 10, 14);
    row->setSpacing(14);

    // The initials label is a 46-pixel square with a 23-pixel radius, so it draws as a circle
    // filled with amber at 15% opacity.
    m_initials = ui::QuestionFormStyle::label(QString(), BlogStyle::amber(), 16, QFont::Black, this);
    m_initials->setFixedSize(46, 46);
    m_initials->setAlignment(Qt::AlignCenter);
    m_initials->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 23px; }")
            .arg(ui::Theme::css(BlogStyle::amber()),
                 ui::Theme::css(ui::Theme::withOpacity(BlogStyle::amber(), 0.15))));
    row->addWidget(m_initials, 0, Qt::AlignTop);

    auto column = new QVBoxLayout;
    column->setSpacing(6);
    auto nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    m_name = ui::QuestionFormStyle::outsideLabel(ui::Theme::text(), 16, QFont::Bold, this);
    // The Ignored horizontal policy lets the elided name, address and title get narrower than
    // their full text instead of widening the card.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_status = ui::QuestionFormStyle::chip(QString(), BlogStyle::green(), this);
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_status, 0);
    column->addLayout(nameRow);

    m_email = ui::QuestionFormStyle::outsideLabel(ui::Theme::textSecondary(), 13, QFont::Normal,
                                                  this);
    m_email->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title = ui::QuestionFormStyle::outsideLabel(ui::Theme::textTertiary(), 12, QFont::Normal,
                                                  this);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(m_email);
    column->addWidget(m_title);

    auto facts = new QHBoxLayout;
    facts->setSpacing(12);
    m_password = ui::QuestionFormStyle::chip(QString(), BlogStyle::amber(), this);
    m_articles = ui::QuestionFormStyle::label(QString(), ui::Theme::textSecondary(), 12,
                                              QFont::Bold, this);
    m_created = ui::QuestionFormStyle::label(QString(), ui::Theme::textTertiary(), 12,
                                             QFont::Normal, this);
    facts->addWidget(m_password);
    facts->addWidget(m_articles);
    facts->addWidget(m_created);
    facts->addStretch(1);
    column->addLayout(facts);
    row->addLayout(column, 1);

    m_menuButton = BlogStyle::iconButton(QStringLiteral("more_vert"), ui::Theme::textSecondary(),
                                         QStringLiteral("İşlemler"), this);
    // InstantPopup opens the menu on the first click. The menu is parented to the button, so it is
    // destroyed with the card.
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menu = new ui::TintedMenu(m_menuButton);
    m_menuButton->setMenu(m_menu);
    row->addWidget(m_menuButton, 0, Qt::AlignTop);
}

void BlogAuthorCard::show(const firestore::DocumentSnapshot &doc)
{
    m_author = BlogAuthor::fromSnapshot(doc);
    m_initials->setText(m_author.initials());
    m_name->setFullText(m_author.displayName);
    m_status->setText(m_author.isActive() ? QStringLiteral("AKTİF") : QStringLiteral("ASKIDA"));
    ui::QuestionFormStyle::setChipColor(m_status, m_author.isActive() ? BlogStyle::green()
                                                                      : BlogStyle::red());
    m_email->setFullText(m_author.email);
    m_title->setFullText(m_author.title);
    // A pending password change has two wordings. While a temporary password is still stored, the
    // chip reads as awaiting the first sign-in; without one, it reads only as a forced change at
    // first sign-in.
    if (m_author.mustChangePassword) {
        m_password->setText(m_author.tempPassword
                                ? QStringLiteral("İlk Giriş Bekleniyor")
                                : QStringLiteral("İlk Girişte Şifre Değişimi Zorunlu"));
        ui::QuestionFormStyle::setChipColor(m_password, BlogStyle::amber());
    } else {
        m_password->setText(QStringLiteral("Kendi Şifresini Belirledi ✅"));
        ui::QuestionFormStyle::setChipColor(m_password, BlogStyle::cyan());
    }
    m_articles->setText(QString::number(m_author.articleCount) + QStringLiteral(" Makale"));
    m_created->setText(QStringLiteral("Kayıt: ") + ui::TurkishDate::date(m_author.createdAt));
    // The thicker amber border marks the same pending-change state as the password chip; otherwise
    // a one-pixel hairline is used.
    if (m_author.mustChangePassword)
        setBorderColor(BlogStyle::amber(), 1.5);
    else
        setBorderColor(ui::Theme::hairline(), 1);
    // The menu's entries depend on the temporary password and the status, so the menu is rebuilt
    // on every show().
    buildMenu();
}

void BlogAuthorCard::buildMenu()
{
    // Clearing first leaves the menu with only this author's entries when the card is bound to
    // another document.
    m_menu->clear();
    for (const auto &[key, label] : menuEntries()) {
        QAction *action = nullptr;
        // The removal entry sits behind a separator and is tinted red to set it apart from the
        // others.
        if (key == kDeleteAuthor) {
            m_menu->addSeparator();
            action = m_menu->addTintedAction(label, BlogStyle::red());
        } else {
            action = m_menu->addAction(label);
        }
        // The key is copied into the lambda. The list returned by menuEntries() lives only for
        // this loop, so a captured reference into it would dangle once the loop ends.
        const QString chosen = key;
        connect(action, &QAction::triggered, this, [this, chosen] { choose(chosen); });
    }
}

QList<QPair<QString, QString>> BlogAuthorCard::menuEntries() const
{
    QList<QPair<QString, QString>> entries;
    // The invitation can be copied only while a temporary password is stored. An author made from
    // an existing account has none, so that author's menu starts at the reset entry.
    if (m_author.tempPassword)
        entries.append({kCopyInvite, QStringLiteral("Davet Metnini Kopyala")});
    entries.append({kResetTempPass, QStringLiteral("Yeni Geçici Şifre Belirle")});
    entries.append({kSendResetEmail, QStringLiteral("Şifre Sıfırlama E-Postası At")});
    // The label names the opposite of the current status: suspend for an active author, activate
    // otherwise.
    entries.append({kToggleStatus, m_author.isActive() ? QStringLiteral("Yazarı Askıya Al")
                                                       : QStringLiteral("Yazarı Aktif Et")});
    entries.append({kDeleteAuthor, QStringLiteral("Yazarlıktan Çıkar")});
    return entries;
}

void BlogAuthorCard::choose(const QString &key)
{
    // The author sent out is the one parsed at the last show(), not a fresh read from the
    // database.
    emit actionChosen(key, m_author);
}

} // namespace veltora::content
